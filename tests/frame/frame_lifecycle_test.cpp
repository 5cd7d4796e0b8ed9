// The library frame across its whole life in one process: calls before
// initialisation, handle numbering, freeing, and a second initialisation.
// The steps depend on each other (the handle counter is process-wide), so
// they run as one test in order.
#include <gtest/gtest.h>

#include <string>

#include "support/test_env.h"
#include "zelvo.h"

namespace {

ChannelHandle OpenClip(const char *name = "clip.mp4") {
  const std::string path = zelvo::test::MediaPath(name);
  return Zelvo_StreamCreateFile(path.c_str(), 0, 0, 0);
}

TEST(FrameLifecycle, HandlesAndErrorCodesAcrossInitAndFree) {
  // Before Zelvo_Init.
  EXPECT_EQ(Zelvo_GetVersion(), 66050u);
  EXPECT_EQ(Zelvo_Free(), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_INIT);
  EXPECT_EQ(Zelvo_StreamFree(0), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);
  EXPECT_EQ(OpenClip(), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_INIT);
  EXPECT_EQ(Zelvo_ChannelPlay(132457), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_INIT);

  // Zelvo_SetConfig works before Zelvo_Init; kind 6 keeps this test off the
  // screen and the sound device.
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, 6);
  ASSERT_EQ(Zelvo_Init(0x1234), 1u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_OK);
  EXPECT_EQ(Zelvo_GetConfig(ZELVO_CONFIG_OWNER_WINDOW), 0x1234u);
  // A second Zelvo_Init keeps the first owner.
  EXPECT_EQ(Zelvo_Init(0x5678), 1u);
  EXPECT_EQ(Zelvo_GetConfig(ZELVO_CONFIG_OWNER_WINDOW), 0x1234u);
  EXPECT_EQ(Zelvo_GetVersion(), 66050u);

  // A failed creation consumes no handle; the first handle is 132457.
  EXPECT_EQ(OpenClip("not_media.mp4"), 0u);
  const ChannelHandle first = OpenClip();
  EXPECT_EQ(first, 132457u);
  const ChannelHandle second = OpenClip();
  EXPECT_EQ(second, 132458u);

  // A successful call that stores no code leaves the earlier code visible.
  EXPECT_EQ(Zelvo_ChannelGetState(999), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);
  EXPECT_EQ(Zelvo_ChannelGetState(first), ZELVO_STATE_STOPPED);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);

  // Freeing twice: the second time the handle is unknown.
  EXPECT_EQ(Zelvo_StreamFree(first), 1u);
  EXPECT_EQ(Zelvo_StreamFree(first), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);
  EXPECT_EQ(Zelvo_ChannelGetState(first), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);

  // Zelvo_Free tears down what is left; afterwards channel calls report
  // "not initialised" and freeing reports an unknown handle.
  EXPECT_EQ(Zelvo_CaptureFree(0), 0u);
  EXPECT_EQ(Zelvo_Free(), 1u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_OK);
  EXPECT_EQ(Zelvo_ChannelGetState(second), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_INIT);
  EXPECT_EQ(Zelvo_StreamFree(second), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);
  EXPECT_EQ(Zelvo_Free(), 0u);

  // A new Zelvo_Init continues the counter: no handle is issued twice.
  ASSERT_EQ(Zelvo_Init(0), 1u);
  const ChannelHandle third = OpenClip();
  EXPECT_EQ(third, 132459u);
  EXPECT_EQ(Zelvo_CaptureFree(third), 1u);
  EXPECT_EQ(Zelvo_Free(), 1u);
}

}  // namespace
