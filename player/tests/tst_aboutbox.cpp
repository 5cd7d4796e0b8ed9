// The about box as splash window and as About dialog: content, fader,
// links, and the blended close.
#include "FormAbout.h"
#include "FormAboutDefs.h"
#include "PlayerTestMain.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

class TestAboutBox : public QObject {
  Q_OBJECT
 public slots:
  void OpenUrl(const QUrl &url) { m_opened << url; }

 private slots:
  void fadeStep_data();
  void fadeStep();
  void splashShowsLogoNameAndVersion();
  void labelsFadeInOneAfterAnother();
  void closeFadesOutAndRestoresColours();
  void aboutDialogIsModalWithOk();
  void linksOpenWithTheDesktop();

 private:
  void SetUp(TFormAbout &about);
  QList<QUrl> m_opened;
};

void TestAboutBox::SetUp(TFormAbout &about) {
  about.Copyright = "Copyright notice";
  about.HomePage = "https://home.example/";
  about.Email = "someone@home.example";
  about.AdditionalLine3 = "Credit";
  about.AdditionalURL3 = "https://credit.example/";
  about.Logo400x150 = QImage(400, 150, QImage::Format_RGB32);
  about.Logo400x150.fill(Qt::darkBlue);
}

void TestAboutBox::fadeStep_data() {
  QTest::addColumn<QColor>("from");
  QTest::addColumn<QColor>("to");
  QTest::newRow("black") << QColor(0, 0, 0) << QColor(0x1A, 0x1A, 0x1A);
  QTest::newRow("last step passes the target") << QColor(0xB6, 0xB6, 0xB6) << QColor(0xD0, 0xD0, 0xD0);
  QTest::newRow("at the target") << QColor(0xC0, 0xC0, 0xC0) << QColor(0xC0, 0xC0, 0xC0);
  QTest::newRow("above the target") << QColor(0xFF, 0xFF, 0xFF) << QColor(0xFF, 0xFF, 0xFF);
}

void TestAboutBox::fadeStep() {
  QFETCH(QColor, from);
  QFETCH(QColor, to);
  QCOMPARE(FadeStep(from, QColor(0xC0, 0xC0, 0xC0)), to);
}

void TestAboutBox::splashShowsLogoNameAndVersion() {
  QWidget owner;
  TFormAbout about(&owner);
  SetUp(about);
  about.Show(true);
  TFormAboutBox *box = about.Window();
  QVERIFY(box);
  QVERIFY(QTest::qWaitForWindowExposed(box));
  QCOMPARE(box->size(), QSize(404, 156));
  QVERIFY(box->windowFlags() & Qt::FramelessWindowHint);
  QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
  QVERIFY(!box->isModal());
  QCOMPARE(box->PanelLogo->pixmap().size(), QSize(400, 150));
  QCOMPARE(box->PanelLogo->geometry(), QRect(1, 1, 402, 154));
  QCOMPARE(box->LabelProgramName->text(), QString("Lumivista"));
  QCOMPARE(box->LabelProgramNameShadow->text(), QString("Lumivista"));
  QCOMPARE(box->LabelProgramNameShadow->pos(), box->LabelProgramName->pos() + QPoint(1, 1));
  QCOMPARE(box->LabelVersion->text(), FileVersion());
  QVERIFY(!FileVersion().isEmpty());
  QCOMPARE(box->LabelCopyright->text(), QString("Copyright notice"));
  QVERIFY(!box->ButtonOk2->isVisible());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QCOMPARE(box->pos(), QPoint((screen.width() - 404) / 2, (screen.height() - 156) / 2));
  about.Close();
  QTRY_VERIFY(!box->isVisible());
}

void TestAboutBox::labelsFadeInOneAfterAnother() {
  QWidget owner;
  TFormAbout about(&owner);
  SetUp(about);
  about.Show(true);
  TFormAboutBox *box = about.Window();
  const auto colour = [](QLabel *label) { return label->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF; };
  QCOMPARE(colour(box->LabelCopyright), 0u);
  QTRY_VERIFY(box->fxCounter >= 5);
  QVERIFY(colour(box->LabelCopyright) > colour(box->LabelEmail));
  QCOMPARE(colour(box->LabelAdditional3), 0u);
  QTRY_VERIFY_WITH_TIMEOUT(colour(box->LabelAdditional3) >= 0xC0C0C0, 3000);
  QVERIFY(colour(box->LabelCopyright) >= 0xC0C0C0);
  QCOMPARE(colour(box->LabelVersion), 0xFFFFFFu);
  about.Close();
}

void TestAboutBox::closeFadesOutAndRestoresColours() {
  QWidget owner;
  TFormAbout about(&owner);
  SetUp(about);
  about.Show(true);
  TFormAboutBox *box = about.Window();
  QVERIFY(QTest::qWaitForWindowExposed(box));
  about.Close();
  QVERIFY(box->isVisible());  // still fading out
  QTRY_VERIFY(!box->isVisible());
  QVERIFY(!box->TimerFader->isActive());
  QCOMPARE(box->LabelHomePage->palette().color(QPalette::WindowText), about.FontLinksColor);

  about.AlphaBlendedClose = false;
  about.Show(true);
  about.Close();
  QVERIFY(!box->isVisible());  // at once
}

void TestAboutBox::aboutDialogIsModalWithOk() {
  QWidget owner;
  TFormAbout about(&owner);
  SetUp(about);
  bool okShown = false;
  QTimer::singleShot(200, [&] {
    TFormAboutBox *box = about.Window();
    okShown = box->ButtonOk2->isVisible() && box->isModal();
    QCOMPARE(box->ButtonOk2->toolTip(), QString("Accept"));
    box->ButtonOk2->click();
  });
  QCOMPARE(about.ShowModal(false), int(QDialog::Accepted));
  QVERIFY(okShown);
}

void TestAboutBox::linksOpenWithTheDesktop() {
  QWidget owner;
  TFormAbout about(&owner);
  SetUp(about);
  about.Show(false);
  TFormAboutBox *box = about.Window();
  QVERIFY(QTest::qWaitForWindowExposed(box));
  QDesktopServices::setUrlHandler("https", this, "OpenUrl");
  QDesktopServices::setUrlHandler("mailto", this, "OpenUrl");
  QTest::mouseClick(box->LabelHomePage, Qt::LeftButton);
  QTest::mouseClick(box->LabelEmail, Qt::LeftButton);
  QTest::mouseClick(box->LabelAdditional3, Qt::LeftButton);
  QTest::mouseClick(box->LabelAdditional1, Qt::LeftButton);  // no URL: no link
  QDesktopServices::unsetUrlHandler("https");
  QDesktopServices::unsetUrlHandler("mailto");
  QCOMPARE(m_opened.size(), 3);
  QCOMPARE(m_opened[0], QUrl("https://home.example/"));
  QCOMPARE(m_opened[1], QUrl("mailto:someone@home.example?subject=Lumivista " + FileVersion() + "&body="));
  QCOMPARE(m_opened[2], QUrl("https://credit.example/"));
  QCOMPARE(box->LabelHomePage->cursor().shape(), Qt::PointingHandCursor);
  QCOMPARE(box->LabelAdditional1->cursor().shape(), Qt::ArrowCursor);
  about.Close();
}

PLAYER_TEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
