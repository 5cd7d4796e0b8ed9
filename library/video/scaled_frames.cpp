#include "video/scaled_frames.h"

#include <algorithm>

namespace zelvo {

using platform::BufferRef;
using platform::CapsRef;

bool ScaledFrames::Entry::Matches(const Key &key) const {
  return input.get() == key.input && borders == key.borders && gst_caps_is_equal(output_caps.get(), key.output_caps) &&
         gst_caps_is_equal(input_caps.get(), key.input_caps);
}

std::deque<ScaledFrames::Entry>::iterator ScaledFrames::Locate(const Key &key) {
  return std::find_if(entries_.begin(), entries_.end(), [&](const Entry &entry) { return entry.Matches(key); });
}

void ScaledFrames::Join(const void *scaler) {
  std::lock_guard hold(lock_);
  outputs_.push_back({scaler, {}, false});
}

void ScaledFrames::Leave(const void *scaler) {
  std::lock_guard hold(lock_);
  std::erase_if(outputs_, [&](const Output &output) { return output.scaler == scaler; });
  Trim();
}

void ScaledFrames::SetOutput(const void *scaler, GstCaps *caps, bool borders) {
  std::lock_guard hold(lock_);
  for (Output &output : outputs_)
    if (output.scaler == scaler) output = {scaler, platform::CapsRef::Share(caps), borders};
}

int ScaledFrames::Sharers(const Key &key) const {
  const auto same = [&](const Output &output) {
    return output.caps && output.borders == key.borders && gst_caps_is_equal(output.caps.get(), key.output_caps);
  };
  return int(std::count_if(outputs_.begin(), outputs_.end(), same));
}

BufferRef ScaledFrames::Find(const Key &key) {
  std::unique_lock hold(lock_);
  const int sharers = Sharers(key);
  if (sharers < 2) return {};
  for (;;) {
    const auto entry = Locate(key);
    if (entry == entries_.end()) {
      entries_.push_back(Entry{BufferRef::Share(key.input), CapsRef::Share(key.input_caps),
                               CapsRef::Share(key.output_caps), key.borders, {}, sharers - 1});
      Trim();
      return {};
    }
    if (entry->output) {
      // Once every other scaler of this output has it, nobody needs it.
      BufferRef made = entry->output;
      if (--entry->takers <= 0) entries_.erase(entry);
      return made;
    }
    made_.wait(hold);
  }
}

void ScaledFrames::Publish(const Key &key, GstBuffer *output) {
  {
    std::lock_guard hold(lock_);
    const auto entry = Locate(key);
    if (entry == entries_.end()) return;
    entry->output = BufferRef::Share(output);
    Trim();
  }
  made_.notify_all();
}

void ScaledFrames::Abandon(const Key &key) {
  {
    std::lock_guard hold(lock_);
    const auto entry = Locate(key);
    if (entry != entries_.end() && !entry->output) entries_.erase(entry);
  }
  made_.notify_all();
}

void ScaledFrames::Clear() {
  std::lock_guard hold(lock_);
  // Frames being made stay: their makers publish them, and scalers may be
  // waiting for them.
  std::erase_if(entries_, [](const Entry &entry) { return bool(entry.output); });
}

void ScaledFrames::Trim() {
  // A frame leaves once all its takers had it; one a window never takes
  // (it dropped that frame, or was resized) must not hold the decoder's
  // and the sinks' buffers: one made frame per scaler is plenty, as
  // windows take a frame within moments of each other. Frames being made
  // are never dropped.
  const size_t keep = outputs_.size();
  for (auto entry = entries_.begin(); entries_.size() > keep && entry != entries_.end();)
    entry = entry->output ? entries_.erase(entry) : std::next(entry);
}

}  // namespace zelvo
