// Playback control and the timeline of a channel: state transitions, length
// and position in four units, seeking, rendering a further file, and the
// graph events that reach the caller's sync callback.
#include <cmath>

#include "channel/channel.h"
#include "dvd/dvd_navigator.h"
#include "dvd/dvd_time.h"
#include "platform/library_state.h"

namespace zelvo {

namespace {

constexpr int64_t kUnitsPerSecond = 10'000'000;
constexpr int64_t kUnitsPerMillisecond = 10'000;

}  // namespace

Status Channel::RunGraph() {
  if (!graph) return S_FALSE;
  if (state != ZELVO_STATE_STOPPED && state != ZELVO_STATE_PAUSED) return VFW_E_WRONG_STATE;
  const Status status = graph->Run();
  if (Succeeded(status)) state = ZELVO_STATE_PLAYING;
  error_ended = false;
  return status;
}

Status Channel::PauseGraph() {
  if (!graph) return S_FALSE;
  if (state != ZELVO_STATE_PLAYING) return VFW_E_WRONG_STATE;
  const Status status = graph->Pause();
  if (Succeeded(status)) state = ZELVO_STATE_PAUSED;
  return status;
}

Status Channel::StopGraph() {
  if (!graph) return S_FALSE;
  if (state != ZELVO_STATE_PLAYING && state != ZELVO_STATE_PAUSED) return VFW_E_WRONG_STATE;
  const Status status = graph->Stop();
  if (Succeeded(status)) state = ZELVO_STATE_STOPPED;
  return status;
}

Result Channel::FrameRate(double *rate) const {
  *rate = video_renderer ? video_renderer->frame_rate : 0.0;
  if (!video_renderer) return Result::Failure();
  if (video_renderer->IsReady() && *rate == 0.0) return Result::Failure(ZELVO_ERROR_POSITION);
  return Result::Success();
}

Result Channel::GetLength(int32_t mode, double *length) {
  *length = 0.0;
  if (state == ZELVO_STATE_NONE || !graph) return Result::Failure();
  int64_t d = 0;
  // A DVD's length is the current title's; 0 outside a title.
  if (uint32_t title_time; dvd) {
    if (dvd->GetTotalTitleTime(&title_time)) d = HmsfToUnits(title_time);
  } else if (Failed(graph->GetDuration(&d))) {
    return Result::Failure();
  }
  switch (mode) {
    case ZELVO_POS_SECONDS:
      *length = double(d) / kUnitsPerSecond;
      break;
    case ZELVO_POS_MILLISECONDS:
      *length = double(d) / kUnitsPerMillisecond;
      break;
    case ZELVO_POS_FRAMES: {
      double rate;
      const Result known = FrameRate(&rate);
      if (known) *length = (double(d) / kUnitsPerMillisecond) * rate / 1000.0;
      return known;
    }
    default:
      *length = double(d);
      break;
  }
  return Result::Success();
}

Result Channel::GetPosition(int32_t mode, double *position) {
  *position = 0.0;
  if (state == ZELVO_STATE_NONE || !graph) return Result::Failure();
  int64_t p = 0;
  // A DVD's position is the play time it last announced.
  if (dvd)
    p = HmsfToUnits(dvd_time);
  else if (Failed(graph->GetCurrentPosition(&p)))
    return Result::Failure();
  switch (mode) {
    case ZELVO_POS_SECONDS:
      *position = double(p / kUnitsPerSecond);
      break;
    case ZELVO_POS_MILLISECONDS:
      *position = double(p / kUnitsPerMillisecond);
      break;
    case ZELVO_POS_FRAMES: {
      double rate;
      const Result known = FrameRate(&rate);
      if (known) *position = std::trunc(double(p / kUnitsPerMillisecond) * rate / 1000.0);
      return known;
    }
    case ZELVO_POS_REFTIME:
      *position = double(p);
      break;
    default:
      return Result::Failure();
  }
  return Result::Success();
}

Result Channel::SetPositionIn(int64_t t, int32_t mode) {
  if (state == ZELVO_STATE_NONE) return Result::Failure();
  if (!graph || live) return Result::Failure(ZELVO_ERROR_POSITION);
  int64_t r;
  switch (mode) {
    // A position whose reference time does not fit in 64 bits is refused.
    case ZELVO_POS_SECONDS:
      if (__builtin_mul_overflow(t, kUnitsPerSecond, &r)) return Result::Failure();
      break;
    case ZELVO_POS_MILLISECONDS:
      if (__builtin_mul_overflow(t, kUnitsPerMillisecond, &r)) return Result::Failure();
      break;
    case ZELVO_POS_FRAMES: {
      if (!video_renderer || !video_renderer->IsReady() || video_renderer->frame_rate == 0.0)
        return Result::Failure(ZELVO_ERROR_POSITION);
      const double units = std::trunc(double(t) * 1000.0 / video_renderer->frame_rate * kUnitsPerMillisecond);
      if (!(std::fabs(units) < 9.2e18)) return Result::Failure();
      r = int64_t(units);
      break;
    }
    default:
      r = t;
      break;
  }
  // A DVD jumps to the whole second within its current title.
  if (dvd) {
    const std::optional<uint32_t> hmsf = SecondsToHmsf(r / kUnitsPerSecond);
    return hmsf && dvd->PlayAtTime(*hmsf) ? Result::Success() : Result::Failure();
  }
  if (Failed(graph->SetCurrentPosition(r))) return Result::Failure();
  error_ended = false;
  return Result::Success();
}

bool Channel::AddFile(const std::string &name) {
  if (!graph) return false;
  return RenderAccepted(graph->RenderFile(name));
}

void Channel::Sync(uint32_t type, uint32_t data) {
  if (sync_proc) sync_proc(handle, type, data, sync_user);
}

void Channel::HandleGraphEvents() {
  if (!graph) return;
  // A sink that holds a pause for good is released, and then a sound output
  // that stopped taking data is reopened, here, where the channel's calls
  // are serialised; the channel plays on. (A held sink stands still too, and
  // reopening it would first wait for its pause.)
  graph->ReleaseHeldPause();
  graph->ReopenRunawaySound();
  platform::GraphEvent event;
  // A sync proc that freed the channel ends the delivery.
  while (graph && !release_when_unpinned && graph->GetEvent(&event)) {
    const auto low = uint32_t(uintptr_t(event.param1));
    switch (event.code) {
      case platform::EC_COMPLETE:
        Sync(ZELVO_SYNC_END, 0);
        if ((flags & ZELVO_LOOP) && !release_when_unpinned) SetPositionIn(0, ZELVO_POS_SECONDS);
        break;
      case platform::EC_ERRORABORT:
        // Playback failed under the channel (the sound server went away,
        // the file was cut short): the medium has ended for the caller.
        // The errors that follow the first one end nothing new.
        if (!error_ended) {
          error_ended = true;
          Sync(ZELVO_SYNC_END, 0);
        }
        break;
      case platform::EC_REPAINT:
        Sync(ZELVO_SYNC_REPAINT, 0);
        break;
      case platform::EC_VIDEO_SIZE_CHANGED:
        // A live graph learns its format only once it runs.
        if (live && video_renderer) video_renderer->CompleteGraph(graph.get());
        Sync(ZELVO_SYNC_VIDEO_SIZE, low);
        break;
      case platform::EC_DVD_TITLE_CHANGE:
        // Every new title starts at its beginning.
        if (dvd) dvd->RestartTitle();
        Sync(ZELVO_SYNC_DVD_TITLE, low);
        break;
      case platform::EC_DVD_CHAPTER_START:
        Sync(ZELVO_SYNC_DVD_CHAPTER, low);
        break;
      case platform::EC_DVD_ERROR:
        Sync(ZELVO_SYNC_DVD_ERROR, 0);
        break;
      case platform::EC_DVD_CURRENT_HMSF_TIME:
        dvd_time = low;
        break;
      default:
        break;
    }
  }
}

}  // namespace zelvo
