// The audio output controller on real channels: volume and balance in
// decibels (checked on the level the PulseAudio null sink actually plays),
// the connected format, the device chosen by position, and decode channels
// refused on a build without the decode renderer.
#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "audio/audio_output_bin.h"
#include "channel/channel.h"
#include "channel/channel_registry.h"
#include "devices/device_list.h"
#include "platform/pins.h"
#include "support/library_fixture.h"
#include "support/test_env.h"

namespace {

using zelvo::test::LibraryTest;

// Fixture over LibraryTest that adds helpers to reach a channel's output elements. TearDown also
// restores the audio device setting, so a device position chosen by one test does not carry over
// to the next.
class AudioOutput : public LibraryTest {
 protected:
  void TearDown() override {
    LibraryTest::TearDown();
    // The base TearDown runs first, and the device setting is reset only afterwards.
    Zelvo_SetConfig(ZELVO_CONFIG_AUDIO_DEVICE, ZELVO_AUDIO_DEFAULT_DEVICE);
  }
  // Resolves a handle through the channel registry. Every caller asserts the handle is nonzero
  // before calling this.
  static zelvo::Channel *ChannelOf(ChannelHandle h) { return zelvo::ChannelRegistry::Instance().Lookup(h); }
  // Finds the named renderer bin, then the volume stage inside it, and reads its linear "volume"
  // property as decibels via 20·log10. For example, gain 0.5 gives −6.02 dB. A gain of 0, or a
  // read that left the value untouched, returns −1000 instead of calling log10 on a non-positive
  // number.
  static double StageGainDb(zelvo::Channel *c, const char *renderer) {
    zelvo::platform::ElementRef bin = c->graph->FindFilterByName(renderer);
    GstElement *stage = gst_bin_get_by_name(GST_BIN(bin.get()), zelvo::kVolumeStageName);
    // The value starts at −1, so a property that is never written still lands on the −1000 branch.
    double gain = -1;
    g_object_get(stage, "volume", &gain, nullptr);
    gst_object_unref(stage);
    return gain > 0 ? 20 * std::log10(gain) : -1000;
  }
};

// The table pins the volume-to-gain curve. Every nonzero entry fits 25·log10(volume/100) dB: 50
// gives 25·log10(0.5) ≈ −7.53, 10 gives −25 and 1 gives −50. Values above 100 are stored as 100. A
// volume of 0 reads back as 1, but the stage gain becomes 0, which StageGainDb reports as −1000.
TEST_F(AudioOutput, VolumeFollowsTheDecibelMapping) {
  const ChannelHandle h = Open("audio.ogg");
  ASSERT_NE(h, 0u);
  zelvo::CAudioRenderer *audio = ChannelOf(h)->audio_output.get();
  ASSERT_TRUE(audio->IsReady());
  const struct {
    int32_t set, stored;
    double db;  // hundredths of a decibel / 100
  } cases[] = {{100, 100, 0.0}, {50, 50, -7.52}, {10, 10, -25.0}, {1, 1, -50.0}, {150, 100, 0.0}, {0, 1, -1000}};
  for (const auto &c : cases) {
    EXPECT_TRUE(audio->SetVolume(c.set));
    EXPECT_EQ(audio->GetVolume(), c.stored) << c.set;
    EXPECT_NEAR(StageGainDb(ChannelOf(h), zelvo::platform::kDefaultAudioRendererName), c.db, 0.01) << c.set;
  }
  // A balance far below the range is clamped to −10000 rather than refused.
  EXPECT_TRUE(audio->SetBalance(-20000));
  EXPECT_EQ(audio->GetBalance(), -10000);
}

// The attribute path truncates the volume to an integer: 50.7 is stored as 50 in both the
// attribute and the controller. Volume 0 reads back as 1. Balance is kept with its fraction, and
// the other tests treat −6.0 as a balance of −600.
TEST_F(AudioOutput, AttributesReachTheController) {
  const ChannelHandle h = Open("audio.ogg");
  ASSERT_NE(h, 0u);
  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_VOLUME, 50.7f);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_VOLUME), 50.0f);
  EXPECT_EQ(ChannelOf(h)->audio_output->GetVolume(), 50);
  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_VOLUME, 0.0f);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_VOLUME), 1.0f);
  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_BALANCE, -25.5f);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_BALANCE), -25.5f);
}

// A file with no audio track gives a controller that is not ready. Volume and balance requests
// fail with ZELVO_ERROR_NOAUDIO, and the getters keep their defaults of 100 and 0.
TEST_F(AudioOutput, WithoutAudioThereIsNoVolumeControl) {
  const ChannelHandle h = Open("video_only.mp4");
  ASSERT_NE(h, 0u);
  zelvo::CAudioRenderer *audio = ChannelOf(h)->audio_output.get();
  EXPECT_FALSE(audio->IsReady());
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, ZELVO_RENDERER_NULL);
  const zelvo::Result refused = audio->SetVolume(40);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error, ZELVO_ERROR_NOAUDIO);
  EXPECT_EQ(audio->GetVolume(), 100);
  EXPECT_FALSE(audio->SetBalance(300));
  EXPECT_EQ(audio->GetBalance(), 0);
}

// For each file, the controller should record the channel count, rate and bit depth it connected
// with. Only the six-channel file is expected to set the extensible flag.
TEST_F(AudioOutput, ConnectedFormatIsRecorded) {
  const struct {
    const char *media;
    int32_t channels, rate, bits;
    uint8_t extensible;
  } cases[] = {{"pcm_s24_stereo.wav", 2, 48000, 24, 0},
               {"pcm_u8_mono.wav", 1, 48000, 8, 0},
               {"pcm_s16_6ch.wav", 6, 48000, 16, 1}};
  for (const auto &c : cases) {
    const ChannelHandle h = Open(c.media);
    ASSERT_NE(h, 0u) << c.media;
    const zelvo::CAudioRenderer *audio = ChannelOf(h)->audio_output.get();
    EXPECT_EQ(audio->channels, c.channels) << c.media;
    EXPECT_EQ(audio->sample_rate, c.rate) << c.media;
    EXPECT_EQ(audio->bits_per_sample, c.bits) << c.media;
    EXPECT_EQ(audio->extensible, c.extensible) << c.media;
  }
}

// The level of each channel leaving an output's balance stage, with the
// channel's speaker position: counted from construction on.
class ChannelLevels {
 public:
  // The constructor holds its own reference to the stage's src pad and installs a buffer probe
  // with this object as user data. Because the probe keeps that pointer, the object must stay
  // where it was built for its whole life. Counting begins with the first buffer after
  // construction.
  explicit ChannelLevels(GstElement *stage) : pad_(gst_element_get_static_pad(stage, "src")) {
    probe_ = gst_pad_add_probe(pad_, GST_PAD_PROBE_TYPE_BUFFER, OnBuffer, this, nullptr);
  }
  // Removing the probe before dropping the pad reference means OnBuffer cannot run on a destroyed
  // object.
  ~ChannelLevels() {
    gst_pad_remove_probe(pad_, probe_);
    gst_object_unref(pad_);
  }
  // The lock is needed because frames_ is written by the streaming thread that runs the probe.
  size_t frames() {
    std::lock_guard lock(lock_);
    return frames_;
  }
  // RMS in decibels per channel, and the positions the caps give.
  std::vector<double> LevelsDb() {
    std::lock_guard lock(lock_);
    std::vector<double> db;
    // Mean square per frame converted with 10·log10 as a power ratio. For example, a sine of
    // amplitude 0.5 gives 0.125, which is −9.03 dB. The 1e-20 floor keeps a silent channel finite
    // at about −200 dB. With no frames counted, every channel reports −200.
    for (double sum : sums_) db.push_back(frames_ ? 10 * std::log10(sum / double(frames_) + 1e-20) : -200.0);
    return db;
  }
  // These are the positions from the caps of the most recent counted buffer.
  std::vector<GstAudioChannelPosition> positions() {
    std::lock_guard lock(lock_);
    return positions_;
  }

 private:
  // Runs on the streaming thread for each buffer. The current caps are read on every call, so a
  // format change takes effect at once. Buffers without parseable caps, or that cannot be mapped,
  // are passed on without being counted.
  static GstPadProbeReturn OnBuffer(GstPad *pad, GstPadProbeInfo *info, gpointer data) {
    auto *self = static_cast<ChannelLevels *>(data);
    GstCaps *caps = gst_pad_get_current_caps(pad);
    GstAudioInfo format;
    const bool known = caps && gst_audio_info_from_caps(&format, caps);
    if (caps) gst_caps_unref(caps);
    if (!known) return GST_PAD_PROBE_OK;
    const int channels = GST_AUDIO_INFO_CHANNELS(&format);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_PAD_PROBE_OK;
    std::lock_guard lock(self->lock_);
    // resize keeps the sums already gathered when the channel count is unchanged. New channels
    // start at zero.
    self->sums_.resize(size_t(channels), 0.0);
    self->positions_.assign(format.position, format.position + channels);
    // The count is in single-channel samples, because BPS is the bytes of one sample. For example,
    // 4096 bytes of S16 stereo is 2048 samples, or 1024 frames.
    const size_t count = map.size / size_t(GST_AUDIO_INFO_BPS(&format));
    // Only whole frames are counted, so a trailing partial frame is ignored. frames_ advances once
    // per frame, not once per sample.
    for (size_t i = 0; i + size_t(channels) <= count; i += size_t(channels), ++self->frames_) {
      for (int c = 0; c < channels; ++c) {
        double v = 0;
        switch (GST_AUDIO_INFO_FORMAT(&format)) {
          case GST_AUDIO_FORMAT_S16:
            // Integer samples are scaled so that full scale maps to ±1, matching the float
            // formats. Any format outside these four adds 0 while its frames are still counted.
            v = reinterpret_cast<const int16_t *>(map.data)[i + c] / 32768.0;
            break;
          case GST_AUDIO_FORMAT_S32:
            v = reinterpret_cast<const int32_t *>(map.data)[i + c] / 2147483648.0;
            break;
          case GST_AUDIO_FORMAT_F32:
            v = reinterpret_cast<const float *>(map.data)[i + c];
            break;
          case GST_AUDIO_FORMAT_F64:
            v = reinterpret_cast<const double *>(map.data)[i + c];
            break;
          default:
            break;
        }
        self->sums_[size_t(c)] += v * v;
      }
    }
    gst_buffer_unmap(buffer, &map);
    return GST_PAD_PROBE_OK;
  }

  GstPad *pad_;
  gulong probe_ = 0;
  std::mutex lock_;  // guards what the streaming thread counts
  size_t frames_ = 0;
  // One running sum of squared normalised samples per channel, divided by frames_ when read.
  std::vector<double> sums_;
  std::vector<GstAudioChannelPosition> positions_;
};

// The element that finally plays inside an output bin (the device's sink,
// also inside autoaudiosink).
GstElement *DeviceSink(GstElement *output) {
  // Walks nested bins recursively and takes the first element flagged as a sink that is not itself
  // a bin. This reaches the device sink inside autoaudiosink rather than autoaudiosink. The result
  // carries a new reference that the caller must unref, and it is nullptr when there is no such
  // element.
  GstIterator *it = gst_bin_iterate_recurse(GST_BIN(output));
  GValue item = G_VALUE_INIT;
  GstElement *found = nullptr;
  while (!found && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
    auto *element = GST_ELEMENT(g_value_get_object(&item));
    if (GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SINK) && !GST_IS_BIN(element))
      found = GST_ELEMENT(gst_object_ref(element));
    // Resetting the item drops the reference the iterator placed in it before the next step.
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  return found;
}

// Only these three positions count as the right side. Centre and LFE channels are treated as
// unlowered.
bool IsRightSide(GstAudioChannelPosition p) {
  return p == GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT || p == GST_AUDIO_CHANNEL_POSITION_REAR_RIGHT ||
         p == GST_AUDIO_CHANNEL_POSITION_SIDE_RIGHT;
}

// The channels reaching the device of an output bin; 0 before any.
int DeviceChannels(GstElement *output) {
  // The count comes from the caps currently set on the sink's input pad. It returns 0 when there
  // is no sink, no caps yet, or caps that do not parse.
  GstElement *sink = DeviceSink(output);
  if (!sink) return 0;
  GstPad *input = gst_element_get_static_pad(sink, "sink");
  GstCaps *caps = gst_pad_get_current_caps(input);
  GstAudioInfo info;
  const int channels = caps && gst_audio_info_from_caps(&info, caps) ? GST_AUDIO_INFO_CHANNELS(&info) : 0;
  if (caps) gst_caps_unref(caps);
  gst_object_unref(input);
  gst_object_unref(sink);
  return channels;
}

// For each file, the test checks the device channel count before and after balancing. It then
// checks that every right-side channel sits 6 dB below channel 0 while the rest match it. Channel
// 0 must therefore be an unlowered channel for the comparison to hold.
TEST_F(AudioOutput, ChannelsReachTheDeviceAsTheyAreAndBalanceLowersOneSide) {
  // Every channel of these files carries a tone of the same level. A mono
  // stream stays mono until the balance leaves the centre.
  const struct {
    const char *media;
    int centred, balanced;  // channels at the device
    int right_side;         // channels on the right once balanced
  } cases[] = {{"pcm_s16_6ch.wav", 6, 6, 2}, {"pcm_s16_stereo.wav", 2, 2, 1}, {"pcm_u8_mono.wav", 1, 2, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.media);
    const ChannelHandle h = Open(c.media);
    ASSERT_NE(h, 0u);
    zelvo::Channel *channel = ChannelOf(h);
    zelvo::platform::ElementRef output = channel->graph->FindFilterByName(zelvo::platform::kDefaultAudioRendererName);
    ASSERT_TRUE(output);
    EXPECT_EQ(DeviceChannels(output.get()), c.centred);
    GstElement *stage = gst_bin_get_by_name(GST_BIN(output.get()), zelvo::kBalanceStageName);
    ASSERT_TRUE(stage);
    // The probe is installed before Play so that the whole run is counted. ChannelLevels holds its
    // own pad reference, so the stage reference can be dropped right away.
    ChannelLevels levels(stage);
    gst_object_unref(stage);
    // Balance -600: the right side 6 dB quieter.
    Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_BALANCE, -6.0f);
    ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
    // 24000 frames is half a second at the 48 kHz these files carry, and the wait is capped at
    // 10000.
    ASSERT_TRUE(zelvo::test::RunMainContextUntil([&] { return levels.frames() >= 24000; }, 10000));
    EXPECT_EQ(DeviceChannels(output.get()), c.balanced);

    const std::vector<double> db = levels.LevelsDb();
    const std::vector<GstAudioChannelPosition> positions = levels.positions();
    // The number of levels equals the channel count at the stage output, which for the mono file
    // is 2 once balanced.
    ASSERT_EQ(db.size(), size_t(c.balanced));
    int right = 0;
    for (size_t i = 0; i < db.size(); ++i) {
      const bool lowered = IsRightSide(positions[i]);
      right += lowered;
      EXPECT_NEAR(db[i] - db[0], lowered ? -6.0 : 0.0, 0.5) << "channel " << i;
    }
    EXPECT_EQ(right, c.right_side);
  }
}

// Device position 1 selects the first listed renderer, so positions count from 1. The device
// element takes the list entry's display name and replaces the default renderer. Volume then acts
// on a stage inside that device's bin.
TEST_F(AudioOutput, ChosenDeviceTakesTheAudio) {
  // The dereference requires ListDevices to have succeeded.
  const auto devices = *zelvo::ListDevices(zelvo::DeviceCategory::AudioRenderer);
  ASSERT_FALSE(devices.empty()) << "no audio renderer: is the PulseAudio null sink running?";
  gchar *name = gst_device_get_display_name(devices[0].get());
  const std::string device_name = name;
  g_free(name);

  Zelvo_SetConfig(ZELVO_CONFIG_AUDIO_DEVICE, 1);
  const ChannelHandle h = Open("audio.ogg");
  ASSERT_NE(h, 0u);
  zelvo::Channel *channel = ChannelOf(h);
  zelvo::platform::ElementRef device = channel->graph->FindFilterByName(device_name);
  ASSERT_TRUE(device);
  EXPECT_FALSE(channel->graph->FindFilterByName(zelvo::platform::kDefaultAudioRendererName));
  GstPad *input = gst_element_get_static_pad(device.get(), "sink");
  EXPECT_TRUE(zelvo::platform::IsConnected(input));
  gst_object_unref(input);
  // The effects filter still lies in between.
  zelvo::platform::ElementRef effects = channel->graph->FindFilterByName(zelvo::kAudioEffectsName);
  ASSERT_TRUE(effects);
  GstPad *effects_output = gst_element_get_static_pad(effects.get(), "src");
  EXPECT_TRUE(zelvo::platform::IsConnected(effects_output));
  gst_object_unref(effects_output);
  EXPECT_TRUE(channel->audio_output->SetVolume(50));
  // 50 maps to 25·log10(0.5) ≈ −7.53 dB here too.
  EXPECT_NEAR(StageGainDb(channel, device_name.c_str()), -7.52, 0.01);
  EXPECT_EQ(channel->audio_output->sample_rate, 48000);

  // A position past the list: the system's default output, as if unset.
  Zelvo_SetConfig(ZELVO_CONFIG_AUDIO_DEVICE, uint32_t(devices.size() + 1));
  const ChannelHandle fallback = Open("audio.ogg");
  ASSERT_NE(fallback, 0u);
  EXPECT_TRUE(ChannelOf(fallback)->graph->FindFilterByName(zelvo::platform::kDefaultAudioRendererName));
  EXPECT_TRUE(ChannelOf(fallback)->audio_output->IsReady());
}

// In decode mode the graph ends in the "Zelvo Audio Renderer" filter instead of the default
// renderer. A format is still recorded, but volume is refused with ZELVO_ERROR_NOAUDIO.
TEST_F(AudioOutput, DecodeChannelsEndInTheDecodeRenderer) {
  // The audio goes to the caller, not to a device: no volume control.
  const ChannelHandle h = Open("audio.ogg", ZELVO_DECODE);
  ASSERT_NE(h, 0u);
  zelvo::Channel *channel = ChannelOf(h);
  EXPECT_TRUE(channel->graph->FindFilterByName("Zelvo Audio Renderer"));
  EXPECT_FALSE(channel->graph->FindFilterByName(zelvo::platform::kDefaultAudioRendererName));
  EXPECT_GT(channel->audio_output->sample_rate, 0);
  const zelvo::Result refused = channel->audio_output->SetVolume(50);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error, uint32_t(ZELVO_ERROR_NOAUDIO));
}

// Records the null sink's monitor: what the sound server plays.
class MonitorRecorder {
 public:
  // Records the null sink's monitor, converted to interleaved stereo F32LE. sync=false makes the
  // appsink take buffers as they arrive. The constructor blocks for up to 10 s until the first
  // sample, so measurements start with the server connected.
  MonitorRecorder() {
    pipeline_ = gst_parse_launch(
        "pulsesrc device=zelvo_null.monitor ! audioconvert ! "
        "audio/x-raw,format=F32LE,channels=2,layout=interleaved ! appsink name=out sync=false",
        nullptr);
    sink_ = gst_bin_get_by_name(GST_BIN(pipeline_), "out");
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    // Connecting to the server takes a moment; recording starts with the
    // first sample.
    if (GstSample *first = gst_app_sink_try_pull_sample(GST_APP_SINK(sink_), 10 * GST_SECOND)) gst_sample_unref(first);
  }
  // The pipeline is set to NULL before the references are dropped, so pulsesrc releases its server
  // connection first.
  ~MonitorRecorder() {
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(sink_);
    gst_object_unref(pipeline_);
  }
  // RMS in decibels of each channel over the next `ms` milliseconds,
  // after dropping what was recorded before.
  std::pair<double, double> LevelDb(int ms) {
    while (GstSample *old = gst_app_sink_try_pull_sample(GST_APP_SINK(sink_), 0)) gst_sample_unref(old);
    double sums[2] = {0, 0};
    size_t frames = 0;
    // Monotonic time is in microseconds, so ms is multiplied by 1000.
    const gint64 end = g_get_monotonic_time() + gint64(ms) * 1000;
    while (g_get_monotonic_time() < end) {
      // The 100 ms timeout lets the loop recheck the deadline, and an empty pull simply retries.
      GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink_), 100 * GST_MSECOND);
      if (!sample) continue;
      GstMapInfo map;
      GstBuffer *buffer = gst_sample_get_buffer(sample);
      if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const auto *f = reinterpret_cast<const float *>(map.data);
        // map.size/4 floats are read in left/right pairs, and a trailing odd float is ignored.
        for (size_t i = 0; i + 1 < map.size / 4; i += 2, ++frames) {
          sums[0] += double(f[i]) * f[i];
          sums[1] += double(f[i + 1]) * f[i + 1];
        }
        gst_buffer_unmap(buffer, &map);
      }
      gst_sample_unref(sample);
    }
    // Uses the same mean-square-to-decibel rule and −200 value for no frames as ChannelLevels.
    auto db = [frames](double sum) { return frames ? 10 * std::log10(sum / double(frames) + 1e-20) : -200.0; };
    return {db(sums[0]), db(sums[1])};
  }

 private:
  GstElement *pipeline_, *sink_;
};

// Levels heard on the null sink should follow the controls within 1 dB. Volume 50 lowers both
// sides by about 7.52 dB. Balance −6.0 then lowers only the right side by 6 dB.
TEST_F(AudioOutput, LevelHeardFollowsVolumeAndBalance) {
  const ChannelHandle h = Open("long.mp4");
  ASSERT_NE(h, 0u);
  MonitorRecorder monitor;
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  // The output takes a moment to start on a busy machine.
  bool heard = false;
  // Each try lasts 250 ms, so playback has up to about 5 s to become audible on the left channel.
  for (int tries = 0; tries < 20 && !heard; ++tries) heard = monitor.LevelDb(250).first > -40.0;
  ASSERT_TRUE(heard) << "nothing heard on the null sink";
  zelvo::test::RunMainContextFor(300);
  const auto full = monitor.LevelDb(600);

  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_VOLUME, 50.0f);
  zelvo::test::RunMainContextFor(700);  // what was already buffered at 100 drains
  const auto half = monitor.LevelDb(600);
  EXPECT_NEAR(half.first - full.first, -7.52, 1.0);
  EXPECT_NEAR(half.second - full.second, -7.52, 1.0);

  // Balance -600: the right side 6 dB quieter, the left as it was.
  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_BALANCE, -6.0f);
  // Waits for audio buffered before the balance change to drain, as with the volume change above.
  zelvo::test::RunMainContextFor(700);
  const auto left = monitor.LevelDb(600);
  EXPECT_NEAR(left.first - half.first, 0.0, 1.0);
  EXPECT_NEAR(left.second - half.second, -6.0, 1.0);
}

}  // namespace
