#include "FormAboutDefs.h"

#include "FormAbout.h"

#include <QApplication>
#include <QPalette>

QString FileDescription() { return QStringLiteral("Lumivista"); }

QString FileVersion() { return QStringLiteral(LUMIVISTA_VERSION); }

TFormAbout::TFormAbout(QWidget *owner) : QObject(owner), m_owner(owner) {
  setObjectName(QStringLiteral("FormAbout1"));
  FontProgramName = QFont(QStringLiteral("Verdana"));
  FontProgramName.setPointSize(14);
  FontProgramName.setBold(true);
  FontProgramNameColor = QColor(0xC0, 0xC0, 0xC0);
  FontLinksColor = QColor(0xC0, 0xC0, 0xC0);
  FontLinksColorHot = QApplication::palette().color(QPalette::Highlight);
  FontVersionColor = QColor(Qt::white);
}

TFormAbout::~TFormAbout() { delete m_box; }

TFormAboutBox *TFormAbout::Prepared(bool asSplash) {
  if (!m_box) m_box = new TFormAboutBox(*this, m_owner);
  m_box->Prepare(asSplash);
  return m_box;
}

TFormAboutBox *TFormAbout::Window() const { return m_box; }

void TFormAbout::Show(bool asSplash) { Prepared(asSplash)->show(); }

int TFormAbout::ShowModal(bool asSplash) { return Prepared(asSplash)->exec(); }

void TFormAbout::Close() {
  if (m_box && m_box->isVisible()) m_box->close();
}
