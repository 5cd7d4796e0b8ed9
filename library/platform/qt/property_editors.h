// The editors of the property frame: for each property the widget that
// shows its value and, when the property can be changed, reads back what
// the user made of it. The editor fits the value type: a check box for a
// boolean, a spin box with the property's range for integers and reals, a
// combo box for an enumeration, a check list for flags, a line for text,
// read-only text for anything else.
#pragma once

#include <glib-object.h>

#include <QWidget>

#include <memory>

namespace zelvo::ui {

class PropertyEditor {
 public:
  explicit PropertyEditor(GParamSpec *spec);
  virtual ~PropertyEditor();
  PropertyEditor(const PropertyEditor &) = delete;
  PropertyEditor &operator=(const PropertyEditor &) = delete;

  GParamSpec *spec() const { return spec_; }
  virtual QWidget *widget() const = 0;

  // Reads the property from `object` and shows it.
  void Load(GObject *object);
  // Writes the editor's value to `object` when the user changed it since
  // the last Load; a property the user cannot change is never written.
  void Store(GObject *object);

 protected:
  // Shows `value`, a value of the property's type.
  virtual void Show(const GValue *value) = 0;
  // The editor's value into `value`, initialised to the property's type;
  // false for an editor that cannot give one.
  virtual bool Take(GValue *value) const = 0;

 private:
  GParamSpec *spec_;
  GValue shown_ = G_VALUE_INIT;  // what Take gave right after the last Show
  bool has_shown_ = false;
};

// The editor for `spec`; a property the user may not change gets a
// disabled one.
std::unique_ptr<PropertyEditor> MakePropertyEditor(GParamSpec *spec, QWidget *parent);

}  // namespace zelvo::ui
