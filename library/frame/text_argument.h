// Text arguments of the exports: UTF-8, or UTF-16 when the flags carry
// ZELVO_UNICODE (bit 31). Inside the library every text is UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelvo {

// The longest text accepted, in UTF-16 units without the terminator; longer
// texts are refused rather than cut, so a cut name never opens another file.
inline constexpr size_t kMaxTextUnits = 32767;

// nullopt for a null pointer, malformed text or text over the limit.
std::optional<std::string> TextArgument(const void *text, uint32_t flags);

}  // namespace zelvo
