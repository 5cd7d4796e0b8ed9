// Icon themes: picking the ICO image for a size, decoding through
// FreeImage, Lanczos resampling, and loading whole theme modules, also
// incomplete ones and without FreeImage.
#include "FreeImageBinding.h"
#include "IcoFormat.h"
#include "IconTheme.h"
#include "ImageList.h"
#include "Resample.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

namespace {

// Square ARGB32 image of one colour; in the ICO selection test the entries are told apart only by
// width, so the colours play no part there.
QImage Filled(int size, QColor colour) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// True only when every pixel has alpha 0; a null image also counts as transparent, because its
// loops never run.
bool FullyTransparent(const QImage &image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return false;
  return true;
}

// Reads the width byte of the first directory entry: the ICO header takes 6 bytes, and each
// 16-byte directory entry starts with its width.
int IcoWidth(const QByteArray &ico) { return uchar(ico.at(6)); }

}  // namespace

// Each private slot is one QtTest case; m_freeImage is loaded once in initTestCase and shared by
// the decoding and theme tests.
class TestIconTheme : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void icoImageForSize_data();
  void icoImageForSize();
  void malformedIcoGivesNothing();
  void freeImageDecodesIcons();
  void freeImageDecodesOtherDepths();
  void freeImageMissingOrIncomplete();
  void stretchKeepsUniformAreas_data();
  void stretchKeepsUniformAreas();
  void stretchCopiesSameSizeAndFillsEmpty();
  void themesAreFoundNextToTheExecutable();
  void themeFillsAllElevenPictures();
  void otherThemeReplacesTheThemePictures();
  void themeWithoutAnIconLoadsTheRest();
  void missingOrForeignModuleKeepsThePictures();
  void withoutFreeImageThePicturesAreEmpty();

 private:
  FreeImageBinding m_freeImage;
};

// A failing QVERIFY in initTestCase makes QtTest skip every test function, so without FreeImage
// the suite stops here.
void TestIconTheme::initTestCase() { QVERIFY(m_freeImage.Load()); }

// The icon holds 16, 32 and 48: an exact match picks that size, 40 picks the next larger (48), 100
// falls back to the largest (48) and 8 takes the smallest (16).
void TestIconTheme::icoImageForSize_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<int>("picked");
  QTest::newRow("exact") << 32 << 32;
  QTest::newRow("next larger") << 40 << 48;
  QTest::newRow("larger than all") << 100 << 48;
  QTest::newRow("smaller than all") << 8 << 16;
}

void TestIconTheme::icoImageForSize() {
  QFETCH(int, size);
  QFETCH(int, picked);
  // The entries are stored as 48, 16, 32, not sorted, so taking the first or last entry would not
  // pass every row.
  const QByteArray ico = EncodeIco({Filled(48, Qt::red), Filled(16, Qt::green), Filled(32, Qt::blue)});
  const QByteArray one = ExtractIcoImage(ico, size);
  // The extracted data is itself a complete ICO: its count field at offset 4 must be 1, and that
  // one entry carries the chosen width.
  QCOMPARE(qFromLittleEndian<quint16>(one.constData() + 4), quint16(1));
  QCOMPARE(IcoWidth(one), picked);
}

// Every malformed input must give an empty array, never part of an image.
void TestIconTheme::malformedIcoGivesNothing() {
  const QByteArray ico = EncodeIco({Filled(16, Qt::red)});
  QVERIFY(ExtractIcoImage(QByteArray(), 16).isEmpty());
  QVERIFY(ExtractIcoImage("not an icon at all", 16).isEmpty());
  QVERIFY(ExtractIcoImage(ico.left(10), 16).isEmpty());  // directory cut short
  QByteArray badOffset = ico;
  // Writes a far too large value into the 32-bit data-offset field, 12 bytes into the first entry,
  // which starts at byte 6.
  qToLittleEndian<quint32>(0x7fffffff, badOffset.data() + 6 + 12);
  QVERIFY(ExtractIcoImage(badOffset, 16).isEmpty());
}

void TestIconTheme::freeImageDecodesIcons() {
  // Top half opaque red, bottom half half-transparent blue: checks row
  // order, channel order and alpha.
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(QColor(255, 0, 0));
  for (int y = 16; y < 32; ++y)
    for (int x = 0; x < 32; ++x) image.setPixel(x, y, qRgba(0, 0, 255, 128));
  QImage decoded;
  // The picture goes through encoding, extraction and the FreeImage decode, so a fault in any of
  // the three fails this test.
  QVERIFY(m_freeImage.LoadImageFromMemory(ExtractIcoImage(EncodeIco({image}), 32), decoded));
  QCOMPARE(decoded.size(), QSize(32, 32));
  // (3,3) lies in the red top half and (3,30) in the blue bottom half, so an upside-down decode
  // swaps them; the alpha of 128 must also come back unchanged.
  QCOMPARE(decoded.pixel(3, 3), qRgba(255, 0, 0, 255));
  QCOMPARE(decoded.pixel(3, 30), qRgba(0, 0, 255, 128));
}

// A 5x4 BMP written by Qt checks a non-ICO input; the odd size and one distinct corner pixel
// expose swapped dimensions or channels.
void TestIconTheme::freeImageDecodesOtherDepths() {
  QImage image(5, 4, QImage::Format_RGB888);
  image.fill(QColor(10, 200, 30));
  image.setPixel(0, 0, qRgb(250, 1, 2));
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  QVERIFY(image.save(&buffer, "BMP"));
  QImage decoded;
  QVERIFY(m_freeImage.LoadImageFromMemory(bmp, decoded));
  QCOMPARE(decoded.size(), QSize(5, 4));
  QCOMPARE(decoded.pixel(0, 0), qRgb(250, 1, 2));
  QCOMPARE(decoded.pixel(4, 3), qRgb(10, 200, 30));
  // A failed decode must also reset the output to null instead of leaving the earlier 5x4 result
  // in it.
  QVERIFY(!m_freeImage.LoadImageFromMemory("garbage", decoded));
  QVERIFY(decoded.isNull());
}

void TestIconTheme::freeImageMissingOrIncomplete() {
  // A separate binding, so the failing loads leave the shared m_freeImage untouched.
  FreeImageBinding binding;
  qputenv("LUMIVISTA_FREEIMAGE", "libfreeimage-that-is-not-there.so");
  QVERIFY(!binding.Load());
  qputenv("LUMIVISTA_FREEIMAGE", "libc.so.6");  // loads, but has none of the functions
  QVERIFY(!binding.Load());
  // Removes the variable so the bogus path does not carry over into tests that run after this one.
  qunsetenv("LUMIVISTA_FREEIMAGE");
  QImage decoded;
  // After both failed loads the binding still refuses to decode valid ICO data.
  QVERIFY(!binding.LoadImageFromMemory(EncodeIco({Filled(16, Qt::red)}), decoded));
}

// Covers a 4:3 shrink, a 2:3 growth and a growth by 2.5, which does not divide evenly.
void TestIconTheme::stretchKeepsUniformAreas_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::newRow("shrink 64 to 48") << 64 << 48;
  QTest::newRow("grow 32 to 48") << 32 << 48;
  QTest::newRow("grow 16 to 40") << 16 << 40;
}

void TestIconTheme::stretchKeepsUniformAreas() {
  QFETCH(int, from);
  QFETCH(int, to);
  // Left half opaque green, right half transparent.
  QImage image(from, from, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < from; ++y)
    for (int x = 0; x < from / 2; ++x) image.setPixel(x, y, qRgba(0, 160, 0, 255));
  const QImage out = StretchToImageList(image, to, to);
  QCOMPARE(out.size(), QSize(to, to));
  QCOMPARE(out.format(), QImage::Format_ARGB32);
  // Column 1 and column to-2 on the middle row lie inside each uniform half, where the output must
  // equal the source colour or stay at alpha 0.
  QCOMPARE(out.pixel(1, to / 2), qRgba(0, 160, 0, 255));
  QCOMPARE(qAlpha(out.pixel(to - 2, to / 2)), 0);
  // Near the edge between the halves the kernel may ring, but never out of range.
  for (int x = 0; x < to; ++x) QVERIFY(qGreen(out.pixel(x, 0)) <= 255 && qRed(out.pixel(x, 0)) == 0);
}

void TestIconTheme::stretchCopiesSameSizeAndFillsEmpty() {
  QImage image(32, 32, QImage::Format_ARGB32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) image.setPixel(x, y, qRgba(x * 8, y * 8, 77, 255));
  // Equal sizes must give a pixel-exact copy; the gradient makes any filtering visible.
  QCOMPARE(StretchToImageList(image, 32, 32), image);
  // A null source still gives an image of the requested size, fully transparent.
  const QImage empty = StretchToImageList(QImage(), 48, 48);
  QCOMPARE(empty.size(), QSize(48, 48));
  QVERIFY(FullyTransparent(empty));
}

// Needs the theme modules to sit in the folder of the test executable.
void TestIconTheme::themesAreFoundNextToTheExecutable() {
  const QStringList themes = AvailableThemes(QCoreApplication::applicationDirPath());
  QVERIFY(themes.contains("Blue"));
  QVERIFY(themes.contains("Amber"));
  QVERIFY(themes.indexOf("Amber") < themes.indexOf("Blue"));
  QVERIFY(!themes.contains("Partial"));  // the test theme lies elsewhere
  // A theme name maps to Icons<name>.so in the executable's folder, e.g. "Blue" to IconsBlue.so.
  QCOMPARE(ThemeFileName("Blue"), QCoreApplication::applicationDirPath() + "/IconsBlue.so");
  // A name holding path separators gives an empty file name, not a path outside that folder.
  QVERIFY(ThemeFileName("../lib/x").isEmpty());
}

// At 32 and at 48 pixels every slot must hold a picture of the list's size that is not empty,
// while its transparent corner pixel shows that alpha survived the stretch.
void TestIconTheme::themeFillsAllElevenPictures() {
  for (int size : {32, 48}) {
    ImageList list(size, size, nullptr);
    QVERIFY(LoadIcons(ThemeFileName("Blue"), list, m_freeImage));
    QCOMPARE(list.Count(), int(ControlIconCount));
    for (int i = 0; i < list.Count(); ++i) {
      QCOMPARE(list.Image(i).size(), QSize(size, size));
      QVERIFY2(!FullyTransparent(list.Image(i)), qPrintable(QString::number(i)));
      QCOMPARE(qAlpha(list.Image(i).pixel(0, 0)), 0);  // the corners are transparent
    }
  }
}

void TestIconTheme::otherThemeReplacesTheThemePictures() {
  ImageList list(32, 32, nullptr);
  QVERIFY(LoadIcons(ThemeFileName("Blue"), list, m_freeImage));
  QList<QImage> blue;
  for (int i = 0; i < list.Count(); ++i) blue << list.Image(i);
  // The spy is attached only after the Blue load, so it counts only the changes made by the Amber
  // load.
  QSignalSpy changed(&list, &ImageList::Changed);
  QVERIFY(LoadIcons(ThemeFileName("Amber"), list, m_freeImage));
  QCOMPARE(changed.count(), 1);  // all at once
  QCOMPARE(list.Count(), int(ControlIconCount));
  // Pictures before IconBlankOff differ between the two themes, while IconBlankOff and IconBlankOn
  // are expected to be identical in both.
  for (int i = 0; i < IconBlankOff; ++i) QVERIFY2(list.Image(i) != blue[i], qPrintable(QString::number(i)));
  QCOMPARE(list.Image(IconBlankOff), blue[IconBlankOff]);
  QCOMPARE(list.Image(IconBlankOn), blue[IconBlankOn]);
}

void TestIconTheme::themeWithoutAnIconLoadsTheRest() {
  ImageList list(32, 32, nullptr);
  // The partial module lacks only the pause icon: the load still succeeds, and only the IconPause
  // slot is fully transparent.
  QVERIFY(LoadIcons(QString(PLAYER_TEST_BINARY_DIR) + "/test-themes/IconsPartial.so", list, m_freeImage));
  QCOMPARE(list.Count(), int(ControlIconCount));
  for (int i = 0; i < list.Count(); ++i) QCOMPARE(FullyTransparent(list.Image(i)), i == IconPause);
}

// Every failed load must return false and leave the Blue pictures in place, checked on IconPlay.
void TestIconTheme::missingOrForeignModuleKeepsThePictures() {
  ImageList list(32, 32, nullptr);
  QVERIFY(LoadIcons(ThemeFileName("Blue"), list, m_freeImage));
  const QImage play = list.Image(IconPlay);
  QVERIFY(!LoadIcons(ThemeFileName("NoSuchTheme"), list, m_freeImage));
  QVERIFY(!LoadIcons(ThemeFileName(""), list, m_freeImage));
  QVERIFY(!LoadIcons(QCoreApplication::applicationFilePath(), list, m_freeImage));  // not a library
  QVERIFY(!LoadIcons(FOREIGN_MODULE, list, m_freeImage));                           // a library without icons
  QCOMPARE(list.Count(), int(ControlIconCount));
  QCOMPARE(list.Image(IconPlay), play);
}

// A binding that was never loaded: LoadIcons still returns true and fills every slot, but only
// with fully transparent pictures.
void TestIconTheme::withoutFreeImageThePicturesAreEmpty() {
  const FreeImageBinding none;
  ImageList list(32, 32, nullptr);
  QVERIFY(LoadIcons(ThemeFileName("Blue"), list, none));
  QCOMPARE(list.Count(), int(ControlIconCount));
  for (int i = 0; i < list.Count(); ++i) QVERIFY(FullyTransparent(list.Image(i)));
}

// Creates a QCoreApplication, which applicationDirPath needs, and no GUI.
QTEST_GUILESS_MAIN(TestIconTheme)
#include "tst_icontheme.moc"
