// CMemReader: hands out the bytes of a ByteStream at the offsets its
// downstream peer asks for. It offers pull mode (random access), so a
// demuxer that reads the index at the end of an MP4 first moves through it
// as through a file.
//
//   zelvomemreader ! decodebin ! ...
//
// (the stream is given in C++ at construction; the element has no
// properties).
#include "sources/mem_reader.h"

#include <gst/base/gstbasesrc.h>

namespace zelvo {
namespace {

struct CMemReader {
  GstBaseSrc parent;
  // Set once at construction, read by the reader's threads afterwards;
  // the stream serialises its own callbacks.
  ByteStream *stream;
};

struct CMemReaderClass {
  GstBaseSrcClass parent_class;
};

G_DEFINE_TYPE(CMemReader, c_mem_reader, GST_TYPE_BASE_SRC)

// The bytes of a medium whose type the demuxer finds.
GstStaticPadTemplate src_template = GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);

// An element made by its factory name has no stream and never starts.
gboolean c_mem_reader_start(GstBaseSrc *src) {
  if (reinterpret_cast<CMemReader *>(src)->stream) return TRUE;
  GST_ELEMENT_ERROR(src, RESOURCE, OPEN_READ, (nullptr), ("no stream to read"));
  return FALSE;
}

gboolean c_mem_reader_get_size(GstBaseSrc *src, guint64 *size) {
  *size = reinterpret_cast<CMemReader *>(src)->stream->Length();
  return TRUE;
}

gboolean c_mem_reader_is_seekable(GstBaseSrc *) { return TRUE; }

GstFlowReturn c_mem_reader_create(GstBaseSrc *src, guint64 offset, guint size, GstBuffer **buffer) {
  GstBuffer *read = nullptr;
  const GstFlowReturn ret = reinterpret_cast<CMemReader *>(src)->stream->Read(offset, size, &read);
  if (ret == GST_FLOW_ERROR)
    GST_ELEMENT_ERROR(src, RESOURCE, SEEK, (nullptr), ("the stream cannot move to offset %" G_GUINT64_FORMAT, offset));
  if (ret != GST_FLOW_OK) return ret;
  GST_BUFFER_OFFSET(read) = offset;
  GST_BUFFER_OFFSET_END(read) = offset + gst_buffer_get_size(read);
  *buffer = read;
  return GST_FLOW_OK;
}

void c_mem_reader_finalize(GObject *object) {
  delete reinterpret_cast<CMemReader *>(object)->stream;
  G_OBJECT_CLASS(c_mem_reader_parent_class)->finalize(object);
}

void c_mem_reader_class_init(CMemReaderClass *klass) {
  GstElementClass *element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_add_static_pad_template(element_class, &src_template);
  gst_element_class_set_static_metadata(element_class, kMemReaderName, "Source",
                                        "Reads a medium from memory or from the caller's stream", "Zelvo");
  GstBaseSrcClass *base_class = GST_BASE_SRC_CLASS(klass);
  base_class->start = c_mem_reader_start;
  base_class->get_size = c_mem_reader_get_size;
  base_class->is_seekable = c_mem_reader_is_seekable;
  base_class->create = c_mem_reader_create;
  G_OBJECT_CLASS(klass)->finalize = c_mem_reader_finalize;
}

void c_mem_reader_init(CMemReader *self) {
  self->stream = nullptr;
  gst_base_src_set_format(GST_BASE_SRC(self), GST_FORMAT_BYTES);
}

}  // namespace

GType MemReaderType() { return c_mem_reader_get_type(); }

GstElement *MakeMemReader(std::unique_ptr<ByteStream> stream) {
  auto *reader = static_cast<CMemReader *>(g_object_new(MemReaderType(), nullptr));
  reader->stream = stream.release();
  return GST_ELEMENT(reader);
}

}  // namespace zelvo
