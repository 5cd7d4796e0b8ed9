// ScaledFrames: the frames the scalers of one graph have made lately, so
// that windows showing the same frame at the same size convert it once.
// The tee in front of the windows hands every branch the same buffer, and
// a picture-control stage with neutral controls passes it on unchanged;
// the first scaler to get it at a given size and format makes the frame,
// the others take that one. A scaler that gets a frame while another one
// is making it waits for it instead of making it again.
//
// An entry holds the input buffer, so its address cannot be reused for
// another frame while the entry lives. Frames are only kept for an output
// (size, format and fit) that at least two scalers of the graph have:
// a window alone at its size shares with nobody.
#pragma once

#include <gst/gst.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/gst_ref.h"

namespace zelvo {

class ScaledFrames {
 public:
  // What a frame was made from and to: the input buffer and its caps, the
  // output's caps and whether the picture keeps its shape with borders.
  struct Key {
    GstBuffer *input;
    GstCaps *input_caps;
    GstCaps *output_caps;
    bool borders;
  };

  // A scaler of the graph starts or stops taking part, and says what its
  // output is whenever that is negotiated.
  void Join(const void *scaler);
  void Leave(const void *scaler);
  void SetOutput(const void *scaler, GstCaps *caps, bool borders);
  // The frame made for `key` (a new reference), waiting while another
  // scaler is making it. Null when the caller is to make it: it then owns
  // the key until it calls Publish or Abandon.
  platform::BufferRef Find(const Key &key);
  // The frame made for a key Find left to the caller; Abandon when it
  // could not be made (a scaler waiting for it then makes it itself).
  void Publish(const Key &key, GstBuffer *output);
  void Abandon(const Key &key);
  // Forgets every made frame (a flush: what comes next is new).
  void Clear();

 private:
  struct Entry {
    platform::BufferRef input;
    platform::CapsRef input_caps, output_caps;
    bool borders = false;
    platform::BufferRef output;  // null while a scaler is making it
    int takers = 0;              // scalers yet to take it
    bool Matches(const Key &key) const;
  };
  struct Output {
    const void *scaler;
    platform::CapsRef caps;  // null until negotiated
    bool borders;
  };
  std::deque<Entry>::iterator Locate(const Key &key);
  // How many scalers have the output `key` asks for.
  int Sharers(const Key &key) const;
  void Trim();

  // lock_ guards the members below it; made_ is signalled when an entry
  // is published or abandoned.
  std::mutex lock_;
  std::condition_variable made_;
  std::vector<Output> outputs_;  // one per scaler taking part
  std::deque<Entry> entries_;    // oldest first
};

}  // namespace zelvo
