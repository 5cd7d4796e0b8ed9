// A channel's extra video windows: each is a renderer of its own fed from
// the tee placed in front of the main renderer. Adding and removing one
// stops the graph while its links change and returns it to its state.
#include <cstdio>

#include "channel/channel.h"
#include "platform/library_state.h"
#include "platform/x11.h"

namespace zelvo {

namespace {

using platform::Graph;
using platform::PinDirection;

// How long a stopped graph may take to settle before its links change.
constexpr int kSettleTimeoutMs = 5000;
inline constexpr char kBranchQueueName[] = "Window Branch Queue";

// Every branch behind the tee starts with a queue, so that a renderer
// holding its frame (prerolled, or waiting for the frame's time) never
// holds up the other branches. The queue's output pin in *branch_output.
Status StartBranch(platform::Graph *graph, GstPad *tee_output, platform::ElementRef *queue,
                   platform::PadRef *branch_output) {
  platform::ElementRef element = Graph::Make("queue");
  if (!element) return REGDB_E_CLASSNOTREG;
  if (Status status = graph->AddFilter(element, kBranchQueueName); Failed(status)) return status;
  if (Status status = graph->ConnectPinToFilter(tee_output, element.get()); Failed(status)) {
    graph->RemoveFilter(element.get());
    return status;
  }
  if (Status status = Graph::FindFilterPin(element.get(), PinDirection::Output, false, branch_output); Failed(status)) {
    graph->RemoveFilter(element.get());
    return status;
  }
  *queue = std::move(element);
  return S_OK;
}

}  // namespace

uint32_t Channel::StopForChange() {
  const uint32_t previous = state;
  if ((state == ZELVO_STATE_PLAYING || state == ZELVO_STATE_PAUSED) && Succeeded(graph->Stop()))
    state = ZELVO_STATE_STOPPED;
  // Once the stopped graph has prerolled, every frame on its way is held by
  // a renderer: no frame crosses a link while it changes.
  graph->WaitForState(kSettleTimeoutMs);
  return previous;
}

void Channel::ReturnToState(uint32_t previous) {
  // A renderer that held its frame when the links changed still holds the
  // streaming thread that fed it, so no frame reaches a new branch; cueing
  // the graph again at its position frees that thread and lets every
  // renderer show the current frame before the graph goes on.
  // A live graph holds no frame while stopped and has no position to cue.
  if (!live) Recue();
  if (previous == ZELVO_STATE_PLAYING)
    RunGraph();
  else if (previous == ZELVO_STATE_PAUSED && Succeeded(graph->Pause()))
    state = ZELVO_STATE_PAUSED;
}

void Channel::Recue() {
  int64_t position = 0;
  if (Succeeded(graph->GetCurrentPosition(&position))) graph->SetCurrentPosition(position);
}

void Channel::RedrawAtNewSize(CVideoRenderer *renderer) {
  // A playing graph brings the next frame at the new size by itself.
  if (!renderer->TakeRescaled() || live || !graph || (state != ZELVO_STATE_PAUSED && state != ZELVO_STATE_STOPPED))
    return;
  Recue();
}

bool Channel::InsertTee() {
  if (state == ZELVO_STATE_NONE || !graph || !video_renderer) return false;
  if (state == ZELVO_STATE_PLAYING || state == ZELVO_STATE_PAUSED) StopForChange();
  if (graph->FindFilterByName(platform::kTeeName)) return true;

  platform::ElementRef tee = Graph::Make("tee");
  if (!tee) return false;
  // Output pins nothing is connected to yet do not stop the stream.
  g_object_set(tee.get(), "allow-not-linked", TRUE, nullptr);
  if (Failed(graph->AddFilter(tee, platform::kTeeName))) return false;

  // The connection to cut: behind the colour space converter when there is
  // one, else in front of the main renderer.
  platform::PadRef upstream, downstream;
  if (platform::ElementRef converter = graph->FindFilterByName(platform::kVideoConverterName)) {
    if (Succeeded(Graph::FindFilterPin(converter.get(), PinDirection::Output, true, &upstream)))
      downstream = platform::ConnectedPin(upstream.get());
  } else if (video_renderer->filter_name) {
    if (platform::ElementRef renderer = graph->FindFilterByName(video_renderer->filter_name);
        renderer && Succeeded(Graph::FindFilterPin(renderer.get(), PinDirection::Input, true, &downstream)))
      upstream = platform::ConnectedPin(downstream.get());
  }
  if (!upstream || !downstream) {
    graph->RemoveFilter(tee.get());
    return false;
  }

  graph->ReleaseInput(downstream.get());
  graph->Disconnect(upstream.get(), downstream.get());
  if (Failed(graph->ConnectPinToFilter(upstream.get(), tee.get()))) {
    graph->RestoreLink(upstream.get(), downstream.get());
    graph->RemoveFilter(tee.get());
    return false;
  }
  platform::ElementRef queue;
  platform::PadRef branch_output, tee_output;
  if (Failed(Graph::FindFilterPin(tee.get(), PinDirection::Output, false, &tee_output)) ||
      Failed(StartBranch(graph.get(), tee_output.get(), &queue, &branch_output)) ||
      Failed(graph->Connect(branch_output.get(), downstream.get()))) {
    if (queue) graph->RemoveFilter(queue.get());
    graph->RemoveFilter(tee.get());  // cuts the upstream pin's link to it
    graph->RestoreLink(upstream.get(), downstream.get());
    return false;
  }
  return true;
}

uint32_t Channel::AddWindow(ZelvoWindow window) {
  if (!video_renderer || !video_renderer->IsReady() || !graph) return 0;
  // A window that does not exist would leave the new renderer drawing into
  // a window of its own: refused before anything changes.
  platform::Rect client;
  if (!platform::GetClientRect(window, &client)) return 0;
  const uint32_t previous = StopForChange();
  platform::ElementRef tee = graph->FindFilterByName(platform::kTeeName);
  if (!tee && InsertTee()) tee = graph->FindFilterByName(platform::kTeeName);
  if (!tee) {
    ReturnToState(previous);
    return 0;
  }

  uint32_t id = 0;
  {
    std::lock_guard lock(window_lock);
    // The callback renderer has no class for extra windows.
    const uint32_t kind = Library().renderer_kind;
    std::unique_ptr<CVideoRenderer> renderer = kind != ZELVO_RENDERER_CALLBACK ? MakeVideoRenderer(kind) : nullptr;
    platform::PadRef tee_output, branch_output;
    platform::ElementRef queue;
    char name[64];
    std::snprintf(name, sizeof name, "Video Window %u", next_window_id);
    if (renderer && Succeeded(Graph::FindFilterPin(tee.get(), PinDirection::Output, false, &tee_output)) &&
        Succeeded(StartBranch(graph.get(), tee_output.get(), &queue, &branch_output)) &&
        Succeeded(renderer->Create(graph.get(), window, branch_output.get(), name))) {
      renderer->CompleteGraph(graph.get());
      // A renderer nothing could be connected to shows nothing; its queue
      // has no use either.
      if (!renderer->IsReady()) graph->RemoveFilter(queue.get());
      const WindowPlacement placement{0, 0, client.width(), client.height()};
      renderer->SetWindow(window, &placement);
      id = renderer->window_id = int32_t(next_window_id++);
      renderer->next = extra_windows;
      extra_windows = renderer.release();
    } else if (queue) {
      graph->RemoveFilter(queue.get());
    }
  }
  ReturnToState(previous);
  return id;
}

CVideoRenderer *Channel::FindWindow(uint32_t id) {
  if (id == 0) return nullptr;
  std::lock_guard lock(window_lock);
  for (CVideoRenderer *window = extra_windows; window; window = window->next)
    if (uint32_t(window->window_id) == id) return window;
  return nullptr;
}

Result Channel::RemoveWindow(uint32_t id) {
  if (id == 0 || !graph) return Result::Failure();
  const uint32_t previous = StopForChange();
  std::lock_guard lock(window_lock);
  for (CVideoRenderer **link = &extra_windows; *link; link = &(*link)->next) {
    if (uint32_t((*link)->window_id) != id) continue;
    std::unique_ptr<CVideoRenderer> window(*link);
    *link = window->next;
    if (window->filter_name)
      if (platform::ElementRef filter = graph->FindFilterByName(window->filter_name)) RemoveWindowBranch(filter.get());
    window.reset();
    ReturnToState(previous);
    return Result::Success();
  }
  ReturnToState(previous);
  return Result::Failure(ZELVO_ERROR_WINDOW);
}

void Channel::RemoveWindowBranch(GstElement *renderer) {
  platform::PadRef input;
  if (Failed(Graph::FindFilterPin(renderer, PinDirection::Input, true, &input))) return;
  platform::PadRef upstream = platform::ConnectedPin(input.get());
  if (!upstream) return;
  graph->RemoveFilter(renderer);
  // Upstream filter by filter, up to the tee, which stays.
  while (upstream) {
    platform::ElementRef filter = platform::ElementRef::Share(platform::PadOwner(upstream.get()));
    if (!filter || g_strcmp0(GST_OBJECT_NAME(filter.get()), platform::kTeeName) == 0) return;
    upstream.reset();
    if (Succeeded(Graph::FindFilterPin(filter.get(), PinDirection::Input, true, &input)))
      upstream = platform::ConnectedPin(input.get());
    // Only filters of the graph itself; anything else ends the walk.
    if (Failed(graph->RemoveFilter(filter.get()))) return;
  }
}

}  // namespace zelvo
