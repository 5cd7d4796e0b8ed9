// A GoogleTest fixture that initialises the library once per test program
// with a chosen renderer kind and frees every channel a test leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "zelvo.h"

namespace zelvo::test {

class LibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(Zelvo_Init(0), 1u); }
  static void TearDownTestSuite() { Zelvo_Free(); }
  void SetUp() override { Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, RendererKind()); }
  void TearDown() override {
    for (ChannelHandle h : opened_) Zelvo_StreamFree(h);
  }
  virtual uint32_t RendererKind() const { return ZELVO_RENDERER_NULL; }

  // Opens a generated clip; the handle is freed after the test.
  ChannelHandle Open(const std::string &media, uint32_t flags = 0, ZelvoWindow owner = 0);

 private:
  std::vector<ChannelHandle> opened_;
};

}  // namespace zelvo::test
