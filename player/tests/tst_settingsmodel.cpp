// The settings file's keys: defaults on a first start, the exact keys and
// order each writer produces, heights at other DPIs, the renderer option,
// and where the file lives.
#include "ProfileFile.h"
#include "SettingsModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsModel : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void firstStartGivesTheDefaults();
  void mainWindowWritesItsKeysInOrder();
  void dialogWritesItsKeysInOrder();
  void valuesReadBackAsWritten();
  void unreadableValuesGiveDefaults();
  void heightsAreStoredAt96Dpi_data();
  void heightsAreStoredAt96Dpi();
  void rendererOption_data();
  void rendererOption();
  void settingsFileLocation();
  void updateKeepsOtherKeysAndRefusesAnUnreadableFile();

 private:
  QTemporaryDir m_home;
};

// Runs once before all tests. The settings folder depends on XDG_DATA_HOME and the organization
// and application names, so all three are set first.
void TestSettingsModel::initTestCase() {
  qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
  QCoreApplication::setOrganizationName(SettingsOrganization);
  QCoreApplication::setApplicationName(SettingsApplication);
}

void TestSettingsModel::firstStartGivesTheDefaults() {
  const ProfileFile none;
  MainWindowSettings design;
  design.Left = 10;
  design.Top = 20;
  design.Height = 700;
  design.Width = 660;
  design.PlaylistEditorHeight = 189;
  design.CommandsHeight = 525;
  // With nothing stored, the design position, size and heights come back unchanged even at 144
  // dpi. The other fields take fixed defaults.
  const MainWindowSettings s = ReadMainWindowSettings(none, design, 144);
  QCOMPARE(s.Left, 10);
  QCOMPARE(s.Top, 20);
  QCOMPARE(s.Height, 700);
  QCOMPARE(s.Width, 660);
  QCOMPARE(s.Renderer, 1);
  // Only the first aspect flag, written as AspectRatioOriginal, is set by default.
  QCOMPARE(s.AspectRatio, (std::array<bool, 7>{true, false, false, false, false, false, false}));
  QCOMPARE(s.Volume, 100);
  QCOMPARE(s.Muted, false);
  QCOMPARE(s.Theme, QString("Blue"));
  QCOMPARE(s.DisableSplashScreen, false);
  QCOMPARE(s.ShowPlaylistEditor, false);
  QCOMPARE(s.PlaylistEditorHeight, 189);
  QCOMPARE(s.CommandsHeight, 525);

  // The dialog reader has its own defaults, including renderer 1 and 30 seconds for forward and
  // rewind.
  const SettingsDialogValues v = ReadSettingsDialogValues(none);
  QCOMPARE(v.DisplayUse, 0);
  QCOMPARE(v.Renderer, 1);
  QCOMPARE(v.ForwardRewindSeconds, 30);
  QCOMPARE(v.Theme, QString("Blue"));
  QCOMPARE(v.DisableSplashScreen, false);
  QCOMPARE(v.StopPlayback, false);
  QCOMPARE(v.LoopPlayback, true);
}

void TestSettingsModel::mainWindowWritesItsKeysInOrder() {
  MainWindowSettings s;
  s.Left = 5;
  s.Top = 6;
  s.Height = 700;
  s.Width = 644;
  s.AspectRatio = {false, false, false, false, true, false, false};
  s.Volume = 40;
  s.Muted = true;
  s.ShowPlaylistEditor = true;
  s.PlaylistEditorHeight = 126;
  s.CommandsHeight = 350;
  s.Renderer = 4;     // not the main window's to write
  s.Theme = "Amber";  // nor this
  ProfileFile file;
  WriteMainWindowSettings(file, s, 96);
  // Four sections come in this order, and the seven aspect flags become one key each, in array
  // order. Booleans are written as 0 or 1, and at 96 dpi the heights are stored unchanged.
  QCOMPARE(file.ToText(), QString("[WindowPosition]\nLeft=5\nTop=6\nHeight=700\nWidth=644\n"
                                  "[Display]\nAspectRatioOriginal=0\nAspectRatio4:3=0\nAspectRatio5:4=0\n"
                                  "AspectRatio14:9=0\nAspectRatio16:9=1\nAspectRatio235:100=0\n"
                                  "AspectRatio185:100=0\n"
                                  "[Audio]\nVolume=40\nMuted=1\n"
                                  "[Window]\nShow playlist editor=1\nPlaylist editor height=126\n"
                                  "Commands height=350\n"));
}

void TestSettingsModel::dialogWritesItsKeysInOrder() {
  SettingsDialogValues v;
  v.DisplayUse = 2;
  v.Renderer = 4;
  v.ForwardRewindSeconds = 15;
  v.Theme = "Amber";
  v.DisableSplashScreen = true;
  v.StopPlayback = true;
  v.LoopPlayback = false;
  // The dialog's keys join the sections the main window wrote before.
  ProfileFile file = ProfileFile::FromText("[WindowPosition]\nLeft=1\n[Display]\nAspectRatioOriginal=1\n");
  WriteSettingsDialogValues(file, v);
  // Use and Renderer join [Display] after its existing key. Control and Options are new, so they
  // are added at the end.
  QCOMPARE(file.ToText(), QString("[WindowPosition]\nLeft=1\n"
                                  "[Display]\nAspectRatioOriginal=1\nUse=2\nRenderer=4\n"
                                  "[Control]\nForwardRewindSeconds=15\nTheme=Amber\n"
                                  "[Options]\nDisableSplashScreen=1\nStop playback=1\nLoop playback=0\n"));
}

void TestSettingsModel::valuesReadBackAsWritten() {
  SettingsDialogValues v;
  v.DisplayUse = 1;
  v.Renderer = 0;
  v.ForwardRewindSeconds = 3600;
  v.Theme = QString::fromUtf8("Grün");
  v.DisableSplashScreen = true;
  v.StopPlayback = true;
  v.LoopPlayback = false;
  MainWindowSettings s;
  s.Volume = 0;
  s.AspectRatio = {false, false, false, false, false, false, true};
  s.PlaylistEditorHeight = 150;
  s.CommandsHeight = 300;
  ProfileFile file;
  WriteSettingsDialogValues(file, v);
  WriteMainWindowSettings(file, s, 96);
  // Reparsing the text makes the reads go through the written form rather than the in-memory
  // profile.
  const ProfileFile reread = ProfileFile::FromText(file.ToText());

  const SettingsDialogValues r = ReadSettingsDialogValues(reread);
  QCOMPARE(r.DisplayUse, 1);
  QCOMPARE(r.Renderer, 0);
  QCOMPARE(r.ForwardRewindSeconds, 3600);
  QCOMPARE(r.Theme, v.Theme);
  QCOMPARE(r.DisableSplashScreen, true);
  QCOMPARE(r.StopPlayback, true);
  QCOMPARE(r.LoopPlayback, false);

  // An empty design and 96 dpi leave the stored heights unscaled.
  const MainWindowSettings m = ReadMainWindowSettings(reread, MainWindowSettings{}, 96);
  QCOMPARE(m.Volume, 0);
  QCOMPARE(m.AspectRatio, s.AspectRatio);
  QCOMPARE(m.Renderer, 0);  // written by the dialog, read by the main window
  // Theme and splash-screen choice written by the dialog are read by the main window too.
  QCOMPARE(m.Theme, v.Theme);
  QCOMPARE(m.DisableSplashScreen, true);
  QCOMPARE(m.PlaylistEditorHeight, 150);
  QCOMPARE(m.CommandsHeight, 300);
}

// No value here parses as an integer, so each reader falls back to its defaults: Volume 100, Muted
// false, Renderer 1 and ForwardRewindSeconds 30.
void TestSettingsModel::unreadableValuesGiveDefaults() {
  const ProfileFile file = ProfileFile::FromText(
      "[Audio]\nVolume=loud\nMuted=yes\n[Control]\nForwardRewindSeconds=\n[Display]\nRenderer=2x\n");
  MainWindowSettings design;
  design.CommandsHeight = 350;
  const MainWindowSettings m = ReadMainWindowSettings(file, design, 96);
  QCOMPARE(m.Volume, 100);
  QCOMPARE(m.Muted, false);
  QCOMPARE(m.Renderer, 1);
  const SettingsDialogValues v = ReadSettingsDialogValues(file);
  QCOMPARE(v.ForwardRewindSeconds, 30);
  QCOMPARE(v.Renderer, 1);
}

void TestSettingsModel::heightsAreStoredAt96Dpi_data() {
  QTest::addColumn<int>("dpi");
  QTest::addColumn<int>("onScreen");
  QTest::addColumn<int>("stored");
  QTest::addColumn<int>("restored");
  // Heights are stored as the on-screen height times 96 over dpi, rounded, and restored as the
  // stored height times dpi over 96, rounded.
  QTest::newRow("96 dpi") << 96 << 126 << 126 << 126;
  QTest::newRow("144 dpi") << 144 << 189 << 126 << 189;
  // Tracing: 100 × 96 / 144 = 66.67 stores 67, and 67 × 144 / 96 = 100.5 restores 101. So a round
  // trip at another dpi can drift by one.
  QTest::newRow("144 dpi, rounded") << 144 << 100 << 67 << 101;
  // 350 × 96 / 120 = 280, and 280 × 120 / 96 = 350 again.
  QTest::newRow("120 dpi") << 120 << 350 << 280 << 350;
}

void TestSettingsModel::heightsAreStoredAt96Dpi() {
  QFETCH(int, dpi);
  QFETCH(int, onScreen);
  QFETCH(int, stored);
  QFETCH(int, restored);
  MainWindowSettings s;
  s.PlaylistEditorHeight = onScreen;
  s.CommandsHeight = onScreen;
  ProfileFile file;
  WriteMainWindowSettings(file, s, dpi);
  QCOMPARE(file.ReadInteger("Window", "Playlist editor height", -1), stored);
  QCOMPARE(file.ReadInteger("Window", "Commands height", -1), stored);
  const MainWindowSettings r = ReadMainWindowSettings(file, MainWindowSettings{}, dpi);
  QCOMPARE(r.PlaylistEditorHeight, restored);
  QCOMPARE(r.CommandsHeight, restored);
}

void TestSettingsModel::rendererOption_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<uint>("value");
  // Indexes 0 to 4 map to the index plus one. Any other index, -1 included, gives 2, the value of
  // the default row.
  QTest::newRow("VMR7") << 0 << 1u;
  QTest::newRow("VMR9 (default)") << 1 << 2u;
  QTest::newRow("VMR7 Windows Less") << 2 << 3u;
  QTest::newRow("VMR9 Windows Less") << 3 << 4u;
  QTest::newRow("EVR") << 4 << 5u;
  QTest::newRow("beyond the list") << 5 << 2u;
  QTest::newRow("no selection") << -1 << 2u;
}

void TestSettingsModel::rendererOption() {
  QFETCH(int, index);
  QFETCH(uint, value);
  QCOMPARE(RendererConfigValue(index), value);
}

void TestSettingsModel::settingsFileLocation() {
  const QString expectedFolder = m_home.filePath("data/Quarnel/Lumivista");
  // The folder lies under XDG_DATA_HOME, and the file's base name matches the running executable,
  // here the test itself.
  QCOMPARE(SettingsFileName(), expectedFolder + "/tst_settingsmodel.ini");
  // By the time the name is known, the folder exists on disk.
  QVERIFY(QFileInfo(expectedFolder).isDir());
  QCOMPARE(SettingsFolder(), expectedFolder);
}

void TestSettingsModel::updateKeepsOtherKeysAndRefusesAnUnreadableFile() {
  QString error;
  // Each update reads the file, applies one change and saves it, so the second update keeps the
  // first one's Volume.
  QVERIFY(UpdateSettingsFile([](ProfileFile &f) { f.WriteInteger("Audio", "Volume", 7); }, &error));
  QVERIFY(UpdateSettingsFile([](ProfileFile &f) { f.WriteString("Control", "Theme", "Amber"); }, &error));
  const ProfileFile file = ReadSettingsFile(&error);
  QVERIFY(error.isEmpty());
  QCOMPARE(file.ReadInteger("Audio", "Volume", 0), 7);
  QCOMPARE(file.ReadString("Control", "Theme", ""), QString("Amber"));

  // A settings "file" that cannot be read is reported and left alone.
  QVERIFY(QFile::remove(SettingsFileName()));
  QVERIFY(QDir().mkpath(SettingsFileName()));
  error.clear();
  // The update fails with an error and leaves the folder in place instead of writing a file over
  // it.
  QVERIFY(!UpdateSettingsFile([](ProfileFile &f) { f.WriteInteger("Audio", "Volume", 8); }, &error));
  QVERIFY(!error.isEmpty());
  QVERIFY(QFileInfo(SettingsFileName()).isDir());
  QVERIFY(QDir(SettingsFileName()).removeRecursively());
}

QTEST_GUILESS_MAIN(TestSettingsModel)
#include "tst_settingsmodel.moc"
