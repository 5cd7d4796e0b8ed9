#include "Settings.h"

#include "DPIFunctions.h"
#include "IconTheme.h"
#include "ProfileFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QGroupBox *NewGroup(const char *name, const QString &title, QWidget *parent) {
  auto *group = new QGroupBox(title, parent);
  group->setObjectName(QLatin1String(name));
  return group;
}

template <typename T>
T *Named(T *widget, const char *name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

void ScaleLayout(QLayout *layout) {
  layout->setContentsMargins(ScaleDPI(8), ScaleDPI(6), ScaleDPI(8), ScaleDPI(8));
  layout->setSpacing(ScaleDPI(6));
}

}  // namespace

TFormSettings::TFormSettings(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FormSettings"));
  setWindowTitle(QStringLiteral("Settings"));
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(ScaleDPI(11));
  setFont(font);

  auto *settings = NewGroup("GroupBoxSettings", QStringLiteral(" Settings: "), this);

  auto *display = NewGroup("GroupBoxDisplay", QStringLiteral(" Display: "), settings);
  ComboBoxDisplay = Named(new QComboBox(display), "ComboBoxDisplay");
  ComboBoxRenderer = Named(new QComboBox(display), "ComboBoxRenderer");
  ComboBoxRenderer->addItems({QStringLiteral("VMR7"), QStringLiteral("VMR9 (default)"),
                              QStringLiteral("VMR7 Windows Less"), QStringLiteral("VMR9 Windows Less"),
                              QStringLiteral("EVR")});
  ComboBoxRenderer->setCurrentIndex(1);
  auto *displayLayout = new QVBoxLayout(display);
  ScaleLayout(displayLayout);
  displayLayout->addWidget(
      new QLabel(QStringLiteral("Select a display to use for secondary display video playback:"), display));
  displayLayout->addWidget(ComboBoxDisplay);
  displayLayout->addWidget(new QLabel(QStringLiteral("Video renderer:"), display));
  displayLayout->addWidget(ComboBoxRenderer);

  auto *control = NewGroup("GroupBoxControl", QStringLiteral(" Control: "), settings);
  SpinEditForwardRewindSeconds = Named(new QSpinBox(control), "SpinEditForwardRewindSeconds");
  SpinEditForwardRewindSeconds->setRange(1, 3600);
  SpinEditForwardRewindSeconds->setValue(30);
  ComboBoxTheme = Named(new QComboBox(control), "ComboBoxTheme");
  ComboBoxTheme->setMaxVisibleItems(16);
  auto *controlLayout = new QFormLayout(control);
  ScaleLayout(controlLayout);
  controlLayout->addRow(QStringLiteral("Rewind/forward seconds:"), SpinEditForwardRewindSeconds);
  controlLayout->addRow(QStringLiteral("Icon theme:"), ComboBoxTheme);

  auto *options = NewGroup("GroupBoxOptions", QStringLiteral(" Options: "), settings);
  CheckBoxNoSplash = Named(new QCheckBox(QStringLiteral("Disable splash screen"), options), "CheckBoxNoSplash");
  auto *optionsLayout = new QVBoxLayout(options);
  ScaleLayout(optionsLayout);
  optionsLayout->addWidget(CheckBoxNoSplash);

  auto *end = NewGroup("GroupBoxPlaybackEnd", QStringLiteral(" When playback reaches end: "), settings);
  RadioButtonStop = Named(new QRadioButton(QStringLiteral("Stop playback"), end), "RadioButtonStop");
  RadioButtonLoop = Named(new QRadioButton(QStringLiteral("Loop"), end), "RadioButtonLoop");
  RadioButtonLoop->setChecked(true);
  auto *endLayout = new QHBoxLayout(end);
  ScaleLayout(endLayout);
  endLayout->addWidget(RadioButtonStop);
  endLayout->addWidget(RadioButtonLoop);
  endLayout->addStretch();

  auto *settingsLayout = new QVBoxLayout(settings);
  ScaleLayout(settingsLayout);
  for (QGroupBox *group : {display, control, options, end}) settingsLayout->addWidget(group);

  ButtonOK = Named(new QPushButton(QStringLiteral("OK"), this), "ButtonOK");
  ButtonOK->setDefault(true);
  ButtonCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "ButtonCancel");
  connect(ButtonOK, &QPushButton::clicked, this, &TFormSettings::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &TFormSettings::reject);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);

  auto *layout = new QVBoxLayout(this);
  ScaleLayout(layout);
  layout->addWidget(settings);
  layout->addLayout(buttons);

  connect(ComboBoxTheme, &QComboBox::textActivated, this,
          [this](const QString &theme) { emit ThemeSelected(ThemeFileName(theme)); });

  LoadAvailableThemes();
  PopulateAvailableDisplays();
  LoadSettings();
  setFixedSize(sizeHint());
}

void TFormSettings::LoadAvailableThemes() {
  ComboBoxTheme->clear();
  ComboBoxTheme->addItems(AvailableThemes(ThemeFolder()));
}

void TFormSettings::PopulateAvailableDisplays() {
  ComboBoxDisplay->clear();
  ComboBoxDisplay->addItem(QStringLiteral("Auto detect"));
  const int monitors = int(QGuiApplication::screens().size());
  for (int i = 1; i <= monitors; ++i) ComboBoxDisplay->addItem(QString::number(i));
}

SettingsDialogValues TFormSettings::ControlValues() const {
  SettingsDialogValues v;
  v.DisplayUse = ComboBoxDisplay->currentIndex();
  v.Renderer = ComboBoxRenderer->currentIndex();
  v.ForwardRewindSeconds = SpinEditForwardRewindSeconds->value();
  v.Theme = ComboBoxTheme->currentText();
  v.DisableSplashScreen = CheckBoxNoSplash->isChecked();
  v.StopPlayback = RadioButtonStop->isChecked();
  v.LoopPlayback = RadioButtonLoop->isChecked();
  return v;
}

namespace {

// An index outside the list leaves it without a selection.
void SelectIndex(QComboBox *box, int index) { box->setCurrentIndex(index < box->count() ? index : -1); }

}  // namespace

void TFormSettings::ApplyValues(const SettingsDialogValues &v) {
  SelectIndex(ComboBoxDisplay, v.DisplayUse);
  SelectIndex(ComboBoxRenderer, v.Renderer);
  SpinEditForwardRewindSeconds->setValue(v.ForwardRewindSeconds);
  ComboBoxTheme->setCurrentIndex(ComboBoxTheme->findText(v.Theme, Qt::MatchFixedString));
  CheckBoxNoSplash->setChecked(v.DisableSplashScreen);
  // The file may hold both or neither choice; the buttons show it as it is.
  RadioButtonStop->setAutoExclusive(false);
  RadioButtonLoop->setAutoExclusive(false);
  RadioButtonStop->setChecked(v.StopPlayback);
  RadioButtonLoop->setChecked(v.LoopPlayback);
  RadioButtonStop->setAutoExclusive(true);
  RadioButtonLoop->setAutoExclusive(true);
}

void TFormSettings::LoadSettings() {
  QString error;
  m_values = ReadSettingsDialogValues(ReadSettingsFile(&error));
  ApplyValues(m_values);
}

bool TFormSettings::SaveSettings() {
  const SettingsDialogValues values = ControlValues();
  QString error;
  if (UpdateSettingsFile([&](ProfileFile &file) { WriteSettingsDialogValues(file, values); }, &error)) {
    m_values = values;
    emit ValuesChanged();
    return true;
  }
  QMessageBox::warning(this, windowTitle(), QStringLiteral("The settings could not be saved.\n\n") + error);
  return false;
}

void TFormSettings::accept() {
  if (SaveSettings()) QDialog::accept();
}

void TFormSettings::reject() {
  LoadSettings();
  QDialog::reject();
}

void TFormSettings::showEvent(QShowEvent *event) {
  PopulateAvailableDisplays();
  LoadSettings();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
  QDialog::showEvent(event);
}
