// The settings dialog: secondary display, video renderer, rewind step,
// icon theme, splash screen and what happens when playback reaches the end.
// The rest of the program reads the stored values (Values()), never the
// controls being edited; the file is written by OK only.
#pragma once

#include "SettingsModel.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TFormSettings : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSettings(QWidget *parent);

  QComboBox *ComboBoxDisplay;
  QComboBox *ComboBoxRenderer;
  QSpinBox *SpinEditForwardRewindSeconds;
  QComboBox *ComboBoxTheme;
  QCheckBox *CheckBoxNoSplash;
  QRadioButton *RadioButtonStop;
  QRadioButton *RadioButtonLoop;
  QPushButton *ButtonOK;
  QPushButton *ButtonCancel;

  // The theme list: every icon theme next to the executable.
  void LoadAvailableThemes();
  // The display list: "Auto detect", then "1", "2", ... for the monitors.
  void PopulateAvailableDisplays();
  // Controls from the settings file.
  void LoadSettings();
  // Controls to the settings file; false (with a message to the operator)
  // when it cannot be written.
  bool SaveSettings();

  // The values in force: those read from the file, or saved by OK.
  const SettingsDialogValues &Values() const { return m_values; }

 signals:
  // The values in force changed (OK).
  void ValuesChanged();
  // The operator picked a theme: the main window shows it at once.
  void ThemeSelected(const QString &themeFileName);

 public slots:
  // OK: saves and closes (stays open when the file cannot be written).
  void accept() override;
  // Cancel, Esc or the close box: the controls go back to the stored values.
  void reject() override;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  SettingsDialogValues ControlValues() const;
  void ApplyValues(const SettingsDialogValues &values);

  SettingsDialogValues m_values;
};
