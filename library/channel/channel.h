// Channel: one opened medium — its graph, video renderer, audio output, the
// library filters its flags ask for, its extra windows and its sync
// callback. Any thread may call on it through a pin of the registry, which
// serialises the calls; graph events reach it on the main context of the
// thread that created it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "audio/direct_show_renderer.h"
#include "platform/graph.h"
#include "platform/library_state.h"
#include "video/video_renderer.h"
#include "zelvo.h"

namespace zelvo {

class DvdNavigator;

class Channel {
 public:
  Channel(ZelvoWindow owner, uint32_t flags);
  ~Channel();
  Channel(const Channel &) = delete;
  Channel &operator=(const Channel &) = delete;

  // --- graph building ---
  Status SetupGraph();
  bool ChooseVideoRenderer();
  void CreateEventWindow();
  // Runs the completion steps 1..last_step after a medium was rendered.
  void FinishGraph(int last_step);
  // Releases everything; harmless on a torn-down channel.
  void Teardown();

  // Builds of the channel kinds; true on success.
  bool BuildFile(const std::string &name);
  bool BuildOwnRenderer(const std::string &name, const OwnRendererCallbacks *callbacks, uintptr_t user);
  bool BuildFilter(const std::string &name, const std::string &class_id);
  bool BuildDvd(const std::optional<std::string> &path);            // no path: the default drive
  bool BuildCapture(uint32_t audio_device, uint32_t video_device);  // devices/build_capture.cpp

  // --- playback (the same transitions as the play/pause/stop exports) ---
  Status RunGraph();
  Status PauseGraph();
  Status StopGraph();
  // Length and position in `mode`'s unit (0 when there is none to give).
  // They fail with ZELVO_ERROR_POSITION when frames are asked for and the
  // ready renderer knows no frame rate.
  Result GetLength(int32_t mode, double *length);
  Result GetPosition(int32_t mode, double *position);
  // Fails with ZELVO_ERROR_POSITION when the channel cannot seek (no graph,
  // a live source, frames without a frame rate).
  Result SetPositionIn(int64_t position, int32_t mode);
  bool AddFile(const std::string &name);
  void HandleGraphEvents();

  // --- extra video windows (video_windows.cpp) ---
  // The id of the new extra window showing the video in `window`, 0 when
  // none could be added.
  uint32_t AddWindow(ZelvoWindow window);
  // Succeeds when the window was removed with its branch; fails for id 0
  // and, with ZELVO_ERROR_WINDOW, for an unknown id.
  Result RemoveWindow(uint32_t id);
  // The extra window with this id under the window lock, or null (id 0 is
  // the main renderer, never an extra window).
  CVideoRenderer *FindWindow(uint32_t id);
  // After `renderer` (the main one or an extra window) was placed anew: a
  // paused or stopped picture is drawn again at once at its new size, when
  // the renderer scales before drawing.
  void RedrawAtNewSize(CVideoRenderer *renderer);
  // Puts the tee in front of the main renderer (a stopped graph); true
  // when it is there.
  bool InsertTee();

  // Fields.
  Channel *next = nullptr;
  ChannelHandle handle = 0;
  std::unique_ptr<DvdNavigator> dvd;  // DVD channels only
  uint32_t dvd_time = 0;              // hours, minutes, seconds, frames bytes of the last DVD time
  std::unique_ptr<platform::Graph> graph;
  uint32_t flags = 0;
  uint32_t next_window_id = 132156;
  uint32_t state = ZELVO_STATE_NONE;
  bool live = false;  // fed by capture devices: no length, no seeking
  ZelvoWindow owner_window = 0;
  bool notifications = false;  // the graph's events reach HandleGraphEvents
  bool error_ended = false;    // a playback error ended the medium; cleared by Run and seeks
  std::unique_ptr<CVideoRenderer> video_renderer;
  std::mutex window_lock;                   // guards extra_windows
  CVideoRenderer *extra_windows = nullptr;  // owned list, linked through next
  std::unique_ptr<CAudioRenderer> audio_output;
  platform::ElementRef audio_effects;
  platform::ElementRef video_processor;
  platform::ElementRef audio_decoder;  // kept until Teardown even when unconnected
  std::string stream_name;             // the name the last stream query handed out
  ZelvoSyncProc sync_proc = nullptr;
  uintptr_t sync_user = 0;

  // Held for the whole of each call on the channel (see ChannelPin): one
  // call at a time; the calling thread may nest calls.
  std::recursive_mutex call_lock;
  // The pins held (guarded by the registry's lock), and whether the last
  // one destroys the channel (it was freed while its own thread pinned it;
  // set under the registry's lock, read by event delivery without it).
  int pins = 0;
  std::atomic<bool> release_when_unpinned = false;
  // Tells this channel from a later one that reuses its address.
  const uint64_t serial;

 private:
  // The video renderer's frame rate for counting frames. Fails when there
  // is no renderer (the count is 0), and with ZELVO_ERROR_POSITION when the
  // ready renderer knows no rate.
  Result FrameRate(double *rate) const;
  void Sync(uint32_t type, uint32_t data);
  void RemoveLibraryFilter(platform::ElementRef *filter, const char *name);
  // video_windows.cpp: the tee in front of the main renderer; stopping the
  // graph around a change and returning it to the state it had.
  uint32_t StopForChange();
  void ReturnToState(uint32_t previous);
  // Cues the graph again at its position: every renderer gets the current
  // frame once more. Not for live graphs, which have no position.
  void Recue();
  void RemoveWindowBranch(GstElement *renderer);
};

// The render results that count as an opened medium: full success, or a
// partial one where some stream could not be played.
bool RenderAccepted(Status status);

// Graph names of the library's own filters.
inline constexpr char kAudioEffectsName[] = "Zelvo Audio Effects";
inline constexpr char kVideoProcessorName[] = "Video Processor";
inline constexpr char kSourceFilterName[] = "Zelvo Source Filter";

}  // namespace zelvo
