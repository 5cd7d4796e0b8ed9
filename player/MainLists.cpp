// The two lists of the main window: rows, list files, the selection list's
// in-place editors and commands, and rows or files dragged onto them.
#include "Main.h"

#include "BusyCursor.h"
#include "ImageList.h"
#include "ListRows.h"
#include "SelectionEditors.h"
#include "SelectionListModel.h"
#include "SettingsModel.h"
#include "VideoListFile.h"

#include <QAction>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

// Number of columns a greyed row colours: column 0 holds the full name and column 1 the shorter
// name from DisplayName.
constexpr int RowColumns = 2;

// Kept in the settings folder: LoadListsAndArguments reads both files at start and SaveLists
// writes them back.
const char VideoListFileName[] = "VideoList.vil";
const char VideoPlayListFileName[] = "VideoPlayList.vpl";

// A video-list row's caption and icon: the full name and the desktop's
// icon for it. A row whose file or folder is not there (yet) is greyed and
// says so; it stays in the list and in its file.
QTreeWidgetItem *NewRow(const QString &fileName, ImageList &icons) {
  // The row has no tree yet; whoever adds it to a list owns it from then on.
  auto *row = new QTreeWidgetItem;
  // Column 0 keeps the full name, and SaveVideoList, PlayVideo, ListViewStreamsClear and DropRow
  // all read it back from there, so whatever is put here is what gets saved and played.
  row->setText(0, fileName);
  row->setText(1, DisplayName(fileName));
  if (IsListable(fileName)) {
    row->setToolTip(0, fileName);
  } else {
    row->setToolTip(0, QStringLiteral("Not available: %1").arg(fileName));
    for (int column = 0; column < RowColumns; ++column)
      row->setForeground(column, QPalette().brush(QPalette::Disabled, QPalette::Text));
  }
  // Each new row adds one more image to the icon list through ListIcon.
  row->setIcon(0, TFormPlayer::ListIcon(fileName, icons));
  return row;
}

// Returns an empty list when the dialog is cancelled, so the callers' loops add nothing.
QStringList OpenVideoFiles(QWidget *parent) {
  return QFileDialog::getOpenFileNames(parent, QStringLiteral("Open Video Files"), QString(),
                                       QStringLiteral("All files (*)"));
}

// Deleting a QTreeWidgetItem takes it out of its tree, so this removes every selected row at once.
void DeleteSelectedRows(QTreeWidget *list) { qDeleteAll(list->selectedItems()); }

}  // namespace

// Asks the desktop's icon provider for the file's icon, scales it to the image list's size, adds
// it to the list and returns the image stored there. The provider is static: it is made on the
// first call and shared by later calls.
QIcon TFormPlayer::ListIcon(const QString &fileName, ImageList &icons) {
  static QFileIconProvider provider;
  const QImage icon = provider.icon(QFileInfo(fileName)).pixmap(icons.Width(), icons.Height()).toImage();
  return QIcon(QPixmap::fromImage(icons.Image(icons.Add(icon))));
}

const TPlayList &TFormPlayer::PlayList() const { return Selections->List(); }

// selectedIndexes gives one index per selected cell, so a row selected across two columns appears
// twice. Sorting and std::unique leave each row once, in ascending order: cells (3,0), (1,0) and
// (3,1) give [1, 3].
QList<int> TFormPlayer::SelectedRows(const QAbstractItemView *list) {
  QList<int> rows;
  for (const QModelIndex &index : list->selectionModel()->selectedIndexes()) rows << index.row();
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// The lowest selected row, or -1 when nothing is selected; every caller tests for a negative value
// before using it.
int TFormPlayer::SelectedRow(const QAbstractItemView *list) {
  const QList<int> rows = SelectedRows(list);
  return rows.isEmpty() ? -1 : rows.first();
}

void TFormPlayer::ConnectLists() {
  // Video list
  const auto openMedia = [this] {
    for (const QString &name : OpenVideoFiles(this)) AddFile(name);
  };
  connect(ButtonAddFile, &QPushButton::clicked, this, openMedia);
  connect(OpenFile1, &QAction::triggered, this, openMedia);
  connect(AddVideoFileToList1, &QAction::triggered, this, openMedia);
  // Deletes the rows even when one of them is the medium that is playing.
  connect(RemoveSelected1, &QAction::triggered, this, [this] { DeleteSelectedRows(ListViewStreams); });
  connect(ClearTheList1, &QAction::triggered, this, &TFormPlayer::ListViewStreamsClear);
  connect(ListViewStreams->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (column != 0) return;
    // When this list is the one playing, playback stops before the rows are cleared.
    if (Session->List() == TVideoList::vlList) ToolButtonStopClick();
    ListViewStreamsClear();
  });
  connect(ListViewStreams, &QTreeWidget::itemDoubleClicked, this, [this] {
    // Plays the lowest selected row, which need not be the row that was double-clicked.
    const int row = SelectedRow(ListViewStreams);
    if (row < 0) return;
    PlayVideo(row, TVideoList::vlList);
  });
  // A video-list row that loses its selection forgets the marks made on it.
  connect(ListViewStreams->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection &, const QItemSelection &deselected) {
            // Any deselection resets both marks to 0, so an entry added afterwards from a newly
            // chosen row starts and ends at 0 until new marks are set.
            if (!deselected.isEmpty()) MarkStart = MarkEnd = 0;
          });
  connect(LoadVideoPlaylist1, &QAction::triggered, this, [this] {
    const QString name =
        QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Video list files (*.vil)"));
    if (name.isEmpty()) return;
    // Answering No keeps the rows already there, and the file's names are added after them.
    if (ListViewStreams->topLevelItemCount() > 0 &&
        QMessageBox::question(this, windowTitle(),
                              QStringLiteral("Video list already contains items. Do you want to clear the video list?"),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
      ListViewStreams->clear();
    LoadVideoList(name);
  });
  connect(SaveVideoPlaylist1, &QAction::triggered, this, [this] {
    // setDefaultSuffix appends .vil to a name typed without an extension.
    QFileDialog dialog(this, QString(), QStringLiteral("Video list.vil"), QStringLiteral("Video list files (*.vil)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("vil"));
    // explicitSave is true here, so a file that was not read completely is backed up and then
    // written over; see KeepsListFile.
    if (dialog.exec() == QDialog::Accepted) SaveVideoList(dialog.selectedFiles().value(0), true);
  });

  // Selection playlist
  connect(AddVideoFile1, &QAction::triggered, this, [this] {
    for (const QString &name : OpenVideoFiles(this)) AddVideoFileToPlayList(name);
  });
  connect(RemoveSelected2, &QAction::triggered, this, &TFormPlayer::ClearSelectedSelections);
  connect(ClearTheList2, &QAction::triggered, this, &TFormPlayer::ClearSelections);
  connect(ListViewSelections->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (column != 0) return;
    if (Session->List() == TVideoList::vlSegmentList) ToolButtonStopClick();
    ClearSelections();
  });
  connect(ListViewSelections, &QAbstractItemView::doubleClicked, this, [this] {
    const int row = SelectedRow(ListViewSelections);
    if (row < 0) return;
    PlayVideo(row, TVideoList::vlSegmentList);
  });
  connect(ListViewSelections->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    // The flag is set by ClearSelectedSelections while it removes rows; without it the editors
    // would be placed again after each row removed.
    if (!m_removingSelections) PlaceSelectionEditors();
  });
  connect(LoadSelectionPlaylist1, &QAction::triggered, this, [this] {
    const QString name =
        QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Video selection playlist (*.vpl)"));
    if (name.isEmpty()) return;
    // "No" keeps the operator's entries: the file's follow them.
    if (Selections->rowCount() > 0 &&
        QMessageBox::question(this, windowTitle(),
                              QStringLiteral("Playlist already contains items. Do you want to clear the playlist?"),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::No) {
      AppendVideoPlayList(name);
      return;
    }
    // Also reached when the playlist is empty, in which case no question is asked.
    LoadVideoPlayList(name);  // replaces the list
  });
  connect(SaveSelectionPlaylist1, &QAction::triggered, this, [this] {
    QFileDialog dialog(this, QString(), QStringLiteral("Video selection play list.vpl"),
                       QStringLiteral("Video selection playlist (*.vpl)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("vpl"));
    if (dialog.exec() == QDialog::Accepted) SaveVideoPlayList(dialog.selectedFiles().value(0), true);
  });

  // Drops arrive at a view's viewport, not at the view itself, so it is the viewport that must
  // accept them.
  for (QAbstractItemView *list : std::initializer_list<QAbstractItemView *>{ListViewStreams, ListViewSelections})
    list->viewport()->setAcceptDrops(true);
}

// --- Video list -------------------------------------------------------------

void TFormPlayer::AddFile(const QString &fileName) {
  // A name that is not listable is skipped without a message, unlike LoadVideoList, which keeps
  // names whose file is missing.
  if (IsListable(fileName)) ListViewStreams->addTopLevelItem(NewRow(fileName, *ImageListStreamIcons));
}

void TFormPlayer::LoadVideoList(const QString &fileName) {
  // On a read error the names read so far are still added, and the file is marked incomplete so
  // that automatic saves leave it as it is.
  QString error;
  const QStringList names = ReadVideoListFile(fileName, &error);
  if (!error.isEmpty()) {
    m_incompleteListFiles.insert(QFileInfo(fileName).absoluteFilePath());
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("The video list could not be read.\n\n%1: %2").arg(fileName, error));
  }
  // Names from a list file are kept even when their file is not there now.
  // A name with control characters or undecodable bytes is no file name:
  // the file is then not a list the player wrote, and is left as it is.
  for (const QString &name : names) {
    // A tab (0x09), for example, makes the name count as not text. An empty name is skipped
    // without marking the file.
    const bool text = std::none_of(name.begin(), name.end(),
                                   [](QChar c) { return c.unicode() < 0x20 || c == QChar::ReplacementCharacter; });
    if (!text)
      m_incompleteListFiles.insert(QFileInfo(fileName).absoluteFilePath());
    else if (!name.isEmpty())
      ListViewStreams->addTopLevelItem(NewRow(name, *ImageListStreamIcons));
  }
}

// Returns true when the save must be skipped. A file that was read completely is written. An
// incomplete file is kept on an automatic save, and on an explicit save it is backed up and then
// written. Paths are compared in absolute form, so relative and absolute spellings of the same
// file match.
bool TFormPlayer::KeepsListFile(const QString &fileName, bool explicitSave) {
  const QString path = QFileInfo(fileName).absoluteFilePath();
  if (!m_incompleteListFiles.contains(path)) return false;
  if (!explicitSave) return true;
  // The operator saves over a file that was not read completely: its old
  // content stays in a backup next to it.
  const QString backup = path + QStringLiteral(".bak");
  // QFile::copy does not overwrite an existing file, so the old backup is removed first.
  QFile::remove(backup);
  QFile::copy(path, backup);
  // From now on automatic saves write this file as well.
  m_incompleteListFiles.remove(path);
  return false;
}

void TFormPlayer::SaveVideoList(const QString &fileName, bool explicitSave) {
  if (KeepsListFile(fileName, explicitSave)) return;
  QStringList names;
  // Full names from column 0 in row order, including rows greyed as not available.
  for (int row = 0; row < ListViewStreams->topLevelItemCount(); ++row)
    names << ListViewStreams->topLevelItem(row)->text(0);
  QString error;
  if (!WriteVideoListFile(fileName, names, &error))
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("The video list could not be saved.\n\n%1: %2").arg(fileName, error));
}

void TFormPlayer::ListViewStreamsClear() {
  // Every row is selected except the open medium when the video list is playing, and then the
  // selected rows are deleted. Rows A, B, C with B playing from the video list leave only B; every
  // row with that same name stays.
  ListViewStreams->clearSelection();
  for (int row = 0; row < ListViewStreams->topLevelItemCount(); ++row) {
    QTreeWidgetItem *item = ListViewStreams->topLevelItem(row);
    // While the video list plays, the row of the open medium stays.
    item->setSelected(Session->List() != TVideoList::vlList || item->text(0) != Session->FileName());
  }
  DeleteSelectedRows(ListViewStreams);
}

// --- Selection playlist -----------------------------------------------------

void TFormPlayer::AddFileToPlayList(const TPlayListItem &item) { Selections->Append(item); }

// Returns false only for a name that is not listable. A file is opened as a stream and a folder as
// a DVD, just to read the length, and the channel is freed again straight away.
bool TFormPlayer::AddVideoFileToPlayList(const QString &fileName) {
  // Only files and folders that are there: their length is read now.
  if (!IsListable(fileName)) return false;
  int64_t length = 0;
  {
    // The busy cursor lasts only for this block, while the medium is opened.
    const BusyCursor busy;
    const ZelvoWindow owner = ZelvoWindow(PanelVideo->winId());
    const char16_t *name = reinterpret_cast<const char16_t *>(fileName.utf16());
    const ChannelHandle channel = QFileInfo(fileName).isFile() ? Zelvo_StreamCreateFile(name, 0, owner, ZELVO_UNICODE)
                                                               : Zelvo_StreamCreateDVD(name, owner, ZELVO_UNICODE);
    // A channel of 0 means the open failed: the length stays 0, so a file's entry gets an end of
    // 1.
    if (channel != 0) {
      length = std::llround(Zelvo_ChannelGetLength(channel, ZELVO_POS_MILLISECONDS));
      Zelvo_StreamFree(channel);
    }
  }
  TPlayListItem item;
  item.FileName = fileName;
  // A DVD outside a title has no length: its segment runs to the end.
  item.EndPosition = QFileInfo(fileName).isFile() ? length + 1 : -1;
  AddFileToPlayList(item);
  return true;
}

void TFormPlayer::LoadVideoPlayList(const QString &fileName) {
  // A missing file returns silently: no message and no mark, as on a first start with no saved
  // playlist.
  if (!QFileInfo::exists(fileName)) return;
  QString error;
  Selections->Load(fileName, &error);
  // Marked incomplete so that SaveLists does not write over it at exit.
  if (!error.isEmpty()) m_incompleteListFiles.insert(QFileInfo(fileName).absoluteFilePath());
  if (!error.isEmpty()) QMessageBox::critical(this, windowTitle(), QStringLiteral("%1\n\n%2").arg(error, fileName));
}

void TFormPlayer::AppendVideoPlayList(const QString &fileName) {
  TPlayList read;
  QString error;
  // A false result replaces whatever error text was returned. Entries read before the failure are
  // still appended, and the file is not marked incomplete.
  if (!read.LoadFromFile(fileName, &error)) error = QStringLiteral("The file does not exist.");
  for (int i = 0; i < read.Count(); ++i) AddFileToPlayList(read.Item(i));
  if (!error.isEmpty()) QMessageBox::critical(this, windowTitle(), QStringLiteral("%1\n\n%2").arg(error, fileName));
}

void TFormPlayer::SaveVideoPlayList(const QString &fileName, bool explicitSave) {
  // The same keep-or-back-up rule as SaveVideoList.
  if (KeepsListFile(fileName, explicitSave)) return;
  QString error;
  if (!PlayList().SaveToFile(fileName, &error))
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("The selection playlist could not be saved.\n\n%1: %2").arg(fileName, error));
}

void TFormPlayer::ClearSelections() { Selections->Clear(); }

// Rows are removed from the highest down, so a removal never shifts a row still waiting: for [1,
// 3], row 3 goes first, whereas removing row 1 first would turn the old row 3 into row 2. The
// editors are taken off all rows before any removal, and are placed again once at the end.
void TFormPlayer::ClearSelectedSelections() {
  const QList<int> rows = SelectedRows(ListViewSelections);
  m_removingSelections = true;
  m_selectionEditors->EditRow(ListViewSelections, -1);
  for (auto row = rows.crbegin(); row != rows.crend(); ++row) Selections->removeRow(*row);
  m_removingSelections = false;
  PlaceSelectionEditors();
}

void TFormPlayer::PlaceSelectionEditors() {
  // The editors follow the lowest selected row; with -1 (nothing selected) they go on no row.
  m_selectionEditors->EditRow(ListViewSelections, SelectedRow(ListViewSelections));
}

// --- Dragging and dropping ----------------------------------------------------

void TFormPlayer::DropRow(QAbstractItemView *source, QAbstractItemView *target, int targetRow) {
  // Uses the source's lowest selected row, not the dragged data. Across lists, only a drop from
  // the video list onto the selections adds something; the other direction does nothing.
  const int from = SelectedRow(source);
  if (from < 0) return;
  if (source != target) {
    if (source == ListViewStreams && target == ListViewSelections)
      AddVideoFileToPlayList(ListViewStreams->topLevelItem(from)->text(0));
    return;
  }
  const int count = target->model()->rowCount();
  // -1 (a drop below the rows) or any row past the end means appending at count.
  const int to = targetRow < 0 || targetRow > count ? count : targetRow;
  if (to == from) return;
  // The row's place once it is taken out. With 5 rows, moving row 1 onto row 4 gives to 4 and
  // moved 3, so it ends up before the former row 4. Moving row 3 onto row 1 gives 1. Dropping on
  // the next row (to = from + 1) leaves it where it was.
  const int moved = to > from ? to - 1 : to;
  if (target == ListViewSelections) {
    Selections->Move(from, to);
  } else {
    QTreeWidgetItem *item = ListViewStreams->takeTopLevelItem(from);
    ListViewStreams->insertTopLevelItem(moved, item);
  }
  // The moved row becomes the only selected one; on the selections this also places the editors on
  // it through selectionChanged.
  target->selectionModel()->select(target->model()->index(moved, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// On the selections, names that are not there are skipped by AddVideoFileToPlayList; on the video
// list, by AddFile.
void TFormPlayer::DropFiles(const QStringList &fileNames, bool onSelections) {
  for (const QString &name : fileNames)
    if (onSelections)
      AddVideoFileToPlayList(name);
    else
      AddFile(name);
}

namespace {

// Only local files count; cleanPath removes "." and ".." parts and doubled separators.
QStringList LocalFiles(const QMimeData *data) {
  QStringList names;
  for (const QUrl &url : data->urls())
    if (url.isLocalFile()) names << QDir::cleanPath(url.toLocalFile());
  return names;
}

}  // namespace

// Returns true for the drag and drop events it handles, and false for every other event type.
bool TFormPlayer::ListDragEvent(QAbstractItemView *list, QEvent *event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto *drag = static_cast<QDragMoveEvent *>(event);
      // Rows come from the same list, or from the video list to the selections.
      const bool rows = drag->source() == list || (list == ListViewSelections && drag->source() == ListViewStreams);
      // Always a copy, also with Shift held: the rows are moved here, in the
      // list and its entries together; a move would make the dragging view
      // delete its rows afterwards.
      if (rows || drag->mimeData()->hasUrls()) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto *drop = static_cast<QDropEvent *>(event);
      // qobject_cast gives null for drags from outside these two views, so those are handled as
      // files.
      auto *source = qobject_cast<QAbstractItemView *>(drop->source());
      if (source == ListViewStreams || source == ListViewSelections) {
        const QModelIndex target = list->indexAt(drop->position().toPoint());
        // A drop below the last row gives an invalid index, which becomes -1 and so an append.
        DropRow(source, list, target.isValid() ? target.row() : -1);
      } else {
        DropFiles(LocalFiles(drop->mimeData()), list == ListViewSelections);
      }
      // Copy again, so the view the drag came from deletes nothing.
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      return true;
    }
    default:
      return false;
  }
}

// Files dropped anywhere else on the window go to the video list.
void TFormPlayer::dropEvent(QDropEvent *event) {
  DropFiles(LocalFiles(event->mimeData()), false);
  event->acceptProposedAction();
}

// --- Start and end ------------------------------------------------------------

void TFormPlayer::LoadListsAndArguments(const QStringList &arguments, bool play) {
  // The saved lists are loaded first, so entries from the arguments are added after them.
  const QDir folder(SettingsFolder());
  LoadVideoList(folder.filePath(QLatin1String(VideoListFileName)));
  LoadVideoPlayList(folder.filePath(QLatin1String(VideoPlayListFileName)));
  // Rows keep full names, so that the saved list works from any folder.
  // List files (opened from a file manager) are loaded as the menu loads
  // them; everything else is a medium for the video list.
  QStringList names;
  for (const QString &argument : arguments) {
    const QString name = QFileInfo(argument).absoluteFilePath();
    // The extension test ignores case, so "A.VIL" is loaded as a video list; its names are
    // appended to the rows already loaded.
    if (name.endsWith(QLatin1String(".vil"), Qt::CaseInsensitive))
      LoadVideoList(name);
    else if (name.endsWith(QLatin1String(".vpl"), Qt::CaseInsensitive))
      AppendVideoPlayList(name);
    else
      names << name;
  }
  // Names that are not listable are skipped here; if the first is one of them, the timer later
  // finds no row for it and nothing plays.
  for (const QString &name : names) AddFile(name);
  // Playback starts when two or more media are given, or one with play set. A single medium
  // without play is only added.
  if (names.isEmpty() || (names.size() < 2 && !play)) return;
  // Started from the event loop, once the settings dialog that PlayVideo
  // reads exists.
  QTimer::singleShot(0, this, [this, first = names.first()] {
    for (int row = 0; row < ListViewStreams->topLevelItemCount(); ++row)
      if (ListViewStreams->topLevelItem(row)->text(0) == first) {
        PlayVideo(row, TVideoList::vlList);
        return;
      }
  });
}

// Automatic saves: a list file that was not read completely is left as it is.
void TFormPlayer::SaveLists() {
  const QDir folder(SettingsFolder());
  SaveVideoList(folder.filePath(QLatin1String(VideoListFileName)), false);
  SaveVideoPlayList(folder.filePath(QLatin1String(VideoPlayListFileName)), false);
}
