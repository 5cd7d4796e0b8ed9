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
#include "channel/pin_functions.h"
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
  const DeviceRef device = FindDevice(category, number);
  if (!device) return {};
  GstElement *made = gst_device_create_element(device.get(), nullptr);
  if (!made) return {};
  platform::ElementRef source = platform::ElementRef::Adopt(GST_ELEMENT(gst_object_ref_sink(made)));
  // Opening the device tells whether it is still there (it may have gone
  // since it was listed); it stays closed until the graph starts it.
  const bool opened = gst_element_set_state(source.get(), GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
  gst_element_set_state(source.get(), GST_STATE_NULL);
  if (!opened || Failed(graph->AddFilter(GST_ELEMENT(gst_object_ref(source.get())), name))) return {};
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
      if (renderer && Succeeded(FindFilterPin(renderer.get(), PinDirection::Input, false, &input)) &&
          Succeeded(ConnectFilterToPin(graph.get(), camera.get(), input.get())))
        InsertTee();
    }
  }

  if (audio_device >= 1) {
    if (platform::ElementRef microphone =
            AddCaptureDevice(graph.get(), DeviceCategory::AudioCapture, audio_device, kAudioCaptureName)) {
      added = true;
      platform::PadRef output;
      if (Succeeded(FindFilterPin(microphone.get(), PinDirection::Output, false, &output)))
        graph->Render(output.get());
    }
  }

  FinishGraph(5);
  // Stopped like every new channel: the devices are opened, no data flows.
  if (added) graph->Stop();
  return added;
}

}  // namespace zelvo
