// Rendering: building playback branches for a file or an output pad.
//
// A compressed pad goes into a decodebin; each decoded stream is connected
// to the first filter already in the graph with a free input of its media
// type (the library's own filters and renderers were added before), through
// converters when the formats differ, and onward from that filter's outputs
// until a renderer ends the branch. A stream nothing takes goes to a default
// renderer. The caller waits until the new branches have prerolled.
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graph.h"
#include "platform/graph_internal.h"
#include "platform/stream_selection.h"
#include "platform/x11.h"

GST_DEBUG_CATEGORY_EXTERN(zelvo_graph_debug);
#define GST_CAT_DEFAULT zelvo_graph_debug

namespace zelvo::platform {

// What one Render or RenderFile call is waiting for, filled in from the
// streaming threads under the graph's render lock.
struct RenderJob {
  int open_decoders = 0;  // decodebins that have not announced all their pads
  int video_streams = 0, video_rendered = 0;
  int audio_streams = 0, audio_rendered = 0;
  int other_streams = 0;
  std::string error;
  std::vector<ElementRef> added;  // removed again when the job fails
};

namespace {

const char kStreamsTaken[] = "zelvo-streams-taken";

enum class Media { Video, Audio, Other };

Media MediaOf(GstCaps *caps) {
  if (!caps || gst_caps_is_empty(caps) || gst_caps_is_any(caps)) return Media::Other;
  const char *name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
  if (g_str_has_prefix(name, "video/")) return Media::Video;
  if (g_str_has_prefix(name, "audio/")) return Media::Audio;
  return Media::Other;
}

bool IsRaw(GstCaps *caps) {
  if (!caps || gst_caps_is_any(caps) || gst_caps_is_empty(caps)) return false;
  for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
    const char *name = gst_structure_get_name(gst_caps_get_structure(caps, i));
    if (std::strcmp(name, "video/x-raw") != 0 && std::strcmp(name, "audio/x-raw") != 0) return false;
  }
  return true;
}

CapsRef PadCaps(GstPad *pad) {
  GstCaps *caps = gst_pad_get_current_caps(pad);
  return CapsRef::Adopt(caps ? caps : gst_pad_query_caps(pad, nullptr));
}

// Whether an input pad takes raw streams of the media type at all.
bool TakesRaw(GstPad *input, bool video) {
  const CapsRef caps = CapsRef::Adopt(gst_pad_query_caps(input, nullptr));
  bool takes = gst_caps_is_any(caps.get());
  for (guint i = 0; !takes && i < gst_caps_get_size(caps.get()); ++i)
    takes = gst_structure_has_name(gst_caps_get_structure(caps.get(), i), video ? "video/x-raw" : "audio/x-raw");
  return takes;
}

bool IsSource(GstElement *element) { return element->numsinkpads == 0; }

// Links two pads whose templates fit. The formats they carry are agreed
// when data flows: a sink that already runs in one format (a renderer whose
// branch is being rebuilt) must not refuse a link it can renegotiate.
bool LinkPads(GstPad *output, GstPad *input) {
  const auto checks = GstPadLinkCheck(GST_PAD_LINK_CHECK_HIERARCHY | GST_PAD_LINK_CHECK_TEMPLATE_CAPS);
  return gst_pad_link_full(output, input, checks) == GST_PAD_LINK_OK;
}

// Whether a compressed stream is one elementary stream (audio or video
// that no demuxer takes), not a container still to be split. Only such a
// stream may go to a filter of the graph as it is.
// The demuxers autoplugging may use, without those whose input takes
// anything (they split streams of their own kind, not files).
GList *ContainerDemuxers() {
  GList *demuxers = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DEMUXER, GST_RANK_MARGINAL);
  GList *named = nullptr;
  for (GList *l = demuxers; l; l = l->next) {
    auto *factory = GST_ELEMENT_FACTORY(l->data);
    bool takes_any = false;
    for (const GList *t = gst_element_factory_get_static_pad_templates(factory); t; t = t->next) {
      auto *templ = static_cast<GstStaticPadTemplate *>(t->data);
      if (templ->direction != GST_PAD_SINK) continue;
      const CapsRef caps = CapsRef::Adopt(gst_static_caps_get(&templ->static_caps));
      takes_any = takes_any || gst_caps_is_any(caps.get());
    }
    if (!takes_any) named = g_list_prepend(named, gst_object_ref(factory));
  }
  gst_plugin_feature_list_free(demuxers);
  return named;
}

bool IsElementary(GstCaps *caps) {
  if (MediaOf(caps) == Media::Other) return false;
  static GList *const demuxers = ContainerDemuxers();
  GList *takers = gst_element_factory_list_filter(demuxers, caps, GST_PAD_SINK, FALSE);
  const bool container = takers != nullptr;
  gst_plugin_feature_list_free(takers);
  return !container;
}

// Whether an input names the formats it takes: one that takes anything (a
// discarding sink, a tee) is no decoder and never captures a compressed
// stream.
bool TakesNamedFormats(GstPad *input) {
  const CapsRef caps = CapsRef::Adopt(gst_pad_query_caps(input, nullptr));
  return caps && !gst_caps_is_any(caps.get());
}

// Whether any streaming thread of the bin (its elements' and their
// children's pad tasks) is still running. A demuxer that failed while a
// decoder was still plugging it in may have its error swallowed: its task
// just stops, and with no task left nothing will ever preroll.
bool AnyStreamingTask(GstBin *bin) {
  for (const ElementRef &element : AllElements(bin)) {
    bool running = false;
    GST_OBJECT_LOCK(element.get());
    for (GList *l = GST_ELEMENT(element.get())->pads; l && !running; l = l->next) {
      GstTask *task = GST_PAD_TASK(GST_PAD(l->data));
      running = task && gst_task_get_state(task) == GST_TASK_STARTED;
    }
    GST_OBJECT_UNLOCK(element.get());
    if (running) return true;
  }
  return false;
}

// The stream-selecting decoder sizes its queues from how the demuxer
// interleaves the streams; a sparse subtitle stream makes that look tight,
// and the audio output then waits on a full queue at each gap between
// cues. A second of slack keeps every stream flowing.
void WidenInterleave(GstElement *decoder) {
  constexpr guint64 kMinInterleave = GST_SECOND;
  GstIterator *children = gst_bin_iterate_elements(GST_BIN(decoder));
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(children, &item) == GST_ITERATOR_OK) {
    auto *child = GST_ELEMENT(g_value_get_object(&item));
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(child), "min-interleave-time"))
      g_object_set(child, "min-interleave-time", kMinInterleave, nullptr);
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(children);
}

std::string FileUri(std::string_view path) {
  if (path.starts_with("file://")) return std::string(path);
  const StringRef uri = StringRef::Adopt(gst_filename_to_uri(std::string(path).c_str(), nullptr));
  return uri ? uri.get() : "";
}

}  // namespace

Status Graph::RenderFile(std::string_view path) {
  if (path.empty()) return E_INVALIDARG;
  const std::string uri = FileUri(path);
  const StringRef local = StringRef::Adopt(uri.empty() ? nullptr : g_filename_from_uri(uri.c_str(), nullptr, nullptr));
  if (!local) return VFW_E_NOT_FOUND;
  if (!g_file_test(local.get(), G_FILE_TEST_IS_REGULAR))
    return g_file_test(local.get(), G_FILE_TEST_EXISTS) ? VFW_E_UNSUPPORTED_STREAM : VFW_E_FILE_NOT_FOUND;
  GstElement *source = gst_element_factory_make("filesrc", nullptr);
  if (!source) return E_FAIL;
  g_object_set(source, "location", local.get(), nullptr);
  const std::string file(local.get());

  // The source filter is known by the name of the file it reads.
  if (Failed(AddFilter(source, path))) return E_FAIL;
  RenderJob job;
  job.added.push_back(ElementRef::Share(source));
  const PadRef output = PadRef::Adopt(gst_element_get_static_pad(source, "src"));
  // A file with alternatives to choose from goes through the stream-selecting
  // decoder; any other is decoded whole.
  const bool select_streams = !AnyInputTakesCompressed() && HasAlternativeStreams(file);
  const Status status = RunRenderJob(&job, output.get(), select_streams);
  if (Succeeded(status)) {
    std::lock_guard lock(length_lock_);
    if (length_file_.empty()) length_file_ = file;
  }
  return status;
}

// A stream-selecting decoder decodes what it selects itself; it cannot
// hand a compressed stream to a filter of the graph (a plug-in's decoder)
// as the other decoder does.
bool Graph::AnyInputTakesCompressed() const {
  for (const ElementRef &child : Children()) {
    GstElement *filter = child.get();
    std::vector<PadRef> inputs;
    GST_OBJECT_LOCK(filter);
    for (GList *l = filter->sinkpads; l; l = l->next)
      if (!gst_pad_is_linked(GST_PAD(l->data))) inputs.push_back(PadRef::Share(GST_PAD(l->data)));
    GST_OBJECT_UNLOCK(filter);
    for (PadRef &input : inputs) {
      const CapsRef caps = CapsRef::Adopt(gst_pad_query_caps(input.get(), nullptr));
      for (guint i = 0; caps && !gst_caps_is_any(caps.get()) && i < gst_caps_get_size(caps.get()); ++i) {
        const char *name = gst_structure_get_name(gst_caps_get_structure(caps.get(), i));
        if ((g_str_has_prefix(name, "audio/") || g_str_has_prefix(name, "video/")) && !g_str_has_suffix(name, "/x-raw"))
          return true;
      }
    }
  }
  return false;
}

Status Graph::Render(GstPad *output) {
  if (!output || GST_PAD_DIRECTION(output) != GST_PAD_SRC) return E_INVALIDARG;
  if (gst_pad_is_linked(output)) return VFW_E_ALREADY_CONNECTED;
  RenderJob job;
  return RunRenderJob(&job, output);
}

Status Graph::RunRenderJob(RenderJob *job, GstPad *output, bool select_streams) {
  {
    std::lock_guard lock(render_lock_);
    render_job_ = job;
  }
  RenderPad(output, select_streams);
  Status status = WaitForJob(job);
  {
    std::lock_guard lock(render_lock_);
    render_job_ = nullptr;
  }
  if (Failed(status))
    DiscardJob(job, output);
  else
    TakeStartAsZero();
  return status;
}

// Streaming threads may wait in renderers that prerolled (the job's own or
// filters that were in the graph before) while they hold the stream locks
// of every pad upstream: stopping an upstream filter first would wait for
// them for ever. So the job's branch is flushed from its first input
// downwards (reaching every renderer it feeds, whichever it is, so no
// streaming thread stays waiting in one), the job's filters are stopped
// from the renderers up, and only then are they taken out. Streams a
// decoder announces meanwhile stay unconnected: they would lead a
// streaming thread past the flush into a prerolled renderer again.
void Graph::DiscardJob(RenderJob *job, GstPad *branch_output) {
  discarding_ = true;

  std::vector<GstElement *> mine;
  for (ElementRef &element : job->added)
    if (GST_OBJECT_PARENT(element.get()) == GST_OBJECT(pipeline())) mine.push_back(element.get());
  auto is_mine = [&](GstElement *e) { return std::find(mine.begin(), mine.end(), e) != mine.end(); };
  PadRef first = ConnectedPin(branch_output);
  if (first && is_mine(PadOwner(first.get()))) gst_pad_send_event(first.get(), gst_event_new_flush_start());

  std::vector<GstElement *> downstream_first;
  std::vector<PadRef> fed_inputs;  // inputs of other filters the job feeds
  std::function<void(GstElement *)> visit = [&](GstElement *element) {
    if (std::find(downstream_first.begin(), downstream_first.end(), element) != downstream_first.end()) return;
    std::vector<PadRef> outputs;
    GST_OBJECT_LOCK(element);
    for (GList *l = element->srcpads; l; l = l->next) outputs.push_back(PadRef::Share(GST_PAD(l->data)));
    GST_OBJECT_UNLOCK(element);
    for (PadRef &output : outputs) {
      PadRef peer = ConnectedPin(output.get());
      GstElement *next = peer ? PadOwner(peer.get()) : nullptr;
      if (next && is_mine(next))
        visit(next);
      else if (peer)
        fed_inputs.push_back(std::move(peer));
    }
    downstream_first.push_back(element);
  };
  for (GstElement *element : mine) visit(element);

  for (PadRef &input : fed_inputs) gst_pad_send_event(input.get(), gst_event_new_flush_start());
  for (GstElement *element : downstream_first) {
    gst_element_set_locked_state(element, TRUE);
    gst_element_set_state(element, GST_STATE_NULL);
  }
  for (GstElement *element : downstream_first) RemoveFilter(element);
  for (PadRef &input : fed_inputs) gst_pad_send_event(input.get(), gst_event_new_flush_stop(TRUE));
  discarding_ = false;
}

void Graph::TrackAdded(GstElement *element) {
  std::lock_guard lock(render_lock_);
  if (render_job_) render_job_->added.push_back(ElementRef::Share(element));
}

void Graph::RenderPad(GstPad *output, bool select_streams) {
  const CapsRef caps = PadCaps(output);
  const bool raw = IsRaw(caps.get());
  const Media media = MediaOf(caps.get());
  if (raw) {
    RenderRaw(output, media == Media::Video);
    return;
  }

  // A filter of the graph that takes this compressed stream as it is (a
  // decoder of the library's) gets it before any decoder of the platform.
  if (const CapsRef current = CapsRef::Adopt(gst_pad_get_current_caps(output))) {
    if (const PadRef input = FindInputAccepting(output, current.get());
        input && gst_pad_link(output, input.get()) == GST_PAD_LINK_OK) {
      RenderOnward(PadOwner(input.get()));
      return;
    }
  }

  // What a decoder hands out is as decoded as the platform can make it:
  // another decoder would hand it straight back. A stream nothing here
  // plays (subtitles, subpictures) flows into a sink that discards it, so
  // it never holds up the others.
  // A decoded stream of another kind (subtitle text) goes to a filter of
  // the graph that takes it (the subtitle overlay), if there is one.
  GstElement *owner = PadOwner(output);
  if (owner && IsAutoplugBin(owner)) {
    if (media == Media::Other && LinkToTaker(output)) return;
    Discard(output);
    return;
  }

  // A file's own decoder selects among the file's alternative streams
  // (languages, subtitle tracks) and decodes only the selected ones.
  const char *factory = select_streams ? "decodebin3" : "decodebin";
  GstElement *decoder = gst_element_factory_make(factory, nullptr);
  if (!decoder || Failed(AddFilter(decoder, factory))) {
    RecordRenderError("no decoder available");
    return;
  }
  TrackAdded(decoder);
  g_signal_connect(decoder, "pad-added", G_CALLBACK(&Graph::OnPadAdded), this);
  g_signal_connect(decoder, "no-more-pads", G_CALLBACK(&Graph::OnNoMorePads), this);
  if (select_streams) {
    AttachStreamSelection(decoder, [this](bool shown) { AddSubtitleOverlay(shown); });
    WidenInterleave(decoder);
    std::lock_guard lock(filters_lock_);
    selectors_.push_back(ElementRef::Share(decoder));
  } else {
    g_signal_connect(decoder, "unknown-type", G_CALLBACK(&Graph::OnUnknownType), this);
    g_signal_connect(decoder, "autoplug-continue", G_CALLBACK(&Graph::OnAutoplugContinue), this);
  }
  {
    std::lock_guard lock(render_lock_);
    if (render_job_) ++render_job_->open_decoders;
  }
  const PadRef input = PadRef::Adopt(gst_element_get_static_pad(decoder, "sink"));
  if (gst_pad_link(output, input.get()) != GST_PAD_LINK_OK) {
    RecordRenderError("cannot link to the decoder");
    return;
  }
  Unlock(decoder);
  Unlock(PadOwner(output));
}

void Graph::OnPadAdded(GstElement *, GstPad *pad, gpointer self) {
  auto *graph = static_cast<Graph *>(self);
  if (GST_PAD_DIRECTION(pad) == GST_PAD_SRC && !graph->discarding_) graph->RenderPad(pad);
}

// Decoding stops at a stream a filter of the graph takes as it is; the
// stream then leaves the decoder still compressed and goes to that filter.
gboolean Graph::OnAutoplugContinue(GstElement *, GstPad *pad, GstCaps *caps, gpointer self) {
  if (!caps || !gst_caps_is_fixed(caps) || IsRaw(caps) || !IsElementary(caps)) return TRUE;
  return !static_cast<Graph *>(self)->FindInputAccepting(pad, caps);
}

void Graph::OnNoMorePads(GstElement *, gpointer self) {
  auto *graph = static_cast<Graph *>(self);
  std::lock_guard lock(graph->render_lock_);
  if (!graph->render_job_) return;
  --graph->render_job_->open_decoders;
}

void Graph::OnUnknownType(GstElement *, GstPad *, GstCaps *caps, gpointer self) {
  auto *graph = static_cast<Graph *>(self);
  std::lock_guard lock(graph->render_lock_);
  if (RenderJob *job = graph->render_job_) {
    switch (MediaOf(caps)) {
      case Media::Video:
        ++job->video_streams;
        break;
      case Media::Audio:
        ++job->audio_streams;
        break;
      case Media::Other:
        ++job->other_streams;
        break;
    }
  }
}

void Graph::RenderRaw(GstPad *output, bool video) {
  {
    std::lock_guard lock(render_lock_);
    if (render_job_) ++(video ? render_job_->video_streams : render_job_->audio_streams);
  }
  // One stream of each media type per decoder is played; the other streams
  // of a medium (further audio languages, angles) are alternatives, kept
  // flowing into a sink that discards them.
  GstElement *owner = PadOwner(output);
  GstElement *decoder = owner && IsAutoplugBin(owner) ? owner : nullptr;
  guint taken = decoder ? GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(decoder), kStreamsTaken)) : 0;
  const guint bit = video ? 1u : 2u;

  PadRef input;
  if (!(taken & bit)) input = FindAcceptingInput(output, video);
  if (!input) {
    ElementRef renderer = (taken & bit) ? Make("fakesink") : MakeDefaultRenderer(video);
    if (renderer) {
      if ((taken & bit)) g_object_set(renderer.get(), "sync", TRUE, "async", FALSE, nullptr);
      const std::string graph_name = (taken & bit) ? "Null Renderer" : GST_OBJECT_NAME(renderer.get());
      if (Succeeded(AddFilter(renderer, graph_name))) {
        TrackAdded(renderer.get());
        input = PadRef::Adopt(gst_element_get_static_pad(renderer.get(), "sink"));
      }
    }
  }
  if (!input || Failed(LinkWithConverters(output, input.get(), video))) {
    GST_WARNING_OBJECT(output, "a %s stream stays unrendered", video ? "video" : "audio");
    return;
  }
  if (decoder) g_object_set_data(G_OBJECT(decoder), kStreamsTaken, GUINT_TO_POINTER(taken | bit));
  GstElement *target = PadOwner(input.get());
  {
    std::lock_guard lock(render_lock_);
    if (render_job_) ++(video ? render_job_->video_rendered : render_job_->audio_rendered);
  }
  RenderOnward(target);
}

namespace {

// Whether subtitles reach the overlay; text arriving while they are hidden
// is dropped before it (the overlay's own "silent" switch holds the end of
// the stream up).
struct SubtitleGate {
  std::atomic<bool> shown{false};
};
const char kSubtitleGateKey[] = "zelvo-subtitle-gate";

GstPadProbeReturn DropHiddenText(GstPad *, GstPadProbeInfo *, gpointer data) {
  return static_cast<SubtitleGate *>(data)->shown ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
}

}  // namespace

// Subtitles are drawn on the picture by an overlay in the video branch,
// in front of whichever renderer the branch ends at. It is added before
// the decoder exposes its video, so that the video goes through it; while
// no subtitle stream is shown no text reaches it and the picture passes
// unchanged.
void Graph::AddSubtitleOverlay(bool shown) {
  if (ElementRef overlay = FindFilterByName(kSubtitleOverlayName)) {
    if (auto *gate = static_cast<SubtitleGate *>(g_object_get_data(G_OBJECT(overlay.get()), kSubtitleGateKey)))
      gate->shown = shown;
    return;
  }
  const ElementRef overlay = Make("textoverlay");
  const PadRef text = overlay ? PadRef::Adopt(gst_element_get_static_pad(overlay.get(), "text_sink")) : PadRef();
  if (!text) {
    GST_WARNING("no text overlay: subtitles will not be drawn");
    return;
  }
  auto *gate = new SubtitleGate;
  gate->shown = shown;
  g_object_set_data_full(G_OBJECT(overlay.get()), kSubtitleGateKey, gate,
                         [](gpointer data) { delete static_cast<SubtitleGate *>(data); });
  gst_pad_add_probe(text.get(), GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                    DropHiddenText, gate, nullptr);
  // Frames do not wait for the sparse subtitle stream.
  g_object_set(overlay.get(), "wait-text", FALSE, nullptr);
  if (Succeeded(AddFilter(overlay, kSubtitleOverlayName))) TrackAdded(overlay.get());
}

bool Graph::LinkToTaker(GstPad *output) {
  // The stream's format may not be settled yet when it is announced: an
  // input qualifies when it takes any of the formats the stream may carry.
  const CapsRef offered = CapsRef::Adopt(gst_pad_query_caps(output, nullptr));
  const PadRef input = FindFreeInput(output, [&offered](GstPad *in) {
    if (!TakesNamedFormats(in)) return false;
    const CapsRef taken = CapsRef::Adopt(gst_pad_query_caps(in, nullptr));
    return gst_caps_can_intersect(offered.get(), taken.get()) != FALSE;
  });
  if (!input) return false;
  const bool linked = gst_pad_link(output, input.get()) == GST_PAD_LINK_OK;
  if (linked) Unlock(PadOwner(input.get()));
  return linked;
}

std::vector<ElementRef> Graph::StreamSelectors() const {
  std::lock_guard lock(filters_lock_);
  std::vector<ElementRef> found;
  for (const ElementRef &selector : selectors_)
    if (GST_OBJECT_PARENT(selector.get()) == GST_OBJECT(pipeline_.get())) found.push_back(selector);
  return found;
}

void Graph::Discard(GstPad *output) {
  GstElement *sink = gst_element_factory_make("fakesink", nullptr);
  if (!sink) return;
  // Sparse streams may bring their first data late: the sink does not
  // preroll. It keeps to the clock, so that its position (the graph reports
  // the furthest of its renderers) never runs ahead of the picture.
  g_object_set(sink, "sync", TRUE, "async", FALSE, nullptr);
  if (Failed(AddFilter(sink, "Null Renderer"))) return;
  TrackAdded(sink);
  const PadRef input = PadRef::Adopt(gst_element_get_static_pad(sink, "sink"));
  if (gst_pad_link(output, input.get()) == GST_PAD_LINK_OK)
    Unlock(sink);
  else
    GST_WARNING_OBJECT(output, "a stream could not even be discarded");
}

// Carries a filter's free outputs on to the next filters, so that a stream
// passing through the effects filter or the video processor reaches a
// renderer.
void Graph::RenderOnward(GstElement *filter) {
  std::vector<PadRef> outputs;
  GST_OBJECT_LOCK(filter);
  for (GList *l = filter->srcpads; l; l = l->next)
    if (!gst_pad_is_linked(GST_PAD(l->data))) outputs.push_back(PadRef::Share(GST_PAD(l->data)));
  GST_OBJECT_UNLOCK(filter);
  for (PadRef &pad : outputs) {
    const Media media = MediaOf(PadCaps(pad.get()).get());
    if (media != Media::Other) RenderRaw(pad.get(), media == Media::Video);
  }
  Unlock(filter);
}

// Filters that pass the stream on (the video processor, the effects
// filter) are offered it before the renderers, so they land in between.
PadRef Graph::FindFreeInput(GstPad *output, const std::function<bool(GstPad *)> &takes) {
  GstElement *owner = PadOwner(output);
  std::vector<ElementRef> candidates = Children();
  std::stable_partition(candidates.begin(), candidates.end(),
                        [](const ElementRef &f) { return f.get()->numsrcpads > 0; });
  for (ElementRef &child : candidates) {
    GstElement *filter = child.get();
    if (filter == owner || IsAutoplugBin(filter) || IsSource(filter)) continue;
    // Every free input counts: a filter with inputs of several kinds (the
    // subtitle overlay's picture and text) may get its streams in any order.
    std::vector<PadRef> free_inputs;
    GST_OBJECT_LOCK(filter);
    for (GList *l = filter->sinkpads; l; l = l->next)
      if (!gst_pad_is_linked(GST_PAD(l->data))) free_inputs.push_back(PadRef::Share(GST_PAD(l->data)));
    GST_OBJECT_UNLOCK(filter);
    for (PadRef &input : free_inputs)
      if (takes(input.get())) return std::move(input);
  }
  return {};
}

PadRef Graph::FindAcceptingInput(GstPad *output, bool video) {
  return FindFreeInput(output, [video](GstPad *input) { return TakesRaw(input, video); });
}

PadRef Graph::FindInputAccepting(GstPad *output, GstCaps *caps) {
  if (!IsElementary(caps)) return {};
  return FindFreeInput(
      output, [caps](GstPad *input) { return TakesNamedFormats(input) && gst_pad_query_accept_caps(input, caps); });
}

Status Graph::Connect(GstPad *output, GstPad *input) {
  if (!output || !input) return E_POINTER;
  if (GST_PAD_DIRECTION(output) != GST_PAD_SRC || GST_PAD_DIRECTION(input) != GST_PAD_SINK) return E_INVALIDARG;
  if (gst_pad_is_linked(output) || gst_pad_is_linked(input)) return VFW_E_ALREADY_CONNECTED;
  const CapsRef caps = PadCaps(output);
  const Media media = MediaOf(caps.get());
  const bool raw = IsRaw(caps.get());
  if (!raw || media == Media::Other) {
    if (gst_pad_link(output, input) != GST_PAD_LINK_OK) return VFW_E_CANNOT_CONNECT;
  } else if (Status status = LinkWithConverters(output, input, media == Media::Video); Failed(status)) {
    return status;
  }
  Unlock(PadOwner(input));
  Unlock(PadOwner(output));
  return S_OK;
}

Status Graph::LinkWithConverters(GstPad *output, GstPad *input, bool video) {
  // A stream whose format is known goes straight in when the input takes
  // it. An output with no format yet (a tee's new branch) goes straight in
  // when the input takes everything the output may carry; otherwise
  // converters go in between.
  const CapsRef caps = CapsRef::Adopt(gst_pad_get_current_caps(output));
  bool direct;
  if (caps) {
    direct = gst_pad_query_accept_caps(input, caps.get());
  } else {
    const CapsRef offered = CapsRef::Adopt(gst_pad_query_caps(output, nullptr));
    const CapsRef taken = CapsRef::Adopt(gst_pad_query_caps(input, nullptr));
    direct = !gst_caps_is_any(offered.get()) && gst_caps_is_subset(offered.get(), taken.get());
  }
  if (direct && LinkPads(output, input)) {
    Unlock(PadOwner(input));
    return S_OK;
  }

  // The formats differ: a converter (and for audio a resampler) goes in
  // between, as a filter of the graph like any other.
  using Step = std::pair<const char *, const char *>;  // factory, graph name
  const std::vector<Step> steps =
      video ? std::vector<Step>{{"videoconvert", kVideoConverterName}}
            : std::vector<Step>{{"audioconvert", kAudioConverterName}, {"audioresample", kAudioResamplerName}};
  std::vector<ElementRef> chain;
  for (const auto &[factory, name] : steps) {
    chain.push_back(Make(factory));
    if (!chain.back()) return VFW_E_CANNOT_CONNECT;
  }
  for (size_t i = 0; i < chain.size(); ++i) {
    AddFilter(chain[i], steps[i].second);
    TrackAdded(chain[i].get());
  }
  PadRef upstream = PadRef::Share(output);
  bool ok = true;
  for (const ElementRef &element : chain) {
    ok = ok && LinkPads(upstream.get(), PadRef::Adopt(gst_element_get_static_pad(element.get(), "sink")).get());
    upstream = PadRef::Adopt(gst_element_get_static_pad(element.get(), "src"));
  }
  ok = ok && LinkPads(upstream.get(), input);
  if (!ok) {
    for (const ElementRef &element : chain) RemoveFilter(element.get());
    return VFW_E_CANNOT_CONNECT;
  }
  Unlock(PadOwner(input));
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) Unlock(it->get());
  return S_OK;
}

namespace {
std::atomic<AudioOutputMaker> default_audio_output{nullptr};
}  // namespace

void SetDefaultAudioOutput(AudioOutputMaker make) { default_audio_output = make; }

ElementRef Graph::MakeDefaultRenderer(bool video) {
  // A window of its own on the X display (other video sinks the platform
  // may rank higher, framebuffer ones among them, are not safe to start
  // inside a desktop program); the installed audio output.
  if (video && X11Available()) return Make("ximagesink", kDefaultVideoRendererName);
  if (AudioOutputMaker make = default_audio_output; !video && make) return make(kDefaultAudioRendererName);
  // Without a display, or an audio output, the stream is consumed at its
  // pace and played nowhere.
  ElementRef sink = Make("fakesink", video ? kDefaultVideoRendererName : kDefaultAudioRendererName);
  if (sink) g_object_set(sink.get(), "sync", TRUE, nullptr);
  return sink;
}

bool Graph::RecordRenderError(const char *message) {
  std::lock_guard lock(render_lock_);
  if (!render_job_) return false;
  if (render_job_->error.empty()) render_job_->error = message ? message : "error";
  return true;
}

Status Graph::WaitForJob(RenderJob *job) {
  gst_element_set_state(GST_ELEMENT(pipeline()), TargetState());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRenderTimeoutSeconds);
  // How long every streaming thread may have stopped before the render is
  // given up as failed (a thread stops briefly while a decoder is replugged).
  constexpr auto kStalledLimit = std::chrono::milliseconds(500);
  std::chrono::steady_clock::time_point stalled_since{};
  // A stream-selecting decoder keeps its queues' threads waiting when a
  // damaged file ends its streams early, so no stall shows: it gets a
  // shorter wait (a healthy file prerolls within moments).
  constexpr auto kSelectingTimeout = std::chrono::seconds(8);
  const auto selecting_deadline = std::chrono::steady_clock::now() + kSelectingTimeout;
  for (;;) {
    {
      std::unique_lock lock(render_lock_);
      if (!job->error.empty()) {
        GST_WARNING("rendering failed: %s", job->error.c_str());
        return VFW_E_UNSUPPORTED_STREAM;
      }
    }
    const GstStateChangeReturn ret = gst_element_get_state(GST_ELEMENT(pipeline()), nullptr, nullptr, 20 * GST_MSECOND);
    std::unique_lock lock(render_lock_);
    if (!job->error.empty()) continue;
    if (ret == GST_STATE_CHANGE_FAILURE) return E_FAIL;
    if (ret != GST_STATE_CHANGE_ASYNC && job->open_decoders <= 0) break;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      GST_WARNING("rendering timed out");
      return VFW_E_TIMEOUT;
    }
    lock.unlock();
    if (now >= selecting_deadline && !StreamSelectors().empty()) {
      GST_WARNING("rendering failed: the stream-selecting decoder never got its streams ready");
      return VFW_E_UNSUPPORTED_STREAM;
    }
    if (AnyStreamingTask(GST_BIN(pipeline()))) {
      stalled_since = {};
    } else if (stalled_since == std::chrono::steady_clock::time_point{}) {
      stalled_since = now;
    } else if (now - stalled_since >= kStalledLimit) {
      GST_WARNING("rendering failed: every stream stopped before the graph was ready");
      return VFW_E_UNSUPPORTED_STREAM;
    }
  }

  std::lock_guard lock(render_lock_);
  const int streams = job->video_streams + job->audio_streams + job->other_streams;
  const int rendered = job->video_rendered + job->audio_rendered;
  if (rendered == 0) return VFW_E_CANNOT_RENDER;
  if (rendered == streams) return S_OK;
  const bool video_missing = job->video_rendered < job->video_streams;
  const bool audio_missing = job->audio_rendered < job->audio_streams;
  if (video_missing && !audio_missing && job->other_streams == 0) return VFW_S_VIDEO_NOT_RENDERED;
  if (audio_missing && !video_missing && job->other_streams == 0) return VFW_S_AUDIO_NOT_RENDERED;
  return VFW_S_PARTIAL_RENDER;
}

}  // namespace zelvo::platform
