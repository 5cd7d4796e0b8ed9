#include "sources/byte_stream.h"

#include <algorithm>
#include <utility>

namespace zelvo {

GstFlowReturn MemoryStream::Read(uint64_t offset, uint32_t size, GstBuffer **buffer) {
  if (offset >= length_) return GST_FLOW_EOS;
  const uint64_t count = std::min<uint64_t>(size, length_ - offset);
  // The block outlives every buffer: the channel is freed (and its
  // pipeline emptied) before the caller may release it.
  *buffer = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, const_cast<uint8_t *>(data_ + offset), count, 0,
                                        count, nullptr, nullptr);
  return GST_FLOW_OK;
}

CallbackStream::CallbackStream(const ZelvoFileProcs *procs, uintptr_t user) : procs_(procs), user_(user) {
  length_ = procs_->length(user_);
  reader_ = std::thread([this] { Serve(); });
}

CallbackStream::~CallbackStream() {
  {
    std::lock_guard lock(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  reader_.join();
  if (procs_->close) procs_->close(user_);
}

GstFlowReturn CallbackStream::Read(uint64_t offset, uint32_t size, GstBuffer **buffer) {
  std::lock_guard one_at_a_time(requests_);
  std::unique_lock lock(lock_);
  offset_ = offset;
  size_ = size;
  asked_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return !asked_; });
  *buffer = std::exchange(buffer_, nullptr);
  return answer_;
}

void CallbackStream::Serve() {
  std::unique_lock lock(lock_);
  for (;;) {
    changed_.wait(lock, [this] { return asked_ || stopping_; });
    // The stream is destroyed only once its element stopped reading.
    if (stopping_) return;
    const uint64_t offset = offset_;
    const uint32_t size = size_;
    lock.unlock();
    GstBuffer *buffer = nullptr;
    const GstFlowReturn answer = ReadAt(offset, size, &buffer);
    lock.lock();
    answer_ = answer;
    buffer_ = buffer;
    asked_ = false;
    changed_.notify_all();
  }
}

GstFlowReturn CallbackStream::ReadAt(uint64_t offset, uint32_t size, GstBuffer **buffer) {
  if (offset != position_) {
    // A stream that cannot move there cannot serve this offset: handing out
    // the bytes at the old position would be wrong data.
    if (offset > length_ || !procs_->seek(offset, user_)) return GST_FLOW_ERROR;
    position_ = offset;
  }
  const uint32_t count = uint32_t(std::min<uint64_t>(size, length_ - std::min(offset, length_)));
  if (count == 0) return GST_FLOW_EOS;
  GstBuffer *block = gst_buffer_new_allocate(nullptr, count, nullptr);
  GstMapInfo map;
  if (!block || !gst_buffer_map(block, &map, GST_MAP_WRITE)) {
    if (block) gst_buffer_unref(block);
    return GST_FLOW_ERROR;
  }
  // A callback that claims more than it was given is cut to the request.
  const uint32_t delivered = std::min(procs_->read(map.data, count, user_), count);
  gst_buffer_unmap(block, &map);
  position_ += delivered;
  if (delivered == 0) {
    gst_buffer_unref(block);
    return GST_FLOW_EOS;
  }
  gst_buffer_set_size(block, delivered);
  *buffer = block;
  return GST_FLOW_OK;
}

}  // namespace zelvo
