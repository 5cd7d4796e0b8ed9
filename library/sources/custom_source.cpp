// CBaseSource: asks the caller for each buffer through its fill callback,
// stamps it from the format (bytes per second for audio, the frame time
// for video) in exact 64-bit arithmetic, and tells the caller through its
// seek callback where the stream restarts after a seek or a rate change.
// The stream ends when fill answers ZELVO_CUSTOM_END or the position
// reaches the stop position of a seek.
//
//   zelvocustomsource ! audioconvert ! autoaudiosink
//
// (the caller's record is given in C++ at construction; the element has no
// properties). The fill and seek callbacks run with the pad's stream lock
// held, so they never overlap; close runs on the thread that drops the
// last reference.
#include "sources/custom_source.h"

#include <gst/base/gstpushsrc.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace zelvo {
namespace {

// What the streaming thread shares with queries and seeks.
struct CustomState {
  const ZelvoCustomStream *record = nullptr;
  CustomFormat format;
  int64_t duration = 0;  // 100-ns units, from the duration callback; 0 unknown

  // Guards the fields below.
  std::mutex lock;
  int64_t position = 0;  // 100-ns units: the media time of the next buffer
  int64_t start = 0;     // 100-ns units: where the stream last (re)started
  uint64_t bytes = 0;    // audio bytes delivered since then
  GstClockTime stop = GST_CLOCK_TIME_NONE;
  bool discontinuity = true;
  bool produced = false;  // a buffer was asked for since the start: a seek restarts
};

struct CBaseSource {
  GstPushSrc parent;
  CustomState *state;
};

struct CBaseSourceClass {
  GstPushSrcClass parent_class;
};

G_DEFINE_TYPE(CBaseSource, c_base_source, GST_TYPE_PUSH_SRC)

GstStaticPadTemplate src_template = GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);

CustomState &StateOf(GstBaseSrc *src) { return *reinterpret_cast<CBaseSource *>(src)->state; }

// --- set-up -----------------------------------------------------------------

GstCaps *c_base_source_get_caps(GstBaseSrc *src, GstCaps *filter) {
  CustomState &state = StateOf(src);
  if (!state.format.caps) return gst_caps_new_empty();
  if (filter) return gst_caps_intersect_full(filter, state.format.caps.get(), GST_CAPS_INTERSECT_FIRST);
  return gst_caps_ref(state.format.caps.get());
}

gboolean c_base_source_start(GstBaseSrc *src) {
  CustomState &state = StateOf(src);
  if (!state.record || !state.format.caps) {
    GST_ELEMENT_ERROR(src, RESOURCE, OPEN_READ, (nullptr), ("no stream description"));
    return FALSE;
  }
  std::lock_guard lock(state.lock);
  state.position = state.start = 0;
  state.bytes = 0;
  state.discontinuity = true;
  state.produced = false;
  return TRUE;
}

gboolean c_base_source_is_seekable(GstBaseSrc *) { return TRUE; }

// --- seeking ----------------------------------------------------------------

// Backwards playback would need the caller to produce its media in reverse:
// only positive rates are taken.
gboolean c_base_source_event(GstBaseSrc *src, GstEvent *event) {
  if (GST_EVENT_TYPE(event) == GST_EVENT_SEEK) {
    gdouble rate = 1.0;
    gst_event_parse_seek(event, &rate, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (rate <= 0.0) return FALSE;
  }
  return GST_BASE_SRC_CLASS(c_base_source_parent_class)->event(src, event);
}

// Runs with the stream stopped (the base class flushed it and holds the
// stream lock): the next buffer starts at the new start.
gboolean c_base_source_do_seek(GstBaseSrc *src, GstSegment *segment) {
  CustomState &state = StateOf(src);
  const int64_t start = int64_t(segment->start / 100);
  bool restart;
  {
    std::lock_guard lock(state.lock);
    state.position = state.start = start;
    state.bytes = 0;
    state.stop = segment->stop;
    state.discontinuity = true;
    restart = state.produced;
  }
  segment->time = segment->start;
  segment->position = segment->start;
  if (restart && state.record->seek) state.record->seek(start, state.record->user);
  return TRUE;
}

gboolean c_base_source_query(GstBaseSrc *src, GstQuery *query) {
  CustomState &state = StateOf(src);
  if (GST_QUERY_TYPE(query) == GST_QUERY_DURATION && state.duration > 0) {
    GstFormat format;
    gst_query_parse_duration(query, &format, nullptr);
    if (format == GST_FORMAT_TIME) {
      gst_query_set_duration(query, GST_FORMAT_TIME, GstClockTime(state.duration) * 100);
      return TRUE;
    }
  }
  return GST_BASE_SRC_CLASS(c_base_source_parent_class)->query(src, query);
}

// --- processing -------------------------------------------------------------

void TurnRowsOver(uint8_t *data, uint32_t row_bytes, uint32_t rows) {
  std::vector<uint8_t> swap(row_bytes);
  for (uint32_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
    uint8_t *a = data + size_t(top) * row_bytes, *b = data + size_t(bottom) * row_bytes;
    std::memcpy(swap.data(), a, row_bytes);
    std::memcpy(a, b, row_bytes);
    std::memcpy(b, swap.data(), row_bytes);
  }
}

// The media time `bytes` of audio last at `bytes_per_second`, in 100-ns
// units, exact to the unit however the bytes were split into buffers (and
// without overflowing for any realistic stream length).
int64_t AudioTime(uint64_t bytes, uint64_t bytes_per_second) {
  return int64_t(bytes / bytes_per_second * 10'000'000 + bytes % bytes_per_second * 10'000'000 / bytes_per_second);
}

GstFlowReturn c_base_source_create(GstPushSrc *push, GstBuffer **out) {
  GstBaseSrc *src = GST_BASE_SRC(push);
  CustomState &state = StateOf(src);
  int64_t position;
  {
    std::lock_guard lock(state.lock);
    if (GST_CLOCK_TIME_IS_VALID(state.stop) && GstClockTime(state.position) * 100 >= state.stop) return GST_FLOW_EOS;
    position = state.position;
    state.produced = true;
  }

  const uint32_t size = state.format.buffer_size;
  GstBuffer *buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
  GstMapInfo map;
  if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
    if (buffer) gst_buffer_unref(buffer);
    GST_ELEMENT_ERROR(src, RESOURCE, NO_SPACE_LEFT, (nullptr), ("no buffer of %u bytes", size));
    return GST_FLOW_ERROR;
  }
  uint32_t filled = size;
  if (state.record->fill)
    filled = state.record->fill(map.data, size, position, state.record->user);
  else
    std::memset(map.data, 0, size);  // zeros, never stale memory
  if (filled == ZELVO_CUSTOM_END) {
    gst_buffer_unmap(buffer, &map);
    gst_buffer_unref(buffer);
    return GST_FLOW_EOS;
  }
  filled = std::min(filled, size);
  if (state.format.flip_row_bytes && filled == size)
    TurnRowsOver(map.data, state.format.flip_row_bytes, state.format.flip_rows);
  gst_buffer_unmap(buffer, &map);
  gst_buffer_set_size(buffer, filled);

  {
    // Audio times come from the bytes delivered since the start, video
    // times from the frame time; formats without either stay unstamped.
    std::lock_guard lock(state.lock);
    int64_t next = -1;
    if (state.format.audio && state.format.bytes_per_second) {
      state.bytes += filled;
      next = state.start + AudioTime(state.bytes, state.format.bytes_per_second);
    } else if (!state.format.audio && state.format.frame_time) {
      next = state.position + state.format.frame_time;
    }
    if (next >= 0) {
      GST_BUFFER_PTS(buffer) = GstClockTime(state.position) * 100;
      GST_BUFFER_DURATION(buffer) = GstClockTime(next - state.position) * 100;
      state.position = next;
    }
    if (std::exchange(state.discontinuity, false)) GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DISCONT);
  }
  *out = buffer;
  return GST_FLOW_OK;
}

// --- clean-up ---------------------------------------------------------------

void c_base_source_finalize(GObject *object) {
  CustomState *state = reinterpret_cast<CBaseSource *>(object)->state;
  if (state->record && state->record->close) state->record->close(state->record->user);
  delete state;
  G_OBJECT_CLASS(c_base_source_parent_class)->finalize(object);
}

void c_base_source_class_init(CBaseSourceClass *klass) {
  GstElementClass *element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_add_static_pad_template(element_class, &src_template);
  gst_element_class_set_static_metadata(element_class, kCustomSourceName, "Source",
                                        "Plays audio or video the caller produces buffer by buffer", "Zelvo");
  GstBaseSrcClass *base_class = GST_BASE_SRC_CLASS(klass);
  base_class->get_caps = c_base_source_get_caps;
  base_class->start = c_base_source_start;
  base_class->is_seekable = c_base_source_is_seekable;
  base_class->event = c_base_source_event;
  base_class->do_seek = c_base_source_do_seek;
  base_class->query = c_base_source_query;
  GST_PUSH_SRC_CLASS(klass)->create = c_base_source_create;
  G_OBJECT_CLASS(klass)->finalize = c_base_source_finalize;
}

void c_base_source_init(CBaseSource *self) {
  self->state = new CustomState;
  gst_base_src_set_format(GST_BASE_SRC(self), GST_FORMAT_TIME);
}

}  // namespace

GType CustomSourceType() { return c_base_source_get_type(); }

GstElement *MakeCustomSource(const ZelvoCustomStream *record) {
  auto *source = static_cast<CBaseSource *>(g_object_new(CustomSourceType(), nullptr));
  CustomState &state = *source->state;
  state.record = record;
  if (std::optional<CustomFormat> format = DescribeCustomStream(*record)) state.format = std::move(*format);
  if (record->duration) state.duration = std::max<int64_t>(record->duration(record->user), 0);
  return GST_ELEMENT(source);
}

bool CustomSourceHasFormat(GstElement *source) {
  return reinterpret_cast<CBaseSource *>(source)->state->format.caps != nullptr;
}

}  // namespace zelvo
