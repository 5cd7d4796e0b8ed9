// ZelvoDvdNavigator: the bin behind the "DVD Navigator" filter.
#include "dvd/navigator_bin.h"

#include <cstring>

namespace zelvo {
namespace {

constexpr int kOutputs = 2;
constexpr const char *kOutputNames[kOutputs] = {"video", "audio"};

// How often a held output looks again whether what it is connected to
// takes data.
constexpr gulong kHoldPollMicroseconds = 5000;

struct ZelvoDvdNavigator;

// The hold on one output's data (see HoldData).
struct Hold {
  ZelvoDvdNavigator *self;
  int output;
};

struct ZelvoDvdNavigator {
  GstBin parent;
  GstElement *source;  // rsndvdbin
  GstElement *spu;     // dvdspu
  GstElement *audio;   // capsfilter, the inside end of the audio output
  GstPad *outputs[kOutputs];
  // Guarded by the object lock: the output's data no longer waits for its
  // connection (it was released as unconnected, or went through once).
  bool released[kOutputs];
  NavigatorErrorFn on_error;
  gpointer user;
};

struct ZelvoDvdNavigatorClass {
  GstBinClass parent_class;
};

G_DEFINE_TYPE(ZelvoDvdNavigator, zelvo_dvd_navigator, GST_TYPE_BIN)

GstStaticPadTemplate video_template =
    GST_STATIC_PAD_TEMPLATE("video", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("video/x-raw(ANY)"));
GstStaticPadTemplate audio_template =
    GST_STATIC_PAD_TEMPLATE("audio", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-raw"));

ZelvoDvdNavigator *Self(GstElement *element) {
  return G_TYPE_CHECK_INSTANCE_TYPE(element, zelvo_dvd_navigator_get_type())
             ? reinterpret_cast<ZelvoDvdNavigator *>(element)
             : nullptr;
}

GstPadProbeReturn DropData(GstPad *, GstPadProbeInfo *, gpointer) { return GST_PAD_PROBE_DROP; }

bool Released(ZelvoDvdNavigator *self, int output) {
  GST_OBJECT_LOCK(self);
  const bool released = self->released[output];
  GST_OBJECT_UNLOCK(self);
  return released;
}

void Release(ZelvoDvdNavigator *self, int output) {
  GST_OBJECT_LOCK(self);
  self->released[output] = true;
  GST_OBJECT_UNLOCK(self);
}

// Whether the pad `output` is connected to takes data: it is active, so the
// element behind it runs. Data pushed into a connection whose far end is
// still starting up (a renderer the graph has linked but not yet brought
// to its state) would come back as flushing and stop the DVD's stream.
bool ConnectionTakesData(GstPad *output) {
  const platform::PadRef peer = platform::ConnectedPin(output);
  if (!peer) return false;
  GST_OBJECT_LOCK(peer.get());
  const bool active = !GST_PAD_IS_FLUSHING(peer.get());
  GST_OBJECT_UNLOCK(peer.get());
  return active;
}

// Runs on the streaming thread for the output's data until the output is
// released, or its connection takes data, or the navigator stops (the
// inside end flushes); then it lets the data through and goes away.
GstPadProbeReturn HoldData(GstPad *inside, GstPadProbeInfo *, gpointer data) {
  const auto *hold = static_cast<const Hold *>(data);
  for (;;) {
    if (Released(hold->self, hold->output)) return GST_PAD_PROBE_REMOVE;
    if (ConnectionTakesData(hold->self->outputs[hold->output])) {
      Release(hold->self, hold->output);
      return GST_PAD_PROBE_REMOVE;
    }
    GST_OBJECT_LOCK(inside);
    const bool flushing = GST_PAD_IS_FLUSHING(inside);
    GST_OBJECT_UNLOCK(inside);
    if (flushing) return GST_PAD_PROBE_OK;
    g_usleep(kHoldPollMicroseconds);
  }
}

platform::PadRef InsideEnd(ZelvoDvdNavigator *self, int output) {
  return platform::PadRef::Adopt(gst_ghost_pad_get_target(GST_GHOST_PAD(self->outputs[output])));
}

// The DVD source's streams, as it adds them (streaming thread).
void OnSourcePad(GstElement *, GstPad *pad, gpointer data) {
  auto *self = static_cast<ZelvoDvdNavigator *>(data);
  const char *name = GST_PAD_NAME(pad);
  platform::PadRef input;
  if (std::strcmp(name, "video") == 0)
    input = platform::PadRef::Adopt(gst_element_get_static_pad(self->spu, "video"));
  else if (std::strcmp(name, "subpicture") == 0)
    input = platform::PadRef::Adopt(gst_element_get_static_pad(self->spu, "subpicture"));
  else if (std::strcmp(name, "audio") == 0)
    input = platform::PadRef::Adopt(gst_element_get_static_pad(self->audio, "sink"));
  if (!input) return;
  if (gst_pad_link(pad, input.get()) != GST_PAD_LINK_OK)
    GST_ELEMENT_WARNING(self, CORE, PAD, (nullptr), ("cannot connect the DVD's %s stream", name));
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
                                        "Plays DVD-Video discs and folders with their menus", "Zelvo");
  GST_BIN_CLASS(klass)->handle_message = zelvo_dvd_navigator_handle_message;
}

void zelvo_dvd_navigator_init(ZelvoDvdNavigator *self) {}

// Adds output `index` with `inside` as its inside end, holding its data.
void AddOutput(ZelvoDvdNavigator *self, int index, GstPad *inside, GstStaticPadTemplate *templ) {
  const auto pad_template = platform::GstRef<GstPadTemplate>::Sink(gst_static_pad_template_get(templ));
  GstPad *output = gst_ghost_pad_new_from_template(kOutputNames[index], inside, pad_template.get());
  self->outputs[index] = output;
  gst_pad_add_probe(inside, GST_PAD_PROBE_TYPE_DATA_DOWNSTREAM, HoldData, new Hold{self, index},
                    [](gpointer hold) { delete static_cast<Hold *>(hold); });
  gst_element_add_pad(GST_ELEMENT(self), output);
}

}  // namespace

platform::ElementRef MakeNavigatorBin(const std::string &location, NavigatorErrorFn on_error, gpointer user) {
  using platform::Graph;
  const platform::ElementRef source = Graph::Make("rsndvdbin", "dvd");
  const platform::ElementRef spu = Graph::Make("dvdspu", "subpictures");
  const platform::ElementRef audio = Graph::Make("capsfilter", "audio");
  if (!source || !spu || !audio) return {};
  auto *self = static_cast<ZelvoDvdNavigator *>(g_object_new(zelvo_dvd_navigator_get_type(), nullptr));
  platform::ElementRef navigator = platform::ElementRef::Sink(GST_ELEMENT(self));
  // The navigator bin holds its children; its fields borrow them.
  self->source = source.get();
  self->spu = spu.get();
  self->audio = audio.get();
  self->on_error = on_error;
  self->user = user;
  g_object_set(source.get(), "device", location.c_str(), nullptr);
  const platform::CapsRef raw_audio = platform::CapsRef::Adopt(gst_caps_new_empty_simple("audio/x-raw"));
  g_object_set(audio.get(), "caps", raw_audio.get(), nullptr);
  gst_bin_add_many(GST_BIN(self), source.get(), spu.get(), audio.get(), nullptr);
  g_signal_connect(source.get(), "pad-added", G_CALLBACK(OnSourcePad), self);

  AddOutput(self, 0, platform::PadRef::Adopt(gst_element_get_static_pad(spu.get(), "src")).get(), &video_template);
  AddOutput(self, 1, platform::PadRef::Adopt(gst_element_get_static_pad(audio.get(), "src")).get(), &audio_template);
  return navigator;
}

platform::ElementRef NavigatorSource(GstElement *navigator) {
  ZelvoDvdNavigator *self = Self(navigator);
  return platform::ElementRef::Adopt(self ? gst_bin_get_by_name(GST_BIN(self->source), "dvdsrc") : nullptr);
}

void ReleaseUnconnectedOutputs(GstElement *navigator) {
  ZelvoDvdNavigator *self = Self(navigator);
  if (!self) return;
  for (int i = 0; i < kOutputs; ++i) {
    if (gst_pad_is_linked(self->outputs[i])) continue;
    gst_pad_add_probe(InsideEnd(self, i).get(),
                      GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST), DropData, nullptr,
                      nullptr);
    Release(self, i);
  }
}

}  // namespace zelvo
