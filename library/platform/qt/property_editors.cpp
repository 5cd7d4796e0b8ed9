#include "platform/qt/property_editors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <limits>

#include "platform/property_rules.h"
#include "platform/qt/wide_spin_box.h"

namespace zelvo::ui {

PropertyEditor::PropertyEditor(GParamSpec *spec) : spec_(g_param_spec_ref(spec)) {}

PropertyEditor::~PropertyEditor() {
  if (has_shown_) g_value_unset(&shown_);
  g_param_spec_unref(spec_);
}

void PropertyEditor::Load(GObject *object) {
  GValue value = G_VALUE_INIT;
  g_value_init(&value, spec_->value_type);
  g_object_get_property(object, spec_->name, &value);
  Show(&value);
  g_value_unset(&value);

  if (has_shown_) g_value_unset(&shown_);
  g_value_init(&shown_, spec_->value_type);
  has_shown_ = Take(&shown_);
  if (!has_shown_) g_value_unset(&shown_);
}

void PropertyEditor::Store(GObject *object) {
  if (!has_shown_ || !platform::EditableProperty(spec_)) return;
  GValue value = G_VALUE_INIT;
  g_value_init(&value, spec_->value_type);
  // Only what the user changed is written: an element may react to any
  // write, and an editor may show a value rounded.
  if (Take(&value) && g_param_values_cmp(spec_, &value, &shown_) != 0)
    g_object_set_property(object, spec_->name, &value);
  g_value_unset(&value);
}

namespace {

class BoolEditor : public PropertyEditor {
 public:
  BoolEditor(GParamSpec *spec, QWidget *parent) : PropertyEditor(spec), box_(new QCheckBox(parent)) {}
  QWidget *widget() const override { return box_; }
  void Show(const GValue *value) override { box_->setChecked(g_value_get_boolean(value)); }
  bool Take(GValue *value) const override {
    g_value_set_boolean(value, box_->isChecked());
    return true;
  }

 private:
  QCheckBox *box_;
};

// The range of an integer property as T (qint64 for signed types, quint64
// for unsigned ones).
template <class T>
void IntegerRange(GParamSpec *spec, T *minimum, T *maximum) {
  if (G_IS_PARAM_SPEC_INT(spec)) {
    *minimum = T(G_PARAM_SPEC_INT(spec)->minimum), *maximum = T(G_PARAM_SPEC_INT(spec)->maximum);
  } else if (G_IS_PARAM_SPEC_UINT(spec)) {
    *minimum = T(G_PARAM_SPEC_UINT(spec)->minimum), *maximum = T(G_PARAM_SPEC_UINT(spec)->maximum);
  } else if (G_IS_PARAM_SPEC_LONG(spec)) {
    *minimum = T(G_PARAM_SPEC_LONG(spec)->minimum), *maximum = T(G_PARAM_SPEC_LONG(spec)->maximum);
  } else if (G_IS_PARAM_SPEC_ULONG(spec)) {
    *minimum = T(G_PARAM_SPEC_ULONG(spec)->minimum), *maximum = T(G_PARAM_SPEC_ULONG(spec)->maximum);
  } else if (G_IS_PARAM_SPEC_INT64(spec)) {
    *minimum = T(G_PARAM_SPEC_INT64(spec)->minimum), *maximum = T(G_PARAM_SPEC_INT64(spec)->maximum);
  } else {
    *minimum = T(G_PARAM_SPEC_UINT64(spec)->minimum), *maximum = T(G_PARAM_SPEC_UINT64(spec)->maximum);
  }
}

// Every integer type goes through one 64-bit value of its signedness;
// GLib's value transformations convert between them.
template <class T>
class IntegerEditor : public PropertyEditor {
  static constexpr GType kWide = std::numeric_limits<T>::is_signed ? G_TYPE_INT64 : G_TYPE_UINT64;

 public:
  IntegerEditor(GParamSpec *spec, QWidget *parent) : PropertyEditor(spec) {
    T minimum, maximum;
    IntegerRange(spec, &minimum, &maximum);
    box_ = new WideSpinBox<T>(minimum, maximum, parent);
  }
  QWidget *widget() const override { return box_; }
  void Show(const GValue *value) override {
    GValue wide = G_VALUE_INIT;
    g_value_init(&wide, kWide);
    g_value_transform(value, &wide);
    box_->setValue(std::numeric_limits<T>::is_signed ? T(g_value_get_int64(&wide)) : T(g_value_get_uint64(&wide)));
  }
  bool Take(GValue *value) const override {
    GValue wide = G_VALUE_INIT;
    g_value_init(&wide, kWide);
    if constexpr (std::numeric_limits<T>::is_signed)
      g_value_set_int64(&wide, box_->value());
    else
      g_value_set_uint64(&wide, box_->value());
    return g_value_transform(&wide, value);
  }

 private:
  WideSpinBox<T> *box_;
};

class RealEditor : public PropertyEditor {
 public:
  RealEditor(GParamSpec *spec, QWidget *parent) : PropertyEditor(spec), box_(new QDoubleSpinBox(parent)) {
    double minimum, maximum;
    if (G_IS_PARAM_SPEC_FLOAT(spec))
      minimum = G_PARAM_SPEC_FLOAT(spec)->minimum, maximum = G_PARAM_SPEC_FLOAT(spec)->maximum;
    else
      minimum = G_PARAM_SPEC_DOUBLE(spec)->minimum, maximum = G_PARAM_SPEC_DOUBLE(spec)->maximum;
    box_->setDecimals(6);
    box_->setRange(minimum, maximum);
    box_->setSingleStep(maximum - minimum <= 10.0 ? 0.01 : 1.0);
  }
  QWidget *widget() const override { return box_; }
  void Show(const GValue *value) override {
    GValue real = G_VALUE_INIT;
    g_value_init(&real, G_TYPE_DOUBLE);
    g_value_transform(value, &real);
    box_->setValue(g_value_get_double(&real));
  }
  bool Take(GValue *value) const override {
    GValue real = G_VALUE_INIT;
    g_value_init(&real, G_TYPE_DOUBLE);
    g_value_set_double(&real, box_->value());
    return g_value_transform(&real, value);
  }

 private:
  QDoubleSpinBox *box_;
};

class EnumEditor : public PropertyEditor {
 public:
  EnumEditor(GParamSpec *spec, QWidget *parent) : PropertyEditor(spec), box_(new QComboBox(parent)) {
    GEnumClass *values = G_PARAM_SPEC_ENUM(spec)->enum_class;
    for (guint i = 0; i < values->n_values; ++i)
      box_->addItem(QString::fromUtf8(values->values[i].value_nick), values->values[i].value);
  }
  QWidget *widget() const override { return box_; }
  void Show(const GValue *value) override {
    const int current = g_value_get_enum(value);
    int index = box_->findData(current);
    if (index < 0) {  // a value the type does not name: shown as its number
      box_->addItem(QString::number(current), current);
      index = box_->count() - 1;
    }
    box_->setCurrentIndex(index);
  }
  bool Take(GValue *value) const override {
    if (box_->currentIndex() < 0) return false;
    g_value_set_enum(value, box_->currentData().toInt());
    return true;
  }

 private:
  QComboBox *box_;
};

class FlagsEditor : public PropertyEditor {
 public:
  FlagsEditor(GParamSpec *spec, QWidget *parent) : PropertyEditor(spec), list_(new QListWidget(parent)) {
    GFlagsClass *flags = G_PARAM_SPEC_FLAGS(spec)->flags_class;
    for (guint i = 0; i < flags->n_values; ++i) {
      if (flags->values[i].value == 0) continue;  // "none" is all boxes clear
      auto *item = new QListWidgetItem(QString::fromUtf8(flags->values[i].value_nick), list_);
      item->setData(Qt::UserRole, flags->values[i].value);
      item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
      item->setCheckState(Qt::Unchecked);
      known_ |= flags->values[i].value;
    }
    const int rows = std::min(list_->count(), 6);
    list_->setFixedHeight(rows * list_->sizeHintForRow(0) + 2 * list_->frameWidth() + 2);
  }
  QWidget *widget() const override { return list_; }
  void Show(const GValue *value) override {
    const guint bits = g_value_get_flags(value);
    unnamed_bits_ = bits & ~known_;
    for (int i = 0; i < list_->count(); ++i) {
      const guint flag = list_->item(i)->data(Qt::UserRole).toUInt();
      list_->item(i)->setCheckState((bits & flag) == flag ? Qt::Checked : Qt::Unchecked);
    }
  }
  bool Take(GValue *value) const override {
    guint bits = unnamed_bits_;  // bits no box names are kept as they were
    for (int i = 0; i < list_->count(); ++i)
      if (list_->item(i)->checkState() == Qt::Checked) bits |= list_->item(i)->data(Qt::UserRole).toUInt();
    g_value_set_flags(value, bits);
    return true;
  }

 private:
  QListWidget *list_;
  guint known_ = 0;
  guint unnamed_bits_ = 0;
};

class StringEditor : public PropertyEditor {
 public:
  StringEditor(GParamSpec *spec, QWidget *parent) : PropertyEditor(spec), line_(new QLineEdit(parent)) {}
  QWidget *widget() const override { return line_; }
  void Show(const GValue *value) override {
    line_->setText(QString::fromUtf8(g_value_get_string(value)));
    line_->setCursorPosition(0);
  }
  bool Take(GValue *value) const override {
    g_value_set_string(value, line_->text().toUtf8().constData());
    return true;
  }

 private:
  QLineEdit *line_;
};

// Values without an editor (objects, caps, structures, ...) as GLib
// describes them.
class TextView : public PropertyEditor {
  static constexpr int kMaxLength = 300;

 public:
  TextView(GParamSpec *spec, QWidget *parent) : PropertyEditor(spec), line_(new QLineEdit(parent)) {
    line_->setReadOnly(true);
  }
  QWidget *widget() const override { return line_; }
  void Show(const GValue *value) override {
    gchar *contents = g_strdup_value_contents(value);
    QString text = QString::fromUtf8(contents);
    g_free(contents);
    if (text.size() > kMaxLength) text = text.left(kMaxLength) + QChar(0x2026);
    line_->setText(text);
    line_->setCursorPosition(0);
  }
  bool Take(GValue *) const override { return false; }

 private:
  QLineEdit *line_;
};

std::unique_ptr<PropertyEditor> MakeTypedEditor(GParamSpec *spec, QWidget *parent) {
  switch (G_TYPE_FUNDAMENTAL(spec->value_type)) {
    case G_TYPE_BOOLEAN:
      return std::make_unique<BoolEditor>(spec, parent);
    case G_TYPE_INT:
    case G_TYPE_LONG:
    case G_TYPE_INT64:
      return std::make_unique<IntegerEditor<qint64>>(spec, parent);
    case G_TYPE_UINT:
    case G_TYPE_ULONG:
    case G_TYPE_UINT64:
      return std::make_unique<IntegerEditor<quint64>>(spec, parent);
    case G_TYPE_FLOAT:
    case G_TYPE_DOUBLE:
      return std::make_unique<RealEditor>(spec, parent);
    case G_TYPE_ENUM:
      return std::make_unique<EnumEditor>(spec, parent);
    case G_TYPE_FLAGS:
      return std::make_unique<FlagsEditor>(spec, parent);
    case G_TYPE_STRING:
      return std::make_unique<StringEditor>(spec, parent);
    default:
      return std::make_unique<TextView>(spec, parent);
  }
}

}  // namespace

std::unique_ptr<PropertyEditor> MakePropertyEditor(GParamSpec *spec, QWidget *parent) {
  std::unique_ptr<PropertyEditor> editor = MakeTypedEditor(spec, parent);
  editor->widget()->setObjectName(QString::fromUtf8(spec->name));
  editor->widget()->setToolTip(QString::fromUtf8(g_param_spec_get_blurb(spec)));
  if (platform::EditableType(spec->value_type) && !platform::EditableProperty(spec))
    editor->widget()->setEnabled(false);
  return editor;
}

}  // namespace zelvo::ui
