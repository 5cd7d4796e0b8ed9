// An owning reference to a GStreamer or GLib value: an object (element, pad,
// bus, ...), a mini object (caps, message, event) or a GLib string. Holds one
// reference (for a string, the string itself) and drops it when destroyed,
// like a COM smart pointer. The traits say how a reference is taken and
// dropped.
#pragma once
#include <gst/gst.h>
#include <utility>

namespace zelvo::platform {

// GstObject and its subclasses.
template <class T>
struct ObjectTraits {
  static T *Copy(T *object) { return static_cast<T *>(gst_object_ref(object)); }
  static void Free(T *object) { gst_object_unref(object); }
};

// Caps, messages, events and the other mini objects.
template <class T>
struct MiniObjectTraits {
  static T *Copy(T *object) { return reinterpret_cast<T *>(gst_mini_object_ref(GST_MINI_OBJECT_CAST(object))); }
  static void Free(T *object) { gst_mini_object_unref(GST_MINI_OBJECT_CAST(object)); }
};

// A string GLib allocated (g_free); a copy is a copy of the text.
struct StringTraits {
  static gchar *Copy(gchar *text) { return g_strdup(text); }
  static void Free(gchar *text) { g_free(text); }
};

template <class T, class Traits = ObjectTraits<T>>
class GstRef {
 public:
  GstRef() = default;
  // Takes over a reference the caller already owns (a "transfer full" result).
  static GstRef Adopt(T *object) {
    GstRef r;
    r.object_ = object;
    return r;
  }
  // Takes over a newly made object: a floating reference is sunk, an owned
  // one adopted (GObjects only).
  static GstRef Sink(T *object) {
    if (object && g_object_is_floating(object)) gst_object_ref_sink(object);
    return Adopt(object);
  }
  // Takes a new reference on an object borrowed from elsewhere.
  static GstRef Share(T *object) { return Adopt(object ? Traits::Copy(object) : nullptr); }
  GstRef(const GstRef &other) : object_(other.object_ ? Traits::Copy(other.object_) : nullptr) {}
  GstRef(GstRef &&other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GstRef &operator=(GstRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GstRef() { reset(); }

  void reset() {
    if (object_) Traits::Free(std::exchange(object_, nullptr));
  }
  T *get() const { return object_; }
  T *release() { return std::exchange(object_, nullptr); }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T *object_ = nullptr;
};

using ElementRef = GstRef<GstElement>;
using PadRef = GstRef<GstPad>;
using CapsRef = GstRef<GstCaps, MiniObjectTraits<GstCaps>>;
using MessageRef = GstRef<GstMessage, MiniObjectTraits<GstMessage>>;
using EventRef = GstRef<GstEvent, MiniObjectTraits<GstEvent>>;
using StringRef = GstRef<gchar, StringTraits>;
using BufferRef = GstRef<GstBuffer, MiniObjectTraits<GstBuffer>>;
using SampleRef = GstRef<GstSample, MiniObjectTraits<GstSample>>;

}  // namespace zelvo::platform
