/*
 * Measures a file's length by parsing it through in a pipeline of its own: filesrc feeds parsebin,
 * and each parsed stream gets a non-syncing fakesink. A probe on that sink's input widens a shared
 * Span with every buffer's stream-time start and end. MeasureLength waits on the bus for end of
 * stream or an error, stops the pipeline, then returns the span's width. HasMovieFragments walks
 * the top-level box headers, looking for a moof box.
 */
#include "platform/media_length.h"

#include <gst/gst.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/graph.h"

namespace zelvo::platform {

namespace {

// Most significant byte first: the bytes 00 00 01 00 give 256.
uint32_t ReadBigEndian32(const unsigned char *bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// The earliest and latest stream times the parsed streams reached.
struct Span {
  // Buffers of several streams arrive on their own streaming threads, so first and end are touched
  // only under this lock; GST_CLOCK_TIME_NONE means no buffer was seen.
  std::mutex lock;
  GstClockTime first = GST_CLOCK_TIME_NONE;
  GstClockTime end = GST_CLOCK_TIME_NONE;
};

// Members are destroyed in reverse order of declaration, so span must stay declared before
// pipeline.
struct Measure {
  Span span;
  ElementRef pipeline;  // released before the span it reports into
};

GstPadProbeReturn OnBuffer(GstPad *pad, GstPadProbeInfo *info, gpointer data) {
  GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  // Falls back to DTS when the buffer has no PTS; a buffer with neither is skipped.
  GstClockTime ts = GST_BUFFER_PTS_IS_VALID(buffer) ? GST_BUFFER_PTS(buffer) : GST_BUFFER_DTS(buffer);
  if (!GST_CLOCK_TIME_IS_VALID(ts)) return GST_PAD_PROBE_OK;
  // The segment stuck on the pad maps buffer times to stream time; a buffer that arrives before
  // any segment is skipped.
  const EventRef event = EventRef::Adopt(gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0));
  if (!event) return GST_PAD_PROBE_OK;
  const GstSegment *segment = nullptr;
  gst_event_parse_segment(event.get(), &segment);
  // Positions are stream times; the samples' time stamps are mapped alike.
  const GstClockTime start = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, ts);
  GstClockTime end = GST_CLOCK_TIME_NONE;
  // A buffer with no duration ends at its start. One at 2 s lasting 40 ms in a segment from 0
  // gives start 2 s and end 2.04 s.
  if (GST_CLOCK_TIME_IS_VALID(start))
    end = gst_segment_to_stream_time(segment, GST_FORMAT_TIME,
                                     ts + (GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0));
  if (!GST_CLOCK_TIME_IS_VALID(start) || !GST_CLOCK_TIME_IS_VALID(end)) return GST_PAD_PROBE_OK;
  auto *span = static_cast<Span *>(data);
  std::lock_guard lock(span->lock);
  if (!GST_CLOCK_TIME_IS_VALID(span->first) || start < span->first) span->first = start;
  if (!GST_CLOCK_TIME_IS_VALID(span->end) || end > span->end) span->end = end;
  return GST_PAD_PROBE_OK;
}

// Every parsed stream ends in a sink that takes it as fast as it comes.
void OnPadAdded(GstElement *, GstPad *pad, gpointer data) {
  auto *measure = static_cast<Measure *>(data);
  GstElement *sink = gst_element_factory_make("fakesink", nullptr);
  if (!sink) return;
  // With sync off, buffers pass as fast as they are parsed; with async off, the sink changes state
  // without first prerolling.
  g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
  gst_bin_add(GST_BIN(measure->pipeline.get()), sink);
  const PadRef input = PadRef::Adopt(gst_element_get_static_pad(sink, "sink"));
  gst_pad_add_probe(input.get(), GST_PAD_PROBE_TYPE_BUFFER, OnBuffer, &measure->span, nullptr);
  gst_pad_link(pad, input.get());
  // A sink added while the pipeline runs would stay in NULL until it is brought to its parent's
  // state.
  gst_element_sync_state_with_parent(sink);
}

}  // namespace

bool HasMovieFragments(const std::string &path) {
  FILE *file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bool found = false;
  // Box headers only: a size and a type, with a 64-bit size after them when
  // the size is 1; a size of 0 runs to the end of the file.
  for (int boxes = 0; boxes < 64 && !found; ++boxes) {
    unsigned char header[16];
    if (std::fread(header, 1, 8, file) != 8) break;
    uint64_t size = ReadBigEndian32(header);
    found = std::equal(header + 4, header + 8, "moof");
    int64_t skip;
    if (size == 1) {
      if (std::fread(header + 8, 1, 8, file) != 8) break;
      size = uint64_t(ReadBigEndian32(header + 8)) << 32 | ReadBigEndian32(header + 12);
      // The skip is whatever follows the 16 header bytes: a 64-bit size of 100 leaves 84.
      skip = int64_t(size) - 16;
    } else {
      skip = int64_t(size) - 8;
    }
    // A size of 0 runs to the end, so no box can follow it; a negative skip means the size is
    // smaller than the header itself.
    if (size == 0 || skip < 0 || fseeko(file, skip, SEEK_CUR) != 0) break;
  }
  std::fclose(file);
  return found;
}

std::optional<int64_t> MeasureLength(const std::string &path, int cap_ms) {
  const ElementRef source = Graph::Make("filesrc");
  const ElementRef parser = Graph::Make("parsebin");
  if (!source || !parser) return std::nullopt;
  // The new pipeline's floating reference is sunk, so the Measure owns it.
  Measure measure{{}, ElementRef::Sink(gst_pipeline_new(nullptr))};
  g_object_set(source.get(), "location", path.c_str(), nullptr);
  gst_bin_add_many(GST_BIN(measure.pipeline.get()), source.get(), parser.get(), nullptr);
  gst_element_link(source.get(), parser.get());
  g_signal_connect(parser.get(), "pad-added", G_CALLBACK(OnPadAdded), &measure);

  bool ended = false;
  if (gst_element_set_state(measure.pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
    const GstRef<GstBus> bus = GstRef<GstBus>::Adopt(gst_element_get_bus(measure.pipeline.get()));
    // Blocks for at most cap_ms. A timeout or an error message leaves ended false, and so the
    // result is empty.
    const MessageRef message = MessageRef::Adopt(gst_bus_timed_pop_filtered(
        bus.get(), GstClockTime(cap_ms) * GST_MSECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    ended = message && GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_EOS;
  }
  // Going to NULL stops the streaming threads before span is read. The handler is then
  // disconnected, because measure lives only in this call.
  gst_element_set_state(measure.pipeline.get(), GST_STATE_NULL);
  g_signal_handlers_disconnect_by_data(parser.get(), &measure);

  const Span &span = measure.span;
  if (!ended || !GST_CLOCK_TIME_IS_VALID(span.first) || span.end <= span.first) return std::nullopt;
  // In 100-ns units: a span from 0 to 2.5 s (2,500,000,000 ns) gives 25,000,000.
  return int64_t((span.end - span.first) / 100);
}

}  // namespace zelvo::platform
