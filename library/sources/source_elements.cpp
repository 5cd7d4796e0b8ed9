#include "sources/source_elements.h"

#include <gst/gst.h>

#include "sources/custom_source.h"
#include "sources/mem_reader.h"

namespace zelvo {

void RegisterSourceElements() {
  static gsize registered = 0;
  if (g_once_init_enter(&registered)) {
    gst_element_register(nullptr, kMemReaderFactory, GST_RANK_NONE, MemReaderType());
    gst_element_register(nullptr, kCustomSourceFactory, GST_RANK_NONE, CustomSourceType());
    g_once_init_leave(&registered, 1);
  }
}

}  // namespace zelvo
