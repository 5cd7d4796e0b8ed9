// The balance stage of an audio output: lowers the left or the right side
// of a stream of any channel layout, leaving its channel count and layout
// as they are (a 5.1 stream stays 5.1). A mono stream stays mono while the
// balance is centred and becomes left and right when it is not.
#pragma once

#include <gst/gst.h>

namespace zelvo {

// The element type ("ZelvoBalance"). Its "panorama" property (float, -1..1)
// reads like audiopanorama's simple method: a negative value scales the
// right side by 1 + panorama, a positive one the left side by
// 1 - panorama; 0 passes the stream through.
GType BalanceStageType();

}  // namespace zelvo
