#include "frame/text_argument.h"

#include <glib.h>

#include <cstring>

#include "platform/gst_ref.h"
#include "zelvo.h"

namespace zelvo {

std::optional<std::string> TextArgument(const void *text, uint32_t flags) {
  if (!text) return std::nullopt;
  if (flags & ZELVO_UNICODE) {
    const auto *units = static_cast<const gunichar2 *>(text);
    size_t length = 0;
    while (length <= kMaxTextUnits && units[length]) ++length;
    if (length > kMaxTextUnits) return std::nullopt;
    const platform::StringRef utf8 =
        platform::StringRef::Adopt(g_utf16_to_utf8(units, glong(length), nullptr, nullptr, nullptr));
    if (!utf8) return std::nullopt;
    return std::string(utf8.get());
  }
  const char *bytes = static_cast<const char *>(text);
  const size_t length = strnlen(bytes, kMaxTextUnits * 3 + 1);
  if (!g_utf8_validate(bytes, gssize(length), nullptr)) return std::nullopt;
  if (g_utf8_strlen(bytes, gssize(length)) > glong(kMaxTextUnits)) return std::nullopt;
  return std::string(bytes, length);
}

}  // namespace zelvo
