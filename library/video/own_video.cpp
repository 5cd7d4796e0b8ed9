#include "video/own_video.h"

#include "video/own_video_sink.h"

namespace zelvo {

void COwnVideo::SetCallbacks(const OwnRendererCallbacks *callbacks, uintptr_t user) {
  if (filter()) OwnVideoRendererSetCallbacks(filter(), callbacks, user);
}

Status COwnVideo::MakeFilter(uintptr_t window, platform::ElementRef *filter) {
  return MakeElement(kOwnVideoRendererFactory, filter);
}

void COwnVideo::ReadNativeFormat(bool removed) {
  int32_t caps_width = 0, caps_height = 0;
  ReadCapsFormat(&caps_width, &caps_height, &frame_rate);
  OwnVideoRendererLastSize(filter(), &video_width, &video_height);
}

}  // namespace zelvo
