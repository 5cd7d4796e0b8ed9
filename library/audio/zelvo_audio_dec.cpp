// zelvoaudiodec: decodes compressed audio with the loaded decoder plug-ins.
//
// Its input takes a stream when a decoder plug-in does: the accept-caps
// query turns the caps into a subtype and a wave-format record (the forms
// are listed in decode_formats.h) and offers them to the plug-ins, newest
// first. The first stream taken is kept for the element's life. Each input
// buffer is decoded into one output buffer of integer PCM in the stream's
// channels, rate and bits (2, 44100 and 16 where the stream does not tell).
// Output keeps the input's time stamps; input without them is stamped from
// the decoded byte count, counting from the segment's start.
//
//   filesrc location=tone.avi ! avidemux ! zelvoaudiodec ! audioconvert ! autoaudiosink
#include "audio/zelvo_audio_dec.h"

#include <gst/base/gstbasetransform.h>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "audio/decode_formats.h"
#include "platform/gst_ref.h"
#include "sources/plugin_registry.h"

namespace zelvo {

namespace {

// What the accept-caps query, the streaming thread and finalize share.
struct DecoderState {
  // Guards every field below.
  std::mutex state_lock;
  bool open = false;
  ZelvoDecodeContext context{};
  // Modules whose code the context may point into; kept loaded with it.
  std::vector<std::shared_ptr<PluginModule>> modules;
  platform::CapsRef accepted;            // the input caps the plug-in took
  int channels = 0, rate = 0, bits = 0;  // of the output
  int64_t running_time = 0;              // 100-ns units; stamps input that has none
};

struct AudioDecElement {
  GstBaseTransform parent;
  DecoderState *state;
};
struct AudioDecElementClass {
  GstBaseTransformClass parent_class;
};

G_DEFINE_TYPE(AudioDecElement, audio_dec, GST_TYPE_BASE_TRANSFORM)

GstStaticPadTemplate src_template = GST_STATIC_PAD_TEMPLATE(
    "src", GST_PAD_SRC, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("audio/x-raw, format=(string){ U8, S16LE, S24LE, S32LE }, layout=(string)interleaved"));

DecoderState &State(GstBaseTransform *trans) { return *reinterpret_cast<AudioDecElement *>(trans)->state; }

// --- set-up -----------------------------------------------------------------

// Once a stream is open, only its own caps are accepted: data of another
// format would reach a decoder that does not understand it. nullopt while
// no stream is open.
std::optional<bool> OpenStreamAccepts(DecoderState &state, GstCaps *caps) {
  std::lock_guard lock(state.state_lock);
  if (!state.open) return std::nullopt;
  return bool(gst_caps_is_equal(state.accepted.get(), caps));
}

// Offers the stream to the decoder plug-ins; true when one took it.
bool OpenStream(DecoderState &state, GstCaps *caps) {
  if (std::optional<bool> accepts = OpenStreamAccepts(state, caps)) return *accepts;
  const std::shared_ptr<PluginRegistry> registry = PluginRegistry::Current();
  if (!registry || !registry->DecodersEverLoaded()) return false;
  const std::optional<DecodeInputType> type = DecodeInputFromCaps(caps);
  if (!type || IsExcludedSubtype(type->subtype)) return false;
  const ZelvoWaveFormatEx &wave = *type->wave();
  const int channels = wave.nChannels ? wave.nChannels : 2;
  const int rate = wave.nSamplesPerSec ? int(wave.nSamplesPerSec) : 44100;
  const int bits = wave.wBitsPerSample ? wave.wBitsPerSample : 16;
  // A decoded format no caps can describe is refused.
  if (!platform::CapsRef::Adopt(DecodedPcmCaps(channels, rate, bits))) return false;

  ZelvoDecodeContext context{};
  const ZelvoDecodeInput input{type->subtype, type->wave()};
  std::vector<std::shared_ptr<PluginModule>> modules;
  if (!registry->OpenDecoder(input, &context, &modules)) return false;
  if (context.decode) {
    std::lock_guard lock(state.state_lock);
    if (!state.open) {
      state.open = true;
      state.context = context;
      state.modules = std::move(modules);
      state.accepted = platform::CapsRef::Share(caps);
      state.channels = channels;
      state.rate = rate;
      state.bits = bits;
      return true;
    }
  }
  // Taken without a decode function, or another thread opened a stream
  // meanwhile: this context is given back to its plug-in.
  if (context.close) context.close(context.user);
  return OpenStreamAccepts(state, caps).value_or(false);
}

gboolean audio_dec_accept_caps(GstBaseTransform *trans, GstPadDirection direction, GstCaps *caps) {
  if (direction == GST_PAD_SINK) return OpenStream(State(trans), caps);
  return GST_BASE_TRANSFORM_CLASS(audio_dec_parent_class)->accept_caps(trans, direction, caps);
}

GstCaps *audio_dec_transform_caps(GstBaseTransform *trans, GstPadDirection direction, GstCaps *, GstCaps *filter) {
  DecoderState &state = State(trans);
  GstCaps *result;
  {
    std::lock_guard lock(state.state_lock);
    if (direction == GST_PAD_SINK)
      result = state.open ? DecodedPcmCaps(state.channels, state.rate, state.bits)
                          : gst_static_pad_template_get_caps(&src_template);
    else
      result = state.open ? gst_caps_ref(state.accepted.get()) : DecoderInputCaps();
  }
  if (!filter) return result;
  const platform::CapsRef unfiltered = platform::CapsRef::Adopt(result);
  return gst_caps_intersect_full(filter, unfiltered.get(), GST_CAPS_INTERSECT_FIRST);
}

gboolean audio_dec_set_caps(GstBaseTransform *trans, GstCaps *incaps, GstCaps *) {
  return OpenStreamAccepts(State(trans), incaps).value_or(false);
}

gboolean audio_dec_sink_event(GstBaseTransform *trans, GstEvent *event) {
  if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
    const GstSegment *segment = nullptr;
    gst_event_parse_segment(event, &segment);
    if (segment->format == GST_FORMAT_TIME) {
      DecoderState &state = State(trans);
      std::lock_guard lock(state.state_lock);
      state.running_time = int64_t(segment->start / 100);
    }
  }
  return GST_BASE_TRANSFORM_CLASS(audio_dec_parent_class)->sink_event(trans, event);
}

// --- processing -------------------------------------------------------------

GstFlowReturn audio_dec_prepare_output_buffer(GstBaseTransform *, GstBuffer *, GstBuffer **output) {
  *output = gst_buffer_new_allocate(nullptr, ZELVO_DECODE_OUTPUT_BYTES, nullptr);
  return *output ? GST_FLOW_OK : GST_FLOW_ERROR;
}

GstFlowReturn audio_dec_transform(GstBaseTransform *trans, GstBuffer *input, GstBuffer *output) {
  DecoderState &state = State(trans);
  ZelvoDecodeContext context;
  int64_t bytes_per_second;
  {
    std::lock_guard lock(state.state_lock);
    if (!state.open) return GST_BASE_TRANSFORM_FLOW_DROPPED;
    context = state.context;
    bytes_per_second = int64_t(state.bits / 8) * state.channels * state.rate;
  }
  GstMapInfo in, out;
  if (!gst_buffer_map(input, &in, GST_MAP_READ)) return GST_FLOW_ERROR;
  if (!gst_buffer_map(output, &out, GST_MAP_WRITE)) {
    gst_buffer_unmap(input, &in);
    return GST_FLOW_ERROR;
  }
  const int32_t decoded = context.decode(in.data, uint32_t(in.size), out.data, context.user);
  gst_buffer_unmap(output, &out);
  gst_buffer_unmap(input, &in);
  if (decoded < 0 || uint32_t(decoded) > ZELVO_DECODE_OUTPUT_BYTES) {
    GST_ELEMENT_ERROR(
        trans, STREAM, DECODE, (nullptr),
        ("the decoder plug-in reported %d bytes for an output buffer of %u", decoded, ZELVO_DECODE_OUTPUT_BYTES));
    return GST_FLOW_ERROR;
  }
  if (decoded == 0) return GST_BASE_TRANSFORM_FLOW_DROPPED;
  gst_buffer_set_size(output, decoded);

  const int64_t duration = int64_t(decoded) * 10000000 / bytes_per_second;
  if (GST_BUFFER_PTS_IS_VALID(input)) {
    GST_BUFFER_PTS(output) = GST_BUFFER_PTS(input);
  } else {
    std::lock_guard lock(state.state_lock);
    GST_BUFFER_PTS(output) = GstClockTime(state.running_time) * 100;
    state.running_time += duration;
  }
  GST_BUFFER_DTS(output) = GST_CLOCK_TIME_NONE;
  GST_BUFFER_DURATION(output) = GstClockTime(duration) * 100;
  return GST_FLOW_OK;
}

// --- clean-up ---------------------------------------------------------------

gboolean audio_dec_stop(GstBaseTransform *trans) {
  DecoderState &state = State(trans);
  std::lock_guard lock(state.state_lock);
  state.running_time = 0;
  return TRUE;
}

void audio_dec_finalize(GObject *object) {
  DecoderState *state = reinterpret_cast<AudioDecElement *>(object)->state;
  if (state->open && state->context.close) state->context.close(state->context.user);
  delete state;  // releases the modules (after their close function ran) and the caps
  G_OBJECT_CLASS(audio_dec_parent_class)->finalize(object);
}

void audio_dec_class_init(AudioDecElementClass *klass) {
  G_OBJECT_CLASS(klass)->finalize = audio_dec_finalize;
  auto *element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element_class, "Zelvo Audio Decoder", "Codec/Decoder/Audio",
                                        "Decodes compressed audio with the loaded decoder plug-ins",
                                        "Lumivista developers");
  const platform::CapsRef input = platform::CapsRef::Adopt(DecoderInputCaps());
  gst_element_class_add_pad_template(element_class,
                                     gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, input.get()));
  gst_element_class_add_static_pad_template(element_class, &src_template);
  auto *trans_class = GST_BASE_TRANSFORM_CLASS(klass);
  trans_class->accept_caps = audio_dec_accept_caps;
  trans_class->transform_caps = audio_dec_transform_caps;
  trans_class->set_caps = audio_dec_set_caps;
  trans_class->sink_event = audio_dec_sink_event;
  trans_class->prepare_output_buffer = audio_dec_prepare_output_buffer;
  trans_class->transform = audio_dec_transform;
  trans_class->stop = audio_dec_stop;
}

void audio_dec_init(AudioDecElement *self) { self->state = new DecoderState; }

}  // namespace

void RegisterAudioDecoder() {
  gst_element_register(nullptr, kAudioDecoderFactory, GST_RANK_NONE, audio_dec_get_type());
}

}  // namespace zelvo
