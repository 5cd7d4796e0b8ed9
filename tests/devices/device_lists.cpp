// The device lists, the format texts of capture devices and the names by
// position, through the public interface, against the PulseAudio null sink
// (an audio output and, as its monitor, an audio capture source) and the
// synthetic test camera; and the format texts of made-up caps.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "audio/decode_formats.h"
#include "devices/device_profiles.h"
#include "devices/null_sink_devices.h"
#include "platform/class_registry.h"
#include "zelvo.h"

namespace {

// Matched exactly against the names the camera list delivers.
constexpr char kTestCamera[] = "Zelvo Test Camera";

// One list entry, with the name and class id copied out of the callback's arguments so the entry
// does not rely on those pointers afterwards.
struct Listed {
  std::string name;
  ZelvoGuid clsid;
};

// Device-list callback: user carries the address of a std::vector<Listed>, and clsid is
// dereferenced and copied.
void CollectDevice(const char *name, const ZelvoGuid *clsid, uintptr_t user) {
  reinterpret_cast<std::vector<Listed> *>(user)->push_back({name, *clsid});
}

// Format-list callback: user carries the address of a std::vector<std::string>.
void CollectText(const char *text, uintptr_t user) {
  reinterpret_cast<std::vector<std::string> *>(user)->push_back(text);
}

// Kind 0 selects the audio output list through Zelvo_GetAudioRenderers; every other kind goes to
// Zelvo_CaptureGetDevices. The returned count must equal the callbacks delivered, checked without
// aborting so the caller still gets the list.
std::vector<Listed> Devices(int32_t kind) {
  std::vector<Listed> listed;
  const uint32_t count = kind == 0 ? Zelvo_GetAudioRenderers(&CollectDevice, uintptr_t(&listed))
                                   : Zelvo_CaptureGetDevices(kind, &CollectDevice, uintptr_t(&listed));
  EXPECT_EQ(count, listed.size());
  return listed;
}

// 1-based position of `name` in the list, 0 when absent.
int32_t PositionOf(const std::vector<Listed> &listed, const std::string &name) {
  // Linear scan from the front: when a name is listed twice, the first position wins.
  for (size_t i = 0; i < listed.size(); ++i)
    if (listed[i].name == name) return int32_t(i + 1);
  return 0;
}

// Compares every byte of the two GUID structs.
bool SameGuid(const ZelvoGuid &a, const ZelvoGuid &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// device is the 1-based list position; as in Devices, the returned count must match the texts
// delivered.
std::vector<std::string> Profiles(int32_t device, int32_t kind) {
  std::vector<std::string> texts;
  const uint32_t count = Zelvo_CaptureDeviceProfiles(device, kind, &CollectText, uintptr_t(&texts));
  EXPECT_EQ(count, texts.size());
  return texts;
}

class DeviceLists : public ::testing::Test {
 protected:
  // A single library instance serves every DeviceLists test and is freed after the last one; no
  // owner window is passed.
  static void SetUpTestSuite() { ASSERT_EQ(Zelvo_Init(0), 1u); }
  static void TearDownTestSuite() { Zelvo_Free(); }
};

TEST_F(DeviceLists, NameTheNullSinkItsMonitorAndTheTestCamera) {
  // Looked up by the server's own names, "zelvo_null" and its monitor.
  const std::string null_sink = zelvo::test::NullSinkName();
  const std::string monitor = zelvo::test::NullSinkMonitorName();
  ASSERT_FALSE(null_sink.empty()) << "is the PulseAudio null sink running?";
  ASSERT_FALSE(monitor.empty());
  // Kind 0 lists the audio outputs.
  const std::vector<Listed> outputs = Devices(0);
  const std::vector<Listed> microphones = Devices(ZELVO_DEVICE_AUDIO_CAPTURE);
  const std::vector<Listed> cameras = Devices(ZELVO_DEVICE_VIDEO_CAPTURE);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_OK);
  ASSERT_GT(PositionOf(outputs, null_sink), 0) << "is the PulseAudio null sink running?";
  ASSERT_GT(PositionOf(microphones, monitor), 0);
  ASSERT_GT(PositionOf(cameras, kTestCamera), 0) << "is the test camera plug-in on GST_PLUGIN_PATH?";
  // The monitor is a capture source only, so it must show up neither among the outputs nor among
  // the cameras.
  EXPECT_EQ(PositionOf(outputs, monitor), 0);
  EXPECT_EQ(PositionOf(cameras, monitor), 0);

  // Without a callback only the count comes back.
  EXPECT_EQ(Zelvo_GetAudioRenderers(nullptr, 0), outputs.size());
  EXPECT_EQ(Zelvo_CaptureGetDevices(ZELVO_DEVICE_AUDIO_CAPTURE, nullptr, 0), microphones.size());
  EXPECT_EQ(Zelvo_CaptureGetDevices(ZELVO_DEVICE_VIDEO_CAPTURE, nullptr, 0), cameras.size());

  // The order is stable from one listing to the next.
  const std::vector<Listed> again = Devices(ZELVO_DEVICE_AUDIO_CAPTURE);
  ASSERT_EQ(again.size(), microphones.size());
  for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].name, microphones[i].name);

  // Class ids: the factory of the device's element; none for the camera,
  // whose element is a bin of its own.
  const ZelvoGuid pulse_source = zelvo::platform::GuidOfClassId(zelvo::platform::ClassIdOfFactory("pulsesrc"));
  // Positions are 1-based, hence the -1 when indexing; the ASSERT_GT above rules out position 0
  // and so an underflow.
  EXPECT_TRUE(SameGuid(microphones[size_t(PositionOf(microphones, monitor)) - 1].clsid, pulse_source));
  EXPECT_TRUE(SameGuid(cameras[size_t(PositionOf(cameras, kTestCamera)) - 1].clsid, ZelvoGuid{}));
}

// For each list, the item type paired with its device kind returns the same names in the same
// 1-based order; 0, -1 and one past the end give null.
TEST_F(DeviceLists, ItemsByIndexFollowTheListOrder) {
  const struct {
    uint32_t type;
    int32_t kind;
  } lists[] = {{ZELVO_ITEM_AUDIO_CAPTURE, ZELVO_DEVICE_AUDIO_CAPTURE},
               {ZELVO_ITEM_VIDEO_CAPTURE, ZELVO_DEVICE_VIDEO_CAPTURE},
               {ZELVO_ITEM_AUDIO_RENDERER, 0}};
  for (const auto &list : lists) {
    const std::vector<Listed> listed = Devices(list.kind);
    ASSERT_FALSE(listed.empty()) << list.type;
    for (size_t i = 0; i < listed.size(); ++i) {
      const char *name = Zelvo_CallbackItemByIndex(list.type, int32_t(i + 1));
      ASSERT_NE(name, nullptr) << list.type << " " << i + 1;
      EXPECT_EQ(std::string(name), listed[i].name);
    }
    EXPECT_EQ(Zelvo_CallbackItemByIndex(list.type, 0), nullptr);
    EXPECT_EQ(Zelvo_CallbackItemByIndex(list.type, -1), nullptr);
    EXPECT_EQ(Zelvo_CallbackItemByIndex(list.type, int32_t(listed.size() + 1)), nullptr);
  }
  // Type 0 selects no list.
  EXPECT_EQ(Zelvo_CallbackItemByIndex(0, 1), nullptr);
  // A type above 3 is a channel handle: an unknown one finds nothing.
  EXPECT_EQ(Zelvo_CallbackItemByIndex(4, 1), nullptr);
  // Only the unknown handle is checked for an error code; the out-of-range indexes above are
  // checked for null alone.
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);
}

// Kind 1 is neither capture kind: the listing returns 0 with ZELVO_ERROR_PARAM and never calls the
// callback.
TEST_F(DeviceLists, UnknownKindsAreRefused) {
  std::vector<Listed> listed;
  EXPECT_EQ(Zelvo_CaptureGetDevices(1, &CollectDevice, uintptr_t(&listed)), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_PARAM);
  EXPECT_TRUE(listed.empty());
  // The format listing refuses the kind without a code of its own.
  Zelvo_CaptureGetDevices(ZELVO_DEVICE_VIDEO_CAPTURE, nullptr, 0);
  EXPECT_EQ(Zelvo_CaptureDeviceProfiles(1, 1, &CollectText, 0), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_OK);
}

TEST_F(DeviceLists, TheTestCameraDescribesItsFormats) {
  const int32_t camera = PositionOf(Devices(ZELVO_DEVICE_VIDEO_CAPTURE), kTestCamera);
  ASSERT_GT(camera, 0);
  // Compared as a whole vector, so both the order the camera reports and the count must match.
  const std::vector<std::string> expected = {"30 fps ,640 x 480", "15 fps ,320 x 240", "30 fps ,1280 x 720",
                                             "60 fps ,1280 x 720"};
  EXPECT_EQ(Profiles(camera, ZELVO_DEVICE_VIDEO_CAPTURE), expected);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_OK);
  // A null callback still returns the count.
  EXPECT_EQ(Zelvo_CaptureDeviceProfiles(camera, ZELVO_DEVICE_VIDEO_CAPTURE, nullptr, 0), expected.size());

  // No such device.
  const uint32_t cameras = Zelvo_CaptureGetDevices(ZELVO_DEVICE_VIDEO_CAPTURE, nullptr, 0);
  // Position 0 and one past the last camera lie outside the 1-based range and give 0.
  EXPECT_EQ(Zelvo_CaptureDeviceProfiles(0, ZELVO_DEVICE_VIDEO_CAPTURE, &CollectText, 0), 0u);
  EXPECT_EQ(Zelvo_CaptureDeviceProfiles(int32_t(cameras + 1), ZELVO_DEVICE_VIDEO_CAPTURE, &CollectText, 0), 0u);
}

TEST_F(DeviceLists, TheMonitorSourceDescribesTheFormatsItsRangesAllow) {
  const int32_t monitor = PositionOf(Devices(ZELVO_DEVICE_AUDIO_CAPTURE), zelvo::test::NullSinkMonitorName());
  ASSERT_GT(monitor, 0);
  const std::vector<std::string> texts = Profiles(monitor, ZELVO_DEVICE_AUDIO_CAPTURE);
  // 8, 16, 24 and 32 bits x 1 and 2 channels x 8 common rates.
  EXPECT_EQ(texts.size(), 64u);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "1 chans, 8 Bit, 8000 Hz");
  EXPECT_EQ(texts.back(), "2 chans, 32 Bit, 96000 Hz");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2 chans, 16 Bit, 48000 Hz"), texts.end());
}

// Before Zelvo_Init (and after Zelvo_Free) every device function stores
// ZELVO_ERROR_INIT and gives 0 or null.
TEST(DevicesWithoutLibrary, StoreTheInitErrorAndGiveNothing) {
  // Reading the code twice gives the same value, so reading does not clear it; each check below
  // can read it right after its call.
  ASSERT_EQ(Zelvo_ErrorGetCode(), Zelvo_ErrorGetCode());
  // Each call must give 0 and leave ZELVO_ERROR_INIT; pointer results are cast to integers so the
  // same helper covers them.
  const auto expect_init_error = [](uint64_t result, const char *call) {
    EXPECT_EQ(result, 0u) << call;
    EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_INIT) << call;
  };
  expect_init_error(Zelvo_GetAudioRenderers(nullptr, 0), "GetAudioRenderers");
  expect_init_error(Zelvo_CaptureGetDevices(ZELVO_DEVICE_VIDEO_CAPTURE, nullptr, 0), "CaptureGetDevices");
  expect_init_error(Zelvo_CaptureDeviceProfiles(1, ZELVO_DEVICE_VIDEO_CAPTURE, nullptr, 0), "Profiles");
  // Type 2 takes the device-list path, while 132457 is above 3 and takes the channel-handle path;
  // both must report the missing init.
  expect_init_error(uint64_t(uintptr_t(Zelvo_CallbackItemByIndex(2, 1))), "ItemByIndex device");
  expect_init_error(uint64_t(uintptr_t(Zelvo_CallbackItemByIndex(132457, 1))), "ItemByIndex channel");
  expect_init_error(Zelvo_CaptureCreate(0, 1, 0, 0, 0), "CaptureCreate");
}

// --- format texts of made-up caps ---------------------------------------

TEST(ProfileTexts, OneTextPerCombinationAUserCanChoose) {
  // Each case pairs a caps string with the exact texts in order. For the ranges case, widths 300
  // to 700, heights 200 to 500 and rates 24 to 26 give 24 and 25 fps for 320 x 240, 352 x 288, 640
  // x 360 and 640 x 480, with sizes ascending and rates innermost. S24_32LE counts as 32 bit.
  const struct {
    const char *caps;
    std::vector<std::string> texts;
  } cases[] = {
      {"video/x-raw, width=640, height=480, framerate=30/1", {"30 fps ,640 x 480"}},
      // Whole frames per second as the frame duration gives them.
      {"video/x-raw, width=640, height=480, framerate=30000/1001", {"29 fps ,640 x 480"}},
      {"video/x-raw, width=1280, height=720, framerate={ 30/1, 60/1 }", {"30 fps ,1280 x 720", "60 fps ,1280 x 720"}},
      {"video/x-raw, width={ 320, 640 }, height=240, framerate=15/1", {"15 fps ,320 x 240", "15 fps ,640 x 240"}},
      // The same choice in two formats is one text.
      {"video/x-raw, format=YUY2, width=640, height=480, framerate=30/1; "
       "image/jpeg, width=640, height=480, framerate=30/1",
       {"30 fps ,640 x 480"}},
      // Ranges give the common values inside them.
      {"video/x-raw, width=[ 300, 700 ], height=[ 200, 500 ], framerate=[ 24/1, 26/1 ]",
       {"24 fps ,320 x 240", "25 fps ,320 x 240", "24 fps ,352 x 288", "25 fps ,352 x 288", "24 fps ,640 x 360",
        "25 fps ,640 x 360", "24 fps ,640 x 480", "25 fps ,640 x 480"}},
      {"video/x-raw, width=[ 2, 4096, 2 ], height=480, framerate=30/1", {"30 fps ,640 x 480"}},
      // No frame duration: no text.
      {"video/x-raw, width=640, height=480, framerate=0/1", {}},
      {"video/x-raw, width=640, height=480", {}},
      {"audio/x-raw, format=S16LE, channels=2, rate=48000", {"2 chans, 16 Bit, 48000 Hz"}},
      {"audio/x-raw, format={ S24_32LE, U8 }, channels=1, rate={ 8000, 44100 }",
       {"1 chans, 8 Bit, 8000 Hz", "1 chans, 8 Bit, 44100 Hz", "1 chans, 32 Bit, 8000 Hz",
        "1 chans, 32 Bit, 44100 Hz"}},
      {"audio/x-raw, format=F32LE, channels=[ 1, 6 ], rate=[ 40000, 50000 ]",
       {"1 chans, 32 Bit, 44100 Hz", "1 chans, 32 Bit, 48000 Hz", "2 chans, 32 Bit, 44100 Hz",
        "2 chans, 32 Bit, 48000 Hz"}},
      {"audio/x-alaw, channels=1, rate=8000", {}},
      {"ANY", {}},
      {"EMPTY", {}},
  };
  // ANY and EMPTY parse as caps but yield no texts.
  for (const auto &c : cases) {
    GstCaps *caps = gst_caps_from_string(c.caps);
    ASSERT_NE(caps, nullptr) << c.caps;
    EXPECT_EQ(zelvo::ProfileTexts(caps), c.texts) << c.caps;
    gst_caps_unref(caps);
  }
}

TEST(ProfileTexts, StopAtTheCap) {
  std::string widths, heights;
  // Widths run 16 to 320 in steps of 16 and heights 9 to 180 in steps of 9, giving 400 sizes at 30
  // fps, far beyond the cap.
  for (int i = 1; i <= 20; ++i) {
    widths += (i > 1 ? ", " : "") + std::to_string(i * 16);
    heights += (i > 1 ? ", " : "") + std::to_string(i * 9);
  }
  const std::string description = "video/x-raw, width={ " + widths + " }, height={ " + heights + " }, framerate=30/1";
  GstCaps *caps = gst_caps_from_string(description.c_str());
  ASSERT_NE(caps, nullptr);
  const std::vector<std::string> texts = zelvo::ProfileTexts(caps);
  // Unreffed before the assertion so that a failing ASSERT does not leak the caps.
  gst_caps_unref(caps);
  // The result is cut to kMaxProfiles, and its first text is the smallest size, so the cap keeps
  // the leading combinations.
  ASSERT_EQ(texts.size(), zelvo::kMaxProfiles);
  EXPECT_EQ(texts.front(), "30 fps ,16 x 9");
}

}  // namespace
