// An owning reference to a GstObject (element, pad, bus, ...). Holds one
// reference and drops it when destroyed, like a COM smart pointer.
#pragma once
#include <gst/gst.h>
#include <utility>

namespace zelvo::platform {

template <class T>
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
  // one adopted.
  static GstRef Sink(T *object) {
    if (object && g_object_is_floating(object)) gst_object_ref_sink(object);
    return Adopt(object);
  }
  // Takes a new reference on an object borrowed from elsewhere.
  static GstRef Share(T *object) {
    if (object) gst_object_ref(object);
    return Adopt(object);
  }
  GstRef(const GstRef &other) : object_(other.object_) {
    if (object_) gst_object_ref(object_);
  }
  GstRef(GstRef &&other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GstRef &operator=(GstRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GstRef() { reset(); }

  void reset() {
    if (object_) gst_object_unref(std::exchange(object_, nullptr));
  }
  T *get() const { return object_; }
  T *release() { return std::exchange(object_, nullptr); }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T *object_ = nullptr;
};

using ElementRef = GstRef<GstElement>;
using PadRef = GstRef<GstPad>;

}  // namespace zelvo::platform
