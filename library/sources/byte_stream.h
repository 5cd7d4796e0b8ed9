// The byte streams behind the memory source: a caller's memory block, or a
// caller's read/seek/length/close callbacks. Both hand out the bytes at an
// offset; the callback stream serialises its callbacks under its own lock.
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "zelvo.h"

namespace zelvo {

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Total bytes, fixed at creation.
  virtual uint64_t Length() const = 0;
  // Up to `size` bytes from `offset` (already cut to the length). A short
  // buffer is a short read; GST_FLOW_EOS when nothing could be read,
  // GST_FLOW_ERROR when the stream could not move to `offset`.
  virtual GstFlowReturn Read(uint64_t offset, uint32_t size, GstBuffer **buffer) = 0;
};

// The caller's block, not copied and not owned: buffers wrap the block
// read-only, so nothing is copied on the way to the demuxer.
class MemoryStream final : public ByteStream {
 public:
  MemoryStream(const void *data, uint64_t length) : data_(static_cast<const uint8_t *>(data)), length_(length) {}
  uint64_t Length() const override { return length_; }
  GstFlowReturn Read(uint64_t offset, uint32_t size, GstBuffer **buffer) override;

 private:
  const uint8_t *data_;
  uint64_t length_;
};

// The caller's ZelvoFileProcs, with length, read and seek present. The length
// is asked once, at construction, on the creating thread; read and seek run
// one at a time on the stream's own reader thread, whichever thread asks
// for the bytes (a demuxer may read while answering the caller's query);
// close is called once, by the destructor, on the destroying thread.
class CallbackStream final : public ByteStream {
 public:
  CallbackStream(const ZelvoFileProcs *procs, uintptr_t user);
  ~CallbackStream() override;
  CallbackStream(const CallbackStream &) = delete;
  CallbackStream &operator=(const CallbackStream &) = delete;

  uint64_t Length() const override { return length_; }
  GstFlowReturn Read(uint64_t offset, uint32_t size, GstBuffer **buffer) override;

 private:
  void Serve();
  // On the reader thread: moves to `offset` when needed, then reads.
  GstFlowReturn ReadAt(uint64_t offset, uint32_t size, GstBuffer **buffer);

  const ZelvoFileProcs *procs_;
  const uintptr_t user_;
  uint64_t length_ = 0;
  uint64_t position_ = 0;  // the caller's current position; reader thread only

  // Lets one request at a time through to the reader thread.
  std::mutex requests_;
  // Guards the request and its answer below.
  std::mutex lock_;
  std::condition_variable changed_;
  bool asked_ = false, stopping_ = false;
  uint64_t offset_ = 0;
  uint32_t size_ = 0;
  GstFlowReturn answer_ = GST_FLOW_OK;
  GstBuffer *buffer_ = nullptr;
  std::thread reader_;
};

}  // namespace zelvo
