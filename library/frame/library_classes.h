// Registers the library's own filters: their GStreamer element types and
// their class ids in the platform's class registry.
#pragma once

namespace zelvo {

// Idempotent; needs GStreamer initialised.
void RegisterLibraryClasses();

}  // namespace zelvo
