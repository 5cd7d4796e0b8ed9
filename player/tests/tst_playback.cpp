// The operator's job end to end on generated clips: the video list and the
// selection playlist played in order, the picture on screen, the list
// files across a restart, broken files at start, dragging and dropping.
#include "ListRows.h"
#include "Main.h"
#include "PlaybackTestSupport.h"
#include "PlayerTestMain.h"
#include "WindowTestSupport.h"
#include "SecondaryDisplay.h"
#include "TrackBar.h"
#include "Settings.h"
#include "zelvo.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

// Each slot drives one fresh main window through its public members; cleanup destroys it, and init
// removes the list files first, so no test inherits another's lists.
class TestPlayback : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void videoListPlaysInOrderAndShowsThePicture();
  void selectionPlaylistRepeatsAndStopsOnOneChannel();
  void openErrorNamesTheGStreamerPlugins();
  void filtersMenuFollowsTheStartedMedium();
  void listsSurviveARestart();
  void brokenListFilesAtStart();
  void draggedRowsMoveModelAndView();
  void editorsFollowTheirRowAndDeleteRemovesEntries();
  void droppedFilesGoToTheListUnderTheCursor();

 private:
  // Builds the window with the given command-line arguments and switches the selection editor on
  // so ListViewSelections and its row editors exist on screen. It then waits until the window is
  // exposed, because the pixel checks and the visualRect geometry below need a mapped window.
  void Start(const QStringList &arguments = {}) {
    m_player = std::make_unique<TFormPlayer>(nullptr, arguments);
    m_player->ShowSelectionEditor1->setChecked(true);
    m_player->ShowSelectionEditor1Click();
    m_player->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_player.get()));
    // The fixture's settings turn the splash window off.
    for (const QWidget *window : QApplication::topLevelWidgets())
      QVERIFY(!(window->inherits("TFormAboutBox") && window->isVisible()));
  }
  // Held by the fixture so cleanup can destroy the window even when a check returns early; tests
  // that restart reset it before calling Start again.
  std::unique_ptr<TFormPlayer> m_player;
};

void TestPlayback::initTestCase() {
  // Without the generated clips, every slot of this class is skipped, not failed.
  if (!QFile::exists(MediaFile("clip.mp4"))) QSKIP("no generated media (ZELVO_TEST_MEDIA)");
  // No splash window over the picture.
  WriteBytes(SettingsFileName(), "[Options]\nDisableSplashScreen=1\n");
}

// A window saves its lists when it closes, so without this each test would start with the rows the
// previous one left.
void TestPlayback::init() {
  QFile::remove(SettingsFile("VideoList.vil"));
  QFile::remove(SettingsFile("VideoPlayList.vpl"));
}

void TestPlayback::cleanup() { m_player.reset(); }

void TestPlayback::videoListPlaysInOrderAndShowsThePicture() {
  Start();
  TFormPlayer &p = *m_player;
  for (const char *clip : {"quadrants.mp4", "clip.mp4", "wide.mp4"}) p.AddFile(MediaFile(clip));
  // A name that does not exist adds no row, which is why the count stays at three.
  p.AddFile(MediaFile("no such file.mp4"));
  QCOMPARE(p.ListViewStreams->topLevelItemCount(), 3);
  // true picks "Loop" at the end, which the wrap from wide.mp4 back to quadrants.mp4 below depends
  // on.
  ChooseEndOfPlayback(p, true);

  // A double click opens row 0 and shows its picture in the secondary viewer.
  DoubleClickRow(p.ListViewStreams, 0);
  QVERIFY(p.Session->Channel() != 0);
  QCOMPARE(p.Session->FileName(), MediaFile("quadrants.mp4"));
  TFormSecondaryViewer &viewer = *p.FormSecondaryViewer;
  QVERIFY(viewer.isVisible());
  // Retried for up to 3 s because the first frame reaches the screen some time after the channel
  // opens; "RGBW" is what Quadrants reads from the viewer's area for quadrants.mp4.
  QTRY_COMPARE_WITH_TIMEOUT(Quadrants(viewer.geometry()), QStringLiteral("RGBW"), 3000);

  // Volume and mute reach the channel.
  p.TrackBarVolume->setValue(40);
  // The track bar's value reaches the channel unchanged: 40 on the bar reads back as 40.0.
  QCOMPARE(Zelvo_ChannelGetAttribute(p.Session->Channel(), ZELVO_ATTRIB_VOLUME), 40.0f);
  p.ToolButtonMute->click();
  QCOMPARE(Zelvo_ChannelGetAttribute(p.Session->Channel(), ZELVO_ATTRIB_VOLUME), 1.0f);  // silence
  p.ToolButtonMute->click();
  // Unmuting restores the bar's 40 rather than leaving the muted value.
  QCOMPARE(Zelvo_ChannelGetAttribute(p.Session->Channel(), ZELVO_ATTRIB_VOLUME), 40.0f);

  // The end of each clip starts the next; with "Loop" the last starts the first.
  QTRY_COMPARE_WITH_TIMEOUT(p.Session->FileName(), MediaFile("clip.mp4"), 8000);
  QTRY_COMPARE_WITH_TIMEOUT(p.Session->FileName(), MediaFile("wide.mp4"), 8000);
  QTRY_COMPARE_WITH_TIMEOUT(p.Session->FileName(), MediaFile("quadrants.mp4"), 6000);
  // The selection in the video list follows the playing row back to row 0.
  QCOMPARE(p.ListViewStreams->selectedItems().value(0), p.ListViewStreams->topLevelItem(0));

  QVERIFY(p.PanelWindowId != 0);
  // With the viewer hidden, the picture must appear in the main window's video panel instead.
  viewer.hide();
  // The panel's rectangle is taken in global coordinates so it is read the same way as the
  // top-level viewer's geometry.
  const QRect panel(p.PanelVideo->mapToGlobal(QPoint(0, 0)), p.PanelVideo->size());
  QTRY_COMPARE_WITH_TIMEOUT(Quadrants(panel), QStringLiteral("RGBW"), 3000);
}

void TestPlayback::selectionPlaylistRepeatsAndStopsOnOneChannel() {
  Start();
  TFormPlayer &p = *m_player;
  const QString file = MediaFile("long.mp4");
  // Three 600 ms segments of one file at 1 s, 5 s and 10 s; only the second has Loop 2, i.e. two
  // repetitions.
  const int64_t starts[] = {1000, 5000, 10000};
  for (int i = 0; i < 3; ++i) {
    TPlayListItem item;
    item.FileName = file;
    item.StartPosition = starts[i];
    item.EndPosition = starts[i] + 600;
    item.Loop = i == 1 ? 2 : 0;
    p.AddFileToPlayList(item);
  }
  // false picks "Stop" at the end, so the run ends after the third segment.
  ChooseEndOfPlayback(p, false);

  DoubleClickRow(p.ListViewSelections, 0);
  const ChannelHandle channel = p.Session->Channel();
  QVERIFY(channel != 0);
  // The first entry is already playing, so the order starts with row 1 and lastState with its
  // "index/counter" pair "0/0". A repetition keeps the index but changes the loop counter, so row
  // 2 is recorded once per run.
  QList<int> order{1};
  QString lastState = QStringLiteral("0/0");
  QElapsedTimer clock;
  clock.start();
  // Polled every 5 ms so that a 600 ms segment cannot pass unseen; 8 s bounds the wait if the
  // channel never stops.
  while (clock.elapsed() < 8000 && Zelvo_ChannelGetState(channel) != ZELVO_STATE_STOPPED) {
    QTest::qWait(5);
    const QString state = QStringLiteral("%1/%2").arg(p.Session->Index()).arg(p.Session->LoopCounter());
    if (state != lastState) {
      order << p.Session->Index() + 1;
      lastState = state;
    }
    QCOMPARE(p.Session->Channel(), channel);  // one channel, never reopened
  }
  // Row 2 appears three times: its first run plus the two repetitions of Loop 2.
  QCOMPARE(order, (QList<int>{1, 2, 2, 2, 3}));
  QCOMPARE(Zelvo_ChannelGetState(channel), ZELVO_STATE_STOPPED);
  const double stoppedAt = Zelvo_ChannelGetPosition(channel, ZELVO_POS_MILLISECONDS);
  // The last segment ends at 10000 + 600 = 10600 ms; the channel must stop within 200 ms after
  // that.
  QVERIFY2(stoppedAt >= 10600 && stoppedAt < 10600 + 200, qPrintable(QString::number(stoppedAt)));
}

void TestPlayback::openErrorNamesTheGStreamerPlugins() {
  Start();
  TFormPlayer &p = *m_player;
  p.AddFile(MediaFile("quadrants.mp4"));
  p.AddFile(MediaFile("not_media.mp4"));
  p.PlayVideo(0, TVideoList::vlList);
  QVERIFY(p.Session->Channel() != 0);
  QString text;
  // Captures the text of the next message box and answers it with Cancel, so the error raised
  // inside PlayVideo does not block the test.
  AnswerNextMessage(&text, QMessageBox::Cancel);
  p.PlayVideo(1, TVideoList::vlList);
  QVERIFY(
      text.startsWith(QStringLiteral("Error opening file:\r\n") + MediaFile("not_media.mp4") + QStringLiteral("\r\n")));
  QVERIFY(text.contains(QStringLiteral("gstreamer1.0-libav")));
  // A failed open closes the clip that was playing instead of keeping it.
  QCOMPARE(p.Session->Channel(), 0u);
  QVERIFY(p.Session->FileName().isEmpty());
  // The medium that played before opens anew.
  p.PlayVideo(0, TVideoList::vlList);
  QVERIFY(p.Session->Channel() != 0);
}

namespace {

// The library's own listing of a channel's filters: name, and whether it
// has pages.
QList<QPair<QString, bool>> LibraryFilters(ChannelHandle channel) {
  // The callback is a captureless lambda, so it cannot capture filters; this static pointer lets
  // it reach the local list during the call.
  static QList<QPair<QString, bool>> *listing;
  QList<QPair<QString, bool>> filters;
  listing = &filters;
  Zelvo_ChannelGetConnectedFilters(channel, [](uintptr_t, const char *name, uint32_t pages, uintptr_t) {
    // A filter with a non-zero page count is listed as having pages.
    listing->append({QString::fromUtf8(name), pages != 0});
  });
  return filters;
}

// Yields the same name-and-flag pairs from the menu, the flag being whether the item is enabled,
// so the two listings can be compared directly.
QList<QPair<QString, bool>> MenuFilters(const QMenu *menu) {
  QList<QPair<QString, bool>> filters;
  for (const QAction *item : menu->actions()) filters.append({item->text(), item->isEnabled()});
  return filters;
}

}  // namespace

void TestPlayback::filtersMenuFollowsTheStartedMedium() {
  Start();
  TFormPlayer &p = *m_player;
  p.AddFile(MediaFile("clip.mp4"));
  p.AddFile(MediaFile("audio.mp3"));
  p.PlayVideo(0, TVideoList::vlList);
  QVERIFY(p.Session->Channel() != 0);
  const QList<QPair<QString, bool>> filters = LibraryFilters(p.Session->Channel());
  QCOMPARE(MenuFilters(p.Filters1), filters);
  QVERIFY(filters.contains(QPair<QString, bool>(QStringLiteral("Zelvo Audio Effects"), true)));
  // At least one filter without pages must exist, otherwise the greyed-item case would go
  // untested.
  const auto greyed = std::find_if(filters.begin(), filters.end(), [](const auto &f) { return !f.second; });
  QVERIFY2(greyed != filters.end(), "the pipeline has no filter without pages");

  // A click opens the frame of the filter at the item's position.
  const int effects = int(filters.indexOf(QPair<QString, bool>(QStringLiteral("Zelvo Audio Effects"), true)));
  QString frameTitle;
  // The check after trigger relies on the frame running modally: this timer, set before it, fires
  // inside its loop after 1 s, records the title and closes it.
  QTimer::singleShot(1000, [&frameTitle] {
    if (QWidget *frame = QApplication::activeModalWidget()) {
      frameTitle = frame->windowTitle();
      frame->close();
    }
  });
  p.Filters1->actions()[effects]->trigger();
  QVERIFY2(frameTitle.contains(QStringLiteral("Zelvo Audio Effects")), qPrintable(frameTitle));

  // The next medium brings its own filters.
  p.PlayVideo(1, TVideoList::vlList);
  QVERIFY(p.Session->Channel() != 0);
  QCOMPARE(MenuFilters(p.Filters1), LibraryFilters(p.Session->Channel()));
  // audio.mp3 has a different pipeline, so a menu left from clip.mp4 would fail this comparison.
  QVERIFY(MenuFilters(p.Filters1) != filters);
}

void TestPlayback::listsSurviveARestart() {
  Start();
  {
    TFormPlayer &p = *m_player;
    p.AddFile(MediaFile("clip.mp4"));
    p.AddFile(MediaFile("wide.mp4"));
    QVERIFY(p.AddVideoFileToPlayList(MediaFile("clip.mp4")));
    QVERIFY(p.AddVideoFileToPlayList(MediaFile("not_media.mp4")));  // cannot open: length 0
    // Column 3 holds the length: 4.00 s for clip.mp4, zero for the file that could not be opened.
    QCOMPARE(Column(p.ListViewSelections, 3), (QStringList{"00:00:04.00", "00:00:00.00"}));
    // The operator edits the second row in place.
    SelectRow(p.ListViewSelections, 1);
    QVERIFY(p.SpinEditSelectionLoop->isVisible() && p.ComboBoxSelectionAspectRatio->isVisible());
    // Column 5 is the Loop cell; the spin box must sit at its left edge.
    const QRect loopCell = p.ListViewSelections->visualRect(p.ListViewSelections->model()->index(1, 5));
    QCOMPARE(p.SpinEditSelectionLoop->geometry().left(), loopCell.left());
    p.SpinEditSelectionLoop->setValue(3);
    p.ComboBoxSelectionAspectRatio->setCurrentIndex(5);
    // setCurrentIndex does not emit activated, so the test emits it to run the handler as a user's
    // choice would; index 5 then reads "16 : 9" in column 6.
    emit p.ComboBoxSelectionAspectRatio->activated(5);
    QCOMPARE(CellText(p.ListViewSelections, 1, 6), QStringLiteral("16 : 9"));
    // Closing writes VideoList.vil, which is read back below while the window object still exists.
    p.close();
  }
  const QStringList rows = Column(m_player->ListViewStreams, 0);
  const QStringList entries = Entries(m_player->PlayList());
  QCOMPARE(entries.value(1), MediaFile("not_media.mp4") + QStringLiteral(" 0-1 3 5"));
  // Expected file content: the FF FE byte-order mark, then each row followed by CR LF as 16-bit
  // code units, (length + 2) * 2 bytes per row, e.g. 24 bytes for a 10-character name.
  QByteArray vil("\xFF\xFE", 2);
  for (const QString &row : rows)
    vil += QByteArray(reinterpret_cast<const char *>((row + QStringLiteral("\r\n")).utf16()), (row.size() + 2) * 2);
  QCOMPARE(ReadBytes(SettingsFile("VideoList.vil")), vil);

  m_player.reset();
  Start();
  QCOMPARE(Column(m_player->ListViewStreams, 0), rows);
  QCOMPARE(Entries(m_player->PlayList()), entries);
  // After the restart the Loop column shows the untouched 0 and the edited 3.
  QCOMPARE(Column(m_player->ListViewSelections, 5), (QStringList{"0", "3"}));
}

void TestPlayback::brokenListFilesAtStart() {
  const QString clip = MediaFile("clip.mp4");
  // Two entries under one file section; the second's b=x is not a number, so loading reports an
  // error and keeps only the first.
  WriteBytes(SettingsFile("VideoPlayList.vpl"),
             QStringLiteral("[%1]\na=0\nb=100\nc=0\nd=0\na=200\nb=x\nc=0\nd=0\n").arg(clip).toUtf8());
  // No byte-order mark, one name missing.
  WriteBytes(SettingsFile("VideoList.vil"),
             (MediaFile("gone.mp4") + QStringLiteral("\n") + clip + QStringLiteral("\n")).toUtf8());
  QString text;
  // Armed before Start because the error box comes up while the window is being built.
  AnswerNextMessage(&text, QMessageBox::Ok);
  Start({MediaFile("wide.mp4")});
  QVERIFY(text.contains(QStringLiteral("'x' is not a valid integer value.")));
  QCOMPARE(Entries(m_player->PlayList()), QStringList{clip + QStringLiteral(" 0-100 0 0")});
  QCOMPARE(RowCount(m_player->ListViewSelections), 1);
  // The rest of start-up ran: the argument is in the video list, not
  // playing; the missing name stays in the list (its drive may come later).
  QCOMPARE(Column(m_player->ListViewStreams, 0), (QStringList{MediaFile("gone.mp4"), clip, MediaFile("wide.mp4")}));
  QCOMPARE(m_player->Session->Channel(), 0u);

  // An empty and a binary list file: empty lists, nothing else lost.
  m_player.reset();
  // An empty playlist file and a seven-byte binary video list replace the broken ones.
  WriteBytes(SettingsFile("VideoPlayList.vpl"), QByteArray());
  WriteBytes(SettingsFile("VideoList.vil"), QByteArray("\x00\x01\xfe\xff\x00\n\x80", 7));
  // Two arguments: the first plays.
  Start({MediaFile("clip.mp4"), MediaFile("wide.mp4")});
  // Retried because the first argument's playback is awaited rather than assumed done when the
  // constructor returns.
  QTRY_COMPARE(m_player->Session->FileName(), clip);
  QCOMPARE(m_player->PlayList().Count(), 0);
  // Nothing is read from the binary file; only the two arguments are listed.
  QCOMPARE(Column(m_player->ListViewStreams, 0), (QStringList{clip, MediaFile("wide.mp4")}));
}

void TestPlayback::draggedRowsMoveModelAndView() {
  Start();
  TFormPlayer &p = *m_player;
  const QString files[] = {MediaFile("clip.mp4"), MediaFile("wide.mp4"), MediaFile("quadrants.mp4")};
  for (int i = 0; i < 3; ++i) {
    p.AddFile(files[i]);
    TPlayListItem item;
    item.FileName = files[i];
    item.StartPosition = i * 10;  // shown as hundredths
    p.AddFileToPlayList(item);
  }
  // Builds the order twice, from the view's hundredths digit and from the model's StartPosition /
  // 10, and returns one digit string when they agree or both when they do not, so a mismatch shows
  // in the failure.
  const auto order = [&p] {
    QString view, model;
    for (int i = 0; i < p.PlayList().Count(); ++i) {
      view += CellText(p.ListViewSelections, i, 2).right(1);
      model += QString::number(p.PlayList().Item(i).StartPosition / 10);
    }
    return view == model ? view : view + QStringLiteral(" != ") + model;
  };
  // Selects the source row, then drops it onto the target row; -1 drops below the last row.
  const auto drag = [&p](QTreeView *source, int row, QTreeView *target, int onto) {
    SelectRow(source, row);
    p.DropRow(source, target, onto);
  };
  // Row "0" dropped onto row 2 lands before it: 012 becomes 102.
  drag(p.ListViewSelections, 0, p.ListViewSelections, 2);
  QCOMPARE(order(), QStringLiteral("102"));
  // The last row dropped onto row 0 lands before it: 102 becomes 210.
  drag(p.ListViewSelections, 2, p.ListViewSelections, 0);
  QCOMPARE(order(), QStringLiteral("210"));
  drag(p.ListViewSelections, 0, p.ListViewSelections, -1);
  QCOMPARE(order(), QStringLiteral("102"));
  // Reordering the video list must leave the selection playlist as it was.
  drag(p.ListViewStreams, 2, p.ListViewStreams, 0);
  QCOMPARE(Column(p.ListViewStreams, 0), (QStringList{files[2], files[0], files[1]}));
  QCOMPARE(order(), QStringLiteral("102"));
  // A video-list row dropped on the selections becomes a whole-file segment.
  drag(p.ListViewStreams, 0, p.ListViewSelections, 0);
  QCOMPARE(p.PlayList().Count(), 4);
  QCOMPARE(p.PlayList().Item(3).FileName, files[2]);
  QCOMPARE(p.PlayList().Item(3).EndPosition, 4001);
  QCOMPARE(RowCount(p.ListViewSelections), 4);
}

void TestPlayback::editorsFollowTheirRowAndDeleteRemovesEntries() {
  Start();
  TFormPlayer &p = *m_player;
  QTreeView *list = p.ListViewSelections;
  for (int i = 0; i < 3; ++i) {
    TPlayListItem item;
    item.FileName = MediaFile("clip.mp4");
    item.StartPosition = i * 1000;
    p.AddFileToPlayList(item);
  }
  // The second row dragged below the last: the editors go with it and
  // edit the entry that moved.
  SelectRow(list, 1);
  // Row 1 (start 1000) goes below the last row, so the order becomes 0, 2000, 1000.
  p.DropRow(list, list, -1);
  QCOMPARE(Column(list, 2), (QStringList{"00:00:00.00", "00:00:02.00", "00:00:01.00"}));
  QVERIFY(p.SpinEditSelectionLoop->isVisible() && p.ComboBoxSelectionAspectRatio->isVisible());
  const QModelIndex loopCell = list->model()->index(2, 5);
  // The spin box follows the moved entry to row 2, one pixel above that cell.
  QCOMPARE(p.SpinEditSelectionLoop->geometry().top(), list->visualRect(loopCell).top() - 1);
  p.SpinEditSelectionLoop->setValue(4);
  QCOMPARE(p.PlayList().Item(2).Loop, 4);
  // The edit reaches the entry that moved (start 1000), not whichever entry now sits at row 1.
  QCOMPARE(p.PlayList().Item(2).StartPosition, 1000);
  QCOMPARE(CellText(list, 2, 5), QStringLiteral("4"));

  // Delete takes the selected rows with their entries and hides the editors.
  list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Delete);
  QCOMPARE(Entries(p.PlayList()), QStringList{MediaFile("clip.mp4") + QStringLiteral(" 2000-0 0 0")});
  QCOMPARE(Column(list, 2), QStringList{"00:00:02.00"});
  QVERIFY(!p.SpinEditSelectionLoop->isVisible() && !p.ComboBoxSelectionAspectRatio->isVisible());

  // "Clear The List" with a row being edited: no editor is left over the
  // empty list.
  SelectRow(list, 0);
  QVERIFY(p.SpinEditSelectionLoop->isVisible());
  // Clearing the list while row 0 is being edited must also hide its editors.
  p.ClearTheList2->trigger();
  QCOMPARE(RowCount(list), 0);
  QCOMPARE(p.PlayList().Count(), 0);
  QVERIFY(!p.SpinEditSelectionLoop->isVisible() && !p.ComboBoxSelectionAspectRatio->isVisible());
}

void TestPlayback::droppedFilesGoToTheListUnderTheCursor() {
  Start();
  TFormPlayer &p = *m_player;
  const QStringList dropped{MediaFile("clip.mp4"), MediaFile("gone.mp4")};
  // true sends the drop to the selection playlist; gone.mp4 is skipped and clip.mp4 becomes a
  // whole-file segment.
  p.DropFiles(dropped, true);
  QCOMPARE(Entries(p.PlayList()), QStringList{MediaFile("clip.mp4") + QStringLiteral(" 0-4001 0 0")});
  QCOMPARE(RowCount(p.ListViewSelections), 1);
  QCOMPARE(p.ListViewStreams->topLevelItemCount(), 0);
  // false sends the same drop to the video list, where the missing file is skipped as well.
  p.DropFiles(dropped, false);
  QCOMPARE(Column(p.ListViewStreams, 0), QStringList{MediaFile("clip.mp4")});
}

PLAYER_TEST_MAIN(TestPlayback)
#include "tst_playback.moc"
