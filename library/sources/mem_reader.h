// CMemReader ("Zelvo Memory Source"): a random-access byte source over a
// ByteStream, the caller's memory block or the caller's stream callbacks.
#pragma once

#include <gst/gst.h>

#include <memory>

#include "sources/byte_stream.h"

namespace zelvo {

inline constexpr char kMemReaderFactory[] = "zelvomemreader";
inline constexpr char kMemReaderName[] = "Zelvo Memory Source";
inline constexpr char kMemReaderClassId[] = "{C553F2C0-1529-11D0-B4D1-00805F6CBBEA}";

GType MemReaderType();

// A new floating element reading `stream`, which it owns until it is
// finalised (a callback stream's close runs then).
GstElement *MakeMemReader(std::unique_ptr<ByteStream> stream);

}  // namespace zelvo
