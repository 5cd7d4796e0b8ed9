/*
 * Manages a renderer's filter: Create makes it through MakeFilter, adds it to the graph, connects
 * the upstream pad, and sets a probe on PictureFormatPad. The probe watches caps events on the
 * streaming thread and posts EC_VIDEO_SIZE_CHANGED whenever the packed size changes. CompleteGraph
 * removes the filter if nothing feeds it, zeroes the format fields, then refills them from the
 * pad's current caps. Drop removes the probe before releasing the pad and the filter.
 */
#include "video/renderer_base.h"

#include <gst/video/video.h>

#include <atomic>

namespace zelvo {
namespace {

// Shared with the streaming thread through the pad probe, which owns it.
struct SizeWatch {
  platform::Graph *graph;
  std::atomic<uint32_t> last_size{0};  // width | height << 16 of the last caps
};

GstPadProbeReturn OnInputEvent(GstPad *pad, GstPadProbeInfo *info, gpointer data) {
  GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
  // Every path returns OK, so the probe only observes events and never blocks or drops them.
  if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
  GstCaps *caps = nullptr;
  gst_event_parse_caps(event, &caps);
  const GstStructure *structure = gst_caps_get_structure(caps, 0);
  int width = 0, height = 0;
  if (!gst_structure_get_int(structure, "width", &width) || !gst_structure_get_int(structure, "height", &height))
    return GST_PAD_PROBE_OK;
  auto *watch = static_cast<SizeWatch *>(data);
  // Example: 1920x1080 packs to 0x04380780; widths above 65535 lose their high bits.
  const uint32_t size = (uint32_t(width) & 0xFFFF) | (uint32_t(height) << 16);
  // The atomic exchange stores and compares in one step, so repeated caps of the same size post
  // nothing.
  if (watch->last_size.exchange(size) != size)
    watch->graph->PostEvent(platform::EC_VIDEO_SIZE_CHANGED, intptr_t(size), 0);
  return GST_PAD_PROBE_OK;
}

}  // namespace

// Qualified so the base cleanup runs; a derived override can no longer run during this destructor.
RendererBase::~RendererBase() { RendererBase::Drop(); }

Status RendererBase::Create(platform::Graph *graph, uintptr_t window, GstPad *upstream, const char *name) {
  if (!graph || !name) return E_POINTER;
  graph_ = graph;
  platform::ElementRef filter;
  if (Status status = MakeFilter(window, &filter); Failed(status)) return status;
  // The graph takes a reference of its own; ours stays with the renderer.
  if (Status status = graph->AddFilter(filter, name); Failed(status)) return status;
  filter_ = std::move(filter);
  name_ = GST_OBJECT_NAME(filter_.get());
  // Points into name_, so it stays valid only while name_ is not reassigned.
  filter_name = name_.c_str();
  WatchVideoSize(graph);
  if (upstream) graph->ConnectPinToFilter(upstream, filter_.get());
  return S_OK;
}

GstPad *RendererBase::PictureFormatPad() const { return gst_element_get_static_pad(filter_.get(), "sink"); }

void RendererBase::WatchVideoSize(platform::Graph *graph) {
  watched_pad_ = platform::PadRef::Adopt(PictureFormatPad());
  if (!watched_pad_) return;
  auto *watch = new SizeWatch{graph};
  // The probe owns watch: the destroy callback deletes it when the probe is removed.
  size_probe_ = gst_pad_add_probe(watched_pad_.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, OnInputEvent, watch,
                                  [](gpointer data) { delete static_cast<SizeWatch *>(data); });
}

Status RendererBase::CompleteGraph(platform::Graph *graph) {
  if (!filter_) return S_OK;
  const bool removed = graph->RemoveIfUnconnected(filter_.get());
  video_width = video_height = 0;
  frame_rate = 0.0;
  ReadNativeFormat(removed);
  // Dropped after ReadNativeFormat, so a kind's override still sees the filter.
  if (removed) Drop();
  return S_OK;
}

void RendererBase::ReadNativeFormat(bool removed) {
  if (!removed) ReadCapsFormat(&video_width, &video_height, &frame_rate);
}

Status RendererBase::MakeElement(const char *factory, platform::ElementRef *element) {
  *element = platform::Graph::Make(factory);
  return *element ? S_OK : REGDB_E_CLASSNOTREG;
}

void RendererBase::ReadCapsFormat(int32_t *width, int32_t *height, double *rate) const {
  *rate = kDefaultFrameRate;
  if (!watched_pad_) return;
  const auto caps = platform::CapsRef::Adopt(gst_pad_get_current_caps(watched_pad_.get()));
  if (!caps) return;
  const GstStructure *structure = gst_caps_get_structure(caps.get(), 0);
  gst_structure_get_int(structure, "width", width);
  gst_structure_get_int(structure, "height", height);
  int numerator = 0, denominator = 1;
  // Example: 30000/1001 gives 29.97; a 0/1 rate keeps 25.
  if (gst_structure_get_fraction(structure, "framerate", &numerator, &denominator) && numerator > 0 && denominator > 0)
    *rate = double(numerator) / denominator;
}

void RendererBase::Drop() {
  // The pad must still be held here; removing the probe also frees its SizeWatch.
  if (size_probe_) gst_pad_remove_probe(watched_pad_.get(), size_probe_);
  size_probe_ = 0;
  watched_pad_.reset();
  filter_.reset();
}

}  // namespace zelvo
