// Stream selection over a decodebin3's stream collection.
//
// The decoder asks once per stream, on the demuxer's streaming thread,
// whether to select it ("select-stream"); the answer follows the medium's
// own marks. Later selections go to the decoder as a select-streams event
// carrying the whole wanted set. The collection and the wanted set live in
// a record attached to the decoder.
#include "platform/stream_selection.h"

#include "platform/graph.h"
#include "platform/pins.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace zelvo::platform {

namespace {

const char kSelectionKey[] = "zelvo-stream-selection";

struct Selection {
  // Guards collection and selected: the streaming thread sets them when the
  // decoder announces its streams, the caller reads and changes them.
  std::mutex lock;
  GstStreamCollection *collection = nullptr;
  std::vector<std::string> selected;  // ids of the streams the decoder outputs
  // Whether the subtitle stream the decoder outputs is shown. One subtitle
  // stream is always decoded, shown or not, so that the overlay's text
  // input is linked from the start and no branch is relinked while
  // playing; a subtitle switched on shows from its next cue.
  bool subtitles_shown = false;
  bool announced = false;                  // the outputs of the first selection exist
  std::function<void(bool)> on_subtitles;  // set before the decoder starts

  ~Selection() {
    if (collection) gst_object_unref(collection);
  }
};

Selection *SelectionOf(GstElement *element) {
  return element ? static_cast<Selection *>(g_object_get_data(G_OBJECT(element), kSelectionKey)) : nullptr;
}

StreamKind KindOf(GstStream *stream) {
  const GstStreamType type = gst_stream_get_stream_type(stream);
  if (type & GST_STREAM_TYPE_VIDEO) return StreamKind::Video;
  if (type & GST_STREAM_TYPE_AUDIO) return StreamKind::Audio;
  if (type == GST_STREAM_TYPE_UNKNOWN) return StreamKind::Unknown;
  return StreamKind::Other;
}

std::string IdOf(GstStream *stream) {
  const gchar *id = gst_stream_get_stream_id(stream);
  return id ? id : "";
}

// "Title (language)", or whichever of the two the stream has.
std::string NameOf(GstStream *stream) {
  GstTagList *tags = gst_stream_get_tags(stream);
  if (!tags) return {};
  gchar *title = nullptr, *language = nullptr;
  gst_tag_list_get_string(tags, GST_TAG_TITLE, &title);
  if (!gst_tag_list_get_string(tags, GST_TAG_LANGUAGE_NAME, &language))
    gst_tag_list_get_string(tags, GST_TAG_LANGUAGE_CODE, &language);
  std::string name = title ? title : "";
  if (language) name += name.empty() ? std::string(language) : " (" + std::string(language) + ")";
  g_free(title);
  g_free(language);
  gst_tag_list_unref(tags);
  // Stream names handed to callers are at most 259 bytes; cut at a whole
  // character.
  constexpr size_t kMaxName = 259;
  if (name.size() > kMaxName) {
    const gchar *end = nullptr;
    g_utf8_validate(name.c_str(), kMaxName, &end);
    name.resize(end ? size_t(end - name.c_str()) : 0);
  }
  return name;
}

bool IsMarked(GstStream *stream) { return gst_stream_get_stream_flags(stream) & GST_STREAM_FLAG_SELECT; }

// Per kind, the stream the medium marks for playing, else its first stream
// (for subtitles: decoded, not shown).
std::vector<std::string> DefaultSelection(GstStreamCollection *collection) {
  const guint count = gst_stream_collection_get_size(collection);
  std::vector<std::string> chosen;
  for (StreamKind kind : {StreamKind::Video, StreamKind::Audio, StreamKind::Other}) {
    GstStream *marked = nullptr, *first = nullptr;
    for (guint i = 0; i < count; ++i) {
      GstStream *stream = gst_stream_collection_get_stream(collection, i);
      if (KindOf(stream) != kind) continue;
      if (!first) first = stream;
      if (!marked && IsMarked(stream)) marked = stream;
    }
    if (!marked) marked = first;
    if (marked) chosen.push_back(IdOf(marked));
  }
  return chosen;
}

gint OnSelectStream(GstElement *, GstStreamCollection *collection, GstStream *stream, gpointer data) {
  auto *selection = static_cast<Selection *>(data);
  bool new_collection = false;
  gint select = 0;
  {
    std::lock_guard hold(selection->lock);
    if (selection->collection != collection) {
      if (selection->collection) gst_object_unref(selection->collection);
      selection->collection = GST_STREAM_COLLECTION(gst_object_ref(collection));
      selection->selected = DefaultSelection(collection);
      selection->subtitles_shown = false;
      for (guint i = 0; i < gst_stream_collection_get_size(collection); ++i) {
        GstStream *candidate = gst_stream_collection_get_stream(collection, i);
        if (KindOf(candidate) == StreamKind::Other && IsMarked(candidate)) selection->subtitles_shown = true;
      }
      new_collection = true;
    }
    const std::string id = IdOf(stream);
    select = std::find(selection->selected.begin(), selection->selected.end(), id) != selection->selected.end();
  }
  if (new_collection && selection->on_subtitles) {
    bool subtitles = false;
    for (guint i = 0; i < gst_stream_collection_get_size(collection); ++i)
      subtitles = subtitles ||
                  (gst_stream_get_stream_type(gst_stream_collection_get_stream(collection, i)) & GST_STREAM_TYPE_TEXT);
    if (subtitles) selection->on_subtitles(selection->subtitles_shown);
  }
  return select;
}

// The outputs a parser has made so far, counted as it makes them.
struct Outputs {
  std::mutex lock;
  std::condition_variable added;
};

void OnOutputAdded(GstElement *, GstPad *, gpointer data) {
  auto *outputs = static_cast<Outputs *>(data);
  std::lock_guard hold(outputs->lock);
  outputs->added.notify_all();
}

guint OutputCount(GstElement *element) {
  GST_OBJECT_LOCK(element);
  const guint count = element->numsrcpads;
  GST_OBJECT_UNLOCK(element);
  return count;
}

}  // namespace

bool HasAlternativeStreams(const std::string &path) {
  const ElementRef pipeline = ElementRef::Sink(gst_pipeline_new(nullptr));
  const ElementRef source = Graph::Make("filesrc");
  const ElementRef parser = Graph::Make("parsebin");
  if (!pipeline || !source || !parser) return false;
  g_object_set(source.get(), "location", path.c_str(), nullptr);
  // The bin takes references of its own.
  gst_bin_add_many(GST_BIN(pipeline.get()), source.get(), parser.get(), nullptr);
  Outputs outputs;
  g_signal_connect(parser.get(), "pad-added", G_CALLBACK(OnOutputAdded), &outputs);
  bool alternatives = false;
  if (gst_element_link(source.get(), parser.get()) &&
      gst_element_set_state(pipeline.get(), GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE) {
    // The parser announces the streams as soon as it has found them; its
    // outputs lead nowhere, so reading stops right after.
    constexpr GstClockTime kProbeTimeout = 2 * GST_SECOND;
    const GstRef<GstBus> bus = GstRef<GstBus>::Adopt(gst_element_get_bus(pipeline.get()));
    const MessageRef message = MessageRef::Adopt(gst_bus_timed_pop_filtered(
        bus.get(), kProbeTimeout, GstMessageType(GST_MESSAGE_STREAM_COLLECTION | GST_MESSAGE_ERROR | GST_MESSAGE_EOS)));
    if (message && GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_STREAM_COLLECTION) {
      GstStreamCollection *announced = nullptr;
      gst_message_parse_stream_collection(message.get(), &announced);
      const GstRef<GstStreamCollection> collection = GstRef<GstStreamCollection>::Adopt(announced);
      const guint streams = collection ? gst_stream_collection_get_size(collection.get()) : 0;
      int video = 0, audio = 0, other = 0;
      for (guint i = 0; i < streams; ++i) {
        switch (KindOf(gst_stream_collection_get_stream(collection.get(), i))) {
          case StreamKind::Video:
            ++video;
            break;
          case StreamKind::Audio:
            ++audio;
            break;
          case StreamKind::Other:
            ++other;
            break;
          default:
            break;
        }
      }
      alternatives = video > 1 || audio > 1 || other > 0;
      // The parser announces the streams before it has made an output for
      // each. Stopped in between, it never releases the streams it announced
      // (the list with every stream's codec headers, some KiB kept for good
      // each time), so it is stopped once its outputs are there. They come
      // a moment after the announcement.
      constexpr auto kOutputsTimeout = std::chrono::seconds(1);
      std::unique_lock hold(outputs.lock);
      outputs.added.wait_for(hold, kOutputsTimeout, [&] { return OutputCount(parser.get()) >= streams; });
    }
  }
  gst_element_set_state(pipeline.get(), GST_STATE_NULL);
  g_signal_handlers_disconnect_by_data(parser.get(), &outputs);
  return alternatives;
}

void AttachStreamSelection(GstElement *decoder, std::function<void(bool)> on_subtitles) {
  auto *selection = new Selection;
  selection->on_subtitles = std::move(on_subtitles);
  g_object_set_data_full(G_OBJECT(decoder), kSelectionKey, selection,
                         [](gpointer data) { delete static_cast<Selection *>(data); });
  g_signal_connect(decoder, "select-stream", G_CALLBACK(OnSelectStream), selection);
}

bool IsStreamSelector(GstElement *element) { return SelectionOf(element) != nullptr; }

bool MarkStreamsAnnounced(GstElement *selector) {
  Selection *selection = SelectionOf(selector);
  if (!selection) return false;
  std::lock_guard hold(selection->lock);
  return !std::exchange(selection->announced, true);
}

namespace {

// Whether the filter has no connected input, or only inputs fed straight by
// a source filter.
bool ReadsFromSource(GstElement *filter) {
  for (PadRef &pin : EnumPins(filter)) {
    if (DirectionOf(pin.get()) != PinDirection::Input) continue;
    PadRef peer = PadRef::Adopt(gst_pad_get_peer(pin.get()));
    if (!peer) continue;
    GstElement *upstream = PadOwner(peer.get());
    if (!upstream || upstream->numsinkpads > 0) return false;
  }
  return true;
}

}  // namespace

ElementRef FindStreamSelector(const Graph &graph, std::string_view source_name) {
  if (ElementRef source = graph.FindFilterByName(source_name); source && IsStreamSelector(source.get())) return source;
  for (ElementRef &selector : graph.StreamSelectors())
    if (ReadsFromSource(selector.get())) return selector;
  return {};
}

uint32_t StreamCount(GstElement *selector) {
  Selection *selection = SelectionOf(selector);
  if (!selection) return 0;
  std::lock_guard hold(selection->lock);
  return selection->collection ? gst_stream_collection_get_size(selection->collection) : 0;
}

Status DescribeStream(GstElement *selector, uint32_t index, StreamDescription *description) {
  Selection *selection = SelectionOf(selector);
  if (!selection || !description) return E_POINTER;
  std::lock_guard hold(selection->lock);
  if (!selection->collection || index >= gst_stream_collection_get_size(selection->collection)) return E_INVALIDARG;
  GstStream *stream = gst_stream_collection_get_stream(selection->collection, index);
  description->kind = KindOf(stream);
  description->name = NameOf(stream);
  const std::string id = IdOf(stream);
  description->enabled =
      std::find(selection->selected.begin(), selection->selected.end(), id) != selection->selected.end() &&
      (description->kind != StreamKind::Other || selection->subtitles_shown);
  return S_OK;
}

Status EnableStream(GstElement *selector, uint32_t index) {
  Selection *selection = SelectionOf(selector);
  if (!selection) return E_POINTER;
  GstEvent *event = nullptr;
  std::vector<std::string> wanted;
  StreamKind kind = StreamKind::Unknown;
  {
    std::lock_guard hold(selection->lock);
    GstStreamCollection *collection = selection->collection;
    if (!collection || index >= gst_stream_collection_get_size(collection)) return E_INVALIDARG;
    GstStream *stream = gst_stream_collection_get_stream(collection, index);
    kind = KindOf(stream);
    for (guint i = 0; i < gst_stream_collection_get_size(collection); ++i) {
      GstStream *other = gst_stream_collection_get_stream(collection, i);
      const std::string id = IdOf(other);
      const bool was =
          std::find(selection->selected.begin(), selection->selected.end(), id) != selection->selected.end();
      if (other == stream || (was && KindOf(other) != kind)) wanted.push_back(id);
    }
    GList *ids = nullptr;
    for (const std::string &id : wanted) ids = g_list_append(ids, const_cast<gchar *>(id.c_str()));
    event = gst_event_new_select_streams(ids);
    g_list_free(ids);
  }
  if (!gst_element_send_event(selector, event)) return E_FAIL;
  {
    std::lock_guard hold(selection->lock);
    selection->selected = std::move(wanted);
    if (kind == StreamKind::Other) selection->subtitles_shown = true;
  }
  if (kind == StreamKind::Other && selection->on_subtitles) selection->on_subtitles(true);
  return S_OK;
}

}  // namespace zelvo::platform
