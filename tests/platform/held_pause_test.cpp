// Pausing a graph just as its audio sink starts on the first buffer after a
// seek. A clock whose waits come back late (as a streaming thread on a
// loaded machine does) widens the moment in which the sink takes the pause
// as one to complete later and then never completes it.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include "audio/audio_output_bin.h"
#include "platform/graph.h"
#include "support/test_env.h"

namespace zelvo {
namespace {

struct LateClock {
  GstSystemClock parent;
};
struct LateClockClass {
  GstSystemClockClass parent_class;
};

G_DEFINE_TYPE(LateClock, late_clock, GST_TYPE_SYSTEM_CLOCK)

GstClockReturn (*system_wait)(GstClock *, GstClockEntry *, GstClockTimeDiff *) = nullptr;

// The waiting thread comes back 40 ms after its time, even when the wait
// was called off meanwhile.
GstClockReturn LateWait(GstClock *clock, GstClockEntry *entry, GstClockTimeDiff *jitter) {
  const GstClockReturn result = system_wait(clock, entry, jitter);
  if (result != GST_CLOCK_UNSCHEDULED) g_usleep(40'000);
  return result;
}

void late_clock_class_init(LateClockClass *klass) {
  system_wait = GST_CLOCK_CLASS(klass)->wait;
  GST_CLOCK_CLASS(klass)->wait = LateWait;
}

void late_clock_init(LateClock *) {}

constexpr int64_t kUnitsPerMs = 10'000;

bool PositionPasses(const platform::Graph &graph, int64_t ms, int timeout_ms) {
  return test::RunMainContextUntil(
      [&] {
        int64_t position = 0;
        return Succeeded(graph.GetCurrentPosition(&position)) && position > ms * kUnitsPerMs;
      },
      timeout_ms);
}

TEST(HeldPause, PlayGoesOnAfterAPauseThatMetTheFirstBufferAfterASeek) {
  gst_init(nullptr, nullptr);
  InstallDefaultAudioOutput();
  platform::Graph graph;
  ASSERT_TRUE(Succeeded(graph.RenderFile(test::MediaPath("audio.mp3"))));
  const platform::GstRef<GstClock> clock =
      platform::GstRef<GstClock>::Sink(GST_CLOCK(g_object_new(late_clock_get_type(), nullptr)));
  gst_pipeline_use_clock(graph.pipeline(), clock.get());
  // The sound server's stream clock can run away after these same steps,
  // another stall, which a channel's periodic check mends as here.
  graph.SetNotify([&graph] { graph.ReopenRunawaySound(); });
  ASSERT_TRUE(Succeeded(graph.Run()));
  ASSERT_TRUE(PositionPasses(graph, 300, 5000));
  // Without the release, about half the rounds stand at the seek target.
  for (int round = 0; round < 12; ++round) {
    ASSERT_TRUE(Succeeded(graph.SetCurrentPosition(1000 * kUnitsPerMs))) << "round " << round;
    ASSERT_TRUE(Succeeded(graph.Pause())) << "round " << round;
    g_usleep(100'000);
    ASSERT_TRUE(Succeeded(graph.Run())) << "round " << round;
    int64_t position = 0;
    EXPECT_TRUE(PositionPasses(graph, 1300, 3000))
        << "round " << round << " stood at " << (graph.GetCurrentPosition(&position), position / kUnitsPerMs) << " ms";
  }
  graph.Shutdown();
}

}  // namespace
}  // namespace zelvo
