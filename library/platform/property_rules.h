// Which properties of an element its property frame lists, and which of
// them the user may change there. The library uses this to tell callers
// whether a filter has settings to show; the Qt property frame uses it to
// build its rows, so both always agree.
#pragma once

#include <glib-object.h>

namespace zelvo::platform {

// The frame lists the readable properties an element's own classes declare.
// Those of the object and container machinery underneath ("name", "parent",
// a bin's "async-handling" and "message-forward") are not settings of the
// filter: renaming it would break its graph name.
inline bool ShownProperty(GParamSpec *spec) {
  if (!(spec->flags & G_PARAM_READABLE)) return false;
  for (const char *base : {"GObject", "GInitiallyUnowned", "GstObject", "GstElement", "GstBin", "GstPipeline"})
    if (spec->owner_type == g_type_from_name(base)) return false;
  return true;
}

// A value type the frame has an editor for (the others are shown as text).
inline bool EditableType(GType type) {
  switch (G_TYPE_FUNDAMENTAL(type)) {
    case G_TYPE_BOOLEAN:
    case G_TYPE_INT:
    case G_TYPE_UINT:
    case G_TYPE_LONG:
    case G_TYPE_ULONG:
    case G_TYPE_INT64:
    case G_TYPE_UINT64:
    case G_TYPE_FLOAT:
    case G_TYPE_DOUBLE:
    case G_TYPE_ENUM:
    case G_TYPE_FLAGS:
    case G_TYPE_STRING:
      return true;
    default:
      return false;
  }
}

// Listed, writable after construction, and of a type with an editor.
inline bool EditableProperty(GParamSpec *spec) {
  return ShownProperty(spec) && (spec->flags & G_PARAM_WRITABLE) && !(spec->flags & G_PARAM_CONSTRUCT_ONLY) &&
         EditableType(spec->value_type);
}

// Whether the property frame of `object` would let the user change anything.
inline bool HasEditableProperties(GObject *object) {
  guint count = 0;
  GParamSpec **specs = g_object_class_list_properties(G_OBJECT_GET_CLASS(object), &count);
  bool found = false;
  for (guint i = 0; i < count && !found; ++i) found = EditableProperty(specs[i]);
  g_free(specs);
  return found;
}

}  // namespace zelvo::platform
