// Exports of stream selection.
#include "channel/channel.h"
#include "channel/stream_selection.h"
#include "channel/channel_registry.h"
#include "platform/library_state.h"

extern "C" {

uint32_t Zelvo_ChannelStreamsCount(ChannelHandle handle) {
  auto c = zelvo::FindChannel(handle);
  return c ? zelvo::StreamsCount(*c) : 0;
}

uint32_t Zelvo_ChannelGetStream(ChannelHandle handle, uint32_t index, ZelvoStreamInfo *info) {
  auto c = zelvo::FindChannel(handle);
  return zelvo::ExportResult(c && zelvo::GetStream(*c, index, info));
}

uint32_t Zelvo_ChannelEnumerateStreams(ChannelHandle handle, ZelvoStreamProc proc, uintptr_t user) {
  if (!proc) return 0;
  const uint32_t count = Zelvo_ChannelStreamsCount(handle);
  // One record for all indexes: an index that could not be described
  // repeats the one before it.
  ZelvoStreamInfo info{};
  uint32_t calls = 0;
  for (uint32_t index = 0; index < count; ++index) {
    auto c = zelvo::FindChannel(handle);
    if (!c || !zelvo::GetStream(*c, index, &info)) continue;
    proc(info.kind, info.name, info.index, info.enabled, user);
    ++calls;
  }
  return calls;
}

uint32_t Zelvo_ChannelEnableStream(ChannelHandle handle, uint32_t index) {
  auto c = zelvo::FindChannel(handle);
  return zelvo::ExportResult(c && zelvo::EnableStream(*c, index));
}

}  // extern "C"
