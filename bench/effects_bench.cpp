// Cost of the audio effects on 60 s of 48 kHz stereo float (pink noise):
//  1. each effect alone on plain buffers (1024-frame blocks), as CPU
//     seconds and as a share of one core in real time;
//  2. side by side with GStreamer's own elements in the same pipeline
//     harness (audiotestsrc ! <effect> ! fakesink, run flat out, minus the
//     same pipeline without effect, least of three runs): our echo against audioecho, our
//     reverb against freeverb;
//  3. the whole chain of six effects in the effects element.
//
//   zelvo_effects_bench [seconds]
#include <gst/gst.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "audio/effect_chain.h"
#include "audio/effects/base_fx.h"
#include "audio/time_machine.h"
#include "zelvo.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 1024;

double ThreadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double ProcessCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Pink-ish noise: white noise through a gentle low-pass.
std::vector<float> Noise(double seconds) {
  std::vector<float> s(size_t(seconds * kRate) * 2);
  std::mt19937 random(1);
  std::uniform_real_distribution<float> white(-0.5f, 0.5f);
  float state[2] = {};
  for (size_t i = 0; i < s.size(); ++i) {
    float &y = state[i & 1];
    y = 0.9f * y + 0.1f * white(random) * 4;
    s[i] = y;
  }
  return s;
}

const char *const kNames[] = {"", "reverb", "equaliser", "chorus", "compressor", "echo", "flanger"};

// CPU seconds of effect `type` (defaults, or the equaliser at -6 dB so it
// is not neutral) over the signal.
double EffectCpu(int32_t type, std::vector<float> signal) {
  const zelvo::AudioFormat format{kRate, 2, 32, true};
  std::unique_ptr<zelvo::CBaseFX> fx = zelvo::MakeEffect(type);
  fx->Init(format);
  if (type == ZELVO_FX_PARAMEQ) {
    const ZelvoFxParamEq eq{1000, 12, -6};
    fx->SetParameters(&eq);
  }
  const double start = ThreadCpu();
  for (size_t at = 0; at < signal.size(); at += kBlock * 2) {
    const size_t n = std::min<size_t>(kBlock * 2, signal.size() - at);
    fx->Process(reinterpret_cast<uint8_t *>(signal.data() + at), n * sizeof(float));
  }
  return ThreadCpu() - start;
}

// CPU seconds of running `seconds` of audiotestsrc through `effect` (a
// gst-launch fragment, or empty) to a fakesink as fast as it goes. `types`
// are our effects to put into the effects element's chain once its format
// is known.
double PipelineRunCpu(const std::string &effect, double seconds, const std::vector<int32_t> &types) {
  const int buffers = int(seconds * kRate / kBlock);
  const std::string description = "audiotestsrc wave=pink-noise samplesperbuffer=" + std::to_string(kBlock) +
                                  " num-buffers=" + std::to_string(buffers) +
                                  " ! audio/x-raw,format=F32LE,rate=48000,channels=2,layout=interleaved ! " +
                                  (effect.empty() ? "" : effect + " ! ") + "fakesink sync=false";
  GError *error = nullptr;
  GstElement *pipeline = gst_parse_launch(description.c_str(), &error);
  if (!pipeline) {
    std::fprintf(stderr, "cannot build %s: %s\n", description.c_str(), error ? error->message : "?");
    std::exit(2);
  }
  gst_element_set_state(pipeline, GST_STATE_PAUSED);
  gst_element_get_state(pipeline, nullptr, nullptr, GST_CLOCK_TIME_NONE);
  if (!types.empty()) {
    GstElement *element = gst_bin_get_by_name(GST_BIN(pipeline), "effects");
    zelvo::EffectChain *chain = zelvo::TimeMachineChain(element, false);
    for (int32_t type : types)
      if (!chain || !chain->AddEffect(type)) std::exit(3);
    gst_object_unref(element);
  }
  const double start = ProcessCpu();
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus *bus = gst_element_get_bus(pipeline);
  GstMessage *message =
      gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const double used = ProcessCpu() - start;
  gst_message_unref(message);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return used;
}

// The least of three runs: the figures are small, and the machine's other
// work only ever adds to them.
double PipelineCpu(const std::string &effect, double seconds, const std::vector<int32_t> &types = {}) {
  double best = PipelineRunCpu(effect, seconds, types);
  for (int i = 0; i < 2; ++i) best = std::min(best, PipelineRunCpu(effect, seconds, types));
  return best;
}

}  // namespace

int main(int argc, char **argv) {
  gst_init(&argc, &argv);
  zelvo::RegisterTimeMachine();
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  const std::vector<float> signal = Noise(seconds);

  std::printf("Each effect on %.0f s of 48 kHz stereo float, plain buffers:\n", seconds);
  for (int32_t type = ZELVO_FX_WAVES_REVERB; type <= ZELVO_FX_FLANGER; ++type) {
    const double cpu = EffectCpu(type, signal);
    std::printf("  %-10s %7.3f s CPU  %6.3f %% of one core\n", kNames[type], cpu, 100 * cpu / seconds);
  }

  std::printf("\nSide by side in the same pipeline (CPU beyond the bare pipeline):\n");
  const double bare = PipelineCpu("", seconds);
  const double ours_echo = PipelineCpu("zelvoaudioeffects name=effects", seconds, {ZELVO_FX_ECHO}) - bare;
  const double gst_echo =
      PipelineCpu("audioecho delay=500000000 max-delay=500000000 intensity=0.5 feedback=0.5", seconds) - bare;
  const double ours_reverb = PipelineCpu("zelvoaudioeffects name=effects", seconds, {ZELVO_FX_WAVES_REVERB}) - bare;
  const double gst_reverb = PipelineCpu("freeverb", seconds) - bare;
  std::printf("  bare pipeline       %7.3f s CPU\n", bare);
  std::printf("  echo:   ours %7.3f s  audioecho %7.3f s  ratio %.2fx\n", ours_echo, gst_echo, ours_echo / gst_echo);
  std::printf("  reverb: ours %7.3f s  freeverb  %7.3f s  ratio %.2fx\n", ours_reverb, gst_reverb,
              ours_reverb / gst_reverb);

  const double chain = PipelineCpu("zelvoaudioeffects name=effects", seconds,
                                   {ZELVO_FX_WAVES_REVERB, ZELVO_FX_PARAMEQ, ZELVO_FX_CHORUS, ZELVO_FX_COMPRESSOR,
                                    ZELVO_FX_ECHO, ZELVO_FX_FLANGER}) -
                       bare;
  std::printf(
      "\nWhole chain of six in the effects element: %.3f s CPU for %.0f s = %.2f %% of one core (target < 3 %%)\n",
      chain, seconds, 100 * chain / seconds);
  return 0;
}
