#include "frame/library_classes.h"

#include <gst/gst.h>

#include "audio/audio_output_bin.h"
#include "audio/time_machine.h"
#include "audio/zelvo_audio_dec.h"
#include "dvd/dvd_navigator.h"
#include "platform/class_registry.h"
#include "platform/graph.h"
#include "sources/custom_source.h"
#include "sources/mem_reader.h"
#include "sources/source_elements.h"
#include "video/video_processor.h"
#include "video/video_renderer.h"

namespace zelvo {

namespace {

void RegisterFactoryClass(const char *class_id, const char *factory) {
  if (auto id = platform::ParseClassId(class_id))
    platform::RegisterClass(*id, [factory] { return gst_element_factory_make(factory, nullptr); });
}

void RegisterInternalClass(const char *class_id, const char *factory) {
  if (auto id = platform::ParseClassId(class_id)) platform::RegisterInternalClass(*id, factory);
}

}  // namespace

void RegisterLibraryClasses() {
  static gsize once = 0;
  if (!g_once_init_enter(&once)) return;
  RegisterTimeMachine();
  RegisterAudioDecoder();
  RegisterVideoProcessor();
  RegisterVideoElements();
  RegisterSourceElements();
  RegisterFactoryClass(kTimeMachineClassId, kTimeMachineFactory);
  RegisterFactoryClass(kAudioDecoderClassId, kAudioDecoderFactory);
  RegisterFactoryClass(kVideoProcessorClassId, kVideoProcessorFactory);
  RegisterFactoryClass(platform::kTeeClassId, "tee");
  for (const RendererKind &kind : RendererKinds())
    if (auto id = platform::ParseClassId(kind.class_id)) platform::RegisterClass(*id, kind.make_filter);
  RegisterInternalClass(kMemReaderClassId, kMemReaderFactory);
  RegisterInternalClass(kCustomSourceClassId, kCustomSourceFactory);
  if (auto id = platform::ParseClassId(kDvdNavigatorClassId)) platform::RegisterClass(*id, nullptr);
  InstallDefaultAudioOutput();
  g_once_init_leave(&once, 1);
}

}  // namespace zelvo
