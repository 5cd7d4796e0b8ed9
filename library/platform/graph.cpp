// Filters, states, seeking and the event queue of a graph. Rendering lives
// in graph_render.cpp, the filter enumeration in graph_enum.cpp.
#include "platform/graph.h"
#include "platform/stream_selection.h"

#include <algorithm>
#include <string>

#include "platform/graph_internal.h"
#include "platform/media_length.h"

GST_DEBUG_CATEGORY(zelvo_graph_debug);
#define GST_CAT_DEFAULT zelvo_graph_debug

namespace zelvo::platform {

namespace {

// A main-context source that dispatches once each time it is made ready.
gboolean DispatchNotify(GSource *source, GSourceFunc callback, gpointer data) {
  g_source_set_ready_time(source, -1);
  return callback ? callback(data) : G_SOURCE_CONTINUE;
}

GSourceFuncs kNotifyFuncs = {nullptr, nullptr, DispatchNotify, nullptr, nullptr, nullptr};

constexpr GstClockTime kSeekSettleTimeout = 3 * GST_SECOND;

// How long reading a file through for its length may take; a longer file
// keeps the length its container reports.
constexpr int kMeasureLengthCapMs = 3000;

// Marks a renderer whose sink flag is held back while it is unconnected.
GQuark UnconnectedSinkQuark() {
  static const GQuark quark = g_quark_from_static_string("zelvo-unconnected-sink");
  return quark;
}

}  // namespace

Graph::Graph() {
  static gsize debug_once = 0;
  if (g_once_init_enter(&debug_once)) {
    GST_DEBUG_CATEGORY_INIT(zelvo_graph_debug, "zelvograph", 0, "Zelvo filter graph");
    g_once_init_leave(&debug_once, 1);
  }
  pipeline_ = GstRef<GstPipeline>::Sink(GST_PIPELINE(gst_pipeline_new(nullptr)));
  // The graph runs on the system clock and the audio output follows it.
  // An audio device's own clock stalls after flushing seeks and delays the
  // end of stream on some outputs (the null sink of a headless server among
  // them); looping and segment changes must not wait for it.
  gst_pipeline_use_clock(pipeline(), GstRef<GstClock>::Adopt(gst_system_clock_obtain()).get());
  gst_bus_set_sync_handler(Bus().get(), &Graph::OnBusMessage, this, nullptr);
}

Graph::~Graph() {
  Shutdown();
  gst_bus_set_sync_handler(Bus().get(), nullptr, nullptr, nullptr);
  // Released first, while the members its elements' callbacks reach are
  // still there.
  pipeline_.reset();
}

GstRef<GstBus> Graph::Bus() const { return GstRef<GstBus>::Adopt(gst_pipeline_get_bus(pipeline())); }

// --- filters ----------------------------------------------------------------

ElementRef Graph::Make(const char *factory, const char *name) {
  return ElementRef::Sink(gst_element_factory_make(factory, name));
}

Status Graph::AddFilter(const ElementRef &filter, std::string_view name) {
  if (!filter) return E_POINTER;
  return AddFilter(GST_ELEMENT(gst_object_ref(filter.get())), name);
}

Status Graph::AddSource(const ElementRef &source, std::string_view name) {
  const Status status = AddFilter(source, name);
  if (Succeeded(status)) gst_element_set_locked_state(source.get(), FALSE);
  return status;
}

Status Graph::AddFilter(GstElement *filter, std::string_view name) {
  if (!filter) return E_POINTER;
  // From here on the graph holds the caller's reference (a floating one is
  // sunk first) until the pipeline has taken its own.
  const ElementRef owned = ElementRef::Sink(filter);
  std::string unique(name);
  Status result = S_OK;
  for (int n = 1; HasChild(GST_BIN(pipeline()), unique); ++n) {
    char suffix[16];
    g_snprintf(suffix, sizeof suffix, " %04d", n);
    unique = std::string(name) + suffix;
    result = VFW_S_DUPLICATE_NAME;
  }
  gst_object_set_name(GST_OBJECT(filter), unique.c_str());
  // An unconnected filter stays out of state changes so that it never holds
  // up prerolling; connecting it releases it. An unconnected renderer is no
  // sink of the graph either: the end of the stream would wait for it.
  gst_element_set_locked_state(filter, TRUE);
  if (GST_OBJECT_FLAG_IS_SET(filter, GST_ELEMENT_FLAG_SINK)) {
    GST_OBJECT_FLAG_UNSET(filter, GST_ELEMENT_FLAG_SINK);
    g_object_set_qdata(G_OBJECT(filter), UnconnectedSinkQuark(), GINT_TO_POINTER(1));
  }
  const bool added = gst_bin_add(GST_BIN(pipeline()), filter);
  if (added) {
    std::lock_guard lock(filters_lock_);
    filters_.push_back(filter);
  }
  return added ? result : E_FAIL;
}

bool SetSourceLocation(GstElement *filter, const std::string &location) {
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(filter), "location")) {
    g_object_set(filter, "location", location.c_str(), nullptr);
    return true;
  }
  if (!GST_IS_URI_HANDLER(filter) || gst_uri_handler_get_uri_type(GST_URI_HANDLER(filter)) != GST_URI_SRC) return false;
  const StringRef uri = StringRef::Adopt(
      gst_uri_is_valid(location.c_str()) ? g_strdup(location.c_str()) : gst_filename_to_uri(location.c_str(), nullptr));
  return uri && gst_uri_handler_set_uri(GST_URI_HANDLER(filter), uri.get(), nullptr);
}

Status Graph::RemoveFilter(GstElement *filter) {
  if (!filter) return E_POINTER;
  if (GST_OBJECT_PARENT(filter) != GST_OBJECT(pipeline())) return VFW_E_NOT_IN_GRAPH;
  const ElementRef keep = ElementRef::Share(filter);  // alive until it is out of the lists
  UnlinkAll(filter);
  gst_element_set_locked_state(filter, TRUE);
  gst_element_set_state(filter, GST_STATE_NULL);
  gst_bin_remove(GST_BIN(pipeline()), filter);
  {
    std::lock_guard lock(filters_lock_);
    std::erase(filters_, filter);
  }
  return S_OK;
}

ElementRef Graph::FindFilterByName(std::string_view name) const {
  std::lock_guard lock(filters_lock_);
  for (GstElement *filter : filters_)
    if (name == GST_OBJECT_NAME(filter)) return ElementRef::Share(filter);
  return {};
}

std::vector<ElementRef> Graph::Children() const {
  std::lock_guard lock(filters_lock_);
  std::vector<ElementRef> children;
  for (GstElement *filter : filters_) children.push_back(ElementRef::Share(filter));
  return children;
}

void Graph::Unlock(GstElement *filter) {
  if (!gst_element_is_locked_state(filter)) return;
  if (g_object_steal_qdata(G_OBJECT(filter), UnconnectedSinkQuark()))
    GST_OBJECT_FLAG_SET(filter, GST_ELEMENT_FLAG_SINK);
  gst_element_set_locked_state(filter, FALSE);
  gst_element_sync_state_with_parent(filter);
}

// --- state ------------------------------------------------------------------

Status Graph::ChangeState(GstState target, State next) {
  const GstStateChangeReturn ret = gst_element_set_state(GST_ELEMENT(pipeline()), target);
  if (ret == GST_STATE_CHANGE_FAILURE) {
    GST_WARNING("state change to %s failed", gst_element_state_get_name(target));
    return E_FAIL;
  }
  state_ = next;
  return ret == GST_STATE_CHANGE_ASYNC ? S_FALSE : S_OK;
}

Status Graph::Run() {
  // A play would only queue up behind a pause a sink holds for good.
  ReleaseHeldPause();
  return ChangeState(GST_STATE_PLAYING, State::Running);
}
Status Graph::Pause() { return ChangeState(GST_STATE_PAUSED, State::Paused); }
// A paused pipeline holds its position, which is what a stopped graph does:
// the next Run continues from there.
Status Graph::Stop() { return ChangeState(GST_STATE_PAUSED, State::Stopped); }

void Graph::Shutdown() {
  SetNotify({});
  gst_element_set_state(GST_ELEMENT(pipeline()), GST_STATE_NULL);
  state_ = State::Stopped;
}

GstState Graph::TargetState() const { return state_ == State::Running ? GST_STATE_PLAYING : GST_STATE_PAUSED; }

// --- seeking ----------------------------------------------------------------

Status Graph::GetDuration(int64_t *duration) const {
  gint64 ns = 0;
  if (!duration) return E_POINTER;
  const bool known = gst_element_query_duration(GST_ELEMENT(pipeline()), GST_FORMAT_TIME, &ns) && ns >= 0;
  if (const std::optional<int64_t> measured = MeasuredLength(known)) {
    *duration = *measured;
    return S_OK;
  }
  if (!known) return E_FAIL;
  *duration = ns / 100;
  return S_OK;
}

std::optional<int64_t> Graph::MeasuredLength(bool known) const {
  std::lock_guard lock(length_lock_);
  if (length_file_.empty()) return std::nullopt;
  if (!length_measured_) {
    // A fragmented MP4 file's header may time only its first fragment, so
    // its reported duration is not trusted; other files are read through
    // only when the pipeline knows no duration at all.
    if (!length_fragmented_) length_fragmented_ = HasMovieFragments(length_file_);
    if (known && !*length_fragmented_) return std::nullopt;
    length_measured_ = true;
    length_ = MeasureLength(length_file_, kMeasureLengthCapMs);
  }
  return length_;
}

Status Graph::GetCurrentPosition(int64_t *position) const {
  gint64 ns = 0;
  if (!position) return E_POINTER;
  if (!gst_element_query_position(GST_ELEMENT(pipeline()), GST_FORMAT_TIME, &ns) || ns < 0) return E_FAIL;
  *position = std::max<int64_t>(0, ns / 100 - start_offset_);
  return S_OK;
}

void Graph::TakeStartAsZero() {
  if (start_taken_) return;
  start_taken_ = true;
  gint64 ns = 0;
  // Prerolled at the start, the graph stands at the medium's first time
  // stamp. Containers that count from zero report 0 here; transport and
  // program streams report the clock value their recording began at.
  if (gst_element_query_position(GST_ELEMENT(pipeline()), GST_FORMAT_TIME, &ns) && ns > 0) start_offset_ = ns / 100;
}

std::optional<int64_t> Graph::ClockTimeOf(int64_t position) const {
  // A position whose nanoseconds do not fit the platform's clock time is
  // out of every medium's reach.
  int64_t ns;
  if (position < 0 || __builtin_add_overflow(position, start_offset_, &position) ||
      __builtin_mul_overflow(position, int64_t(100), &ns))
    return std::nullopt;
  return ns;
}

bool Graph::FlushingSeek(double rate, int64_t ns) {
  const GstSeekFlags flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  gboolean ok;
  if (rate >= 0)
    ok = gst_element_seek(GST_ELEMENT(pipeline()), rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, ns,
                          GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
  else
    ok = gst_element_seek(GST_ELEMENT(pipeline()), rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, 0,
                          GST_SEEK_TYPE_SET, ns);
  // A flushing seek re-prerolls; waiting for it makes the new position
  // readable as soon as the call returns.
  if (ok) gst_element_get_state(GST_ELEMENT(pipeline()), nullptr, nullptr, kSeekSettleTimeout);
  return ok;
}

Status Graph::Seek(double rate, int64_t position, const std::vector<ElementRef> &reopen) {
  const std::optional<int64_t> ns = ClockTimeOf(position);
  if (!ns) return E_INVALIDARG;
  // A flushing seek on a playing pipeline makes its sinks lose their state,
  // and the pipeline brings them back to playing from a thread of its own
  // once they prerolled again. A pause or play the caller makes meanwhile
  // races that thread, which can leave the sound server's stream corked for
  // good: the position then stands still. Seeking a paused pipeline and
  // setting it playing again here leaves nothing running behind the caller.
  const bool running = state_ == State::Running;
  if (running) {
    gst_element_set_state(GST_ELEMENT(pipeline()), GST_STATE_PAUSED);
    gst_element_get_state(GST_ELEMENT(pipeline()), nullptr, nullptr, kSeekSettleTimeout);
  }
  // A sink back from READY opens a new device stream; it prerolls again
  // with the data the flushing seek sends.
  for (const ElementRef &sink : reopen) {
    gst_element_set_state(sink.get(), GST_STATE_READY);
    gst_element_sync_state_with_parent(sink.get());
  }
  const bool ok = FlushingSeek(rate, *ns);
  if (running) gst_element_set_state(GST_ELEMENT(pipeline()), GST_STATE_PLAYING);
  return ok ? S_OK : E_FAIL;
}

Status Graph::SetCurrentPosition(int64_t position) {
  if (position < 0) position = 0;
  return Seek(rate_, position);
}

Status Graph::SetRate(double rate) {
  if (rate == 0.0) return E_INVALIDARG;
  int64_t position = 0;
  GetCurrentPosition(&position);
  const Status status = Seek(rate, position);
  if (Succeeded(status)) rate_ = rate;
  return status;
}

// --- events -----------------------------------------------------------------

void Graph::SetNotify(std::function<void()> notify) {
  GSource *old = nullptr;
  GSource *old_check = nullptr;
  {
    std::lock_guard lock(events_lock_);
    old = std::exchange(notify_source_, nullptr);
    old_check = std::exchange(check_source_, nullptr);
    {
      std::lock_guard notify_lock(notifier_->lock);
      notifier_->notify = std::move(notify);
    }
    if (notifier_->notify) {
      GMainContext *context = g_main_context_ref_thread_default();
      // A source keeps the notifier, not the graph: it may be dispatching on
      // the creating thread while another thread destroys the graph.
      const auto attach = [&](GSource *source) {
        g_source_set_callback(source, &Graph::OnNotifySource, new std::shared_ptr<Notifier>(notifier_),
                              [](gpointer data) { delete static_cast<std::shared_ptr<Notifier> *>(data); });
        g_source_attach(source, context);
        return source;
      };
      notify_source_ = attach(g_source_new(&kNotifyFuncs, sizeof(GSource)));
      check_source_ = attach(g_timeout_source_new(kSoundCheckIntervalMs));
      g_main_context_unref(context);
      if (!events_.empty()) g_source_set_ready_time(notify_source_, 0);
    }
  }
  for (GSource *source : {old, old_check}) {
    if (!source) continue;
    g_source_destroy(source);
    g_source_unref(source);
  }
}

gboolean Graph::OnNotifySource(gpointer data) {
  Notifier &notifier = **static_cast<std::shared_ptr<Notifier> *>(data);
  std::function<void()> notify;
  {
    std::lock_guard lock(notifier.lock);
    notify = notifier.notify;
  }
  if (notify) notify();
  return G_SOURCE_CONTINUE;
}

void Graph::PostEvent(int32_t code, intptr_t param1, intptr_t param2) {
  std::lock_guard lock(events_lock_);
  events_.push_back({code, param1, param2});
  if (notify_source_) g_source_set_ready_time(notify_source_, 0);
}

bool Graph::GetEvent(GraphEvent *event) {
  std::lock_guard lock(events_lock_);
  if (events_.empty()) return false;
  *event = events_.front();
  events_.pop_front();
  return true;
}

GstBusSyncReply Graph::OnBusMessage(GstBus *, GstMessage *message, gpointer self) {
  auto *graph = static_cast<Graph *>(self);
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
      graph->PostEvent(EC_COMPLETE, 0, 0);
      break;
    case GST_MESSAGE_ERROR: {
      GError *error = nullptr;
      gchar *debug_text = nullptr;
      gst_message_parse_error(message, &error, &debug_text);
      const StringRef debug = StringRef::Adopt(debug_text);
      GST_WARNING("error from %s: %s (%s)", GST_OBJECT_NAME(GST_MESSAGE_SRC(message)), error->message,
                  debug ? debug.get() : "");
      if (!graph->RecordRenderError(error->message)) graph->PostEvent(EC_ERRORABORT, E_FAIL, 0);
      g_error_free(error);
      break;
    }
    case GST_MESSAGE_STREAMS_SELECTED: {
      // A stream-selecting decoder has made the outputs of its first
      // selection: it has announced all its pads.
      auto *decoder = GST_ELEMENT(GST_MESSAGE_SRC(message));
      if (MarkStreamsAnnounced(decoder)) OnNoMorePads(decoder, graph);
      break;
    }
    default:
      break;
  }
  // A handler that drops a message owns it and must unref it itself.
  gst_message_unref(message);
  return GST_BUS_DROP;
}

}  // namespace zelvo::platform
