// The formats a capture device offers, as the texts a user chooses from:
//   video: "%d fps ," then "%d x %d" (frame rate, width, height), e.g.
//          "30 fps ,640 x 480";
//   audio: "%d chans, %d Bit, %d Hz" (channels, bits per sample, rate).
//
// Each structure of the device's caps allows every combination of its
// fields' values, and gives one text per combination:
// - a fixed value or a list gives its values;
// - a range gives the common values inside it: frame rates 5, 10, 15, 20,
//   24, 25, 30, 50 and 60; the sizes of kCommonSizes (160 x 120 up to
//   3840 x 2160) whose width and height both fit; channel counts 1 and 2;
//   rates 8000, 11025, 16000, 22050, 32000, 44100, 48000 and 96000 Hz;
// - the frame rate is written as whole frames per second, as the frame
//   duration in 100-ns units gives it (30000/1001 is "29 fps");
// - bits per sample is the width of the sample format (S24_32LE is 32);
// - variable frame rates (0/1) and compressed audio give no text.
// A text already given is not repeated (a camera offering one size and
// rate in two pixel formats gives one text), and the list ends at
// kMaxProfiles texts.
#pragma once

#include <gst/gst.h>

#include <cstddef>
#include <string>
#include <vector>

namespace zelvo {

inline constexpr size_t kMaxProfiles = 256;

std::vector<std::string> ProfileTexts(const GstCaps *caps);

}  // namespace zelvo
