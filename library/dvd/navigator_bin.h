// The "DVD Navigator" filter: GStreamer's DVD source (rsndvdbin, libdvdnav
// underneath) with the disc's subpictures (menu buttons and highlights,
// subtitles) drawn onto its video by dvdspu, offered as two outputs of
// raw streams, "audio" and "video".
//
//   rsndvdbin device=DIR ! video: dvdspu ! "video" output
//                         ! subpicture: dvdspu
//                         ! audio: "audio" output
//
// The DVD source adds its streams only once it runs. The outputs exist from
// the start, so the graph can render them like any filter's; data reaching
// an output waits there until the output is connected and what it is
// connected to runs, so nothing the disc plays first (the menu) is lost or
// refused. Outputs still unconnected after rendering drop
// their data, so one stream nothing plays never holds up the others.
#pragma once

#include <gst/gst.h>

#include <string>

#include "platform/graph.h"

namespace zelvo {

// Called on a streaming thread when an element inside the navigator fails.
using NavigatorErrorFn = void (*)(gpointer user);

// A new navigator reading `location`, or an empty ref when the DVD source or
// dvdspu is not installed.
platform::ElementRef MakeNavigatorBin(const std::string &location, NavigatorErrorFn on_error, gpointer user);

// The DVD source element inside (rsndvdsrc), which answers title and
// chapter queries and takes seeks and navigation events. Empty before the
// navigator has started.
platform::ElementRef NavigatorSource(GstElement *navigator);

// After rendering: outputs left unconnected drop their data from now on.
void ReleaseUnconnectedOutputs(GstElement *navigator);

}  // namespace zelvo
