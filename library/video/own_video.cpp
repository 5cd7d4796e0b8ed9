#include "video/own_video.h"

#include "platform/graph.h"
#include "video/own_video_sink.h"

namespace zelvo {

void COwnVideo::SetCallbacks(const OwnRendererCallbacks *callbacks, uintptr_t user) {
  if (sink_) OwnVideoRendererSetCallbacks(sink_.get(), callbacks, user);
}

// "videoflip ! videoconvert ! COwnVideoRenderer" in a bin: a stream tagged
// with an orientation reaches the caller upright. Both pass frames through
// untouched when there is nothing to turn and the caller takes the format;
// the converter is there for formats the turn cannot handle (YVU9).
Status COwnVideo::MakeFilter(uintptr_t window, platform::ElementRef *filter) {
  platform::ElementRef sink;
  if (Status status = MakeElement(kOwnVideoRendererFactory, &sink); Failed(status)) return status;
  const platform::ElementRef flip = platform::Graph::Make("videoflip");
  const platform::ElementRef convert = platform::Graph::Make("videoconvert");
  if (!flip || !convert) return REGDB_E_CLASSNOTREG;
  gst_util_set_object_arg(G_OBJECT(flip.get()), "video-direction", "auto");
  platform::ElementRef bin = platform::ElementRef::Sink(gst_bin_new(nullptr));
  // The bin takes references of its own to its elements; ours go or stay here.
  gst_bin_add_many(GST_BIN(bin.get()), flip.get(), convert.get(), sink.get(), nullptr);
  // The sink takes no format until the caller's callbacks are given; the
  // formats are agreed when data flows.
  const auto checks = GstPadLinkCheck(GST_PAD_LINK_CHECK_HIERARCHY | GST_PAD_LINK_CHECK_TEMPLATE_CAPS);
  gst_element_link_pads_full(flip.get(), "src", convert.get(), "sink", checks);
  gst_element_link_pads_full(convert.get(), "src", sink.get(), "sink", checks);
  platform::AddGhostInput(bin.get(), flip.get());
  flip_ = flip.get();
  sink_ = std::move(sink);
  *filter = std::move(bin);
  return S_OK;
}

GstPad *COwnVideo::PictureFormatPad() const {
  return flip_ ? gst_element_get_static_pad(flip_, "src") : RendererBase::PictureFormatPad();
}

void COwnVideo::ReadNativeFormat(bool removed) {
  int32_t caps_width = 0, caps_height = 0;
  ReadCapsFormat(&caps_width, &caps_height, &frame_rate);
  OwnVideoRendererLastSize(sink_.get(), &video_width, &video_height);
}

void COwnVideo::Drop() {
  RendererBase::Drop();
  flip_ = nullptr;
  sink_.reset();
}

}  // namespace zelvo
