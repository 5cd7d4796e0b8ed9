// The plug-in audio decoder: a stream in a made-up format (PCM XOR 0x5A
// under format tag 0x5A5A, in an AVI file) plays only when the decoder
// plug-in is loaded, and plays bit-exact; the element takes only what a
// plug-in takes, stamps its output and stops on a faulty plug-in.
#include <dlfcn.h>
#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/app/gstappsrc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "audio/decode_formats.h"
#include "audio/zelvo_audio_dec.h"
#include "channel/channel.h"
#include "channel/channel_registry.h"
#include "platform/pins.h"
#include "plugins/test_plugins.h"
#include "support/library_fixture.h"
#include "support/test_env.h"

namespace {

using zelvo::test::LibraryTest;
using zelvo::test::PluginPath;

// kBlock is bytes per sample frame: 2 channels × 2 bytes.
constexpr int kRate = 44100, kChannels = 2, kBlock = 4;

// One second of a 440 Hz tone, 16-bit stereo.
std::vector<uint8_t> TonePcm() {
  // 44100 frames at 4 bytes each make 176400 bytes; an amplitude of 10000 fits in int16.
  std::vector<uint8_t> pcm;
  for (int i = 0; i < kRate; ++i) {
    const auto s = int16_t(10000 * std::sin(2 * M_PI * 440 * i / kRate));
    for (int c = 0; c < kChannels; ++c) {
      // Low byte first, and the same sample goes to both channels.
      pcm.push_back(uint8_t(s));
      pcm.push_back(uint8_t(s >> 8));
    }
  }
  return pcm;
}

std::vector<uint8_t> Xor(std::vector<uint8_t> bytes) {
  // XOR with 0x5A undoes itself, so applying Xor to the encoded tone gives the PCM back.
  for (uint8_t &b : bytes) b ^= 0x5A;
  return bytes;
}

// --- a minimal AVI writer: one audio stream of the given format tag ---
void Put32(std::string *out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(char(v >> (8 * i)));
}
void Put16(std::string *out, uint16_t v) {
  out->push_back(char(v));
  out->push_back(char(v >> 8));
}
// A four-character id, the 32-bit data size without padding, the data, and a zero pad byte when
// the size is odd, so the next chunk starts on an even offset.
std::string Chunk(const char *id, const std::string &data) {
  std::string c(id, 4);
  Put32(&c, uint32_t(data.size()));
  c += data;
  if (data.size() % 2) c.push_back('\0');
  return c;
}
// A LIST chunk whose data begins with the four-character list type.
std::string List(const char *type, const std::string &data) { return Chunk("LIST", std::string(type, 4) + data); }

void WriteAvi(const std::string &path, uint16_t tag, const std::vector<uint8_t> &payload) {
  std::string avih;
  // Fourteen 32-bit words; the second is the byte rate kRate × kBlock = 176400 and the seventh is
  // the stream count 1.
  for (uint32_t v : {0u, uint32_t(kRate * kBlock), 0u, 0x10u, 0u, 0u, 1u, 0u, 0u, 0u, 0u, 0u, 0u, 0u}) Put32(&avih, v);
  std::string strh = "auds";
  for (uint32_t v : {0u, 0u}) Put32(&strh, v);  // handler, flags
  Put16(&strh, 0), Put16(&strh, 0);             // priority, language
  // With a scale of kBlock and a rate of kRate × kBlock, the stream runs at 44100 blocks a second;
  // its length is 176400 / 4 = 44100 blocks.
  for (uint32_t v : {0u, uint32_t(kBlock), uint32_t(kRate * kBlock), 0u, uint32_t(payload.size() / kBlock),
                     uint32_t(kRate * kBlock), 0xFFFFFFFFu, uint32_t(kBlock), 0u, 0u})
    Put32(&strh, v);  // initial frames, scale, rate, start, length, buffer, quality, sample size, frame
  std::string strf;
  // Format tag, channels, sample rate, byte rate, block align, 16 bits per sample and a zero
  // extra-byte count.
  Put16(&strf, tag), Put16(&strf, kChannels), Put32(&strf, kRate), Put32(&strf, kRate * kBlock);
  Put16(&strf, kBlock), Put16(&strf, 16), Put16(&strf, 0);
  const std::string hdrl = List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));
  std::string movi, index;
  // One tenth of a second is 17640 bytes, so the tone goes into ten data chunks.
  const size_t step = kRate * kBlock / 10;
  for (size_t at = 0; at < payload.size(); at += step) {
    // The last slice is cut short at the end of the payload.
    const std::string data(payload.begin() + long(at), payload.begin() + long(std::min(payload.size(), at + step)));
    index += "00wb";
    // Each index entry's offset counts from the movi list's type field, hence 4 plus the bytes
    // already in movi.
    Put32(&index, 0x10), Put32(&index, uint32_t(4 + movi.size())), Put32(&index, uint32_t(data.size()));
    movi += Chunk("00wb", data);
  }
  const std::string body = "AVI " + hdrl + List("movi", movi) + Chunk("idx1", index);
  FILE *file = std::fopen(path.c_str(), "wb");
  // ASSERT_TRUE in a void helper returns only from WriteAvi; the test itself carries on.
  ASSERT_TRUE(file);
  const std::string riff = Chunk("RIFF", body);
  std::fwrite(riff.data(), 1, riff.size(), file);
  std::fclose(file);
}

template <class T>
T DecoderSymbol(const char *name) {
  // RTLD_NOLOAD gives a handle only if the plug-in is already loaded; otherwise the result is
  // null. dlclose drops only the reference taken here, so the library stays loaded and the symbol
  // stays usable.
  void *handle = dlopen(PluginPath("xor_decoder").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return nullptr;
  auto symbol = reinterpret_cast<T>(dlsym(handle, name));
  dlclose(handle);
  return symbol;
}

// Caps of type audio/x-avi-unknown with the given integer codec_id.
GstCaps *TagCaps(int tag) { return gst_caps_new_simple("audio/x-avi-unknown", "codec_id", G_TYPE_INT, tag, nullptr); }

class AudioDecoder : public LibraryTest {
 protected:
  // Every test starts without plug-ins: Zelvo_Free destroys the registry.
  void SetUp() override {
    // Zelvo_Free followed by Zelvo_Init(0) resets the library, which must report 1.
    Zelvo_Free();
    ASSERT_EQ(Zelvo_Init(0), 1u);
    LibraryTest::SetUp();
    xor_avi_ = ::testing::TempDir() + "zelvo_xor_tone.avi";
    // Each test writes a fresh XOR-encoded tone file under the test temporary directory.
    WriteAvi(xor_avi_, 0x5A5A, Xor(TonePcm()));
  }
  void TearDown() override {
    LibraryTest::TearDown();
    std::remove(xor_avi_.c_str());
  }
  static uint32_t LoadDecoder() { return Zelvo_LoadPlugin(PluginPath("xor_decoder").c_str(), 0); }
  // Gives the test the internal channel, so it can look inside its graph.
  static zelvo::Channel *ChannelOf(ChannelHandle h) { return zelvo::ChannelRegistry::Instance().Lookup(h); }
  std::string xor_avi_;
};

// A buffer probe that appends each mapped buffer's bytes to the shared vector. The mutex guards
// the vector because the probe runs on the streaming thread. GST_PAD_PROBE_OK lets each buffer
// pass on.
GstPadProbeReturn Collect(GstPad *, GstPadProbeInfo *info, gpointer data) {
  auto *collected = static_cast<std::pair<std::mutex, std::vector<uint8_t>> *>(data);
  GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  GstMapInfo map;
  if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    std::lock_guard lock(collected->first);
    collected->second.insert(collected->second.end(), map.data, map.data + map.size);
    gst_buffer_unmap(buffer, &map);
  }
  return GST_PAD_PROBE_OK;
}

TEST_F(AudioDecoder, MadeUpFormatPlaysOnlyWithThePlugin) {
  const std::string path = xor_avi_;
  // Before the plug-in is loaded, the file must fail to open (handle 0).
  EXPECT_EQ(Zelvo_StreamCreateFile(path.c_str(), 0, 0, 0), 0u);
  ASSERT_NE(LoadDecoder(), 0u);
  const ChannelHandle h = Zelvo_StreamCreateFile(path.c_str(), 0, 0, 0);
  ASSERT_NE(h, 0u);
  zelvo::Channel *channel = ChannelOf(h);
  ASSERT_TRUE(channel->audio_decoder);
  GstPad *input = gst_element_get_static_pad(channel->audio_decoder.get(), "sink");
  // The decoder element's input is linked, which shows the stream is routed through it.
  EXPECT_TRUE(zelvo::platform::IsConnected(input));
  gst_object_unref(input);
  // The effects filter still sits between the decoder and the output.
  zelvo::platform::ElementRef effects = channel->graph->FindFilterByName(zelvo::kAudioEffectsName);
  ASSERT_TRUE(effects);
  GstPad *effects_input = gst_element_get_static_pad(effects.get(), "sink");
  EXPECT_TRUE(zelvo::platform::IsConnected(effects_input));
  gst_object_unref(effects_input);

  std::pair<std::mutex, std::vector<uint8_t>> collected;
  GstPad *output = gst_element_get_static_pad(channel->audio_decoder.get(), "src");
  // The probe is attached only now, after the stream was created, so earlier buffers are missed.
  const gulong probe = gst_pad_add_probe(output, GST_PAD_PROBE_TYPE_BUFFER, Collect, &collected, nullptr);
  bool ended = false;
  // The user value carries the address of ended; the callback sets it at ZELVO_SYNC_END.
  Zelvo_ChannelCallBackSync(
      h,
      [](ChannelHandle, uint32_t type, uint32_t, uintptr_t user) {
        if (type == ZELVO_SYNC_END) *reinterpret_cast<bool *>(user) = true;
      },
      reinterpret_cast<uintptr_t>(&ended));
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  // Runs the main context until ended is set, for at most 10000 ms.
  EXPECT_TRUE(zelvo::test::RunMainContextUntil([&] { return ended; }, 10000));
  // The probe comes off before the stream is freed, so Collect is not left on the pad.
  gst_pad_remove_probe(output, probe);
  gst_object_unref(output);
  Zelvo_StreamFree(h);

  // Prerolling decoded the first buffers before the probe was there: what
  // followed must be the rest of the tone, bit for bit.
  const std::vector<uint8_t> tone = TonePcm();
  // Between half the tone and all of it: 88200 to 176400 bytes.
  ASSERT_GE(collected.second.size(), tone.size() / 2);
  ASSERT_LE(collected.second.size(), tone.size());
  // The bytes must match the tone's last N bytes exactly, N being the collected size.
  EXPECT_TRUE(std::equal(collected.second.begin(), collected.second.end(), tone.end() - long(collected.second.size())));
}

TEST_F(AudioDecoder, RemovedDecodersLeaveADecoderThatTakesNothing) {
  const uint32_t decoder = LoadDecoder();
  ASSERT_EQ(Zelvo_RemovePlugin(decoder), 1u);
  // Once its plug-in is removed, the XOR file no longer opens.
  EXPECT_EQ(Zelvo_StreamCreateFile(xor_avi_.c_str(), 0, 0, 0), 0u);
  // A file the platform decodes still opens, and its channel still has an audio_decoder element.
  const ChannelHandle h = Open("audio.ogg");
  ASSERT_NE(h, 0u);
  EXPECT_TRUE(ChannelOf(h)->audio_decoder);
  // Unconnected, it left the graph after rendering.
  EXPECT_FALSE(ChannelOf(h)->graph->FindFilterByName(zelvo::kAudioDecoderName));
}

// A medium whose sound the platform decodes itself (AAC in MP4) is offered
// to the loaded decoder plug-ins first; declined, it plays as before.
TEST_F(AudioDecoder, KnownFormatsInAFileAreOfferedToThePluginsFirst) {
  ASSERT_NE(LoadDecoder(), 0u);
  // The plug-in's exported counter; the test expects it to rise once per stream offered to the
  // plug-in.
  auto opens = DecoderSymbol<int (*)()>("xor_decoder_opens");
  ASSERT_TRUE(opens);
  const int before = opens();
  const ChannelHandle h = Open("clip.mp4");
  ASSERT_NE(h, 0u);
  EXPECT_GT(opens(), before);
  // Declined, the sound went to the platform's decoder and reaches the output.
  ZelvoChannelInfo info{};
  Zelvo_ChannelGetInfo(h, &info);
  // The sound still reaches the output, reported with its two channels.
  EXPECT_EQ(info.audio_channels, 2);
  EXPECT_FALSE(ChannelOf(h)->graph->FindFilterByName(zelvo::kAudioDecoderName));
}

// Takes ownership of caps and unrefs them, so callers can pass freshly made caps inline.
bool Accepts(GstElement *decoder, GstCaps *caps) {
  GstPad *input = gst_element_get_static_pad(decoder, "sink");
  const bool accepted = gst_pad_query_accept_caps(input, caps);
  gst_object_unref(input);
  gst_caps_unref(caps);
  return accepted;
}

GstElement *MakeDecoder() {
  // ref_sink claims the floating reference, so a single gst_object_unref later frees the element.
  return GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make(zelvo::kAudioDecoderFactory, nullptr)));
}

TEST_F(AudioDecoder, TakesOnlyWhatAPluginTakes) {
  GstElement *before = MakeDecoder();
  EXPECT_FALSE(Accepts(before, TagCaps(0x5A5A)));  // no decoder plug-in loaded yet
  gst_object_unref(before);

  ASSERT_NE(LoadDecoder(), 0u);
  auto opens = DecoderSymbol<int (*)()>("xor_decoder_opens");
  ASSERT_TRUE(opens);
  GstElement *decoder = MakeDecoder();
  const int asked = opens();
  // PCM by tag and raw S16LE are both refused without reaching the plug-in; the counter stays at
  // asked.
  EXPECT_FALSE(Accepts(decoder, TagCaps(0x0001)));  // PCM is never offered
  EXPECT_FALSE(Accepts(decoder, gst_caps_from_string("audio/x-raw, format=(string)S16LE")));
  EXPECT_EQ(opens(), asked);
  // An unknown tag is offered once and declined, which raises the counter by exactly one.
  EXPECT_FALSE(Accepts(decoder, TagCaps(0x7777)));  // offered and declined
  EXPECT_EQ(opens(), asked + 1);
  // Formats the platform can decode itself are offered to the plug-ins
  // first all the same.
  int offered = opens();
  // Each of these seven caps must be offered to the plug-in exactly once and declined.
  for (const char *known : {"audio/mpeg, mpegversion=(int)1, layer=(int)3", "audio/x-ac3, channels=(int)6",
                            "audio/mpeg, mpegversion=(int)4, stream-format=(string)raw", "audio/x-vorbis",
                            "audio/x-flac", "audio/x-opus", "audio/x-eac3"}) {
    EXPECT_FALSE(Accepts(decoder, gst_caps_from_string(known))) << known;
    EXPECT_EQ(opens(), ++offered) << known;
  }
  EXPECT_TRUE(Accepts(decoder, TagCaps(0x5A5A)));
  // The first stream taken is kept: the same caps again, nothing else.
  EXPECT_TRUE(Accepts(decoder, TagCaps(0x5A5A)));
  EXPECT_FALSE(Accepts(decoder, TagCaps(0x5A5B)));
  EXPECT_EQ(opens(), offered + 1);
  gst_object_unref(decoder);
}

// appsrc (compressed) ! zelvoaudiodec ! appsink
struct DecodePipeline {
  explicit DecodePipeline(GstCaps *caps) {
    // With format=time, buffers carry timestamps; sync=false hands samples to the sink without
    // waiting on the clock.
    pipeline = gst_parse_launch("appsrc name=in format=time ! zelvoaudiodec ! appsink name=out sync=false", nullptr);
    source = gst_bin_get_by_name(GST_BIN(pipeline), "in");
    sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    // The constructor takes ownership of the caps it is given.
    gst_app_src_set_caps(GST_APP_SRC(source), caps);
    gst_caps_unref(caps);
    // The pipeline plays from construction; the destructor brings it to NULL before dropping the
    // references.
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
  }
  ~DecodePipeline() {
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(source);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
  }
  void Push(const std::vector<uint8_t> &bytes, GstClockTime pts = GST_CLOCK_TIME_NONE) {
    // The bytes are copied into the buffer, and push_buffer takes ownership of it.
    GstBuffer *buffer = gst_buffer_new_memdup(bytes.data(), bytes.size());
    // By default no timestamp is set, so the decoder has to stamp the output itself.
    GST_BUFFER_PTS(buffer) = pts;
    gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
  }
  GstElement *pipeline, *source, *sink;
};

TEST_F(AudioDecoder, OutputIsStampedFromTheDecodedBytes) {
  ASSERT_NE(LoadDecoder(), 0u);
  auto closes = DecoderSymbol<int (*)()>("xor_decoder_closes");
  ASSERT_TRUE(closes);
  const int closed = closes();
  {
    DecodePipeline p(TagCaps(0x5A5A));  // no format given: 2 channels, 44100 Hz, 16 bits
    // 17640 bytes of 0x5A are 100 ms at 176400 bytes/s, and XOR turns them into zeros.
    const std::vector<uint8_t> tenth(size_t(kRate * kBlock / 10), 0x5A);  // decodes to silence
    for (int i = 0; i < 3; ++i) p.Push(tenth);
    // The first three buffers have no stamp and must get 0, 100 and 200 ms from the bytes decoded
    // so far; the fourth keeps its given 5 s.
    p.Push(tenth, 5 * GST_SECOND);
    const GstClockTime expected[] = {0, 100 * GST_MSECOND, 200 * GST_MSECOND, 5 * GST_SECOND};
    for (GstClockTime pts : expected) {
      GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(p.sink), 5 * GST_SECOND);
      ASSERT_TRUE(sample);
      GstBuffer *buffer = gst_sample_get_buffer(sample);
      EXPECT_EQ(GST_BUFFER_PTS(buffer), pts);
      EXPECT_EQ(GST_BUFFER_DURATION(buffer), 100 * GST_MSECOND);
      EXPECT_EQ(gst_buffer_get_size(buffer), tenth.size());
      // Every output byte must be zero, which is decoded silence.
      EXPECT_EQ(gst_buffer_memcmp(buffer, 0, std::vector<uint8_t>(tenth.size(), 0).data(), tenth.size()), 0);
      GstAudioInfo info;
      ASSERT_TRUE(gst_audio_info_from_caps(&info, gst_sample_get_caps(sample)));
      EXPECT_EQ(GST_AUDIO_INFO_FORMAT(&info), GST_AUDIO_FORMAT_S16LE);
      EXPECT_EQ(GST_AUDIO_INFO_CHANNELS(&info), 2);
      EXPECT_EQ(GST_AUDIO_INFO_RATE(&info), 44100);
      gst_sample_unref(sample);
    }
  }
  // Leaving the block destroys the pipeline, and that must close the plug-in's stream context
  // exactly once.
  EXPECT_EQ(closes(), closed + 1);  // the stream's context is closed with the element
}

TEST_F(AudioDecoder, ADecoderReportingTooManyBytesStopsTheStream) {
  ASSERT_NE(LoadDecoder(), 0u);
  // Under tag 0x5A5B, the test expects an error message on the bus and no sample at the sink.
  DecodePipeline p(TagCaps(0x5A5B));
  p.Push(std::vector<uint8_t>(1000, 0));
  GstBus *bus = gst_element_get_bus(p.pipeline);
  GstMessage *error = gst_bus_timed_pop_filtered(bus, 5 * GST_SECOND, GST_MESSAGE_ERROR);
  EXPECT_TRUE(error);
  if (error) gst_message_unref(error);
  gst_object_unref(bus);
  // A zero timeout checks for a sample without waiting.
  EXPECT_FALSE(gst_app_sink_try_pull_sample(GST_APP_SINK(p.sink), 0));
}

// Caps carrying a subtype string and the raw format record as a buffer; the caps keep their own
// reference, so the local one is dropped.
GstCaps *WaveCodecCaps(const char *subtype, std::vector<uint8_t> record) {
  GstBuffer *buffer = gst_buffer_new_memdup(record.data(), record.size());
  GstCaps *caps = gst_caps_new_simple(zelvo::kWaveCodecCaps, "subtype", G_TYPE_STRING, subtype, "wave-format",
                                      GST_TYPE_BUFFER, buffer, nullptr);
  gst_buffer_unref(buffer);
  return caps;
}

std::vector<uint8_t> WaveRecord(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t extra) {
  // The byte rate and block align are derived from the other fields: 1 channel at 8000 Hz and 8
  // bits gives 8000 and 1. extra goes into cbSize.
  ZelvoWaveFormatEx wave{tag, channels, rate, rate * channels * bits / 8, uint16_t(channels * bits / 8), bits, extra};
  std::vector<uint8_t> record(sizeof wave);
  std::memcpy(record.data(), &wave, sizeof wave);
  return record;
}

TEST(DecodeFormats, CapsMapToSubtypeAndRecord) {
  struct Case {
    GstCaps *caps;
    bool taken;
    uint16_t tag = 0, channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
  };
  // cbSize 2 with two bytes actually appended is accepted; the next case claims 4 extra bytes,
  // carries none, and is refused.
  std::vector<uint8_t> with_extra = WaveRecord(0x5A5A, 1, 8000, 8, 2);
  with_extra.insert(with_extra.end(), {0xAB, 0xCD});
  // Cases marked false leave tag, channels, rate and bits at their defaults, which are never
  // checked.
  const Case cases[] = {
      {TagCaps(0x5A5A), true, 0x5A5A, 0, 0, 0},
      {gst_caps_from_string("audio/x-avi-unknown, codec_id=(int)291, channels=(int)6, rate=(int)48000"), true, 291, 6,
       48000, 0},
      {gst_caps_from_string("audio/x-unknown, codec-id=(string)A_MS/ACM, format=(int)23130"), true, 0x5A5A, 0, 0, 0},
      {WaveCodecCaps("{00005A5A-0000-0010-8000-00AA00389B71}", with_extra), true, 0x5A5A, 1, 8000, 8},
      {WaveCodecCaps("{00005A5A-0000-0010-8000-00AA00389B71}", WaveRecord(0x5A5A, 1, 8000, 8, 4)), false},
      {WaveCodecCaps("not a guid", WaveRecord(0x5A5A, 1, 8000, 8, 0)), false},
      {gst_caps_from_string("audio/x-unknown, codec-id=(string)A_REAL/COOK, format=(int)5"), false},
      {TagCaps(0), false},
      {gst_caps_from_string("audio/mpeg, mpegversion=(int)1, layer=(int)3, channels=(int)2, rate=(int)44100"), true,
       0x0055, 2, 44100, 0},
      {gst_caps_from_string("audio/mpeg, mpegversion=(int)1, layer=(int)2"), true, 0x0050, 0, 0, 0},
      {gst_caps_from_string("audio/mpeg, mpegversion=(int)4, stream-format=(string)adts"), true, 0x1600, 0, 0, 0},
      {gst_caps_from_string("audio/mpeg, mpegversion=(int)4, stream-format=(string)raw, "
                            "codec_data=(buffer)1190, channels=(int)2, rate=(int)48000"),
       true, 0x00FF, 2, 48000, 0},
      {gst_caps_from_string("audio/x-ac3, channels=(int)6, rate=(int)48000"), true, 0x2000, 6, 48000, 0},
      {gst_caps_from_string("audio/x-wma, wmaversion=(int)2, depth=(int)16"), true, 0x0161, 0, 0, 16},
      {gst_caps_from_string("audio/x-alaw"), true, 0x0006, 0, 0, 0},
      {gst_caps_from_string("audio/x-adpcm, layout=(string)g726"), false},
      {gst_caps_from_string("audio/x-raw, format=(string)S16LE"), false},
      {gst_caps_from_string("video/x-h264"), false},
  };
  for (const Case &c : cases) {
    gchar *text = gst_caps_to_string(c.caps);
    const auto type = zelvo::DecodeInputFromCaps(c.caps);
    EXPECT_EQ(type.has_value(), c.taken) << text;
    if (type && c.taken) {
      EXPECT_EQ(zelvo::FormatTagOfSubtype(type->subtype), c.tag) << text;
      EXPECT_EQ(type->wave()->wFormatTag, c.tag) << text;
      EXPECT_EQ(type->wave()->nChannels, c.channels) << text;
      EXPECT_EQ(type->wave()->nSamplesPerSec, c.rate) << text;
      EXPECT_EQ(type->wave()->wBitsPerSample, c.bits) << text;
      // The format blob is the 18-byte record plus cbSize extra bytes: 20 for with_extra.
      EXPECT_EQ(type->format.size(), 18u + type->wave()->cbSize) << text;
    }
    g_free(text);
    gst_caps_unref(c.caps);
  }
}

TEST(DecodeFormats, DolbyDigitalPlusHasASubtypeOfItsOwn) {
  GstCaps *caps = gst_caps_from_string("audio/x-eac3, channels=(int)6, rate=(int)48000");
  const auto type = zelvo::DecodeInputFromCaps(caps);
  gst_caps_unref(caps);
  ASSERT_TRUE(type);
  EXPECT_EQ(type->subtype.Data1, 0xA7FB87AFu);
  // This subtype has no format tag, so the lookup yields zero, yet it must not be excluded.
  EXPECT_FALSE(zelvo::FormatTagOfSubtype(type->subtype));
  EXPECT_EQ(type->wave()->wFormatTag, 0xFFFE);
  EXPECT_EQ(type->wave()->nChannels, 6);
  EXPECT_FALSE(zelvo::IsExcludedSubtype(type->subtype));
}

TEST(DecodeFormats, OutputCapsCarryTheSpeakerLayout) {
  // This plain test has no library fixture, so it initialises GStreamer itself.
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  const struct {
    int channels, bits;
    GstAudioFormat format;
    uint64_t mask;
  } cases[] = {{1, 8, GST_AUDIO_FORMAT_U8, 0x4},      {2, 16, GST_AUDIO_FORMAT_S16LE, 0x3},
               {3, 24, GST_AUDIO_FORMAT_S24LE, 0x7},  {4, 32, GST_AUDIO_FORMAT_S32LE, 0x107},
               {5, 16, GST_AUDIO_FORMAT_S16LE, 0x37}, {6, 16, GST_AUDIO_FORMAT_S16LE, 0x3F},
               {7, 16, GST_AUDIO_FORMAT_S16LE, 0}};
  for (const auto &c : cases) {
    GstCaps *caps = zelvo::DecodedPcmCaps(c.channels, 48000, c.bits);
    ASSERT_TRUE(caps) << c.channels;
    GstAudioInfo info;
    EXPECT_TRUE(gst_audio_info_from_caps(&info, caps)) << c.channels;  // a layout the platform takes
    // Preset to 99, so caps without a channel-mask field fail every case, including the 7-channel
    // one that expects 0.
    guint64 mask = 99;
    gst_structure_get(gst_caps_get_structure(caps, 0), "channel-mask", GST_TYPE_BITMASK, &mask, nullptr);
    EXPECT_EQ(mask, c.mask) << c.channels;
    EXPECT_EQ(GST_AUDIO_INFO_FORMAT(&info), c.format) << c.channels;
    gst_caps_unref(caps);
  }
  // 12-bit samples and zero channels must both yield no caps.
  EXPECT_FALSE(zelvo::DecodedPcmCaps(2, 48000, 12));
  EXPECT_FALSE(zelvo::DecodedPcmCaps(0, 48000, 16));
}

}  // namespace
