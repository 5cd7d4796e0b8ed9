// Exports that list a channel's filters and open their property frames,
// set and read the channel attributes, report the channel's formats and
// hand out its pipeline.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/channel.h"
#include "channel/channel_registry.h"
#include "platform/library_state.h"
#include "platform/property_rules.h"
#include "platform/ui_service.h"

using zelvo::Channel;
using zelvo::ChannelRegistry;
using zelvo::StoreError;
using zelvo::platform::ElementRef;

namespace {

// A float attribute value truncated toward zero, kept inside the int range
// (not a number gives 0) so that no value is undefined to convert.
int32_t Truncate(float value) {
  if (std::isnan(value)) return 0;
  return int32_t(std::clamp(double(value), double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace

extern "C" {

uint32_t Zelvo_ChannelGetConnectedFilters(ChannelHandle handle, ZelvoFilterProc proc) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  StoreError(ZELVO_OK);
  if (!c->graph) {
    StoreError(ZELVO_ERROR_DIRECTSHOW);
    return 0;
  }
  // The list holds a reference to each filter, so a callback that frees
  // the channel cannot pull a filter away under the loop.
  const std::vector<ElementRef> filters = c->graph->EnumFilters();
  uint32_t count = 0;
  for (const ElementRef &filter : filters) {
    const std::optional<std::string> name = zelvo::platform::FilterName(filter.get());
    if (!name) {
      StoreError(ZELVO_ERROR_DIRECTSHOW);
      return 0;
    }
    if (proc && !name->empty()) {
      const bool pages = zelvo::platform::HasEditableProperties(G_OBJECT(filter.get()));
      proc(0, name->c_str(), pages ? 1 : 0, 0);
    }
    ++count;
  }
  StoreError(ZELVO_OK);
  return count;
}

void Zelvo_ShowFilterPropertyPage(ChannelHandle handle, int32_t index, ZelvoWindow owner) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return;
  const std::vector<ElementRef> filters = c->graph ? c->graph->EnumFilters() : std::vector<ElementRef>{};
  if (index < 0 || size_t(index) >= filters.size()) {
    StoreError(ZELVO_ERROR_DIRECTSHOW);
    return;
  }
  GstElement *filter = filters[size_t(index)].get();
  // The frame's nested loop may run callbacks that free the channel; only
  // the filter, held by the list, is used from here on, so the channel is
  // let go for other threads' calls while the frame is open.
  c = zelvo::ChannelPin();
  if (zelvo::platform::HasEditableProperties(G_OBJECT(filter))) {
    if (const std::optional<std::string> name = zelvo::platform::FilterName(filter))
      zelvo::platform::ShowPropertyFrame(owner, name->c_str(), G_OBJECT(filter));
  }
  StoreError(ZELVO_OK);
}

void Zelvo_ChannelSetAttribute(ChannelHandle handle, int32_t attribute, float value) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return;
  switch (attribute) {
    case ZELVO_ATTRIB_VOLUME:
      if (c->audio_output) zelvo::Report(c->audio_output->SetVolume(Truncate(value)));
      break;
    case ZELVO_ATTRIB_BALANCE:
      if (c->audio_output) zelvo::Report(c->audio_output->SetBalance(Truncate(value * 100.0f)));
      break;
    case ZELVO_ATTRIB_RATE:
      if (!c->graph) {
        StoreError(ZELVO_ERROR_DIRECTSHOW);
        break;
      }
      // A rate the pipeline refuses leaves the old one; so does a value
      // that is no rate at all.
      if (std::isfinite(value)) c->graph->SetRate(value);
      StoreError(ZELVO_OK);
      break;
    case ZELVO_ATTRIB_ALPHA:
      if (c->video_renderer) c->video_renderer->SetAlpha(0, value / 100.0f);
      break;
    default:
      StoreError(ZELVO_ERROR_PARAM);
  }
}

float Zelvo_ChannelGetAttribute(ChannelHandle handle, int32_t attribute) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0.0f;
  switch (attribute) {
    case ZELVO_ATTRIB_VOLUME:
      return c->audio_output ? float(c->audio_output->GetVolume()) : 100.0f;
    case ZELVO_ATTRIB_BALANCE:
      return c->audio_output ? float(c->audio_output->GetBalance()) / 100.0f : 0.0f;
    case ZELVO_ATTRIB_RATE:
      StoreError(ZELVO_OK);
      return c->graph ? float(c->graph->rate()) : 1.0f;
    case ZELVO_ATTRIB_ALPHA:
      if (!c->video_renderer) {
        StoreError(ZELVO_ERROR_NOVIDEO);
        return 0.0f;
      }
      return c->video_renderer->GetAlpha(0) * 100.0f;
    default:
      StoreError(ZELVO_ERROR_PARAM);
      return 0.0f;
  }
}

void Zelvo_ChannelGetInfo(ChannelHandle handle, ZelvoChannelInfo *info) {
  // Zeroed before the lookup: a failed lookup leaves an empty record.
  if (info) *info = ZelvoChannelInfo{};
  auto c = zelvo::FindChannel(handle);
  if (!c) return;
  if (!info) {
    StoreError(ZELVO_ERROR_PARAM);
    return;
  }
  if (const zelvo::CAudioRenderer *audio = c->audio_output.get()) {
    info->audio_channels = uint32_t(audio->channels);
    info->audio_sample_rate = uint32_t(audio->sample_rate);
    info->audio_bits_per_sample = uint32_t(audio->bits_per_sample);
    info->extensible = audio->extensible ? 1 : 0;
  }
  if (const zelvo::CVideoRenderer *video = c->video_renderer.get()) {
    info->frame_rate = float(video->frame_rate);
    info->video_height = video->video_height;
    info->video_width = video->video_width;
  }
  StoreError(ZELVO_OK);
}

void *Zelvo_GetGraph(ChannelHandle handle) {
  auto c = zelvo::FindChannel(handle);
  return c && c->graph ? c->graph->pipeline() : nullptr;
}

}  // extern "C"
