#include "video/gl_choice.h"

#include <gst/gl/gl.h>
#include <gst/gl/gstglfuncs.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/gst_ref.h"
#include "platform/x11.h"

namespace zelvo {
namespace {

void ReadRendererName(GstGLContext *context, gpointer data) {
  const GstGLFuncs *gl = context->gl_vtable;
  const auto *name = reinterpret_cast<const char *>(gl->GetString(GL_RENDERER));
  if (name) *static_cast<std::string *>(data) = name;
}

// A GL context made once on the display, asked for its renderer, and let go.
std::string ProbeRendererName() {
  if (!platform::X11Available()) return {};
  for (const char *factory : {"glimagesink", "glupload"})
    if (!platform::GstRef<GstElementFactory>::Adopt(gst_element_factory_find(factory))) return {};
  std::string name;
  const auto display = platform::GstRef<GstGLDisplay>::Adopt(gst_gl_display_new());
  const auto context = platform::GstRef<GstGLContext>::Adopt(gst_gl_context_new(display.get()));
  if (context && gst_gl_context_create(context.get(), nullptr, nullptr))
    gst_gl_context_thread_add(context.get(), ReadRendererName, &name);
  return name;
}

}  // namespace

const std::string &GlRendererName() {
  static const std::string name = ProbeRendererName();
  return name;
}

bool IsSoftwareRasteriser(std::string_view renderer) {
  std::string lower(renderer);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const char *rasteriser : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (lower.find(rasteriser) != std::string::npos) return true;
  return false;
}

GlDrawing ChooseGlDrawing() {
  const char *forced = std::getenv("ZELVO_OPENGL");
  if (forced && std::strcmp(forced, "0") == 0) return GlDrawing::Software;
  const std::string &renderer = GlRendererName();
  if (forced && std::strcmp(forced, "1") == 0) return renderer.empty() ? GlDrawing::Unavailable : GlDrawing::OpenGl;
  return renderer.empty() || IsSoftwareRasteriser(renderer) ? GlDrawing::Software : GlDrawing::OpenGl;
}

}  // namespace zelvo
