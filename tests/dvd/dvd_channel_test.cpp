// DVD channels on the generated disc (scripts/gen-dvd.sh): its structure,
// title, chapter and time jumps with their sync callbacks, the menu
// buttons, and locations that are no playable DVD.
#include <gtest/gtest.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/library_fixture.h"
#include "support/test_env.h"
#include "support/x11_pixels.h"
#include "video/video_output.h"

namespace {

using zelvo::test::LibraryTest;
using zelvo::test::MediaPath;
using zelvo::test::RunMainContextUntil;

using Sync = std::pair<uint32_t, uint32_t>;  // type, data

void Record(ChannelHandle, uint32_t type, uint32_t data, uintptr_t user) {
  reinterpret_cast<std::vector<Sync> *>(user)->emplace_back(type, data);
}

class DvdChannel : public LibraryTest {
 protected:
  void TearDown() override {
    if (handle_) Zelvo_StreamFree(handle_);
    LibraryTest::TearDown();
  }
  // Opens the disc with the sync callback recording; fails the test when it
  // does not open.
  ChannelHandle OpenDisc(const std::string &path = MediaPath("dvd_menus")) {
    handle_ = Zelvo_StreamCreateDVD(path.c_str(), 0, 0);
    if (handle_) Zelvo_ChannelCallBackSync(handle_, Record, reinterpret_cast<uintptr_t>(&syncs_));
    return handle_;
  }
  bool WaitFor(Sync expected, int timeout_ms = 10000) {
    return RunMainContextUntil(
        [&] {
          for (const Sync &s : syncs_)
            if (s == expected) return true;
          return false;
        },
        timeout_ms);
  }
  uint32_t PlayTime() { return Zelvo_DVDGetProperty(handle_, ZELVO_DVD_GROUP_TIME, ZELVO_DVD_ITEM_PLAY_TIME); }

  ChannelHandle handle_ = 0;
  std::vector<Sync> syncs_;
};

TEST_F(DvdChannel, ReportsTitlesAndChapters) {
  const std::string folder = MediaPath("dvd_menus");
  // The disc folder, its VIDEO_TS folder and a file in it open the same disc.
  for (const std::string &path : {folder, folder + "/VIDEO_TS", folder + "/VIDEO_TS/VIDEO_TS.IFO"}) {
    SCOPED_TRACE(path);
    ASSERT_NE(OpenDisc(path), 0u);
    EXPECT_EQ(Zelvo_ChannelGetState(handle_), ZELVO_STATE_STOPPED);
    EXPECT_EQ(Zelvo_DVDGetProperty(handle_, ZELVO_DVD_GROUP_TITLES, 0), 3);
    const int32_t chapters[] = {-1, 3, 1, 2, -1};
    for (uint32_t title = 0; title < 5; ++title)
      EXPECT_EQ(Zelvo_DVDGetProperty(handle_, ZELVO_DVD_GROUP_CHAPTERS, title), chapters[title]) << title;
    // In the menu: no title length, no play time yet.
    EXPECT_EQ(Zelvo_DVDGetProperty(handle_, ZELVO_DVD_GROUP_TIME, ZELVO_DVD_ITEM_TITLE_LENGTH), 0);
    EXPECT_EQ(PlayTime(), 0u);
    EXPECT_EQ(Zelvo_DVDGetProperty(handle_, ZELVO_DVD_GROUP_TIME, 147), 0);
    EXPECT_EQ(Zelvo_DVDGetProperty(handle_, 0x10040, 1), 0);
    EXPECT_EQ(Zelvo_DVDSetProperty(handle_, 106, 1), 0u);
    EXPECT_EQ(Zelvo_DVDSetProperty(handle_, ZELVO_DVD_PLAY_TITLE, 4), 0u);    // no such title
    EXPECT_EQ(Zelvo_DVDSetProperty(handle_, ZELVO_DVD_PLAY_CHAPTER, 1), 0u);  // not in a title
    EXPECT_EQ(Zelvo_DVDChannelMenu(handle_, ZELVO_DVD_MENU_SELECT_RELATIVE, 4, 0), 0u);
    EXPECT_EQ(Zelvo_DVDChannelMenu(handle_, 25, 0, 0), 0u);
    Zelvo_StreamFree(std::exchange(handle_, 0));
  }
}

TEST_F(DvdChannel, PlayTitleReportsItsOwnLength) {
  ASSERT_NE(OpenDisc(), 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(handle_), 1u);
  ASSERT_EQ(Zelvo_DVDSetProperty(handle_, ZELVO_DVD_PLAY_TITLE, 2), 1u);
  ASSERT_TRUE(WaitFor({ZELVO_SYNC_DVD_TITLE, 2}));
  ASSERT_TRUE(WaitFor({ZELVO_SYNC_DVD_CHAPTER, 1}));
  EXPECT_EQ(Zelvo_DVDGetProperty(handle_, ZELVO_DVD_GROUP_TIME, ZELVO_DVD_ITEM_TITLE_LENGTH), 5);
  EXPECT_EQ(Zelvo_ChannelGetLength(handle_, ZELVO_POS_SECONDS), 5.0);
  EXPECT_EQ(Zelvo_ChannelGetLength(handle_, ZELVO_POS_REFTIME), 50000000.0);
  // The play time advances through the title.
  ASSERT_TRUE(RunMainContextUntil([&] { return PlayTime() >= 2; }, 5000));
  EXPECT_EQ(Zelvo_ChannelGetPosition(handle_, ZELVO_POS_SECONDS), double(PlayTime()));

  ASSERT_EQ(Zelvo_DVDSetProperty(handle_, ZELVO_DVD_PLAY_TITLE, 1), 1u);
  ASSERT_TRUE(WaitFor({ZELVO_SYNC_DVD_TITLE, 1}));
  EXPECT_EQ(Zelvo_DVDGetProperty(handle_, ZELVO_DVD_GROUP_TIME, ZELVO_DVD_ITEM_TITLE_LENGTH), 9);
  EXPECT_EQ(Zelvo_DVDSetProperty(handle_, ZELVO_DVD_PLAY_CHAPTER, 4), 0u);  // title 1 has 3
  ASSERT_EQ(Zelvo_DVDSetProperty(handle_, ZELVO_DVD_PLAY_CHAPTER, 3), 1u);
  ASSERT_TRUE(WaitFor({ZELVO_SYNC_DVD_CHAPTER, 3}));
  for (const Sync &s : syncs_) EXPECT_NE(s.first, ZELVO_SYNC_DVD_ERROR);
}

TEST_F(DvdChannel, TimeJumpIsReportedWithinASecond) {
  ASSERT_NE(OpenDisc(), 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(handle_), 1u);
  ASSERT_EQ(Zelvo_DVDSetProperty(handle_, ZELVO_DVD_PLAY_TITLE, 1), 1u);
  ASSERT_TRUE(WaitFor({ZELVO_SYNC_DVD_CHAPTER, 1}));
  // Beyond the title, or beyond what a time code holds: refused.
  EXPECT_EQ(Zelvo_DVDSetProperty(handle_, ZELVO_DVD_PLAY_AT_TIME, 3600), 0u);
  EXPECT_EQ(Zelvo_DVDSetProperty(handle_, ZELVO_DVD_PLAY_AT_TIME, 256 * 3600), 0u);

  ASSERT_EQ(Zelvo_DVDSetProperty(handle_, ZELVO_DVD_PLAY_AT_TIME, 4), 1u);
  const auto jumped = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunMainContextUntil([&] { return PlayTime() >= 4 && PlayTime() <= 5; }, 1000));
  EXPECT_LE(std::chrono::steady_clock::now() - jumped, std::chrono::seconds(1));
  // 4 s lies in the second chapter (3 to 6 s); the third follows.
  EXPECT_TRUE(WaitFor({ZELVO_SYNC_DVD_CHAPTER, 2}));
  EXPECT_TRUE(WaitFor({ZELVO_SYNC_DVD_CHAPTER, 3}));

  // The position export seeks the same way, in whole seconds.
  ASSERT_EQ(Zelvo_ChannelSetPosition(handle_, 2.9, ZELVO_POS_SECONDS), 1u);
  ASSERT_TRUE(RunMainContextUntil([&] { return PlayTime() == 2 || PlayTime() == 3; }, 1000));
  EXPECT_EQ(Zelvo_ChannelGetPosition(handle_, ZELVO_POS_MILLISECONDS), PlayTime() * 1000.0);
}

// A chapter jump made as soon as a title has begun, before the title's
// change was handled, is not undone by the title's start.
TEST_F(DvdChannel, ChapterJumpRightAfterATitleBeginsStands) {
  ASSERT_NE(OpenDisc(), 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(handle_), 1u);
  zelvo::test::RunMainContextFor(500);
  ASSERT_EQ(Zelvo_DVDSetProperty(handle_, ZELVO_DVD_PLAY_TITLE, 1), 1u);
  // In title 1 (its length is known) while its events still wait.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Zelvo_DVDGetProperty(handle_, ZELVO_DVD_GROUP_TIME, ZELVO_DVD_ITEM_TITLE_LENGTH) != 9 &&
         std::chrono::steady_clock::now() < until)
    g_usleep(5000);
  ASSERT_EQ(Zelvo_DVDSetProperty(handle_, ZELVO_DVD_PLAY_CHAPTER, 2), 1u);
  ASSERT_TRUE(WaitFor({ZELVO_SYNC_DVD_TITLE, 1}));
  zelvo::test::RunMainContextFor(1000);
  EXPECT_GE(PlayTime(), 3u);  // chapter 2 runs from 3 s to 6 s
  EXPECT_TRUE(WaitFor({ZELVO_SYNC_DVD_CHAPTER, 2}, 1000));
}

TEST_F(DvdChannel, MenuButtonsStartTheirTitles) {
  // Button n of the root menu covers x 100..460, y 100n+40..100n+100 of the
  // picture; without a window, points are picture points.
  ASSERT_NE(OpenDisc(), 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(handle_), 1u);
  zelvo::test::RunMainContextFor(500);  // the menu's buttons become active
  ASSERT_EQ(Zelvo_DVDChannelMenu(handle_, ZELVO_DVD_MENU_SELECT_RELATIVE, ZELVO_DVD_MENU_DOWN, 0), 1u);
  ASSERT_EQ(Zelvo_DVDChannelMenu(handle_, ZELVO_DVD_MENU_ACTIVATE, 0, 0), 1u);
  ASSERT_TRUE(WaitFor({ZELVO_SYNC_DVD_TITLE, 2}));

  ASSERT_EQ(Zelvo_DVDSetProperty(handle_, ZELVO_DVD_SHOW_ROOT_MENU, 0), 1u);
  zelvo::test::RunMainContextFor(1000);
  ASSERT_EQ(Zelvo_DVDChannelMenu(handle_, ZELVO_DVD_MENU_SELECT_AT, 280, 370), 1u);
  ASSERT_EQ(Zelvo_DVDChannelMenu(handle_, ZELVO_DVD_MENU_ACTIVATE_AT, 280, 370), 1u);
  ASSERT_TRUE(WaitFor({ZELVO_SYNC_DVD_TITLE, 3}));
  EXPECT_EQ(Zelvo_DVDGetProperty(handle_, ZELVO_DVD_GROUP_TIME, ZELVO_DVD_ITEM_TITLE_LENGTH), 6);
}

// Every drawing kind opens the disc at once, in an owner window as the
// player does, also a second time in the same process. The bound only
// guards against a hang (opening used to wait out the render timeout with
// the OpenGL kinds, and on a second opening).
TEST_F(DvdChannel, EveryDrawingKindOpensTheDiscRepeatedly) {
  zelvo::test::TestWindow window(480, 360);
  ASSERT_TRUE(window.mapped());
  for (uint32_t kind = ZELVO_RENDERER_VMR7_WINDOWED; kind <= ZELVO_RENDERER_EVR; ++kind) {
    const bool gl =
        kind == ZELVO_RENDERER_VMR9_WINDOWED || kind == ZELVO_RENDERER_VMR9_WINDOWLESS || kind == ZELVO_RENDERER_EVR;
    if (gl && !zelvo::GlOutputAvailable()) continue;
    Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, kind);
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE("kind " + std::to_string(kind) + ", opening " + std::to_string(round));
      const auto start = std::chrono::steady_clock::now();
      handle_ = Zelvo_StreamCreateDVD(MediaPath("dvd_menus").c_str(), window.id(), 0);
      const auto took = std::chrono::steady_clock::now() - start;
      ASSERT_NE(handle_, 0u);
      EXPECT_LT(took, std::chrono::seconds(8));
      ZelvoChannelInfo info{};
      Zelvo_ChannelGetInfo(handle_, &info);
      EXPECT_EQ(info.video_width, 720);
      EXPECT_EQ(info.video_height, 576);
      Zelvo_StreamFree(std::exchange(handle_, 0));
    }
  }
}

// A click on a menu button of the picture as a window shows it selects and
// presses that button, with every drawing kind. The window is taller than
// the 4:3 picture: the kinds that keep the shape draw it 400x300 between
// bars above and below, the window-mode kinds stretch it over all of it.
TEST_F(DvdChannel, ClickOnTheShownButtonPressesIt) {
  zelvo::test::TestWindow window(400, 600);
  ASSERT_TRUE(window.mapped());
  // The middle of button 3 (x 100..460, y 340..400 of the 720x576 picture).
  constexpr int kButtonX = 280, kButtonY = 370;
  for (uint32_t kind = ZELVO_RENDERER_VMR7_WINDOWED; kind <= ZELVO_RENDERER_EVR; ++kind) {
    const bool gl =
        kind == ZELVO_RENDERER_VMR9_WINDOWED || kind == ZELVO_RENDERER_VMR9_WINDOWLESS || kind == ZELVO_RENDERER_EVR;
    if (gl && !zelvo::GlOutputAvailable()) continue;
    SCOPED_TRACE("kind " + std::to_string(kind));
    Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, kind);
    syncs_.clear();
    handle_ = Zelvo_StreamCreateDVD(MediaPath("dvd_menus").c_str(), window.id(), 0);
    ASSERT_NE(handle_, 0u);
    Zelvo_ChannelCallBackSync(handle_, Record, reinterpret_cast<uintptr_t>(&syncs_));
    const bool stretched = kind == ZELVO_RENDERER_VMR7_WINDOWED || kind == ZELVO_RENDERER_VMR9_WINDOWED;
    const int top = stretched ? 0 : 150, height = stretched ? 600 : 300;
    const int x = kButtonX * 400 / 720, y = top + kButtonY * height / 576;
    ASSERT_EQ(Zelvo_ChannelPlay(handle_), 1u);
    zelvo::test::RunMainContextFor(1000);  // the menu's buttons become active
    // The menu's picture can be captured at its own size.
    void *bitmap = Zelvo_ChannelGetBitmap(handle_);
    EXPECT_NE(bitmap, nullptr);
    if (bitmap) {
      ZelvoBitmapInfoHeader header;
      std::memcpy(&header, bitmap, sizeof header);
      EXPECT_EQ(header.biWidth, 720);
      EXPECT_EQ(header.biHeight, -576);
      std::free(bitmap);
    }
    ASSERT_EQ(Zelvo_DVDChannelMenu(handle_, ZELVO_DVD_MENU_SELECT_AT, x, y), 1u);
    ASSERT_EQ(Zelvo_DVDChannelMenu(handle_, ZELVO_DVD_MENU_ACTIVATE_AT, x, y), 1u);
    EXPECT_TRUE(WaitFor({ZELVO_SYNC_DVD_TITLE, 3}));
    Zelvo_StreamFree(std::exchange(handle_, 0));
  }
}

// A new temporary folder, removed with everything in it at the end of the
// test.
class TempDir {
 public:
  TempDir() {
    gchar *dir = g_dir_make_tmp("zelvo-dvd-XXXXXX", nullptr);
    path_ = dir;
    g_free(dir);
  }
  ~TempDir() { EXPECT_EQ(system(("rm -rf '" + path_ + "'").c_str()), 0); }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

// A copy of the generated disc in `dir` with the VIDEO_TS files `damage`
// overwritten by `contents` (text, by default).
const std::string &DamagedCopy(const TempDir &dir, const std::vector<std::string> &damage,
                               const std::string &contents = "not an IFO") {
  const std::string command = "cp -r '" + MediaPath("dvd_menus") + "/VIDEO_TS' '" + dir.path() + "/'";
  EXPECT_EQ(system(command.c_str()), 0);
  for (const std::string &name : damage)
    EXPECT_TRUE(g_file_set_contents((dir.path() + "/VIDEO_TS/" + name).c_str(), contents.data(),
                                    gssize(contents.size()), nullptr));
  return dir.path();
}

// The bytes of a damaged IFO file kept in the tests' folder (files a fuzzer
// found: they crashed the reader library or the title table).
std::string DamagedIfo(const char *name) {
  const std::string path = std::string(ZELVO_DAMAGED_IFO_DIR) + "/" + name;
  gchar *bytes = nullptr;
  gsize length = 0;
  EXPECT_TRUE(g_file_get_contents(path.c_str(), &bytes, &length, nullptr)) << path;
  std::string contents(bytes ? bytes : "", length);
  g_free(bytes);
  return contents;
}

TEST_F(DvdChannel, LocationsThatAreNoDvdFailFast) {
  const TempDir empty, bad_disc, bad_title_set, bad_ifo_good_backup, double_free, null_pgc;
  const struct {
    const char *what;
    std::string path;
  } cases[] = {
      {"missing", MediaPath("no_such_dvd")},
      {"empty folder", empty.path()},
      {"folder of media files", MediaPath("")},
      {"media file", MediaPath("clip.mp4")},
      {"damaged disc IFO and backup", DamagedCopy(bad_disc, {"VIDEO_TS.IFO", "VIDEO_TS.BUP"})},
      {"damaged title set IFO and backup", DamagedCopy(bad_title_set, {"VTS_01_0.IFO", "VTS_01_0.BUP"})},
      // The reader library frees a table twice on this one (the host would abort).
      {"disc IFO that crashes the reader",
       DamagedCopy(double_free, {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}, DamagedIfo("double-free-VIDEO_TS.IFO"))},
      // A title whose programme chain could not be read.
      {"title set IFO without a programme chain",
       DamagedCopy(null_pgc, {"VTS_01_0.IFO", "VTS_01_0.BUP"}, DamagedIfo("null-pgc-VTS_01_0.IFO"))},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Zelvo_StreamCreateDVD(c.path.c_str(), 0, 0), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
  // A damaged IFO with its backup intact still plays: the backup is read.
  ASSERT_NE(OpenDisc(DamagedCopy(bad_ifo_good_backup, {"VIDEO_TS.IFO"})), 0u);
  EXPECT_EQ(Zelvo_DVDGetProperty(handle_, ZELVO_DVD_GROUP_TITLES, 0), 3);
  // No path: the default drive, which a machine without one lacks.
  if (!g_file_test("/dev/dvd", G_FILE_TEST_EXISTS) && !g_file_test("/dev/cdrom", G_FILE_TEST_EXISTS)) {
    EXPECT_EQ(Zelvo_StreamCreateDVD(nullptr, 0, 0), 0u);
  }
}

TEST_F(DvdChannel, OtherChannelsHaveNoDvdFunctions) {
  const ChannelHandle file = Open("clip.mp4");
  ASSERT_NE(file, 0u);
  EXPECT_EQ(Zelvo_DVDGetProperty(file, ZELVO_DVD_GROUP_TITLES, 0), 0);
  EXPECT_EQ(Zelvo_DVDSetProperty(file, ZELVO_DVD_SHOW_ROOT_MENU, 0), 0u);
  EXPECT_EQ(Zelvo_DVDChannelMenu(file, ZELVO_DVD_MENU_ACTIVATE, 0, 0), 0u);
  EXPECT_EQ(Zelvo_DVDGetProperty(1, ZELVO_DVD_GROUP_TITLES, 0), 0);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);
}

}  // namespace
