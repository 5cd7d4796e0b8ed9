// Exports of the frame-processing callbacks on a channel's Video Processor
// and of the virtual-camera link.
#include "channel/channel.h"
#include "channel/channel_registry.h"
#include "platform/library_state.h"
#include "platform/x11_vcam.h"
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
  return zelvo::ExportResult(zelvo::VideoProcessorRemove(c->video_processor.get(), id));
}

uint32_t Zelvo_VCamStreamChannel(ChannelHandle handle, int32_t value) {
  const uintptr_t component = zelvo::platform::FindTopLevelWindow(ZELVO_VCAM_WINDOW_TITLE);
  if (!component) return 0;
  auto c = zelvo::FindChannel(handle);
  if (!c || !c->video_renderer) return 0;
  const bool sent = zelvo::platform::SendVCamMessage(component, ZELVO_VCAM_MSG_WINDOW, ZELVO_VCAM_FLAGS,
                                                     int64_t(c->video_renderer->window)) &&
                    zelvo::platform::SendVCamMessage(component, ZELVO_VCAM_MSG_VALUE, ZELVO_VCAM_FLAGS, value);
  return zelvo::ExportResult(sent);
}

uint32_t Zelvo_VCamPush(uintptr_t value, const void *data) {
  if (!data) return 0;
  const uintptr_t component = zelvo::platform::FindTopLevelWindow(ZELVO_VCAM_WINDOW_TITLE);
  if (!component) return 0;
  return zelvo::ExportResult(zelvo::platform::PushVCamFrame(component, value, data, ZELVO_VCAM_FRAME_BYTES));
}

}  // extern "C"
