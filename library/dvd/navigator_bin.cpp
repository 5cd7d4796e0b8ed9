// ZelvoDvdNavigator: the bin behind the "DVD Navigator" filter.
#include "dvd/navigator_bin.h"

#include <cstring>

namespace zelvo {
namespace {

constexpr int kOutputs = 2;
constexpr const char *kOutputNames[kOutputs] = {"video", "audio"};

struct ZelvoDvdNavigator {
  GstBin parent;
  GstElement *source;  // rsndvdbin
  GstElement *spu;     // dvdspu
  GstElement *audio;   // capsfilter, the inside end of the audio output
  GstPad *outputs[kOutputs];
  // Guarded by the object lock: the probe holding an output's data until
  // the output is connected (0 once released).
  gulong holds[kOutputs];
  NavigatorErrorFn on_error;
  gpointer user;
};

struct ZelvoDvdNavigatorClass {
  GstBinClass parent_class;
};

G_DEFINE_TYPE(ZelvoDvdNavigator, zelvo_dvd_navigator, GST_TYPE_BIN)

GstStaticPadTemplate video_template = GST_STATIC_PAD_TEMPLATE(
    "video", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("video/x-raw(ANY)"));
GstStaticPadTemplate audio_template = GST_STATIC_PAD_TEMPLATE(
    "audio", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-raw"));

ZelvoDvdNavigator *Self(GstElement *element) {
  return G_TYPE_CHECK_INSTANCE_TYPE(element, zelvo_dvd_navigator_get_type())
             ? reinterpret_cast<ZelvoDvdNavigator *>(element)
             : nullptr;
}

GstPadProbeReturn HoldData(GstPad *, GstPadProbeInfo *, gpointer) { return GST_PAD_PROBE_OK; }
GstPadProbeReturn DropData(GstPad *, GstPadProbeInfo *, gpointer) { return GST_PAD_PROBE_DROP; }

GstPad *InsideEnd(ZelvoDvdNavigator *self, int output) {
  return gst_ghost_pad_get_target(GST_GHOST_PAD(self->outputs[output]));
}

void ReleaseHold(ZelvoDvdNavigator *self, int output) {
  GST_OBJECT_LOCK(self);
  const gulong hold = self->holds[output];
  self->holds[output] = 0;
  GST_OBJECT_UNLOCK(self);
  if (!hold) return;
  GstPad *inside = InsideEnd(self, output);
  gst_pad_remove_probe(inside, hold);
  gst_object_unref(inside);
}

void OnOutputLinked(GstPad *output, GstPad *, gpointer data) {
  auto *self = static_cast<ZelvoDvdNavigator *>(data);
  for (int i = 0; i < kOutputs; ++i)
    if (self->outputs[i] == output) ReleaseHold(self, i);
}

// The DVD source's streams, as it adds them (streaming thread).
void OnSourcePad(GstElement *, GstPad *pad, gpointer data) {
  auto *self = static_cast<ZelvoDvdNavigator *>(data);
  const char *name = GST_PAD_NAME(pad);
  GstPad *input = nullptr;
  if (std::strcmp(name, "video") == 0)
    input = gst_element_get_static_pad(self->spu, "video");
  else if (std::strcmp(name, "subpicture") == 0)
    input = gst_element_get_static_pad(self->spu, "subpicture");
  else if (std::strcmp(name, "audio") == 0)
    input = gst_element_get_static_pad(self->audio, "sink");
  if (!input) return;
  if (gst_pad_link(pad, input) != GST_PAD_LINK_OK)
    GST_ELEMENT_WARNING(self, CORE, PAD, (nullptr), ("cannot connect the DVD's %s stream", name));
  gst_object_unref(input);
}

void zelvo_dvd_navigator_handle_message(GstBin *bin, GstMessage *message) {
  auto *self = reinterpret_cast<ZelvoDvdNavigator *>(bin);
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && self->on_error) self->on_error(self->user);
  GST_BIN_CLASS(zelvo_dvd_navigator_parent_class)->handle_message(bin, message);
}

void zelvo_dvd_navigator_class_init(ZelvoDvdNavigatorClass *klass) {
  GstElementClass *element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_add_static_pad_template(element_class, &video_template);
  gst_element_class_add_static_pad_template(element_class, &audio_template);
  gst_element_class_set_static_metadata(element_class, "DVD Navigator", "Source/DVD",
                                        "Plays DVD-Video discs and folders with their menus",
                                        "Zelvo");
  GST_BIN_CLASS(klass)->handle_message = zelvo_dvd_navigator_handle_message;
}

void zelvo_dvd_navigator_init(ZelvoDvdNavigator *self) {}

// Adds output `index` with `inside` as its inside end, holding its data.
void AddOutput(ZelvoDvdNavigator *self, int index, GstPad *inside, GstStaticPadTemplate *templ) {
  GstPadTemplate *pad_template = gst_static_pad_template_get(templ);
  GstPad *output = gst_ghost_pad_new_from_template(kOutputNames[index], inside, pad_template);
  gst_object_unref(pad_template);
  self->outputs[index] = output;
  self->holds[index] = gst_pad_add_probe(inside, GST_PAD_PROBE_TYPE_BLOCK_DOWNSTREAM, HoldData,
                                         nullptr, nullptr);
  g_signal_connect(output, "linked", G_CALLBACK(OnOutputLinked), self);
  gst_element_add_pad(GST_ELEMENT(self), output);
}

}  // namespace

GstElement *MakeNavigatorBin(const std::string &location, NavigatorErrorFn on_error, gpointer user) {
  GstElement *source = gst_element_factory_make("rsndvdbin", "dvd");
  GstElement *spu = gst_element_factory_make("dvdspu", "subpictures");
  GstElement *audio = gst_element_factory_make("capsfilter", "audio");
  if (!source || !spu || !audio) {
    for (GstElement *e : {source, spu, audio})
      if (e) gst_object_unref(gst_object_ref_sink(e));
    return nullptr;
  }
  auto *self = static_cast<ZelvoDvdNavigator *>(g_object_new(zelvo_dvd_navigator_get_type(), nullptr));
  self->source = source;
  self->spu = spu;
  self->audio = audio;
  self->on_error = on_error;
  self->user = user;
  g_object_set(source, "device", location.c_str(), nullptr);
  GstCaps *raw_audio = gst_caps_new_empty_simple("audio/x-raw");
  g_object_set(audio, "caps", raw_audio, nullptr);
  gst_caps_unref(raw_audio);
  gst_bin_add_many(GST_BIN(self), source, spu, audio, nullptr);
  g_signal_connect(source, "pad-added", G_CALLBACK(OnSourcePad), self);

  GstPad *video_end = gst_element_get_static_pad(spu, "src");
  GstPad *audio_end = gst_element_get_static_pad(audio, "src");
  AddOutput(self, 0, video_end, &video_template);
  AddOutput(self, 1, audio_end, &audio_template);
  gst_object_unref(video_end);
  gst_object_unref(audio_end);
  return GST_ELEMENT(self);
}

GstElement *NavigatorSource(GstElement *navigator) {
  ZelvoDvdNavigator *self = Self(navigator);
  return self ? gst_bin_get_by_name(GST_BIN(self->source), "dvdsrc") : nullptr;
}

void ReleaseUnconnectedOutputs(GstElement *navigator) {
  ZelvoDvdNavigator *self = Self(navigator);
  if (!self) return;
  for (int i = 0; i < kOutputs; ++i) {
    if (gst_pad_is_linked(self->outputs[i])) continue;
    GstPad *inside = InsideEnd(self, i);
    gst_pad_add_probe(inside, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                      DropData, nullptr, nullptr);
    gst_object_unref(inside);
    ReleaseHold(self, i);
  }
}

}  // namespace zelvo
