// The selection playlist's entries and both list files: ".vpl" written and
// read back, ".vil" bytes, and the broken files an operator may meet.
#include "PlayList.h"
#include "VideoListFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be opened, a missing one for example, reads as an empty array, just like an
// empty file.
QByteArray ReadBytes(const QString &fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates any existing file; in a helper QVERIFY returns only from the helper, so the calling
// test goes on after recording the failure.
void WriteBytes(const QString &fileName, const QByteArray &bytes) {
  QFile file(fileName);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// "name start-end loop aspect" for every entry, to compare lists at a glance.
QStringList Entries(const TPlayList &list, const QString &folder) {
  QStringList entries;
  // Paths are shown relative to folder, so a media file in the temporary directory prints as its
  // bare name and the folder itself as ".".
  for (int i = 0; i < list.Count(); ++i) {
    const TPlayListItem &e = list.Item(i);
    entries << QStringLiteral("%1 %2-%3 %4 %5")
                   .arg(QDir(folder).relativeFilePath(e.FileName))
                   .arg(e.StartPosition)
                   .arg(e.EndPosition)
                   .arg(e.Loop)
                   .arg(e.AspectRatio);
  }
  return entries;
}

}  // namespace

// QtTest calls init before every test function and every data row, so each of them gets a new
// temporary directory.
class TestListFiles : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void insertMovesLikeADraggedRow_data();
  void insertMovesLikeADraggedRow();
  void removeKeepsTheOrder();
  void exampleIsWrittenAndReadBackGroupedByFile();
  void groupsArePositionalAndLeftoversIgnored();
  void longPositionsAndUnusualNamesSurviveARoundTrip();
  void malformedValueKeepsTheEntriesBeforeIt();
  void brokenPlaylistFiles_data();
  void brokenPlaylistFiles();
  void emptyPlaylistRemovesItsFile();
  void videoListWithOneRowIsTheseBytes();
  void videoListEncodings_data();
  void videoListEncodings();

 private:
  // Creates a small file in the temporary directory and returns its full path, so entries point at
  // files that exist.
  QString Media(const QString &name) {
    const QString path = m_dir->filePath(name);
    WriteBytes(path, "media");
    return path;
  }
  // When init resets the pointer, the earlier directory is deleted along with its files.
  std::unique_ptr<QTemporaryDir> m_dir;
};

void TestListFiles::init() { m_dir = std::make_unique<QTemporaryDir>(); }

// The moved row goes before the row that held "to" before the move: 0 onto 2 gives 1,0,2; a "to"
// equal to Count (3) appends; 4 is out of range and changes nothing.
void TestListFiles::insertMovesLikeADraggedRow_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<QString>("order");
  QTest::newRow("0 onto 2") << 0 << 2 << "102";
  QTest::newRow("2 onto 0") << 2 << 0 << "201";
  QTest::newRow("0 below the last") << 0 << 3 << "120";
  QTest::newRow("onto itself") << 1 << 1 << "012";
  QTest::newRow("out of range") << 0 << 4 << "012";
}

void TestListFiles::insertMovesLikeADraggedRow() {
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(QString, order);
  TPlayList list;
  // Single-character names, so joining them in order shows the order as one string.
  for (const char *name : {"0", "1", "2"}) list.Add(QLatin1String(name));
  list.Insert(from, to);
  QString result;
  for (int i = 0; i < list.Count(); ++i) result += list.Item(i).FileName;
  QCOMPARE(result, order);
}

void TestListFiles::removeKeepsTheOrder() {
  TPlayList list;
  for (const char *name : {"a", "b", "c"}) list.Add(QLatin1String(name));
  list.Remove(1);
  QCOMPARE(list.Count(), 2);
  QCOMPARE(list.Item(0).FileName, QStringLiteral("a"));
  QCOMPARE(list.Item(1).FileName, QStringLiteral("c"));
  // Add returns a reference to the new entry, whose start, end, loop and aspect ratio all start at
  // zero.
  const TPlayListItem &added = list.Add(QStringLiteral("d"));
  QCOMPARE(added.StartPosition + added.EndPosition + added.Loop + added.AspectRatio, 0);
}

// Three selections from two files: the file gets one section per media file, in order of first
// appearance, and each selection keeps its original index in its key names, so selection 2 is
// written under A.
void TestListFiles::exampleIsWrittenAndReadBackGroupedByFile() {
  const QString a = Media(QStringLiteral("A")), b = Media(QStringLiteral("B"));
  TPlayList list;
  list.Add(a).EndPosition = 1000;
  TPlayListItem &second = list.Add(b);
  second.StartPosition = 500;
  second.EndPosition = 800;
  TPlayListItem &third = list.Add(a);
  third.StartPosition = 2000;
  third.EndPosition = 3000;
  const QString vpl = m_dir->filePath(QStringLiteral("list.vpl"));
  QString error;
  QVERIFY(list.SaveToFile(vpl, &error));

  const QString expected = QStringLiteral(
                               "[%1]\n"
                               "Selection 0 start position=0\n"
                               "Selection 0 end position=1000\n"
                               "Selection 0 loop=0\n"
                               "Selection 0 aspect ratio=0\n"
                               "Selection 2 start position=2000\n"
                               "Selection 2 end position=3000\n"
                               "Selection 2 loop=0\n"
                               "Selection 2 aspect ratio=0\n"
                               "[%2]\n"
                               "Selection 1 start position=500\n"
                               "Selection 1 end position=800\n"
                               "Selection 1 loop=0\n"
                               "Selection 1 aspect ratio=0\n")
                               .arg(a, b);
  QCOMPARE(QString::fromUtf8(ReadBytes(vpl)), expected);

  TPlayList read;
  QVERIFY(read.LoadFromFile(vpl, &error));
  QVERIFY(error.isEmpty());
  // Reading back gives the entries in file order (A, A, B), not in their original order 0, 1, 2.
  QCOMPARE(Entries(read, m_dir->path()), (QStringList{"A 0-1000 0 0", "A 2000-3000 0 0", "B 500-800 0 0"}));
}

void TestListFiles::groupsArePositionalAndLeftoversIgnored() {
  const QString a = Media(QStringLiteral("A"));
  const QString vpl = m_dir->filePath(QStringLiteral("list.vpl"));
  // Keys are read by position in groups of four (start, end, loop, aspect ratio), whatever their
  // names: the first section's first four keys make one entry and the leftovers x and y are
  // dropped.
  WriteBytes(vpl, QStringLiteral("[%1]\nfirst=10\nsecond=20\nthird=2\nfourth=5\nx=1\ny=2\n"
                                 "[%2]\nSelection 0 start position=0\nSelection 0 end position=9\n"
                                 "Selection 0 loop=0\nSelection 0 aspect ratio=0\n"
                                 "[%3]\nk1=0\nk2=5\nk3=0\nk4=0\n")
                      .arg(a, m_dir->filePath(QStringLiteral("gone.mp4")), m_dir->path())
                      .toUtf8());
  TPlayList list;
  QString error;
  QVERIFY(list.LoadFromFile(vpl, &error));
  QVERIFY(error.isEmpty());
  // Entries of missing files (a drive not mounted yet) and of folders
  // (DVDs) are kept.
  QCOMPARE(Entries(list, m_dir->path()), (QStringList{"A 10-20 2 5", "gone.mp4 0-9 0 0", ". 0-5 0 0"}));
}

void TestListFiles::longPositionsAndUnusualNamesSurviveARoundTrip() {
  // The two names differ only in letter case and hold brackets and non-ASCII characters, while
  // section headers are themselves written in brackets.
  const QString upper = Media(QStringLiteral("Clip [1] é 名.mp4"));
  const QString lower = Media(QStringLiteral("clip [1] é 名.mp4"));
  TPlayList list;
  TPlayListItem &first = list.Add(upper);
  first.EndPosition = 3'000'000'000;  // beyond 32 bits: more than 596 hours
  first.Loop = -1;
  first.AspectRatio = 7;
  list.Add(lower).EndPosition = 5;
  const QString vpl = m_dir->filePath(QStringLiteral("list.vpl"));
  QString error;
  QVERIFY(list.SaveToFile(vpl, &error));
  TPlayList read;
  QVERIFY(read.LoadFromFile(vpl, &error));
  // Comparing the Entries strings checks every field, including the end position beyond 32 bits
  // and the negative loop.
  QCOMPARE(Entries(read, m_dir->path()), Entries(list, m_dir->path()));
}

// The value "four" in the second group stops the read: the first group is kept, the valid third
// group is dropped, and LoadFromFile still returns true with the message in error.
void TestListFiles::malformedValueKeepsTheEntriesBeforeIt() {
  const QString a = Media(QStringLiteral("A"));
  const QString vpl = m_dir->filePath(QStringLiteral("list.vpl"));
  WriteBytes(vpl,
             QStringLiteral("[%1]\na=1\nb=2\nc=0\nd=0\na=3\nb=four\nc=0\nd=0\na=5\nb=6\nc=0\nd=0\n").arg(a).toUtf8());
  TPlayList list;
  QString error;
  QVERIFY(list.LoadFromFile(vpl, &error));
  QCOMPARE(error, QStringLiteral("'four' is not a valid integer value."));
  QCOMPARE(Entries(list, m_dir->path()), QStringList{"A 1-2 0 0"});
}

// The missing and empty rows both have empty content; only "exists", which decides whether the
// file is written at all, tells them apart.
void TestListFiles::brokenPlaylistFiles_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("exists");
  QTest::addColumn<bool>("complete");  // read without an error
  QTest::newRow("missing") << QByteArray() << false << true;
  QTest::newRow("empty") << QByteArray() << true << true;
  // Not text: reported, so that the file is not written over unasked.
  QTest::newRow("binary") << QByteArray("\x00\xff\x13[\x00]\n\x80\x81=\xfe\n", 12) << true << false;
}

void TestListFiles::brokenPlaylistFiles() {
  QFETCH(QByteArray, content);
  QFETCH(bool, exists);
  QFETCH(bool, complete);
  const QString vpl = m_dir->filePath(QStringLiteral("list.vpl"));
  if (exists) WriteBytes(vpl, content);
  TPlayList list;
  // Adding "old" first shows that every load clears the list, even one that fails.
  list.Add(QStringLiteral("old"));
  QString error;
  // The return value equals exists: false only when there is no file, true for an empty file and
  // for the binary one.
  QCOMPARE(list.LoadFromFile(vpl, &error), exists);
  QCOMPARE(list.Count(), 0);
  // Only the binary row leaves a message in error.
  QCOMPARE(error.isEmpty(), complete);
}

// Saving an empty list deletes the existing file instead of writing an empty one, and still
// returns true.
void TestListFiles::emptyPlaylistRemovesItsFile() {
  const QString vpl = m_dir->filePath(QStringLiteral("list.vpl"));
  WriteBytes(vpl, "[x]\n");
  QString error;
  QVERIFY(TPlayList().SaveToFile(vpl, &error));
  QVERIFY(!QFile::exists(vpl));
}

void TestListFiles::videoListWithOneRowIsTheseBytes() {
  const QString vil = m_dir->filePath(QStringLiteral("list.vil"));
  // The 24 bytes written first are longer than the 22 expected bytes, so any leftover after an
  // untruncated write would show.
  WriteBytes(vil, "older and longer content");
  QString error;
  QVERIFY(WriteVideoListFile(vil, {QStringLiteral("/v/é.mp4")}, &error));
  QCOMPARE(ReadBytes(vil), QByteArray("\xFF\xFE/\0v\0/\0\xE9\0.\0m\0p\0\x34\0\r\0\n\0", 22));
  QCOMPARE(ReadVideoListFile(vil, &error), QStringList{QStringLiteral("/v/é.mp4")});
  QVERIFY(error.isEmpty());
}

// Reading must cope with both byte orders, no BOM, LF breaks, a missing last break, a blank line
// (dropped, so "/a\n\n/b" gives two names), an empty file and a BOM alone, all without an error.
void TestListFiles::videoListEncodings_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QStringList>("names");
  QTest::newRow("UTF-16 LE, two rows") << QByteArray("\xFF\xFE/\0a\0\r\0\n\0/\0b\0\r\0\n\0", 18)
                                       << QStringList{"/a", "/b"};
  QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0/\0a\0\r\0\n", 10) << QStringList{"/a"};
  QTest::newRow("no BOM, LF, no last break") << QByteArray("/a\n\n/b") << QStringList{"/a", "/b"};
  QTest::newRow("empty") << QByteArray() << QStringList{};
  QTest::newRow("BOM only") << QByteArray("\xFF\xFE") << QStringList{};
}

void TestListFiles::videoListEncodings() {
  QFETCH(QByteArray, content);
  QFETCH(QStringList, names);
  const QString vil = m_dir->filePath(QStringLiteral("list.vil"));
  WriteBytes(vil, content);
  QString error;
  QCOMPARE(ReadVideoListFile(vil, &error), names);
  QVERIFY(error.isEmpty());
}

// No application object is created; this suite only works with files and plain lists.
QTEST_APPLESS_MAIN(TestListFiles)
#include "tst_listfiles.moc"
