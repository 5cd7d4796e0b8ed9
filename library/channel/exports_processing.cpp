// Exports of the frame-processing callbacks on a channel's Video Processor.
#include "channel/channel.h"
#include "frame/channel_registry.h"
#include "video/video_processor.h"

extern "C" {

uint32_t Zelvo_ChannelSetDVP(ChannelHandle handle, DvpCallback proc, uintptr_t user) {
  auto c = zelvo::FindChannel(handle);
  if (!c || !proc || !c->video_processor) return 0;
  return zelvo::VideoProcessorAdd(c->video_processor.get(), proc, user);
}

uint32_t Zelvo_ChannelRemoveDVP(ChannelHandle handle, uint32_t id) {
  auto c = zelvo::FindChannel(handle);
  if (!c || !c->video_processor) return 0;
  return zelvo::VideoProcessorRemove(c->video_processor.get(), id) ? 1 : 0;
}

}  // extern "C"
