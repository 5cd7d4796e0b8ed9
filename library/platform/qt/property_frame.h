// The property frame of one filter: a modal dialog, titled with the
// filter's name, with one row per property the frame lists (see
// platform/property_rules.h) and OK, Apply and Cancel. Apply and OK write
// the values the user changed with g_object_set_property and read every
// row back, since one property may change others.
#pragma once

#include <glib-object.h>

#include <QDialog>

#include <memory>
#include <vector>

#include "platform/qt/property_editors.h"

namespace zelvo::ui {

class PropertyFrame : public QDialog {
 public:
  // Holds a reference to `object` while the frame exists.
  PropertyFrame(GObject *object, const QString &caption, QWidget *parent = nullptr);
  ~PropertyFrame() override;

  void Apply();

 private:
  void Load();

  GObject *object_;
  std::vector<std::unique_ptr<PropertyEditor>> editors_;
};

}  // namespace zelvo::ui
