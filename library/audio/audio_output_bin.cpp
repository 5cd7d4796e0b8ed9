#include "audio/audio_output_bin.h"

#include <initializer_list>

#include "audio/balance_stage.h"

namespace zelvo {

GstElement *MakeAudioOutputBin(const char *name, GstElement *sink) {
  GstElement *convert = gst_element_factory_make("audioconvert", nullptr);
  GstElement *resample = gst_element_factory_make("audioresample", nullptr);
  GstElement *volume = gst_element_factory_make("volume", kVolumeStageName);
  GstElement *balance = GST_ELEMENT(g_object_new(BalanceStageType(), "name", kBalanceStageName, nullptr));
  if (!sink || !convert || !resample || !volume || !balance) {
    for (GstElement *e : {convert, resample, volume, balance, sink})
      if (e) gst_object_unref(gst_object_ref_sink(e));
    return nullptr;
  }
  GstElement *bin = gst_bin_new(name);
  gst_bin_add_many(GST_BIN(bin), convert, resample, volume, balance, sink, nullptr);
  gst_element_link_many(convert, resample, volume, balance, sink, nullptr);
  GstPad *target = gst_element_get_static_pad(convert, "sink");
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", target));
  gst_object_unref(target);
  return bin;
}

}  // namespace zelvo
