// CNullVideo (renderer kind 6): the picture goes nowhere, but frames are
// still consumed at their presentation time by a CNullUVideoRenderer.
#pragma once

#include "video/renderer_base.h"

namespace zelvo {

class CNullVideo : public RendererBase {
 protected:
  Status MakeFilter(uintptr_t window, platform::ElementRef *filter) override;
  // The native size and frame rate of this kind stay unknown (0).
  void ReadNativeFormat(bool removed) override {}
};

}  // namespace zelvo
