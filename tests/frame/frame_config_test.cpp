// Configuration options and text arguments.
#include <gtest/gtest.h>

#include <string>

#include "frame/text_argument.h"
#include "zelvo.h"

namespace {

TEST(FrameConfig, OptionsAreClampedAsStored) {
  struct Case {
    uint32_t option, value, stored;
  } cases[] = {
      {ZELVO_CONFIG_VIDEO_RENDERER, 0, 1},
      {ZELVO_CONFIG_VIDEO_RENDERER, 4, 4},
      {ZELVO_CONFIG_VIDEO_RENDERER, 6, 6},
      {ZELVO_CONFIG_VIDEO_RENDERER, 9, 2},
      {ZELVO_CONFIG_VIDEO_RENDERER, 7, 2},
      {ZELVO_CONFIG_VMR_STREAMS, 0, 1},
      {ZELVO_CONFIG_VMR_STREAMS, 15, 15},
      {ZELVO_CONFIG_VMR_STREAMS, 99, 15},
      {ZELVO_CONFIG_FLOAT_DSP, 7, 1},
      {ZELVO_CONFIG_FLOAT_DSP, 0, 0},
      {ZELVO_CONFIG_AUDIO_DEVICE, 3, 3},
      {ZELVO_CONFIG_AUDIO_DEVICE, 5171, 5171},
      {ZELVO_CONFIG_OWNER_WINDOW, 0x2a00007, 0x2a00007},
  };
  for (const Case &c : cases) {
    Zelvo_SetConfig(c.option, c.value);
    EXPECT_EQ(Zelvo_GetConfig(c.option), c.stored) << "option " << c.option << " value " << c.value;
  }
}

TEST(FrameConfig, UnknownOptionsAreIgnoredAndStoreNoCode) {
  const uint32_t before = Zelvo_ErrorGetCode();
  Zelvo_SetConfig(0x1003, 5);
  Zelvo_SetConfig(0x7777, 5);
  EXPECT_EQ(Zelvo_GetConfig(0x1003), 0u);
  EXPECT_EQ(Zelvo_GetConfig(0x7777), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), before);
}

TEST(TextArgument, Utf8AndUtf16) {
  using zelvo::TextArgument;
  EXPECT_FALSE(TextArgument(nullptr, 0));
  EXPECT_FALSE(TextArgument(nullptr, ZELVO_UNICODE));
  EXPECT_EQ(*TextArgument("caf\xc3\xa9.mp4", 0), "caf\xc3\xa9.mp4");
  const uint16_t utf16[] = {'c', 'a', 'f', 0xE9, '/', 0xD83C, 0xDFAC, 0};
  EXPECT_EQ(*TextArgument(utf16, ZELVO_UNICODE), "caf\xc3\xa9/\xf0\x9f\x8e\xac");
  // Malformed text is refused, never guessed at.
  EXPECT_FALSE(TextArgument("bad\xff", 0));
  const uint16_t lone_surrogate[] = {'a', 0xD800, 'b', 0};
  EXPECT_FALSE(TextArgument(lone_surrogate, ZELVO_UNICODE));
  // Long names are kept whole.
  const std::string long_name(300, 'x');
  EXPECT_EQ(TextArgument(long_name.c_str(), 0)->size(), 300u);
  const std::u16string too_long(zelvo::kMaxTextUnits + 1, u'y');
  EXPECT_FALSE(TextArgument(too_long.c_str(), ZELVO_UNICODE));
}

}  // namespace
