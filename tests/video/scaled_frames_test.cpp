// The frames the scalers of a graph share, on plain buffers: who makes a
// frame, who waits for it, and what is kept.
#include "video/scaled_frames.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using zelvo::ScaledFrames;
using zelvo::platform::BufferRef;
using zelvo::platform::CapsRef;

class ScaledFramesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gst_init(nullptr, nullptr); }
  ScaledFrames::Key KeyFor(GstBuffer *input, bool borders = false) const {
    return {input, in_caps_.get(), out_caps_.get(), borders};
  }
  static BufferRef NewBuffer() { return BufferRef::Adopt(gst_buffer_new_allocate(nullptr, 16, nullptr)); }
  // Two scalers with the same output.
  void JoinTwo() {
    for (const int *scaler : {&first_, &second_}) {
      frames_.Join(scaler);
      frames_.SetOutput(scaler, out_caps_.get(), false);
    }
  }

  CapsRef in_caps_ = CapsRef::Adopt(gst_caps_from_string("video/x-raw,format=I420,width=64,height=48"));
  CapsRef out_caps_ = CapsRef::Adopt(gst_caps_from_string("video/x-raw,format=BGRx,width=32,height=24"));
  CapsRef small_caps_ = CapsRef::Adopt(gst_caps_from_string("video/x-raw,format=BGRx,width=16,height=12"));
  ScaledFrames frames_;
  const int first_ = 0, second_ = 0;  // stand for two scalers
};

// A scaler alone at its output keeps nothing: its frames are not held for
// anybody.
TEST_F(ScaledFramesTest, ScalerAloneAtItsOutputKeepsNothing) {
  frames_.Join(&first_);
  frames_.SetOutput(&first_, out_caps_.get(), false);
  frames_.Join(&second_);
  frames_.SetOutput(&second_, small_caps_.get(), false);
  const BufferRef input = NewBuffer(), output = NewBuffer();
  EXPECT_FALSE(frames_.Find(KeyFor(input.get())));
  frames_.Publish(KeyFor(input.get()), output.get());
  EXPECT_FALSE(frames_.Find(KeyFor(input.get())));
  EXPECT_EQ(GST_MINI_OBJECT_REFCOUNT_VALUE(output.get()), 1);
  EXPECT_EQ(GST_MINI_OBJECT_REFCOUNT_VALUE(input.get()), 1);
}

// With two scalers at one output the second gets the first one's frame for
// the same input, and nothing for another input or output.
TEST_F(ScaledFramesTest, SecondScalerTakesTheFirstOnesFrame) {
  JoinTwo();
  const BufferRef input = NewBuffer(), other = NewBuffer(), output = NewBuffer();
  ASSERT_FALSE(frames_.Find(KeyFor(input.get())));
  frames_.Publish(KeyFor(input.get()), output.get());
  EXPECT_EQ(frames_.Find(KeyFor(input.get())).get(), output.get());
  // Taken by the only other scaler of that output: no longer held.
  EXPECT_EQ(GST_MINI_OBJECT_REFCOUNT_VALUE(input.get()), 1);
  EXPECT_EQ(GST_MINI_OBJECT_REFCOUNT_VALUE(output.get()), 1);
  EXPECT_FALSE(frames_.Find({input.get(), in_caps_.get(), small_caps_.get(), false}));
  // A flush forgets made frames: after it the frame is made again.
  ASSERT_FALSE(frames_.Find(KeyFor(other.get())));
  frames_.Publish(KeyFor(other.get()), output.get());
  frames_.Clear();
  EXPECT_FALSE(frames_.Find(KeyFor(other.get())));
}

// A scaler that asks while another is making the frame waits for it, and
// makes it itself when the other gives up.
TEST_F(ScaledFramesTest, SecondScalerWaitsForTheFrameBeingMade) {
  JoinTwo();
  const BufferRef input = NewBuffer(), output = NewBuffer();
  ASSERT_FALSE(frames_.Find(KeyFor(input.get())));
  std::atomic<GstBuffer *> got{nullptr};
  std::atomic<bool> returned{false};
  std::thread second([&] {
    got = frames_.Find(KeyFor(input.get())).release();
    returned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(returned.load());
  frames_.Publish(KeyFor(input.get()), output.get());
  second.join();
  EXPECT_EQ(got.load(), output.get());
  if (got.load()) gst_buffer_unref(got.load());

  const BufferRef next = NewBuffer();
  ASSERT_FALSE(frames_.Find(KeyFor(next.get())));
  std::thread third([&] {
    const BufferRef made = frames_.Find(KeyFor(next.get()));
    EXPECT_FALSE(made);  // its turn to make it
    frames_.Abandon(KeyFor(next.get()));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  frames_.Abandon(KeyFor(next.get()));
  third.join();
}

// The kept frames stay few, and the inputs they were made from are held
// while kept, so a buffer's address cannot come back as another frame.
TEST_F(ScaledFramesTest, KeepsOneFramePerScalerAndHoldsItsInput) {
  JoinTwo();
  BufferRef inputs[4] = {NewBuffer(), NewBuffer(), NewBuffer(), NewBuffer()};
  const BufferRef output = NewBuffer();
  for (BufferRef &input : inputs) {
    ASSERT_FALSE(frames_.Find(KeyFor(input.get())));
    frames_.Publish(KeyFor(input.get()), output.get());
  }
  EXPECT_EQ(GST_MINI_OBJECT_REFCOUNT_VALUE(inputs[0].get()), 1);
  EXPECT_EQ(GST_MINI_OBJECT_REFCOUNT_VALUE(inputs[3].get()), 2);
  EXPECT_EQ(GST_MINI_OBJECT_REFCOUNT_VALUE(output.get()), 3);
  frames_.Leave(&second_);
  EXPECT_EQ(GST_MINI_OBJECT_REFCOUNT_VALUE(output.get()), 2);
  frames_.Leave(&first_);
  EXPECT_EQ(GST_MINI_OBJECT_REFCOUNT_VALUE(output.get()), 1);
}

}  // namespace
