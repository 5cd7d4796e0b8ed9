// The profile-file module: order of sections and keys, where new keys and
// sections go, case-insensitive look-up, non-ASCII names, values that are
// not what they should be, and files that are not INI files at all.
#include "ProfileFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestProfileFile : public QObject {
  Q_OBJECT
 private slots:
  void newKeysAndSectionsAreAppended();
  void existingKeysAreUpdatedInPlace();
  void lookUpIgnoresCase();
  void unknownLinesAreKept();
  void readValues_data();
  void readValues();
  void nonAsciiNamesSurviveTheFile();
  void sectionLinesComeInFileOrder();
  void malformedFileIsReadWithoutHarm();
  void missingAndUnreadableFiles();
  void saveReportsAnUnwritableFile();
};

void TestProfileFile::newKeysAndSectionsAreAppended() {
  ProfileFile profile;
  profile.WriteString("B", "one", "1");
  profile.WriteString("A", "two", "2");
  profile.WriteString("B", "three", "3");  // goes to the end of B, before A
  profile.WriteInteger("A", "four", -4);
  profile.WriteBool("C", "five", true);
  // Tracing the writes: [B] is made first and [A] after it. three then joins B ahead of [A], and
  // [C] comes last. Integers keep their minus sign, and true is written as 1.
  QCOMPARE(profile.ToText(), QString("[B]\none=1\nthree=3\n[A]\ntwo=2\nfour=-4\n[C]\nfive=1\n"));
  // SectionNames follows the order of the text, not alphabetical order.
  QCOMPARE(profile.SectionNames(), QStringList({"B", "A", "C"}));
}

void TestProfileFile::existingKeysAreUpdatedInPlace() {
  ProfileFile profile = ProfileFile::FromText("[Audio]\nVolume=100\nMuted=0\n[Window]\nx=1\n");
  // Section and key match whatever their case, and the value is replaced where it stands. So the
  // file's own spellings Audio, Volume and Muted are kept, and [Window] stays after them.
  profile.WriteInteger("AUDIO", "volume", 40);
  profile.WriteBool("audio", "MUTED", true);
  QCOMPARE(profile.ToText(), QString("[Audio]\nVolume=40\nMuted=1\n[Window]\nx=1\n"));
}

void TestProfileFile::lookUpIgnoresCase() {
  const ProfileFile profile = ProfileFile::FromText("[Control]\nTheme=Amber\n[control]\nTheme=Blue\n");
  QCOMPARE(profile.ReadString("CONTROL", "theme", "x"), QString("Amber"));  // the first section wins
  // A missing key in a present section and a missing section both give the caller's default.
  QCOMPARE(profile.ReadString("Control", "Missing", "default"), QString("default"));
  QCOMPARE(profile.ReadString("Missing", "Theme", "default"), QString("default"));
}

void TestProfileFile::unknownLinesAreKept() {
  ProfileFile profile = ProfileFile::FromText("; written by hand\n[A]\nk=v\n; note\n\n[B]\n");
  // A new key goes right after the section's last key, so the comment and blank line after k=v
  // stay below it. The comment before any section stays at the top.
  profile.WriteString("A", "new", "x");
  // [B] has no keys and ends the text, so its new key follows the header directly.
  profile.WriteString("B", "b", "y");
  QCOMPARE(profile.ToText(), QString("; written by hand\n[A]\nk=v\nnew=x\n; note\n\n[B]\nb=y\n"));
}

void TestProfileFile::readValues_data() {
  // Each row gives a raw value, what ReadInteger returns with a default of 99, and what ReadBool
  // returns with a default of true.
  QTest::addColumn<QString>("value");
  QTest::addColumn<int>("integer");
  QTest::addColumn<bool>("boolean");
  QTest::newRow("decimal") << "42" << 42 << true;
  QTest::newRow("spaces around") << "  -7  " << -7 << true;
  QTest::newRow("plus sign") << "+3" << 3 << true;
  // Only 0 reads as false. Because the boolean default is true, rows whose value is no integer
  // cannot tell a parsed true from the default.
  QTest::newRow("zero") << "0" << 0 << false;
  // Trailing text, an empty value, a number past the int range and a word are not integers, so
  // ReadInteger gives the default 99 for each.
  QTest::newRow("trailing text") << "12abc" << 99 << true;
  QTest::newRow("empty") << "" << 99 << true;
  QTest::newRow("too large") << "99999999999" << 99 << true;
  QTest::newRow("words") << "true" << 99 << true;
}

void TestProfileFile::readValues() {
  QFETCH(QString, value);
  QFETCH(int, integer);
  QFETCH(bool, boolean);
  const ProfileFile profile = ProfileFile::FromText("[S]\nk=" + value + "\n");
  QCOMPARE(profile.ReadInteger("S", "k", 99), integer);
  QCOMPARE(profile.ReadBool("S", "k", true), boolean);
  // ReadString returns the value trimmed, so "  -7  " comes back as "-7". An empty value comes
  // back empty rather than as the default "d".
  QCOMPARE(profile.ReadString("S", "k", "d"), value.trimmed());
}

void TestProfileFile::nonAsciiNamesSurviveTheFile() {
  QTemporaryDir dir;
  const QString fileName = dir.filePath("list.vpl");
  const QString clip = QString::fromUtf8("/home/zoë/Видео/клип [2020].mp4");
  ProfileFile profile;
  // The section name holds brackets of its own and non-ASCII letters, and the key and value are
  // non-ASCII too.
  profile.WriteString(clip, QString::fromUtf8("Ключ"), QString::fromUtf8("значение ü"));
  QString error;
  QVERIFY(profile.Save(fileName, &error));

  QFile file(fileName);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // The file holds exactly the header and one key line as UTF-8, with an LF ending and no
  // byte-order mark.
  QCOMPARE(file.readAll(), (QString("[") + clip + QString::fromUtf8("]\nКлюч=значение ü\n")).toUtf8());

  const ProfileFile loaded = ProfileFile::Load(fileName, &error);
  QVERIFY(error.isEmpty());
  QCOMPARE(loaded.SectionNames(), QStringList({clip}));
  // Upper-casing both names still finds the value, so case-insensitive matching covers non-ASCII
  // letters as well.
  QCOMPARE(loaded.ReadString(clip.toUpper(), QString::fromUtf8("КЛЮЧ"), ""), QString::fromUtf8("значение ü"));
}

void TestProfileFile::sectionLinesComeInFileOrder() {
  const ProfileFile profile = ProfileFile::FromText(
      "[A]\nSelection 0 start position=0\nSelection 0 end position=1000\nodd line\n"
      "Selection 2 start position = 2000\n[B]\nx=1\n");
  // Every line of the section comes back in file order, the line without '=' included. The spaces
  // around '=' in the last key line are dropped, and the section is found although asked for as
  // "a".
  QCOMPARE(profile.SectionLines("a"), QStringList({"Selection 0 start position=0", "Selection 0 end position=1000",
                                                   "odd line", "Selection 2 start position=2000"}));
  // An unknown section gives an empty list.
  QCOMPARE(profile.SectionLines("missing"), QStringList());
}

void TestProfileFile::malformedFileIsReadWithoutHarm() {
  QTemporaryDir dir;
  const QString fileName = dir.filePath("bad.ini");
  QFile file(fileName);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // A byte-order mark, CR LF endings, a key before any section, a header
  // without its bracket, invalid UTF-8 and a NUL byte.
  static const char bytes[] =
      "\xEF\xBB\xBFstray=1\r\n[Open\r\nkey=\xFF\xFE\r\n=no name\r\n\0\x01\x02\r\n[Audio]\r\nVolume=55\r\n";
  // sizeof counts the terminating NUL the literal adds, so one byte less is written. The embedded
  // NUL is still written because the length is explicit.
  file.write(bytes, sizeof bytes - 1);
  file.close();

  QString error;
  ProfileFile profile = ProfileFile::Load(fileName, &error);
  // None of these faults makes Load report an error.
  QVERIFY(error.isEmpty());
  // A key before any header belongs to no section, so not even an empty section name reaches it.
  QCOMPARE(profile.ReadString("", "stray", "none"), QString("none"));
  // The header lacking its closing bracket still opens a section named Open, and no other faulty
  // line becomes a section.
  QCOMPARE(profile.SectionNames(), QStringList({"Open", "Audio"}));
  // The key under Open does not hold a number, so the default 5 comes back.
  QCOMPARE(profile.ReadInteger("Open", "key", 5), 5);
  // The section after the faulty lines is still read normally.
  QCOMPARE(profile.ReadInteger("Audio", "Volume", 0), 55);

  profile.WriteInteger("Audio", "Volume", 60);
  QVERIFY(profile.Save(fileName, &error));
  // Saving the damaged profile and loading it again keeps the update.
  QCOMPARE(ProfileFile::Load(fileName, &error).ReadInteger("audio", "volume", 0), 60);
}

void TestProfileFile::missingAndUnreadableFiles() {
  QTemporaryDir dir;
  QString error;
  // A file that does not exist loads as an empty profile and is not reported as an error.
  QVERIFY(ProfileFile::Load(dir.filePath("missing.ini"), &error).SectionNames().isEmpty());
  QVERIFY(error.isEmpty());
  // A path naming a folder also gives an empty profile, but this time the error is set.
  QVERIFY(ProfileFile::Load(dir.path(), &error).SectionNames().isEmpty());  // a folder
  QVERIFY(!error.isEmpty());
}

void TestProfileFile::saveReportsAnUnwritableFile() {
  QTemporaryDir dir;
  ProfileFile profile;
  profile.WriteString("S", "k", "v");
  QString error;
  // Save does not create missing folders: it returns false and fills the error.
  QVERIFY(!profile.Save(dir.filePath("no/such/folder/x.ini"), &error));
  QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
