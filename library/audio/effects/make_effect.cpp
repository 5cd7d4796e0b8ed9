// The effect types of the chain, by the number callers pass.
#include "audio/effects/base_fx.h"
#include "audio/effects/channel_mix.h"
#include "audio/effects/chorus_flanger.h"
#include "audio/effects/compressor.h"
#include "audio/effects/echo.h"
#include "audio/effects/param_eq.h"
#include "audio/effects/tempo.h"
#include "audio/effects/waves_reverb.h"

namespace zelvo {

// Builds a fresh effect holding its record's defaults; the caller must still run Init before the
// effect processes anything.
std::unique_ptr<CBaseFX> MakeEffect(int32_t type) {
  switch (type) {
    case ZELVO_FX_WAVES_REVERB:
      return std::make_unique<WavesReverb>();
    case ZELVO_FX_PARAMEQ:
      return std::make_unique<ParamEq>();
    case ZELVO_FX_CHORUS:
      // Chorus and Flanger share one swept-delay engine and differ only in their ranges and
      // defaults.
      return std::make_unique<Chorus>();
    case ZELVO_FX_COMPRESSOR:
      return std::make_unique<Compressor>();
    case ZELVO_FX_ECHO:
      return std::make_unique<Echo>();
    case ZELVO_FX_FLANGER:
      return std::make_unique<Flanger>();
    case ZELVO_FX_TEMPO:
      return std::make_unique<CTempo>();
    case ZELVO_FX_CHANNEL_MIX:
      return std::make_unique<CChannelMix>();
    // Unknown types give null, which AddEffect reports as id 0.
    default:
      return nullptr;
  }
}

}  // namespace zelvo
