#include "platform/qt/property_frame.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/property_rules.h"

namespace zelvo::ui {

PropertyFrame::PropertyFrame(GObject *object, const QString &caption, QWidget *parent)
    : QDialog(parent), object_(G_OBJECT(g_object_ref(object))) {
  setWindowTitle(caption);

  auto *rows = new QWidget;
  auto *form = new QFormLayout(rows);
  guint count = 0;
  GParamSpec **specs = g_object_class_list_properties(G_OBJECT_GET_CLASS(object_), &count);
  for (guint i = 0; i < count; ++i) {
    if (!platform::ShownProperty(specs[i])) continue;
    editors_.push_back(MakePropertyEditor(specs[i], rows));
    auto *label = new QLabel(QString::fromUtf8(specs[i]->name), rows);
    label->setToolTip(editors_.back()->widget()->toolTip());
    form->addRow(label, editors_.back()->widget());
  }
  g_free(specs);
  if (editors_.empty()) form->addRow(new QLabel(tr("This filter has no settings."), rows));

  auto *scroll = new QScrollArea;
  scroll->setWidget(rows);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Apply();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &PropertyFrame::Apply);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(scroll);
  layout->addWidget(buttons);
  Load();
  // Wide enough for the rows, no taller than most screens show.
  resize(std::max(rows->sizeHint().width() + 40, 420), std::min(rows->sizeHint().height() + 90, 640));
}

PropertyFrame::~PropertyFrame() { g_object_unref(object_); }

void PropertyFrame::Apply() {
  for (auto &editor : editors_) editor->Store(object_);
  Load();
}

void PropertyFrame::Load() {
  for (auto &editor : editors_) editor->Load(object_);
}

}  // namespace zelvo::ui
