// CNullUVideoRenderer: the renderer filter of kind 6 ("NULL Video Renderer").
#pragma once

#include <gst/gst.h>

namespace zelvo {

inline constexpr char kNullVideoRendererFactory[] = "zelvonullvideorenderer";
// The class id the library's class registry knows this filter by.
inline constexpr char kNullVideoRendererClassId[] = "{64A45125-7343-4772-9DA4-179FAC9D462C}";

GType NullVideoRendererType();

}  // namespace zelvo
