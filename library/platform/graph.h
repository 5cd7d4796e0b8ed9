// The filter graph: one GStreamer pipeline driven through the operations a
// channel needs (add, find and remove filters by name, connect pins by
// intelligent connect, render a file or a pin, run, pause, stop, seek, and a
// queue of graph events delivered on the creating thread's main context).
//
// Global design
// -------------
// Graph: a GstPipeline and the bookkeeping around it. It is built and
// driven by one caller at a time (a channel serialises the calls made on
// it); the graph adds no lock around building.
//
// Filter: a GstElement (often a bin of its own) that is a direct child of
// the pipeline; its graph name is its element name. A pin is one of its
// pads. A filter none of whose inputs is linked is kept in the pipeline with
// its state locked, so an unconnected renderer never holds up prerolling;
// connecting it unlocks it. Sources (AddSource) run with the graph from the
// start. Elements are made by Graph::Make, held by ElementRef, and handed to
// the graph by AddFilter, which takes a reference of its own.
//
// Render job: what one Render or RenderFile call waits for. The calling
// thread adds the source (or takes the pin), puts a decoder behind it where
// the stream is not raw, and lets the pipeline go to its target state; the
// decoders then announce their streams on streaming threads, which connect
// each stream (RenderPad/RenderRaw: an accepting filter already in the
// graph, else a default renderer, with converters between) and count it
// into the job. The calling thread polls the pipeline's state and the job
// until every decoder has announced all its streams and the graph has
// prerolled, an error arrives, every streaming thread has stopped, or
// kRenderTimeoutSeconds pass; a failed job removes what it added.
//
// Threads:
// - the calling thread: building, state changes, seeks, Render/RenderFile
//   (waiting for the job) and the length measurement;
// - streaming threads: decoders' pad-added/no-more-pads callbacks (render
//   job); the bus's sync handler runs on whichever thread posts a message
//   (mostly these) and turns end of stream and errors into graph events or
//   into the job's error;
// - the main context that was the thread default when SetNotify was
//   called: the notify source, which calls the caller's function to drain
//   the event queue with GetEvent, and the check source, which calls it
//   every kSoundCheckIntervalMs so that it can call ReopenRunawaySound and
//   ReleaseHeldPause.
//
// Locks:
// - render_lock_: render_job_ and the counters and error of the job;
// - filters_lock_: filters_, the list of filters added through AddFilter;
// - events_lock_: the event queue and the notify source;
// - Notifier::lock: the function the notify and check sources call (a
//   source may outlive the graph by one dispatch, so it shares the Notifier);
// - length_lock_: the first file's measured length.
// discarding_ is atomic: streaming threads read it without a lock.
#pragma once

#include <gst/gst.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gst_ref.h"
#include "pins.h"
#include "status.h"

namespace zelvo::platform {

// Event codes the graph posts; values are those callers know.
enum GraphEventCode : int32_t {
  EC_COMPLETE = 0x01,
  EC_ERRORABORT = 0x03,
  EC_REPAINT = 0x05,
  EC_VIDEO_SIZE_CHANGED = 0x0A,
  EC_DVD_TITLE_CHANGE = 0x102,
  EC_DVD_CHAPTER_START = 0x103,
  EC_DVD_ERROR = 0x10C,
  EC_DVD_CURRENT_HMSF_TIME = 0x11A,
};

struct GraphEvent {
  int32_t code = 0;
  intptr_t param1 = 0;
  intptr_t param2 = 0;
};

// Graph names of the renderers a stream nothing else takes ends at.
inline constexpr char kDefaultAudioRendererName[] = "Default Audio Device";
inline constexpr char kDefaultVideoRendererName[] = "Video Renderer";
// Graph names of the converters the graph puts between two filters whose
// formats differ, and of the tee a channel puts in front of its renderer.
inline constexpr char kVideoConverterName[] = "Color Space Converter";
inline constexpr char kAudioConverterName[] = "Audio Converter";
inline constexpr char kAudioResamplerName[] = "Audio Resampler";
inline constexpr char kTeeName[] = "Infinite TEE";
// The tee's class id: made by id it is a plain "tee".
inline constexpr char kTeeClassId[] = "{F8388A40-D5BB-11D0-BE5A-0080C706568E}";

// Makes the filter that ends an audio stream nothing else takes, called
// `name`; an empty ref when it cannot be made.
using AudioOutputMaker = ElementRef (*)(const char *name);
// Installs the maker of the default audio renderer (the audio layer installs
// its output, with volume and balance, when the library starts). Until one
// is installed, such streams are consumed at their pace and heard nowhere.
void SetDefaultAudioOutput(AudioOutputMaker make);
// Graph name of the filter that draws selected subtitles on the picture.
inline constexpr char kSubtitleOverlayName[] = "Subtitle Overlay";

// How often the notify function is called without events (see SetNotify).
inline constexpr int kSoundCheckIntervalMs = 250;
// How long Render/RenderFile wait for the new branches to preroll.
inline constexpr int kRenderTimeoutSeconds = 20;

// graph_enum.cpp: the graph name of `filter`; nullopt when it has none.
std::optional<std::string> FilterName(GstElement *filter);
// graph.cpp: points a source filter at `location`, a file path or a URI,
// through its "location" property or as a URI handler; false when the
// filter reads no files or refuses the location.
bool SetSourceLocation(GstElement *filter, const std::string &location);

struct RenderJob;

class Graph {
 public:
  Graph();
  ~Graph();
  Graph(const Graph &) = delete;
  Graph &operator=(const Graph &) = delete;

  GstPipeline *pipeline() const { return pipeline_.get(); }

  // --- filters ---------------------------------------------------------
  // A new element of `factory` called `name` (null: a name of its own),
  // held by the returned reference; empty when no such element is installed
  // or registered.
  static ElementRef Make(const char *factory, const char *name = nullptr);
  // Adds `filter` (a floating or owned reference is consumed) under `name`.
  // A name already in use gets a numeric suffix and VFW_S_DUPLICATE_NAME.
  Status AddFilter(GstElement *filter, std::string_view name);
  // The same for a filter the caller goes on holding: the graph takes a
  // reference of its own.
  Status AddFilter(const ElementRef &filter, std::string_view name);
  // Adds a source filter under `name`: unlike other filters it runs with
  // the graph from the start, since it is what the rest is connected to.
  Status AddSource(const ElementRef &source, std::string_view name);
  // Unlinks and removes the filter; E_INVALIDARG when it is not in the graph.
  Status RemoveFilter(GstElement *filter);
  // Direct children only. Returns a new reference or an empty ref.
  ElementRef FindFilterByName(std::string_view name) const;
  // The filters a user recognises, from sources to renderers: direct children
  // and the elements that autoplugging bins created inside themselves, minus
  // plumbing (queues, capsfilters, typefinders).
  std::vector<ElementRef> EnumFilters() const;
  // The stream-selecting decoders that rendering files made, in the order
  // they were made.
  std::vector<ElementRef> StreamSelectors() const;

  // --- pins of filters (graph_pins.cpp) --------------------------------
  // The first pin of `filter` with the direction and connection state asked
  // for, as a new reference in *pin; VFW_E_NOT_FOUND when there is none.
  static Status FindFilterPin(GstElement *filter, PinDirection direction, bool connected, PadRef *pin);
  // Connects `output` to the first free input of `filter`. A null argument
  // gives S_FALSE (nothing done).
  Status ConnectPinToFilter(GstPad *output, GstElement *filter);
  // Connects the first free output of `filter` to `input`; a null argument
  // gives S_FALSE.
  Status ConnectFilterToPin(GstElement *filter, GstPad *input);
  // Removes `filter` from the graph when no input of it is connected; true
  // when it was removed (a null argument also gives true).
  bool RemoveIfUnconnected(GstElement *filter);
  // Puts back a link that was cut: the same two pins, as they were, without
  // the format checks a new connection goes through (a renderer that holds
  // a negotiated format may refuse them); those only when that fails.
  void RestoreLink(GstPad *output, GstPad *input);

  // --- connecting ------------------------------------------------------
  // Links an output pad to an input pad; when the formats do not match, the
  // converters or decoders needed are inserted between them.
  Status Connect(GstPad *output, GstPad *input);
  // Renders an output pad: decodes it if needed and connects each decoded
  // stream to the first filter already in the graph with a free input that
  // accepts it, and onward from there, ending at default renderers.
  Status Render(GstPad *output);
  // Builds the playback branches for a local file (a path, or a file:// URI).
  Status RenderFile(std::string_view path);
  // graph_relink.cpp: cuts the link between `output` and `input`;
  // VFW_E_NOT_CONNECTED when they are not connected to each other.
  Status Disconnect(GstPad *output, GstPad *input);
  // graph_relink.cpp: flushes the stream arriving at `input`, so that a
  // streaming thread that prerolled into its filter (and waits there for
  // the graph to run) returns before the link changes; the thread's task
  // waits upstream for the next flushing seek.
  Status ReleaseInput(GstPad *input);

  // --- state -----------------------------------------------------------
  // Releases a held pause first (ReleaseHeldPause).
  Status Run();
  Status Pause();
  // Stops data flow but keeps the position: a later Run goes on from there.
  Status Stop();
  // Stops every filter for good and ends the event notifications: what a
  // channel does before it lets go of the objects around its filters.
  void Shutdown();
  // graph_relink.cpp: waits until a state change under way (a preroll)
  // has finished, so that no data is between two filters whose link is
  // about to change; VFW_E_TIMEOUT after `timeout_ms`.
  Status WaitForState(int timeout_ms);

  // --- seeking (100-ns units) ----------------------------------------
  // Positions count from the first time stamp of the first medium rendered
  // into the graph, whatever clock value its container starts at.
  Status GetDuration(int64_t *duration) const;
  Status GetCurrentPosition(int64_t *position) const;
  Status SetCurrentPosition(int64_t position);
  Status SetRate(double rate);
  double rate() const { return rate_; }
  // graph_sound.cpp: while running, when the position has stood still since
  // the last call, reopens every audio output whose clock ran away from what
  // its sound server played (that output waits for good otherwise) and plays
  // on from the current position; true when it did.
  bool ReopenRunawaySound();
  // graph_sound.cpp: when a sink holds a buffer while a pause it was given
  // never completes (the graph then waits for it for good, and a play
  // queues up behind that pause), flushes the graph at the current position
  // so that the sink completes the pause and whatever follows; true when it
  // did.
  bool ReleaseHeldPause();

  // --- events ----------------------------------------------------------
  // Calls `notify` on the main context that is the calling thread's default
  // (the thread-default context, else the global one) whenever events are
  // waiting, and every kSoundCheckIntervalMs besides. An empty function stops
  // the notifications.
  void SetNotify(std::function<void()> notify);
  // Queues an event from any thread.
  void PostEvent(int32_t code, intptr_t param1, intptr_t param2);
  // Takes the oldest queued event; false when the queue is empty.
  bool GetEvent(GraphEvent *event);

 private:
  friend struct RenderJob;

  enum class State { Stopped, Paused, Running };

  GstRef<GstBus> Bus() const;
  static GstBusSyncReply OnBusMessage(GstBus *bus, GstMessage *message, gpointer self);
  static gboolean OnNotifySource(gpointer data);

  // graph.cpp
  std::vector<ElementRef> Children() const;  // direct children, in the order added
  void Unlock(GstElement *filter);
  Status ChangeState(GstState target, State next);
  GstState TargetState() const;
  // `reopen`: sinks taken back to READY (closing their device) while the
  // graph is paused for the seek; the seek's preroll brings them back.
  Status Seek(double rate, int64_t position, const std::vector<ElementRef> &reopen = {});

  // graph_render.cpp
  // `select_streams`: the first decoder selects streams (a file's own
  // alternatives) instead of decoding all of them.
  Status RunRenderJob(RenderJob *job, GstPad *output, bool select_streams = false);
  void DiscardJob(RenderJob *job, GstPad *output);
  // Ends a decoded stream that nothing plays at a sink that discards it.
  void Discard(GstPad *output);
  // Links a decoded stream of another kind (subtitle text) to a filter of
  // the graph that takes it; false when none does.
  bool LinkToTaker(GstPad *output);
  void AddSubtitleOverlay(bool shown);
  bool AnyInputTakesCompressed() const;
  void RenderPad(GstPad *output, bool select_streams = false);
  void RenderRaw(GstPad *output, bool video);
  void RenderOnward(GstElement *filter);
  // The first free input of another filter that `takes`; filters that pass
  // streams on come before renderers. Empty when there is none.
  PadRef FindFreeInput(GstPad *output, const std::function<bool(GstPad *)> &takes);
  PadRef FindAcceptingInput(GstPad *output, bool video);     // raw streams
  PadRef FindInputAccepting(GstPad *output, GstCaps *caps);  // these caps as they are
  Status LinkWithConverters(GstPad *output, GstPad *input, bool video);
  ElementRef MakeDefaultRenderer(bool video);
  Status WaitForJob(RenderJob *job);
  bool RecordRenderError(const char *message);
  void TrackAdded(GstElement *element);
  static void OnPadAdded(GstElement *decoder, GstPad *pad, gpointer self);
  static void OnNoMorePads(GstElement *decoder, gpointer self);
  static gboolean OnAutoplugContinue(GstElement *decoder, GstPad *pad, GstCaps *caps, gpointer self);
  static void OnUnknownType(GstElement *decoder, GstPad *pad, GstCaps *caps, gpointer self);

  // graph.cpp: after the first medium prerolled, takes its position as 0.
  void TakeStartAsZero();
  // graph_sound.cpp: the audio sinks, anywhere in the graph, whose clock ran
  // away from what the sound server played.
  std::vector<ElementRef> RunawaySoundOutputs() const;
  // graph.cpp: the clock time of a position, counted from the first
  // medium's first time stamp; none where it does not fit.
  std::optional<int64_t> ClockTimeOf(int64_t position) const;
  // graph.cpp: a flushing seek at `rate` to clock time `ns` (the end for a
  // negative rate), waiting for the graph to preroll there.
  bool FlushingSeek(double rate, int64_t ns);
  // graph.cpp: the length of the first file rendered as reading it through
  // measured it (once per graph), where the duration the pipeline reports
  // (`known` says whether it has one) is missing or may be short.
  std::optional<int64_t> MeasuredLength(bool known) const;

  GstRef<GstPipeline> pipeline_;
  double rate_ = 1.0;
  bool start_taken_ = false;
  int64_t start_offset_ = 0;  // the first medium's first time stamp
  // The first file rendered and its measured length; guarded by length_lock_.
  std::string length_file_;
  mutable std::mutex length_lock_;
  mutable std::optional<bool> length_fragmented_;
  mutable bool length_measured_ = false;
  mutable std::optional<int64_t> length_;
  State state_ = State::Stopped;
  // The position ReopenRunawaySound saw at its last check while running.
  std::optional<int64_t> standing_position_;

  // Guards the list of filters added through AddFilter (streaming threads
  // add decoders and renderers while a medium is rendered).
  mutable std::mutex filters_lock_;
  std::vector<GstElement *> filters_;
  std::vector<ElementRef> selectors_;  // also guarded by filters_lock_

  // What the notify source calls; shared with the source, which may outlive
  // the graph by one dispatch.
  struct Notifier {
    std::mutex lock;  // guards notify
    std::function<void()> notify;
  };
  // Guards the events queue and the notify source.
  std::mutex events_lock_;
  std::deque<GraphEvent> events_;
  GSource *notify_source_ = nullptr;
  // Calls the notify function now and then even without events, so that the
  // caller's handler checks the sound outputs and sinks (ReopenRunawaySound,
  // ReleaseHeldPause).
  GSource *check_source_ = nullptr;
  const std::shared_ptr<Notifier> notifier_ = std::make_shared<Notifier>();

  // Guards the render job that streaming threads report into.
  std::mutex render_lock_;
  RenderJob *render_job_ = nullptr;
  // Set while a failed render is taken apart: streams a decoder announces
  // meanwhile are left unconnected.
  std::atomic<bool> discarding_{false};
};

}  // namespace zelvo::platform
