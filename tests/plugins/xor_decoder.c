/* An audio decoder plug-in for a made-up format: PCM whose bytes are
 * XORed with 0x5A, under format tag 0x5A5A. Tag 0x5A5B is the same format
 * from a faulty decoder that reports more output than its buffer holds;
 * tag 0x0001 (PCM) is taken too, so tests can see that the library never
 * offers it. Counters of opens and closes are exported for the tests. */
#include <stdint.h>
#include <string.h>

#include "zelvo.h"

#define XOR_TAG 0x5A5Au
#define XOR_OVERREPORT_TAG 0x5A5Bu

static int opens, closes;

__attribute__((visibility("default"))) int xor_decoder_opens(void) { return opens; }
__attribute__((visibility("default"))) int xor_decoder_closes(void) { return closes; }

static int32_t decode(const void *input, uint32_t length, void *output, uintptr_t user) {
  const uint8_t *in = input;
  uint8_t *out = output;
  if (length > ZELVO_DECODE_OUTPUT_BYTES) length = ZELVO_DECODE_OUTPUT_BYTES;
  for (uint32_t i = 0; i < length; ++i) out[i] = in[i] ^ 0x5A;
  return user == XOR_OVERREPORT_TAG ? (int32_t)ZELVO_DECODE_OUTPUT_BYTES + 1 : (int32_t)length;
}

static void close_stream(uintptr_t user) {
  (void)user;
  ++closes;
}

static int32_t open_stream(const ZelvoDecodeInput *input, ZelvoDecodeContext *context) {
  const uint32_t tag = input->subtype.Data1;
  ++opens;
  if (tag != XOR_TAG && tag != XOR_OVERREPORT_TAG && tag != 1) return 0;
  context->user = tag;
  context->close = close_stream;
  context->decode = decode;
  return 1;
}

static const ZelvoPluginInfo info = {0x584F52u, ZELVO_PLUGIN_AUDIO_DECODER, "xor"};

__attribute__((visibility("default"))) void *ZelvoPlugin(uint32_t selector) {
  switch (selector) {
    case ZELVO_PLUGIN_GET_INFO:
      return (void *)&info;
    case ZELVO_PLUGIN_GET_DECODER:
      return (void *)open_stream;
    default:
      return NULL;
  }
}
