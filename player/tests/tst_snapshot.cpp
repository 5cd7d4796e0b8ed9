// Snapshots: the proposed file name, the picture read from a library bitmap
// block, and the BMP file an image viewer reads.
#include "Snapshot.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// A library bitmap block: 40-byte header, then rows of B G R A pixels in
// the order the sign of `height` says (negative: top row first).
QByteArray BitmapBlock(int width, int height, uint16_t bitCount, const QList<QRgb> &topDownPixels) {
  // The header is zero-filled first, so every field past offset 16 stays zero; offsets 0, 4, 8, 12
  // and 14 get header size, width, height, planes and bits per pixel, all little-endian.
  QByteArray block(40, '\0');
  qToLittleEndian<uint32_t>(40, block.data());
  qToLittleEndian<int32_t>(width, block.data() + 4);
  qToLittleEndian<int32_t>(height, block.data() + 8);
  qToLittleEndian<uint16_t>(1, block.data() + 12);
  qToLittleEndian<uint16_t>(bitCount, block.data() + 14);
  // A negative height stores the listed rows in order, a positive one stores them last first; with
  // height 3 the loop writes source rows 2, 1, 0, so the block is bottom-up.
  const int rows = std::abs(height);
  for (int i = 0; i < rows; ++i) {
    const int row = height < 0 ? i : rows - 1 - i;
    for (int x = 0; x < width; ++x) {
      char pixel[4];
      // A QRgb 0xAARRGGBB written little-endian lands as B, G, R, A; 0xff123456 becomes 56 34 12
      // ff. bitCount only goes into the header, so a 24-bit block here still carries four bytes
      // per pixel.
      qToLittleEndian<uint32_t>(topDownPixels[row * width + x], pixel);
      block.append(pixel, 4);
    }
  }
  return block;
}

}  // namespace

// Qt Test runs each private slot as one test, in the order declared.
class TestSnapshot : public QObject {
  Q_OBJECT
 private slots:
  // Each row added in proposedName_data runs proposedName once, with that row's three columns.
  void proposedName_data();
  void proposedName();
  void bitmapBlockRowsComeOutTopFirst();
  void fullPictureIsA32BitTopDownBmp();
  void failedWriteIsReported();
};

void TestSnapshot::proposedName_data() {
  QTest::addColumn<QString>("medium");
  QTest::addColumn<QString>("position");
  QTest::addColumn<QString>("proposed");
  // The expected name is the medium path without its extension, then the position with its colons
  // turned into dots, then ".bmp": "/clips/intro.avi" at "00:01:02.50" gives
  // "/clips/intro00.01.02.50.bmp".
  QTest::newRow("file") << "/clips/intro.avi"
                        << "00:01:02.50"
                        << "/clips/intro00.01.02.50.bmp";
  // Only the last dot starts the extension, so "a.b.mp4" keeps "a.b".
  QTest::newRow("last dot only") << "/clips/a.b.mp4"
                                 << "01:00:00.00"
                                 << "/clips/a.b01.00.00.00.bmp";
  // The dot sits before the last slash, so it is not an extension and nothing is cut from "intro".
  QTest::newRow("dot in a folder") << "/my.clips/intro"
                                   << "00:00:01.00"
                                   << "/my.clips/intro00.00.01.00.bmp";
  QTest::newRow("DVD folder") << "/media/MYDVD"
                              << "00:00:05.00"
                              << "/media/MYDVD00.00.05.00.bmp";
  // A trailing slash must not change the result; this row expects the same name as the one without
  // it.
  QTest::newRow("DVD folder chosen with a slash") << "/media/MYDVD/"
                                                  << "00:00:05.00"
                                                  << "/media/MYDVD00.00.05.00.bmp";
}

void TestSnapshot::proposedName() {
  QFETCH(QString, medium);
  QFETCH(QString, position);
  QFETCH(QString, proposed);
  QCOMPARE(ProposedSnapshotName(medium, position), proposed);
}

void TestSnapshot::bitmapBlockRowsComeOutTopFirst() {
  // Two pixels wide and three high, listed top row first; the 0x80 alpha must come back unchanged.
  const QList<QRgb> pixels{0xff0000ff, 0xff00ff00, 0xffff0000, 0x80ffffff, 0xff000000, 0xff123456};
  // Both row orders must produce the same top-first picture.
  for (int height : {-3, 3}) {
    const QImage image = ImageFromBitmap(BitmapBlock(2, height, 32, pixels).constData());
    QCOMPARE(image.size(), QSize(2, 3));
    // Index i is pixel (i % 2, i / 2); for example, i = 5 is (1, 2), the bottom-right pixel
    // 0xff123456.
    for (int i = 0; i < pixels.size(); ++i) QCOMPARE(image.pixel(i % 2, i / 2), pixels[i]);
  }
  // A null pointer, a 24-bit block and a zero-height block must each give a null image.
  QVERIFY(ImageFromBitmap(nullptr).isNull());
  QVERIFY(ImageFromBitmap(BitmapBlock(2, 3, 24, pixels).constData()).isNull());
  QVERIFY(ImageFromBitmap(BitmapBlock(2, 0, 32, {}).constData()).isNull());
}

void TestSnapshot::fullPictureIsA32BitTopDownBmp() {
  // 720 × 576 pixels at 4 bytes is 1658880 bytes of pixel data; the 54 added below is a 14-byte
  // file header plus a 40-byte info header.
  QImage picture(720, 576, QImage::Format_ARGB32);
  picture.fill(qRgb(0, 0, 255));
  for (int x = 0; x < 720; ++x) picture.setPixel(x, 0, qRgb(255, 0, 0));  // top row red
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("frame.bmp"));
  QString error;
  QVERIFY2(WriteBmpFile(name, picture, &error), qPrintable(error));

  QFile file(name);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QCOMPARE(bytes.size(), 54 + 1658880);
  const auto at = [&](int offset) { return bytes.constData() + offset; };
  QCOMPARE(bytes.left(2), QByteArray("BM"));
  // The size field at offset 2 covers the whole file, and offset 10 is where pixel data begins.
  QCOMPARE(qFromLittleEndian<uint32_t>(at(2)), 54u + 1658880u);
  QCOMPARE(qFromLittleEndian<uint32_t>(at(10)), 54u);
  QCOMPARE(qFromLittleEndian<uint32_t>(at(14)), 40u);
  QCOMPARE(qFromLittleEndian<int32_t>(at(18)), 720);
  // The negative height marks rows stored top first, so the first pixel after the header must come
  // from the red top row.
  QCOMPARE(qFromLittleEndian<int32_t>(at(22)), -576);
  QCOMPARE(qFromLittleEndian<uint16_t>(at(26)), uint16_t(1));
  QCOMPARE(qFromLittleEndian<uint16_t>(at(28)), uint16_t(32));
  // Compression 0 and an image size equal to the pixel bytes; the 16 bytes after offset 38 must
  // all be zero.
  QCOMPARE(qFromLittleEndian<uint32_t>(at(30)), 0u);
  QCOMPARE(qFromLittleEndian<uint32_t>(at(34)), 1658880u);
  QCOMPARE(bytes.mid(38, 16), QByteArray(16, '\0'));
  QCOMPARE(bytes.mid(54, 4), QByteArray("\x00\x00\xff\xff", 4));  // top row: red, B G R A
  QCOMPARE(bytes.right(4), QByteArray("\xff\x00\x00\xff", 4));    // bottom row: blue

  // An outside image reader checks the file too; if it is missing, the test is skipped rather than
  // failed.
  const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
  if (identify.isEmpty()) QSKIP("ImageMagick's identify is not installed");
  QProcess viewer;
  // The format prints width, height, the top-left pixel and the bottom-left pixel (row 575).
  viewer.start(identify, {QStringLiteral("-format"), QStringLiteral("%w %h %[pixel:p{0,0}] %[pixel:p{0,575}]"), name});
  QVERIFY(viewer.waitForFinished(20000));
  QCOMPARE(viewer.exitCode(), 0);
  // The viewer sees the size, and the red row on top.
  QCOMPARE(QString::fromUtf8(viewer.readAllStandardOutput()),
           QStringLiteral("720 576 srgba(255,0,0,1) srgba(0,0,255,1)"));
}

// The path names a folder that does not exist, so opening the file fails; WriteBmpFile must return
// false and put text in error.
void TestSnapshot::failedWriteIsReported() {
  QTemporaryDir dir;
  QString error;
  QVERIFY(!WriteBmpFile(dir.filePath(QStringLiteral("no such folder/frame.bmp")), QImage(4, 4, QImage::Format_ARGB32),
                        &error));
  QVERIFY(!error.isEmpty());
}

// Runs all the slots with a core application object and no GUI application.
QTEST_GUILESS_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
