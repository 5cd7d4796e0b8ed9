// The creating exports of memory, caller-stream and custom channels,
// through the common creation frame. None of them asks the stream plug-ins
// when the medium does not open.
#include <cstdint>

#include "channel/build_sources.h"
#include "frame/create_channel.h"

using namespace zelvo;

namespace {

bool CheckInitialised() {
  if (IsInitialised()) return true;
  StoreError(ZELVO_ERROR_INIT);
  return false;
}

}  // namespace

extern "C" {

ChannelHandle Zelvo_StreamCreateFileMem(const void *data, uintptr_t length, ZelvoWindow owner, uint32_t flags) {
  if (!CheckInitialised()) return 0;
  if (!data || length == 0 || length > uintptr_t(INT64_MAX)) return 0;
  return CreateChannel(owner, flags, [&](Channel &c) {
    return BuildMemorySource(c, [&] { return std::make_unique<MemoryStream>(data, length); });
  });
}

ChannelHandle Zelvo_StreamCreateFileUser(uint32_t flags, ZelvoWindow owner, const ZelvoFileProcs *procs,
                                         uintptr_t user) {
  if (!CheckInitialised()) return 0;
  if (!procs || !procs->length || !procs->read || !procs->seek) return 0;
  return CreateChannel(owner, flags, [&](Channel &c) {
    return BuildMemorySource(c, [&] { return std::make_unique<CallbackStream>(procs, user); });
  });
}

ChannelHandle Zelvo_StreamCreateCustom(const ZelvoCustomStream *source, ZelvoWindow owner, uint32_t flags) {
  if (!CheckInitialised()) return 0;
  if (!source) return 0;
  return CreateChannel(owner, flags, [&](Channel &c) { return BuildCustomSource(c, source); });
}

}  // extern "C"
