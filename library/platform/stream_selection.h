// Stream selection on a stream-selecting decoder (decodebin3): the streams
// of the medium as the demuxer announced them (its stream collection), which
// of them are selected, and switching one on. Only selected streams are
// decoded and leave the decoder; switching a stream of a kind reuses that
// kind's output, so the branch behind it keeps playing.
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/gst_ref.h"
#include "platform/status.h"

namespace zelvo::platform {

class Graph;

// Kinds of streams, with the values callers know.
enum class StreamKind : uint32_t { Unknown = 0, Video = 1, Audio = 2, Other = 3 };

struct StreamDescription {
  StreamKind kind = StreamKind::Unknown;
  std::string name;  // from the stream's tags (title, language); empty when it has none
  bool enabled = false;
};

// Whether the file at `path` offers alternatives to choose from: more than
// one stream of a kind, or a subtitle stream. Reads only as far as its
// demuxer needs to announce its streams; false for a file that cannot be
// read that far.
bool HasAlternativeStreams(const std::string &path);

// Makes `decoder` (a decodebin3) select, of each kind, the stream the medium
// marks as the one to play (the first of the kind when none is marked),
// and keeps its streams for the calls below. A subtitle stream counts as
// selected only while subtitles are shown: from the start when the medium
// marks one, else once one is switched on. `on_subtitles(shown)` runs on
// the streaming thread when the decoder announces a medium with subtitle
// streams, before any of its outputs appear, and on the caller's thread
// when a subtitle stream is switched on. Call before the decoder starts.
void AttachStreamSelection(GstElement *decoder, std::function<void(bool)> on_subtitles);
// Whether AttachStreamSelection was called on `element`.
bool IsStreamSelector(GstElement *element);
// Records that the selector has made the outputs of its first selection;
// true the first time only.
bool MarkStreamsAnnounced(GstElement *selector);

// The graph's stream selector: the filter named `source_name` when it
// selects streams; otherwise the first stream-selecting decoder that reads
// straight from a source filter (the splitter of a source and splitter
// pair). A selector behind other filters is passed over. Empty when none.
ElementRef FindStreamSelector(const Graph &graph, std::string_view source_name);

// The number of streams the decoder announced; 0 before it has seen them.
uint32_t StreamCount(GstElement *selector);
// E_INVALIDARG for an index not below the count.
Status DescribeStream(GstElement *selector, uint32_t index, StreamDescription *description);
// Selects stream `index` in place of the selected stream of its kind, while
// the decoder runs. E_INVALIDARG for an index not below the count, E_FAIL
// when the decoder refused the selection.
Status EnableStream(GstElement *selector, uint32_t index);

}  // namespace zelvo::platform
