// The about component of the main window: the texts, links, colours and
// logo of the about box, which it creates on first use and shows either as
// the splash window at start or as the About dialog.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

class TFormAboutBox;
class QWidget;

// The program's name and version as built.
QString FileDescription();
QString FileVersion();

class TFormAbout : public QObject {
  Q_OBJECT
 public:
  // `owner` is the window the About dialog blocks.
  explicit TFormAbout(QWidget *owner);
  ~TFormAbout() override;

  QString ProgramName;  // empty: the file description is shown
  QString Copyright;
  QString HomePage;
  QString Email;
  QString AdditionalLine1, AdditionalLine2, AdditionalLine3;
  QString AdditionalURL1, AdditionalURL2, AdditionalURL3;
  QFont FontProgramName;
  QColor FontProgramNameColor;
  QColor FontLinksColor;
  QColor FontLinksColorHot;
  QColor FontVersionColor;
  QImage Logo400x150;
  bool AlphaBlendedClose = true;
  bool DisplayProgramName = true;

  // Creates the window if needed and shows it without waiting.
  void Show(bool asSplash);
  // The same, shown modally; returns the dialog's result.
  int ShowModal(bool asSplash);
  // Closes the window if it is shown.
  void Close();
  // The window, once created.
  TFormAboutBox *Window() const;

 private:
  TFormAboutBox *Prepared(bool asSplash);

  QWidget *m_owner;
  QPointer<TFormAboutBox> m_box;
};
