// The builds of the channels opened from a file, from a file with the
// caller's frame callbacks, and from a source filter named by class id.
#include <algorithm>
#include <vector>

#include "channel/channel.h"
#include "platform/class_registry.h"
#include "platform/library_state.h"
#include "video/own_video.h"

namespace zelvo {

bool RenderAccepted(Status status) {
  return status == S_OK || status == VFW_S_DUPLICATE_NAME || status == VFW_S_PARTIAL_RENDER ||
         status == VFW_S_VIDEO_NOT_RENDERED || status == VFW_S_AUDIO_NOT_RENDERED;
}

bool Channel::BuildFile(const std::string &name) {
  if (Failed(SetupGraph())) return false;
  const Status rendered = graph->RenderFile(name);
  FinishGraph(6);
  return RenderAccepted(rendered);
}

bool Channel::BuildOwnRenderer(const std::string &name, const OwnRendererCallbacks *callbacks, uintptr_t user) {
  Library().renderer_kind = ZELVO_RENDERER_CALLBACK;
  if (Failed(SetupGraph())) return false;
  if (auto *own = dynamic_cast<COwnVideo *>(video_renderer.get())) own->SetCallbacks(callbacks, user);
  const Status rendered = graph->RenderFile(name);
  FinishGraph(6);
  return RenderAccepted(rendered);
}

bool Channel::BuildFilter(const std::string &name, const std::string &class_id) {
  if (Failed(SetupGraph())) return false;
  const auto id = platform::ParseClassId(class_id);
  if (!id) return false;
  platform::ElementRef filter = platform::ElementRef::Sink(platform::CreateInstance(*id));
  if (!filter || Failed(graph->AddFilter(filter, kSourceFilterName))) return false;
  // A filter that reads files: a source with a location or a URI.
  if (!platform::SetSourceLocation(filter.get(), name)) return false;

  // Each free output is rendered once; one that fails stays free. A filter
  // that makes outputs on request could offer them forever: stop at a bound.
  constexpr size_t kMaxOutputs = 32;
  int rendered = 0;
  std::vector<GstPad *> tried;
  while (tried.size() < kMaxOutputs) {
    GstPad *next = nullptr;
    for (platform::PadRef &pin : platform::EnumPins(filter.get())) {
      if (platform::DirectionOf(pin.get()) == platform::PinDirection::Output && !platform::IsConnected(pin.get()) &&
          std::find(tried.begin(), tried.end(), pin.get()) == tried.end()) {
        next = pin.get();
        break;
      }
    }
    if (!next) break;
    tried.push_back(next);
    if (Succeeded(graph->Render(next))) ++rendered;
  }
  FinishGraph(5);
  return rendered > 0;
}

}  // namespace zelvo
