#include "video/own_video.h"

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
  GstElement *flip = gst_element_factory_make("videoflip", nullptr);
  GstElement *convert = gst_element_factory_make("videoconvert", nullptr);
  if (!flip || !convert) {
    for (GstElement *element : {flip, convert})
      if (element) gst_object_unref(gst_object_ref_sink(element));
    return REGDB_E_CLASSNOTREG;
  }
  gst_util_set_object_arg(G_OBJECT(flip), "video-direction", "auto");
  GstElement *bin = gst_bin_new(nullptr);
  // The bin takes a reference of its own to the sink; ours stays here.
  gst_bin_add_many(GST_BIN(bin), flip, convert, sink.get(), nullptr);
  // The sink takes no format until the caller's callbacks are given; the
  // formats are agreed when data flows.
  const auto checks = GstPadLinkCheck(GST_PAD_LINK_CHECK_HIERARCHY | GST_PAD_LINK_CHECK_TEMPLATE_CAPS);
  gst_element_link_pads_full(flip, "src", convert, "sink", checks);
  gst_element_link_pads_full(convert, "src", sink.get(), "sink", checks);
  GstPad *input = gst_element_get_static_pad(flip, "sink");
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", input));
  gst_object_unref(input);
  flip_ = flip;
  sink_ = std::move(sink);
  *filter = platform::ElementRef::Adopt(GST_ELEMENT(gst_object_ref_sink(bin)));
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
