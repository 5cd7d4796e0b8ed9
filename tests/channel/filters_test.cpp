// The filter list of a channel, the property-page index rules, the four
// channel attributes, the channel information record and the pipeline
// handed out, on real generated media.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/library_fixture.h"
#include "support/test_env.h"

namespace {

using zelvo::test::LibraryTest;
using zelvo::test::MediaPath;
using zelvo::test::RunMainContextFor;
using zelvo::test::RunMainContextUntil;

struct Listed {
  std::string name;
  uint32_t has_pages;
};

// ZelvoFilterProc has no user argument; the list being built lives here.
std::vector<Listed> g_listed;

void Collect(uintptr_t, const char *name, uint32_t has_pages, uintptr_t) { g_listed.push_back({name, has_pages}); }

std::vector<Listed> ListFilters(ChannelHandle h, uint32_t *count) {
  g_listed.clear();
  *count = Zelvo_ChannelGetConnectedFilters(h, Collect);
  return g_listed;
}

// The element `name` of the channel's pipeline, looked up by the host the
// way Zelvo_GetGraph allows; a new reference or null.
GstElement *Element(ChannelHandle h, const char *name) {
  auto *pipeline = static_cast<GstPipeline *>(Zelvo_GetGraph(h));
  return pipeline ? gst_bin_get_by_name(GST_BIN(pipeline), name) : nullptr;
}

class Filters : public LibraryTest {};

TEST_F(Filters, ListNamesTheRealElementsFromSourceToRenderers) {
  const ChannelHandle h = Open("clip.mp4");
  ASSERT_NE(h, 0u);
  Zelvo_ChannelPlay(h);
  uint32_t count = 0;
  const std::vector<Listed> listed = ListFilters(h, &count);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_OK);
  ASSERT_EQ(count, listed.size());
  EXPECT_EQ(Zelvo_ChannelGetConnectedFilters(h, nullptr), count);

  for (const Listed &filter : listed) {
    GstElement *element = Element(h, filter.name.c_str());
    EXPECT_NE(element, nullptr) << filter.name << " is not an element of the pipeline";
    if (element) gst_object_unref(element);
  }
  auto position = [&](const std::string &name) {
    for (size_t i = 0; i < listed.size(); ++i)
      if (listed[i].name == name) return int(i);
    ADD_FAILURE() << name << " is not listed";
    return -1;
  };
  // From upstream to downstream: the source, its demuxer, and each stream's
  // filters before the renderer it ends at.
  EXPECT_EQ(position(MediaPath("clip.mp4")), 0);
  // Element names count per process: the demuxer is the first qtdemux of
  // this graph, whatever number it got.
  int demuxer = -1;
  for (size_t i = 0; i < listed.size() && demuxer < 0; ++i)
    if (listed[i].name.rfind("qtdemux", 0) == 0) demuxer = int(i);
  EXPECT_EQ(demuxer, 1);
  const int effects = position("Zelvo Audio Effects");
  const int audio = position("Default Audio Device");
  EXPECT_GT(effects, demuxer);
  EXPECT_GT(audio, effects);
  EXPECT_GT(position("NULL Video Renderer"), demuxer);

  // The file source can be given another location; the demuxer has no
  // settings, and the audio output bin only container properties, which
  // the frame does not show.
  EXPECT_EQ(listed[0].has_pages, 1u);
  if (demuxer >= 0) {
    EXPECT_EQ(listed[size_t(demuxer)].has_pages, 0u);
  }
  if (audio >= 0) {
    EXPECT_EQ(listed[size_t(audio)].has_pages, 0u);
  }
}

TEST_F(Filters, PropertyPageIndexOutsideTheListFails) {
  const ChannelHandle h = Open("clip.mp4");
  ASSERT_NE(h, 0u);
  const uint32_t count = Zelvo_ChannelGetConnectedFilters(h, nullptr);
  ASSERT_GT(count, 0u);
  for (const int32_t index : {int32_t(count), -1, INT32_MAX}) {
    Zelvo_ChannelStop(h);  // stores ZELVO_OK
    Zelvo_ShowFilterPropertyPage(h, index, 0);
    EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_DIRECTSHOW) << "index " << index;
  }
  // A valid index in a host without Qt: nothing opens, and the call returns.
  Zelvo_ShowFilterPropertyPage(h, 0, 0x7fffffff);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_OK);
}

TEST_F(Filters, UnknownHandleLeavesEverythingEmpty) {
  const ChannelHandle unknown = 4242;
  g_listed.clear();
  EXPECT_EQ(Zelvo_ChannelGetConnectedFilters(unknown, Collect), 0u);
  EXPECT_TRUE(g_listed.empty());
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(unknown, ZELVO_ATTRIB_VOLUME), 0.0f);
  EXPECT_EQ(Zelvo_GetGraph(unknown), nullptr);

  ZelvoChannelInfo info;
  std::memset(&info, 0xAB, sizeof info);
  Zelvo_ChannelGetInfo(unknown, &info);
  const ZelvoChannelInfo zero{};
  EXPECT_EQ(std::memcmp(&info, &zero, sizeof info), 0);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);
}

TEST_F(Filters, GraphIsTheChannelsPipeline) {
  const ChannelHandle h = Open("clip.mp4");
  ASSERT_NE(h, 0u);
  void *graph = Zelvo_GetGraph(h);
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(GST_IS_PIPELINE(graph));
  GstElement *effects = Element(h, "Zelvo Audio Effects");
  ASSERT_NE(effects, nullptr);
  EXPECT_EQ(GST_OBJECT_PARENT(effects), GST_OBJECT(graph));
  gst_object_unref(effects);
}

// --- attributes ------------------------------------------------------------

// A property of an element inside the audio output ("volume" or
// "balance"), read as a double.
double AudioStage(ChannelHandle h, const char *stage, const char *property) {
  GstElement *output = Element(h, "Default Audio Device");
  if (!output) return -1.0;
  GstElement *element = gst_bin_get_by_name(GST_BIN(output), stage);
  gst_object_unref(output);
  if (!element) return -1.0;
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_DOUBLE);
  GValue raw = G_VALUE_INIT;
  g_object_get_property(G_OBJECT(element), property, &raw);
  g_value_transform(&raw, &value);
  g_value_unset(&raw);
  gst_object_unref(element);
  return g_value_get_double(&value);
}

TEST_F(Filters, VolumeAndBalanceReachTheAudioOutput) {
  const ChannelHandle h = Open("clip.mp4");
  ASSERT_NE(h, 0u);
  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_VOLUME, 50.7f);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_VOLUME), 50.0f);
  const double half = AudioStage(h, "volume", "volume");
  EXPECT_GT(half, 0.0);
  EXPECT_LT(half, 1.0);

  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_VOLUME, 0.0f);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_VOLUME), 1.0f);
  EXPECT_EQ(AudioStage(h, "volume", "volume"), 0.0);

  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_BALANCE, -25.5f);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_BALANCE), -25.5f);
  const double left = AudioStage(h, "balance", "panorama");
  EXPECT_LT(left, 0.0);
  EXPECT_GT(left, -1.0);
  // Out of range and not-a-number values are held inside the range.
  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_BALANCE, 1e30f);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_BALANCE), 100.0f);
  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_VOLUME, NAN);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_VOLUME), 1.0f);
}

TEST_F(Filters, VolumeWithoutAudioStoresNoAudio) {
  const ChannelHandle h = Open("video_only.mp4");
  ASSERT_NE(h, 0u);
  Zelvo_ChannelStop(h);  // stores ZELVO_OK
  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_VOLUME, 30.0f);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_NOAUDIO);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_VOLUME), 100.0f);
}

TEST_F(Filters, UnknownAttributeStoresParam) {
  const ChannelHandle h = Open("clip.mp4");
  ASSERT_NE(h, 0u);
  for (const int32_t attribute : {0, 5, -1}) {
    Zelvo_ChannelStop(h);
    Zelvo_ChannelSetAttribute(h, attribute, 1.0f);
    EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_PARAM) << attribute;
    Zelvo_ChannelStop(h);
    EXPECT_EQ(Zelvo_ChannelGetAttribute(h, attribute), 0.0f) << attribute;
    EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_PARAM) << attribute;
  }
}

TEST_F(Filters, RateTwoPlaysAtDoubleSpeed) {
  const ChannelHandle h = Open("long.mp4");
  ASSERT_NE(h, 0u);
  Zelvo_ChannelSetAttribute(h, 99, 0.0f);  // stores ZELVO_ERROR_PARAM
  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_RATE, 2.0f);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_OK);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_RATE), 2.0f);
  // A rate that is no number is not applied.
  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_RATE, NAN);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_RATE), 2.0f);

  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  // Let playback settle before measuring.
  ASSERT_TRUE(RunMainContextUntil([&] { return Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS) > 400.0; }, 5000));
  using Clock = std::chrono::steady_clock;
  const double from = Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS);
  const Clock::time_point start = Clock::now();
  RunMainContextFor(1000);
  const double to = Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS);
  const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  const double speed = (to - from) / wall;
  EXPECT_GT(speed, 1.6);
  EXPECT_LT(speed, 2.4);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_RATE), 2.0f);
}

// --- channel information ----------------------------------------------------

// Audio fields of a stereo 48 kHz clip, and an audio-only file: video
// fields 0, audio fields filled.
TEST_F(Filters, InfoAudioFormat) {
  const ChannelHandle clip = Open("clip.mp4");
  const ChannelHandle audio_only = Open("audio.ogg");
  ASSERT_NE(clip, 0u);
  ASSERT_NE(audio_only, 0u);
  for (const ChannelHandle h : {clip, audio_only}) {
    ZelvoChannelInfo info;
    Zelvo_ChannelGetInfo(h, &info);
    if (h == audio_only) {
      EXPECT_EQ(info.video_width, 0);
      EXPECT_EQ(info.video_height, 0);
      EXPECT_EQ(info.frame_rate, 0.0f);
    }
    EXPECT_EQ(info.audio_channels, 2u);
    EXPECT_EQ(info.audio_sample_rate, 48000u);
    EXPECT_GT(info.audio_bits_per_sample, 0u);
  }
}

// A window-mode renderer reads the native video format, and has a mixer
// whose opacity is per input stream.
class WindowRenderer : public LibraryTest {
  uint32_t RendererKind() const override { return ZELVO_RENDERER_VMR7_WINDOWED; }
};

TEST_F(WindowRenderer, InfoOfTheClip) {
  const ChannelHandle h = Open("clip.mp4");
  ASSERT_NE(h, 0u);
  Zelvo_ChannelSetAttribute(h, 99, 0.0f);  // stores ZELVO_ERROR_PARAM
  ZelvoChannelInfo info;
  std::memset(&info, 0xAB, sizeof info);
  Zelvo_ChannelGetInfo(h, &info);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_OK);
  EXPECT_EQ(info.video_width, 320);
  EXPECT_EQ(info.video_height, 240);
  EXPECT_EQ(info.frame_rate, 25.0f);
  EXPECT_EQ(info.reserved[0] | info.reserved[1] | info.reserved[2], 0);
  EXPECT_EQ(info.extensible, 0);

  Zelvo_ChannelGetInfo(h, nullptr);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_PARAM);
}

TEST_F(WindowRenderer, OpacityInPercentReadsBack) {
  const ChannelHandle h = Open("clip.mp4");
  ASSERT_NE(h, 0u);
  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_ALPHA, 50.0f);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_ALPHA), 50.0f);
}

}  // namespace
