// The virtual-camera link against a small component written from the
// protocol in zelvo.h: a top-level window titled "VCam Dummy Window" on a
// connection of its own, reading the client messages and the frame
// property it is sent.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/library_fixture.h"
#include "support/x11_pixels.h"

// After GoogleTest, whose names Xlib's macros (None) would replace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The five long data items of one ZELVO_VCAM client message, copied out of the X event.
struct Message {
  long l[5];
};

// Stands in for the camera side: a 16x16 window on its own display connection. If the display
// cannot be opened, window_ stays 0, and the tests check for that before using it.
class VCamComponent {
 public:
  VCamComponent() : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 16, 16, 0, 0, 0);
    XStoreName(display_, window_, ZELVO_VCAM_WINDOW_TITLE);
    // XSync makes the window and its title exist on the server before the library searches for
    // them.
    XSync(display_, False);
  }
  ~VCamComponent() {
    if (!display_) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  VCamComponent(const VCamComponent &) = delete;
  VCamComponent &operator=(const VCamComponent &) = delete;

  Window window() const { return window_; }

  // The ZELVO_VCAM messages received so far, in order. The library's calls
  // return once the server has processed them, so they are already queued.
  std::vector<Message> Messages() {
    XSync(display_, False);
    const Atom type = XInternAtom(display_, "ZELVO_VCAM", False);
    std::vector<Message> received;
    XEvent event;
    while (XCheckTypedWindowEvent(display_, window_, ClientMessage, &event)) {
      // Client messages of another type or another format are dropped, so only protocol messages
      // are counted.
      if (event.xclient.message_type != type || event.xclient.format != 32) continue;
      Message m;
      for (int i = 0; i < 5; ++i) m.l[i] = event.xclient.data.l[i];
      received.push_back(m);
    }
    return received;
  }

  // Returns the frame property only if it has its own atom as type and an 8-bit format; otherwise
  // it returns an empty vector. The length argument counts 32-bit units, so asking for
  // ZELVO_VCAM_FRAME_BYTES units covers at least that many bytes.
  std::vector<unsigned char> Frame() {
    const Atom frame = XInternAtom(display_, "ZELVO_VCAM_FRAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned char> bytes;
    if (XGetWindowProperty(display_, window_, frame, 0, ZELVO_VCAM_FRAME_BYTES, False, frame, &type, &format, &count,
                           &remaining, &data) == Success &&
        data && format == 8)
      bytes.assign(data, data + count);
    // The buffer is freed whether or not it was copied.
    if (data) XFree(data);
    return bytes;
  }

 private:
  Display *display_;
  Window window_ = 0;
};

// Joins two longs, each cut to 32 bits, with the low word first. For example, l[low]=0x56789ABC
// and l[low+1]=0x1234 give 0x123456789ABC. For -2, both words are 0xFFFFFFFF and 0xFFFFFFFE, which
// reads back as -2.
uint64_t Value64(const Message &m, int low) {
  return uint64_t(uint32_t(m.l[low])) | uint64_t(uint32_t(m.l[low + 1])) << 32;
}

class VCam : public zelvo::test::LibraryTest {
  uint32_t RendererKind() const override { return ZELVO_RENDERER_VMR7_WINDOWED; }
};

// No component window exists, so neither call has anywhere to send.
TEST_F(VCam, WithoutTheComponentNothingIsSent) {
  std::vector<unsigned char> frame(ZELVO_VCAM_FRAME_BYTES, 7);
  EXPECT_EQ(Zelvo_VCamPush(1, frame.data()), 0u);
  const ChannelHandle h = Open("clip.mp4");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Zelvo_VCamStreamChannel(h, 5), 0u);
}

TEST_F(VCam, MessagesAndPushedBytesArriveIntact) {
  zelvo::test::TestWindow owner(160, 120);
  ASSERT_TRUE(owner.mapped());
  VCamComponent component;
  ASSERT_NE(component.window(), 0u);
  const ChannelHandle h = Open("clip.mp4", 0, owner.id());
  ASSERT_NE(h, 0u);

  // The first message carries the owner window; the second carries the value -2 split over l[2]
  // and l[3].
  ASSERT_EQ(Zelvo_VCamStreamChannel(h, -2), 1u);
  std::vector<Message> messages = component.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].l[0], long(ZELVO_VCAM_MSG_WINDOW));
  EXPECT_EQ(messages[0].l[1], long(ZELVO_VCAM_FLAGS));
  EXPECT_EQ(Value64(messages[0], 2), owner.id()) << "the window the main video is drawn in";
  EXPECT_EQ(messages[1].l[0], long(ZELVO_VCAM_MSG_VALUE));
  EXPECT_EQ(messages[1].l[1], long(ZELVO_VCAM_FLAGS));
  EXPECT_EQ(int64_t(Value64(messages[1], 2)), -2) << "sign-extended";
  EXPECT_EQ(Zelvo_VCamStreamChannel(1, 0), 0u) << "unknown handle";
  EXPECT_TRUE(component.Messages().empty());

  std::vector<unsigned char> frame(ZELVO_VCAM_FRAME_BYTES);
  // The i/640 term makes the pattern differ between stretches that are 640 bytes apart, so a
  // shifted or truncated copy fails the comparison.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<unsigned char>(i * 31 + i / 640);
  const uintptr_t value = uintptr_t(0x123456789ABCull);
  ASSERT_EQ(Zelvo_VCamPush(value, frame.data()), 1u);
  messages = component.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].l[0], long(ZELVO_VCAM_MSG_FRAME));
  EXPECT_EQ(Value64(messages[0], 1), value);
  // Slot 3 holds 1 and slot 4 holds the byte count of the property just written.
  EXPECT_EQ(messages[0].l[3], 1);
  EXPECT_EQ(messages[0].l[4], long(ZELVO_VCAM_FRAME_BYTES));
  EXPECT_TRUE(component.Frame() == frame) << "the pushed bytes, unchanged";
  // A null frame is refused without sending a message.
  EXPECT_EQ(Zelvo_VCamPush(value, nullptr), 0u);
}

}  // namespace
