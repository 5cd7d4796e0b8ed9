// Status codes of the platform layer. They keep the numeric values the
// library's callers and tests know from the original media framework, so a
// failing step can be reported with the exact code the interface documents.
#pragma once
#include <cstdint>

namespace zelvo {

using Status = int32_t;  // negative is failure, zero or positive is success

inline constexpr Status S_OK = 0;
inline constexpr Status S_FALSE = 1;
inline constexpr Status E_FAIL = static_cast<Status>(0x80004005u);
inline constexpr Status E_POINTER = static_cast<Status>(0x80004003u);
inline constexpr Status E_NOINTERFACE = static_cast<Status>(0x80004002u);
inline constexpr Status E_OUTOFMEMORY = static_cast<Status>(0x8007000Eu);
inline constexpr Status E_INVALIDARG = static_cast<Status>(0x80070057u);
inline constexpr Status E_UNEXPECTED = static_cast<Status>(0x8000FFFFu);
inline constexpr Status E_NOTIMPL = static_cast<Status>(0x80004001u);
inline constexpr Status REGDB_E_CLASSNOTREG = static_cast<Status>(0x80040154u);
inline constexpr Status CO_E_CLASSSTRING = static_cast<Status>(0x800401F3u);

inline constexpr Status VFW_E_NOT_CONNECTED = static_cast<Status>(0x80040209u);
inline constexpr Status VFW_E_ALREADY_CONNECTED = static_cast<Status>(0x80040204u);
inline constexpr Status VFW_E_NOT_FOUND = static_cast<Status>(0x80040216u);
inline constexpr Status VFW_E_CANNOT_CONNECT = static_cast<Status>(0x80040217u);
inline constexpr Status VFW_E_CANNOT_RENDER = static_cast<Status>(0x80040218u);
inline constexpr Status VFW_E_TYPE_NOT_ACCEPTED = static_cast<Status>(0x8004022Au);
inline constexpr Status VFW_E_WRONG_STATE = static_cast<Status>(0x80040227u);
inline constexpr Status VFW_E_UNSUPPORTED_STREAM = static_cast<Status>(0x80040265u);
inline constexpr Status VFW_E_NOT_IN_GRAPH = static_cast<Status>(0x8004025Fu);
inline constexpr Status VFW_E_TIMEOUT = static_cast<Status>(0x8004022Eu);
inline constexpr Status VFW_E_FILE_NOT_FOUND = static_cast<Status>(0x80070002u);

inline constexpr Status VFW_S_DUPLICATE_NAME = 0x0004022D;
inline constexpr Status VFW_S_PARTIAL_RENDER = 0x00040242;
inline constexpr Status VFW_S_VIDEO_NOT_RENDERED = 0x00040257;
inline constexpr Status VFW_S_AUDIO_NOT_RENDERED = 0x00040258;

inline constexpr bool Succeeded(Status s) { return s >= 0; }
inline constexpr bool Failed(Status s) { return s < 0; }

}  // namespace zelvo
