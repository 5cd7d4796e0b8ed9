// COwnVideoRenderer: the renderer filter of kind 7 ("Video Renderer"), which
// hands every frame to the caller's OwnRendererCallbacks.
#pragma once

#include <gst/gst.h>

#include <cstdint>

#include "zelvo.h"

namespace zelvo {

inline constexpr char kOwnVideoRendererFactory[] = "zelvoownvideorenderer";
// The class id the library's class registry knows this filter by.
inline constexpr char kOwnVideoRendererClassId[] = "{64B45125-7343-4771-9DC4-179FAC9D462C}";

GType OwnVideoRendererType();

// Gives the element the caller's record (not copied; it must outlive the
// element) and user value. Until both are there every format is refused.
void OwnVideoRendererSetCallbacks(GstElement *renderer, const OwnRendererCallbacks *callbacks, uintptr_t user);
// Width and height of the last format offered to OnFormat (0 before any).
void OwnVideoRendererLastSize(GstElement *renderer, int32_t *width, int32_t *height);

}  // namespace zelvo
