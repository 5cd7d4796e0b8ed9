// CBaseSource ("Zelvo Custom Source"): a push source whose buffers the
// caller fills through a ZelvoCustomStream.
#pragma once

#include <gst/gst.h>

#include "sources/custom_format.h"
#include "zelvo.h"

namespace zelvo {

inline constexpr char kCustomSourceFactory[] = "zelvocustomsource";
inline constexpr char kCustomSourceName[] = "Zelvo Custom Source";
inline constexpr char kCustomSourceClassId[] = "{17DB5CF6-39BB-4D5B-B0AA-BEBA44673AD4}";

GType CustomSourceType();

// A new floating element producing the stream `record` describes (a
// non-null record). The record is the caller's and must outlive the
// element; its duration callback is asked now, its close callback runs once
// when the element is finalised.
GstElement *MakeCustomSource(const ZelvoCustomStream *record);
// Whether the record's format and subtype could be described; a source
// without a format offers nothing and never starts.
bool CustomSourceHasFormat(GstElement *source);

}  // namespace zelvo
