// Registration of the library's own source elements (the memory reader and
// the custom source) with GStreamer.
#pragma once

namespace zelvo {

// Registers the element types of both sources; idempotent.
void RegisterSourceElements();

}  // namespace zelvo
