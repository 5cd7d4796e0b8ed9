#include "video/null_video.h"

#include "video/null_video_sink.h"

namespace zelvo {

Status CNullVideo::MakeFilter(uintptr_t window, platform::ElementRef *filter) {
  return MakeElement(kNullVideoRendererFactory, filter);
}

}  // namespace zelvo
