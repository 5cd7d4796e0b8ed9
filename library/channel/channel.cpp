// A channel's graph set-up, completion and teardown.
#include "channel/channel.h"

#include <atomic>

#include "audio/decode_renderer.h"
#include "audio/sample_history.h"
#include "audio/time_machine.h"
#include "audio/zelvo_audio_dec.h"
#include "channel/channel_registry.h"
#include "dvd/dvd_navigator.h"
#include "platform/library_state.h"
#include "platform/x11.h"
#include "sources/plugin_registry.h"
#include "video/video_processor.h"

namespace zelvo {

namespace {

// Whether the filter's input is connected (a filter without input counts as
// unconnected).
bool InputConnected(GstElement *filter) {
  platform::PadRef pin;
  return Succeeded(platform::Graph::FindFilterPin(filter, platform::PinDirection::Input, true, &pin));
}

}  // namespace

namespace {
std::atomic<uint64_t> next_serial{1};
}  // namespace

Channel::Channel(ZelvoWindow owner, uint32_t flags_) : flags(flags_), owner_window(owner), serial(next_serial++) {}

Channel::~Channel() { Teardown(); }

Status Channel::SetupGraph() {
  graph = std::make_unique<platform::Graph>();
  state = ZELVO_STATE_STOPPED;
  ChooseVideoRenderer();
  CreateEventWindow();

  if (flags & ZELVO_VIDEO_PROCESSING) {
    video_processor = platform::Graph::Make(kVideoProcessorFactory);
    if (video_processor) graph->AddFilter(video_processor, kVideoProcessorName);
  }

  if (const std::shared_ptr<PluginRegistry> plugins = PluginRegistry::Current()) {
    if (plugins->DecodersEverLoaded()) {
      audio_decoder = platform::Graph::Make(kAudioDecoderFactory);
      if (audio_decoder) graph->AddFilter(audio_decoder, kAudioDecoderName);
    }
    plugins->AddElementsTo(graph.get());
  }

  if (flags & ZELVO_DECODE)
    audio_output = std::make_unique<CDecodeRenderer>();
  else
    audio_output = std::make_unique<CDirectShowRenderer>();
  // A decode channel without its renderer would play aloud what the caller
  // expects to pull: it is not built.
  if (!audio_output->Attach(graph.get(), Library().audio_device) && (flags & ZELVO_DECODE)) return E_FAIL;

  if (!(flags & ZELVO_NO_AUDIO_EFFECTS)) {
    audio_effects = platform::Graph::Make(kTimeMachineFactory);
    if (audio_effects) graph->AddFilter(audio_effects, kAudioEffectsName);
    AttachSampleHistory(audio_effects.get());
  }
  return S_OK;
}

bool Channel::ChooseVideoRenderer() {
  for (;;) {
    const uint32_t kind = Library().renderer_kind;
    video_renderer = MakeVideoRenderer(kind);
    if (!video_renderer) return false;
    if (Succeeded(video_renderer->Create(graph.get(), owner_window, nullptr, RendererFilterName(kind)))) return true;
    video_renderer.reset();
    if (kind < ZELVO_RENDERER_VMR9_WINDOWED) return false;
    // This renderer cannot work on this system: every later channel uses
    // the software window-mode renderer.
    Library().renderer_kind = ZELVO_RENDERER_VMR7_WINDOWED;
  }
}

// Graph events are delivered on the main context of the thread creating the
// channel; HandleGraphEvents drains them there.
void Channel::CreateEventWindow() {
  // The events are handled while the channel is registered, under a pin:
  // a channel being freed on another thread is left alone.
  graph->SetNotify([this, serial = serial] {
    if (ChannelPin pin = ChannelRegistry::Instance().PinRegistered(this, serial)) HandleGraphEvents();
  });
  notifications = true;
}

void Channel::RemoveLibraryFilter(platform::ElementRef *filter, const char *name) {
  if (!*filter || InputConnected(filter->get())) return;
  if (platform::ElementRef found = graph->FindFilterByName(name)) graph->RemoveFilter(found.get());
  filter->reset();
}

void Channel::FinishGraph(int last_step) {
  state = ZELVO_STATE_STOPPED;
  if (video_renderer) {
    video_renderer->CompleteGraph(graph.get());
    platform::Rect client;
    const bool has_client = owner_window && platform::GetClientRect(owner_window, &client);
    const WindowPlacement placement{client.left, client.top, client.width(), client.height()};
    video_renderer->SetWindow(owner_window, has_client ? &placement : nullptr);
  }
  if (audio_output) audio_output->CompleteGraph(graph.get());
  RemoveLibraryFilter(&audio_effects, kAudioEffectsName);
  if (audio_decoder && !InputConnected(audio_decoder.get())) graph->RemoveFilter(audio_decoder.get());
  if (last_step >= 6) RemoveLibraryFilter(&video_processor, kVideoProcessorName);
}

void Channel::Teardown() {
  if (state == ZELVO_STATE_NONE) return;
  if (graph && (state == ZELVO_STATE_PLAYING || state == ZELVO_STATE_PAUSED) && Succeeded(graph->Stop()))
    state = ZELVO_STATE_STOPPED;
  // Every filter stops before the wrappers around them go; the filters
  // themselves go with the graph.
  if (graph) graph->Shutdown();
  notifications = false;
  dvd.reset();
  video_renderer.reset();
  video_processor.reset();
  audio_decoder.reset();
  audio_output.reset();
  audio_effects.reset();
  {
    std::lock_guard lock(window_lock);
    while (CVideoRenderer *window = extra_windows) {
      extra_windows = window->next;
      delete window;
    }
  }
  graph.reset();
  state = ZELVO_STATE_NONE;
}

}  // namespace zelvo
