// The build of a capture channel: a video capture device previewed through
// the tee into the channel's video renderer, an audio capture device
// rendered into the audio path (effects element, audio output), or both.
//
//   Video Capture Device -> [Color Space Converter] -> Infinite TEE -> queue -> renderer
//   Audio Capture Device -> Zelvo Audio Effects -> audio output
//
// The tee is there from the start, so extra windows join without the graph
// being rebuilt. The graph is live: its sources produce data only while it
// plays and hold none back when it stops, it has no length and cannot seek;
// its position is the time it has played.
#include "channel/channel.h"
#include "devices/device_list.h"

namespace zelvo {

namespace {

using platform::PinDirection;

inline constexpr char kVideoCaptureName[] = "Video Capture Device";
inline constexpr char kAudioCaptureName[] = "Audio Capture Device";

// Adds the source element of device `number` of the category under `name`;
// empty when there is no such device or it cannot be opened any more.
platform::ElementRef AddCaptureDevice(platform::Graph *graph, DeviceCategory category, uint32_t number,
                                      const char *name) {
  platform::ElementRef source = OpenCaptureDevice(category, number);
  if (!source || Failed(graph->AddFilter(source, name))) return {};
  return source;
}

}  // namespace

bool Channel::BuildCapture(uint32_t audio_device, uint32_t video_device) {
  if (Failed(SetupGraph())) return false;
  live = true;
  bool added = false;

  if (video_device >= 1) {
    if (platform::ElementRef camera =
            AddCaptureDevice(graph.get(), DeviceCategory::VideoCapture, video_device, kVideoCaptureName)) {
      added = true;
      // Device to renderer first; the tee then goes in front of the
      // renderer the way an extra window puts it there. Without the tee
      // the preview still runs.
      platform::ElementRef renderer;
      if (video_renderer && video_renderer->filter_name)
        renderer = graph->FindFilterByName(video_renderer->filter_name);
      platform::PadRef input;
      if (renderer && Succeeded(platform::Graph::FindFilterPin(renderer.get(), PinDirection::Input, false, &input)) &&
          Succeeded(graph->ConnectFilterToPin(camera.get(), input.get())))
        InsertTee();
    }
  }

  if (audio_device >= 1) {
    if (platform::ElementRef microphone =
            AddCaptureDevice(graph.get(), DeviceCategory::AudioCapture, audio_device, kAudioCaptureName)) {
      added = true;
      platform::PadRef output;
      if (Succeeded(platform::Graph::FindFilterPin(microphone.get(), PinDirection::Output, false, &output)))
        graph->Render(output.get());
    }
  }

  FinishGraph(5);
  // Stopped like every new channel: the devices are opened, no data flows.
  if (added) graph->Stop();
  return added;
}

}  // namespace zelvo
