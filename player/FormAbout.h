// The about box: the logo with the program's name, version, rights notice
// and links, fading in; used as the splash window and as the About dialog.
#pragma once

#include <QColor>
#include <QDialog>
#include <QMap>
#include <QUrl>
#include <array>

class QLabel;
class QPushButton;
class QTimer;
class TFormAbout;

// Fading in of the text labels: the fader's step count from which each
// label (copyright, home page, e-mail, additional lines 1 to 3) brightens.
extern const std::array<int, 6> FaderStartCounts;
// One brightening step: 0x1A1A1A more while the colour's value is below
// `target`.
QColor FadeStep(QColor colour, QColor target);

class TFormAboutBox : public QDialog {
  Q_OBJECT
 public:
  TFormAboutBox(const TFormAbout &about, QWidget *parent);

  QLabel *PanelLogo;
  QLabel *LabelProgramName;
  QLabel *LabelProgramNameShadow;
  QLabel *LabelVersion;
  QLabel *LabelCopyright;
  QLabel *LabelHomePage;
  QLabel *LabelEmail;
  QLabel *LabelAdditional1, *LabelAdditional2, *LabelAdditional3;
  QPushButton *ButtonOk2;
  QTimer *TimerFader;
  int fxCounter = 0;

  // Logo-only form, fader started; the OK button only for the dialog.
  void Prepare(bool asSplash);
  // Called by accept(), reject() and close(): fades the window out first
  // when the component asks for it.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void FaderTick();
  void FadeOutTick();
  void SetTextColour(QLabel *label, QColor colour);
  void SetLink(QLabel *label, const QString &url);
  void RestoreColours();
  std::array<QLabel *, 6> FadingLabels() const;

  const TFormAbout &m_about;
  QMap<QLabel *, QUrl> m_links;
  QTimer *m_fadeOut;
  int m_alpha = 255;
  int m_pendingResult = -1;
};
