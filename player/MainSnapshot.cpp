// Two services around the open medium: saving the picture on screen as a
// bitmap file, and the "Filters" menu that opens a filter's property frame.
#include "Main.h"

#include "FilterList.h"
#include "FrameCapture.h"
#include "Snapshot.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>

void TFormPlayer::ConnectSnapshotFilters() {
  connect(CaptureCurrentVideoFrame1, &QAction::triggered, this, &TFormPlayer::CaptureCurrentVideoFrame1Click);
}

void TFormPlayer::CaptureCurrentVideoFrame1Click() {
  if (Session->Channel() == 0) return;
  const QImage picture = CaptureChannelImage(Session->Channel());
  if (picture.isNull()) {
    QMessageBox::information(this, windowTitle(), QStringLiteral("There is no video frame to capture."));
    return;
  }
  const QString fileName = QFileDialog::getSaveFileName(
      this, QString(), ProposedSnapshotName(Session->FileName(), LabelPlaybackPositionValue->text()),
      QStringLiteral("Bitmap Files (*.bmp)"));
  if (fileName.isEmpty()) return;
  QString error;
  if (!WriteBmpFile(fileName, picture, &error))
    QMessageBox::critical(this, windowTitle(), fileName + QStringLiteral("\n\n") + error);
}

void TFormPlayer::RebuildFiltersMenu() {
  Filters1->clear();
  const std::vector<FilterEntry> filters = ConnectedFilters(Session->Channel());
  for (size_t index = 0; index < filters.size(); ++index) {
    QAction *item = Filters1->addAction(filters[index].Name);
    item->setEnabled(filters[index].HasPages);
    // The item's position is the filter's index in the library's order.
    connect(item, &QAction::triggered, this,
            [this, index] { Zelvo_ShowFilterPropertyPage(Session->Channel(), int32_t(index), ZelvoWindow(winId())); });
  }
}
