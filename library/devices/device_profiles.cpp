#include "devices/device_profiles.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <utility>

namespace zelvo {

namespace {

constexpr int64_t kUnitsPerSecond = 10'000'000;  // 100-ns units

constexpr int kCommonFrameRates[] = {5, 10, 15, 20, 24, 25, 30, 50, 60};
constexpr std::pair<int, int> kCommonSizes[] = {{160, 120},   {176, 144},   {320, 240},   {352, 288},  {640, 360},
                                                {640, 480},   {800, 600},   {1024, 768},  {1280, 720}, {1280, 960},
                                                {1280, 1024}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
constexpr int kCommonChannels[] = {1, 2};
constexpr int kCommonRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};

// The values a field allows: the listed ones, or a range.
template <class T>
struct Choices {
  std::vector<T> listed;
  bool range = false;
  T min{}, max{};
  int step = 1;  // integer ranges only
};

using Fraction = std::pair<int, int>;  // numerator, denominator

bool FractionLess(const Fraction &a, const Fraction &b) {
  return int64_t(a.first) * b.second < int64_t(b.first) * a.second;
}

void AddInt(const GValue *value, Choices<int> *choices) {
  if (G_VALUE_HOLDS_INT(value)) {
    choices->listed.push_back(g_value_get_int(value));
  } else if (GST_VALUE_HOLDS_INT_RANGE(value)) {
    choices->range = true;
    choices->min = gst_value_get_int_range_min(value);
    choices->max = gst_value_get_int_range_max(value);
    choices->step = std::max(1, gst_value_get_int_range_step(value));
  } else if (GST_VALUE_HOLDS_LIST(value)) {
    for (guint i = 0; i < gst_value_list_get_size(value); ++i) AddInt(gst_value_list_get_value(value, i), choices);
  }
}

void AddFraction(const GValue *value, Choices<Fraction> *choices) {
  if (GST_VALUE_HOLDS_FRACTION(value)) {
    choices->listed.emplace_back(gst_value_get_fraction_numerator(value), gst_value_get_fraction_denominator(value));
  } else if (GST_VALUE_HOLDS_FRACTION_RANGE(value)) {
    const GValue *min = gst_value_get_fraction_range_min(value);
    const GValue *max = gst_value_get_fraction_range_max(value);
    choices->range = true;
    choices->min = {gst_value_get_fraction_numerator(min), gst_value_get_fraction_denominator(min)};
    choices->max = {gst_value_get_fraction_numerator(max), gst_value_get_fraction_denominator(max)};
  } else if (GST_VALUE_HOLDS_LIST(value)) {
    for (guint i = 0; i < gst_value_list_get_size(value); ++i) AddFraction(gst_value_list_get_value(value, i), choices);
  }
}

Choices<int> IntField(const GstStructure *s, const char *field) {
  Choices<int> choices;
  if (const GValue *value = gst_structure_get_value(s, field)) AddInt(value, &choices);
  return choices;
}

bool Allows(const Choices<int> &c, int v) {
  if (std::find(c.listed.begin(), c.listed.end(), v) != c.listed.end()) return true;
  return c.range && v >= c.min && v <= c.max && (v - c.min) % c.step == 0;
}

// The values to offer: the listed ones, then the common values a range
// takes in.
std::vector<int> Offered(const Choices<int> &c, std::span<const int> common) {
  std::vector<int> values = c.listed;
  if (c.range)
    for (int v : common)
      if (Allows(c, v) && std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
  return values;
}

std::vector<Fraction> OfferedRates(const Choices<Fraction> &c) {
  std::vector<Fraction> rates = c.listed;
  if (c.range)
    for (int fps : kCommonFrameRates)
      if (!FractionLess({fps, 1}, c.min) && !FractionLess(c.max, {fps, 1})) rates.emplace_back(fps, 1);
  return rates;
}

std::vector<std::pair<int, int>> OfferedSizes(const Choices<int> &widths, const Choices<int> &heights) {
  std::vector<std::pair<int, int>> sizes;
  if (!widths.range && !heights.range) {
    for (int w : widths.listed)
      for (int h : heights.listed) sizes.emplace_back(w, h);
    return sizes;
  }
  for (const auto &[w, h] : kCommonSizes)
    if (Allows(widths, w) && Allows(heights, h)) sizes.emplace_back(w, h);
  return sizes;
}

// Whole frames per second as the frame duration gives them; 0 when the
// rate has no duration (variable, or beyond one frame per 100 ns).
int WholeFramesPerSecond(const Fraction &rate) {
  if (rate.first <= 0 || rate.second <= 0) return 0;
  const int64_t duration = kUnitsPerSecond * rate.second / rate.first;
  return duration > 0 ? int(kUnitsPerSecond / duration) : 0;
}

using Emit = std::function<void(std::string)>;

void VideoTexts(const GstStructure *s, const Emit &emit) {
  Choices<Fraction> rates;
  if (const GValue *value = gst_structure_get_value(s, "framerate")) AddFraction(value, &rates);
  const std::vector<Fraction> offered_rates = OfferedRates(rates);
  for (const auto &[width, height] : OfferedSizes(IntField(s, "width"), IntField(s, "height"))) {
    for (const Fraction &rate : offered_rates) {
      const int fps = WholeFramesPerSecond(rate);
      if (fps == 0) continue;
      char text[64];
      std::snprintf(text, sizeof text, "%d fps ,%d x %d", fps, width, height);
      emit(text);
    }
  }
}

void AudioTexts(const GstStructure *s, const Emit &emit) {
  std::vector<int> bits;
  auto add_format = [&bits](const GValue *value) {
    if (!G_VALUE_HOLDS_STRING(value)) return;
    const GstAudioFormat format = gst_audio_format_from_string(g_value_get_string(value));
    if (format == GST_AUDIO_FORMAT_UNKNOWN) return;
    const int width = GST_AUDIO_FORMAT_INFO_WIDTH(gst_audio_format_get_info(format));
    if (width > 0 && std::find(bits.begin(), bits.end(), width) == bits.end()) bits.push_back(width);
  };
  if (const GValue *formats = gst_structure_get_value(s, "format")) {
    if (GST_VALUE_HOLDS_LIST(formats))
      for (guint i = 0; i < gst_value_list_get_size(formats); ++i) add_format(gst_value_list_get_value(formats, i));
    else
      add_format(formats);
  }
  std::sort(bits.begin(), bits.end());
  const std::vector<int> channels = Offered(IntField(s, "channels"), kCommonChannels);
  const std::vector<int> rates = Offered(IntField(s, "rate"), kCommonRates);
  for (int b : bits)
    for (int c : channels)
      for (int r : rates) {
        if (c <= 0 || r <= 0) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%d chans, %d Bit, %d Hz", c, b, r);
        emit(text);
      }
}

}  // namespace

std::vector<std::string> ProfileTexts(const GstCaps *caps) {
  std::vector<std::string> texts;
  if (!caps || gst_caps_is_any(caps)) return texts;
  const Emit emit = [&texts](std::string text) {
    if (texts.size() < kMaxProfiles && std::find(texts.begin(), texts.end(), text) == texts.end())
      texts.push_back(std::move(text));
  };
  for (guint i = 0; i < gst_caps_get_size(caps) && texts.size() < kMaxProfiles; ++i) {
    const GstStructure *s = gst_caps_get_structure(caps, i);
    const char *name = gst_structure_get_name(s);
    if (g_str_has_prefix(name, "video/"))
      VideoTexts(s, emit);
    else if (g_str_equal(name, "audio/x-raw"))
      AudioTexts(s, emit);
  }
  return texts;
}

}  // namespace zelvo
