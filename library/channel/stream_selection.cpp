// A channel's alternative streams (audio languages, subtitle tracks, video
// angles): counted, described and switched through the graph's stream
// selector, found anew on every call.
#include "channel/stream_selection.h"

#include <string>

#include "channel/channel.h"
#include "platform/stream_selection.h"
#include "platform/ui_service.h"

namespace zelvo {

namespace {

platform::ElementRef Selector(const Channel &channel) {
  if (!channel.graph) return {};
  return platform::FindStreamSelector(*channel.graph, kSourceFilterName);
}

}  // namespace

uint32_t StreamsCount(const Channel &channel) {
  platform::ElementRef selector = Selector(channel);
  return selector ? platform::StreamCount(selector.get()) : 0;
}

bool GetStream(Channel &channel, uint32_t index, ZelvoStreamInfo *info) {
  if (!info) return false;
  platform::ElementRef selector = Selector(channel);
  if (!selector) return false;
  platform::StreamDescription stream;
  if (Failed(platform::DescribeStream(selector.get(), index, &stream))) {
    // The selector was asked: the caller learns of the problem from the
    // user, the record stays as it was.
    const std::string text = "Stream " + std::to_string(index) + " cannot be described: the medium has " +
                             std::to_string(platform::StreamCount(selector.get())) + " streams.";
    platform::MessageBox(text.c_str(), "Error!");
    return true;
  }
  info->index = index;
  info->enabled = stream.enabled ? 1 : 0;
  if (!stream.name.empty()) {
    channel.stream_name = stream.name;
    info->name = channel.stream_name.c_str();
  }
  info->kind = uint32_t(stream.kind);
  return true;
}

bool EnableStream(Channel &channel, uint32_t index) {
  platform::ElementRef selector = Selector(channel);
  return selector && Succeeded(platform::EnableStream(selector.get(), index));
}

}  // namespace zelvo
