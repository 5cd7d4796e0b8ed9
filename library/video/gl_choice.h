// Whether the OpenGL renderer kinds draw through OpenGL here. OpenGL helps
// only when a GPU does the work: a software rasteriser (Mesa's llvmpipe,
// softpipe, swrast) spends several times the CPU of the X11 software path
// on the same picture, so on such a system, and where no OpenGL context can
// be made at all, those kinds draw through the X11 software path instead
// and keep everything else they do. The environment variable ZELVO_OPENGL
// overrides the choice: "0" never uses OpenGL, "1" always does when a
// context can be made (the kinds then fail without one).
#pragma once

#include <string>
#include <string_view>

namespace zelvo {

enum class GlDrawing {
  OpenGl,       // draw through OpenGL
  Software,     // draw through the X11 software path
  Unavailable,  // OpenGL is demanded but no context can be made
};

// The choice for renderers made now: the variable is read on every call,
// the system is probed once per process.
GlDrawing ChooseGlDrawing();

// What a renderer-name string (GL_RENDERER) says: true for the software
// rasterisers.
bool IsSoftwareRasteriser(std::string_view renderer);

// The GL_RENDERER string of a context made on the display; empty when no
// context can be made. Probed once per process.
const std::string &GlRendererName();

}  // namespace zelvo
