#include "FormAbout.h"

#include "FormAboutDefs.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

const std::array<int, 6> FaderStartCounts = {1, 4, 7, 10, 13, 16};

QColor FadeStep(QColor colour, QColor target) {
  const QRgb value = colour.rgb() & 0xFFFFFF;
  if (value >= (target.rgb() & 0xFFFFFF)) return colour;
  return QColor::fromRgb(std::min<QRgb>(value + 0x1A1A1A, 0xFFFFFF));
}

namespace {

constexpr int LogoWidth = 402;
constexpr int LogoHeight = 154;

QLabel *NewLabel(const char *name, QWidget *parent, Qt::Alignment alignment, QRect geometry) {
  auto *label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setAlignment(alignment);
  label->setGeometry(geometry);
  return label;
}

}  // namespace

TFormAboutBox::TFormAboutBox(const TFormAbout &about, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_about(about) {
  setObjectName(QStringLiteral("FormAboutBox"));
  setWindowTitle(QStringLiteral("About"));
  setFixedSize(LogoWidth + 2, LogoHeight + 2);
  // The box keeps its design size at every DPI, so its texts have pixel sizes.
  QFont font(QStringLiteral("Verdana"));
  font.setPixelSize(11);
  setFont(font);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setAutoFillBackground(true);

  PanelLogo = NewLabel("PanelLogo", this, Qt::AlignCenter, QRect(1, 1, LogoWidth, LogoHeight));
  PanelLogo->setScaledContents(true);
  if (!about.Logo400x150.isNull()) PanelLogo->setPixmap(QPixmap::fromImage(about.Logo400x150));

  const int right = LogoWidth - 8;
  LabelProgramNameShadow = NewLabel("LabelProgramNameShadow", PanelLogo, Qt::AlignCenter, QRect(1, 55, LogoWidth, 30));
  LabelProgramName = NewLabel("LabelProgramName", PanelLogo, Qt::AlignCenter, QRect(0, 54, LogoWidth, 30));
  LabelVersion =
      NewLabel("LabelVersion", PanelLogo, Qt::AlignRight | Qt::AlignVCenter, QRect(100, 84, right - 100, 16));
  LabelCopyright =
      NewLabel("LabelCopyright", PanelLogo, Qt::AlignRight | Qt::AlignVCenter, QRect(100, 4, right - 100, 15));
  LabelHomePage =
      NewLabel("LabelHomePage", PanelLogo, Qt::AlignRight | Qt::AlignVCenter, QRect(100, 19, right - 100, 15));
  LabelEmail = NewLabel("LabelEmail", PanelLogo, Qt::AlignRight | Qt::AlignVCenter, QRect(100, 34, right - 100, 15));
  LabelAdditional1 = NewLabel("LabelAdditional1", PanelLogo, Qt::AlignLeft | Qt::AlignVCenter, QRect(8, 104, 300, 15));
  LabelAdditional2 = NewLabel("LabelAdditional2", PanelLogo, Qt::AlignLeft | Qt::AlignVCenter, QRect(8, 119, 300, 15));
  LabelAdditional3 = NewLabel("LabelAdditional3", PanelLogo, Qt::AlignLeft | Qt::AlignVCenter, QRect(8, 134, 300, 15));

  ButtonOk2 = new QPushButton(QStringLiteral("OK"), PanelLogo);
  ButtonOk2->setObjectName(QStringLiteral("ButtonOk2"));
  ButtonOk2->setToolTip(QStringLiteral("Accept"));
  ButtonOk2->setGeometry(right - 64, LogoHeight - 30, 64, 24);
  connect(ButtonOk2, &QPushButton::clicked, this, &QDialog::accept);

  TimerFader = new QTimer(this);
  TimerFader->setObjectName(QStringLiteral("TimerFader"));
  TimerFader->setInterval(33);
  connect(TimerFader, &QTimer::timeout, this, &TFormAboutBox::FaderTick);

  m_fadeOut = new QTimer(this);
  m_fadeOut->setInterval(10);
  connect(m_fadeOut, &QTimer::timeout, this, &TFormAboutBox::FadeOutTick);
}

std::array<QLabel *, 6> TFormAboutBox::FadingLabels() const {
  return {LabelCopyright, LabelHomePage, LabelEmail, LabelAdditional1, LabelAdditional2, LabelAdditional3};
}

void TFormAboutBox::Prepare(bool asSplash) {
  ButtonOk2->setVisible(!asSplash);
  fxCounter = 0;
  TimerFader->start();
}

void TFormAboutBox::SetTextColour(QLabel *label, QColor colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

void TFormAboutBox::SetLink(QLabel *label, const QString &url) {
  if (url.isEmpty()) {
    m_links.remove(label);
    label->unsetCursor();
    label->removeEventFilter(this);
    return;
  }
  m_links[label] = QUrl(url);
  label->setCursor(Qt::PointingHandCursor);
  label->installEventFilter(this);
}

void TFormAboutBox::showEvent(QShowEvent *event) {
  m_alpha = 255;
  m_pendingResult = -1;
  setWindowOpacity(1.0);
  const TFormAbout &a = m_about;
  const QString name = a.ProgramName.isEmpty() ? FileDescription() : a.ProgramName;
  for (QLabel *label : {LabelProgramName, LabelProgramNameShadow}) {
    label->setText(name);
    label->setFont(a.FontProgramName);
    label->setVisible(a.DisplayProgramName);
  }
  SetTextColour(LabelProgramName, a.FontProgramNameColor);
  SetTextColour(LabelProgramNameShadow, Qt::black);

  LabelCopyright->setText(a.Copyright);
  LabelHomePage->setText(a.HomePage);
  LabelEmail->setText(a.Email);
  LabelAdditional1->setText(a.AdditionalLine1);
  LabelAdditional2->setText(a.AdditionalLine2);
  LabelAdditional3->setText(a.AdditionalLine3);
  LabelVersion->setText(FileVersion());
  SetTextColour(LabelVersion, a.FontVersionColor);

  SetLink(LabelHomePage, a.HomePage);
  SetLink(LabelEmail, a.Email.isEmpty()
                          ? QString()
                          : QStringLiteral("mailto:") + a.Email + QStringLiteral("?subject=") + FileDescription() +
                                QLatin1Char(' ') + FileVersion() + QStringLiteral("&body="));
  SetLink(LabelAdditional1, a.AdditionalURL1);
  SetLink(LabelAdditional2, a.AdditionalURL2);
  SetLink(LabelAdditional3, a.AdditionalURL3);
  // The text labels start dark and the fader brings them up to their colour.
  for (QLabel *label : FadingLabels()) SetTextColour(label, Qt::black);

  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
  QDialog::showEvent(event);
}

void TFormAboutBox::FaderTick() {
  ++fxCounter;
  const auto labels = FadingLabels();
  for (size_t i = 0; i < labels.size(); ++i)
    if (fxCounter >= FaderStartCounts[i])
      SetTextColour(labels[i], FadeStep(labels[i]->palette().color(QPalette::WindowText), m_about.FontLinksColor));
}

void TFormAboutBox::RestoreColours() {
  for (QLabel *label : FadingLabels()) SetTextColour(label, m_about.FontLinksColor);
}

bool TFormAboutBox::eventFilter(QObject *watched, QEvent *event) {
  auto *label = qobject_cast<QLabel *>(watched);
  if (!label || !m_links.contains(label)) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Enter:
      SetTextColour(label, m_about.FontLinksColorHot);
      break;
    case QEvent::Leave:
      SetTextColour(label, m_about.FontLinksColor);
      break;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        QDesktopServices::openUrl(m_links.value(label));
      return true;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void TFormAboutBox::done(int result) {
  if (m_about.AlphaBlendedClose && isVisible() && m_alpha >= 20) {
    if (!m_fadeOut->isActive()) {
      m_pendingResult = result;
      m_fadeOut->start();
    }
    return;
  }
  m_fadeOut->stop();
  TimerFader->stop();
  RestoreColours();
  QDialog::done(result);
}

void TFormAboutBox::FadeOutTick() {
  m_alpha -= 15;
  setWindowOpacity(m_alpha / 255.0);
  if (m_alpha < 20) done(m_pendingResult);
}
