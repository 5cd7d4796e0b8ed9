// Exports that drive a channel's playback and timeline.
#include "channel/channel.h"
#include "channel/channel_registry.h"
#include "platform/library_state.h"
#include "frame/text_argument.h"

using zelvo::Channel;
using zelvo::ChannelRegistry;
using zelvo::StoreError;

namespace {

// Play, pause and stop: ZELVO_OK is stored before acting; 1 when the graph
// took the change (or has nothing to run), 0 when the state forbids it or
// the graph refused.
uint32_t Transition(ChannelHandle handle, zelvo::Status (Channel::*change)()) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  StoreError(ZELVO_OK);
  return zelvo::ExportResult(zelvo::Succeeded((c->*change)()));
}

}  // namespace

extern "C" {

uint32_t Zelvo_ChannelPlay(ChannelHandle handle) { return Transition(handle, &Channel::RunGraph); }

uint32_t Zelvo_ChannelPause(ChannelHandle handle) { return Transition(handle, &Channel::PauseGraph); }

uint32_t Zelvo_ChannelStop(ChannelHandle handle) { return Transition(handle, &Channel::StopGraph); }

uint32_t Zelvo_ChannelGetState(ChannelHandle handle) {
  auto c = zelvo::FindChannel(handle);
  return c ? c->state : 0;
}

double Zelvo_ChannelGetLength(ChannelHandle handle, int32_t mode) {
  auto c = zelvo::FindChannel(handle);
  double length = 0.0;
  if (c) zelvo::Report(c->GetLength(mode, &length));
  return length;
}

double Zelvo_ChannelGetPosition(ChannelHandle handle, int32_t mode) {
  auto c = zelvo::FindChannel(handle);
  double position = 0.0;
  if (c) zelvo::Report(c->GetPosition(mode, &position));
  return position;
}

uint32_t Zelvo_ChannelSetPosition(ChannelHandle handle, double position, int32_t mode) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  // Truncated toward zero to whole units; a value beyond the 64-bit range
  // (or not a number) cannot be a position.
  if (!(position > -9.2e18 && position < 9.2e18)) return 0;
  return zelvo::ExportResult(c->SetPositionIn(int64_t(position), mode));
}

uint32_t Zelvo_ChannelSetPositionVB(ChannelHandle handle, int64_t position, int32_t mode) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  return zelvo::ExportResult(c->SetPositionIn(position, mode));
}

uint32_t Zelvo_ChannelAddFile(ChannelHandle handle, const void *name, uint32_t flags) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  const auto text = zelvo::TextArgument(name, flags & ZELVO_UNICODE);
  return zelvo::ExportResult(text && c->AddFile(*text));
}

uint32_t Zelvo_ChannelCallBackSync(ChannelHandle handle, ZelvoSyncProc proc, uintptr_t user) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  c->sync_proc = proc;
  c->sync_user = user;
  return 1;
}

}  // extern "C"
