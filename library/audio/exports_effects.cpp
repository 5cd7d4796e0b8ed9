// Exports that edit a channel's effect chain: effects with their parameter
// records, and sample callbacks. A channel without an effects element
// (created with ZELVO_NO_AUDIO_EFFECTS, or without audio) has no chain.
#include <cstdint>

#include "audio/effect_chain.h"
#include "audio/time_machine.h"
#include "channel/channel.h"
#include "channel/channel_registry.h"
#include "platform/library_state.h"

using zelvo::Channel;
using zelvo::EffectChain;

namespace {

// The channel's chain, created on first use from the element's format and
// the float-callback option as it stands now; null when there is no
// effects element or its format is not known yet.
EffectChain *ChainFor(Channel *c) {
  return c->audio_effects ? zelvo::TimeMachineChain(c->audio_effects.get(), zelvo::Library().float_dsp != 0) : nullptr;
}

// The chain only when it exists already.
EffectChain *ExistingChain(Channel *c) {
  return c->audio_effects ? zelvo::TimeMachineExistingChain(c->audio_effects.get()) : nullptr;
}

}  // namespace

extern "C" {

uint32_t Zelvo_ChannelSetFX(ChannelHandle handle, int32_t type) {
  auto c = zelvo::FindChannel(handle);
  if (!c || type < ZELVO_FX_WAVES_REVERB || type > ZELVO_FX_CHANNEL_MIX) return 0;
  EffectChain *chain = ChainFor(c);
  return chain ? chain->AddEffect(type) : 0;
}

uint32_t Zelvo_ChannelRemoveFX(ChannelHandle handle, uint32_t fx) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  EffectChain *chain = ExistingChain(c);
  return chain && chain->RemoveEffect(fx) ? 1 : 0;
}

uint32_t Zelvo_SetFXParameters(ChannelHandle handle, uint32_t fx, const void *params) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  if (EffectChain *chain = ExistingChain(c)) chain->SetParameters(fx, params);
  return 1;
}

uint32_t Zelvo_GetFXParameters(ChannelHandle handle, uint32_t fx, void *params) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  if (EffectChain *chain = ExistingChain(c)) chain->GetParameters(fx, params);
  return 1;
}

uint32_t Zelvo_ChannelSetDSP(ChannelHandle handle, ZelvoDspProc proc, uintptr_t user) {
  auto c = zelvo::FindChannel(handle);
  if (!c || !proc) return 0;
  EffectChain *chain = ChainFor(c);
  return chain ? chain->AddCallback(proc, user) : 0;
}

uint32_t Zelvo_ChannelRemoveDSP(ChannelHandle handle, uint32_t id) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  EffectChain *chain = ExistingChain(c);
  return chain && chain->RemoveCallback(id) ? 1 : 0;
}

}  // extern "C"
