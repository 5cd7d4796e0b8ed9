// Damages a media file the way broken downloads, bad sectors and hostile
// files do: flipped bits, boundary values over length and offset fields,
// random blocks, cut-out and repeated chunks, truncation. Deterministic:
// the same generator state gives the same damage.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zelvo::fuzz {

// Applies one to four damages to `data`; returns a short description of
// them ("flip@1234 block@88+12 ..."). Headers sit at the front of most
// containers, so half the damages land in the first `hot_bytes`.
std::string Mutate(std::vector<uint8_t> *data, std::mt19937_64 *rng, size_t hot_bytes);

}  // namespace zelvo::fuzz
