#include "fuzz/mutator.h"

#include <algorithm>
#include <sstream>

namespace zelvo::fuzz {
namespace {

size_t Below(std::mt19937_64 *rng, size_t limit) { return limit ? (*rng)() % limit : 0; }

size_t Position(const std::vector<uint8_t> &data, std::mt19937_64 *rng, size_t hot_bytes) {
  const bool hot = (*rng)() % 2 == 0;
  return Below(rng, hot ? std::min(hot_bytes, data.size()) : data.size());
}

}  // namespace

std::string Mutate(std::vector<uint8_t> *data, std::mt19937_64 *rng, size_t hot_bytes) {
  static const uint8_t kBytes[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
  static const uint32_t kWords[] = {0, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 1, 0xFFFFu, 0x10000u};
  std::ostringstream what;
  const int count = 1 + int(Below(rng, 4));
  for (int n = 0; n < count && !data->empty(); ++n) {
    const size_t at = Position(*data, rng, hot_bytes);
    // Small in-place damage is most common; cuts, repeats and truncation
    // move everything behind them and come less often.
    static const int kKinds[] = {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 5, 6};
    switch (kKinds[Below(rng, sizeof kKinds / sizeof *kKinds)]) {
      case 0: {  // a few flipped bits around one place
        const int bits = 1 + int(Below(rng, 8));
        for (int b = 0; b < bits; ++b) (*data)[std::min(data->size() - 1, at + Below(rng, 16))] ^= 1u << Below(rng, 8);
        what << "flip@" << at << ' ';
        break;
      }
      case 1:
        (*data)[at] = kBytes[Below(rng, sizeof kBytes)];
        what << "byte@" << at << ' ';
        break;
      case 2: {  // a boundary value over a length or offset field, either byte order
        const uint32_t word = kWords[Below(rng, sizeof kWords / sizeof *kWords)];
        const bool big = (*rng)() % 2;
        for (size_t i = 0; i < 4 && at + i < data->size(); ++i)
          (*data)[at + i] = uint8_t(word >> (big ? 8 * (3 - i) : 8 * i));
        what << "word@" << at << ' ';
        break;
      }
      case 3: {
        const size_t length = std::min<size_t>(1 + Below(rng, 64), data->size() - at);
        for (size_t i = 0; i < length; ++i) (*data)[at + i] = uint8_t((*rng)());
        what << "block@" << at << '+' << length << ' ';
        break;
      }
      case 4: {
        const size_t length = std::min<size_t>(1 + Below(rng, 256), data->size() - at);
        data->erase(data->begin() + at, data->begin() + at + length);
        what << "cut@" << at << '+' << length << ' ';
        break;
      }
      case 5: {
        const size_t length = std::min<size_t>(1 + Below(rng, 256), data->size() - at);
        const std::vector<uint8_t> chunk(data->begin() + at, data->begin() + at + length);
        data->insert(data->begin() + Below(rng, data->size()), chunk.begin(), chunk.end());
        what << "repeat@" << at << '+' << length << ' ';
        break;
      }
      default:
        data->resize(std::max<size_t>(at, 1));
        what << "truncate@" << data->size() << ' ';
        break;
    }
  }
  std::string text = what.str();
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace zelvo::fuzz
