// DvdNavigator: a DVD channel's navigator — the "DVD Navigator" filter in
// its graph, the disc's title table, and the DVD operations a channel
// offers (menus, title, chapter and time jumps, menu buttons, title and
// chapter counts, title length). While the channel lives it watches the
// playback and posts EC_DVD_TITLE_CHANGE, EC_DVD_CHAPTER_START and
// EC_DVD_CURRENT_HMSF_TIME into the graph's event queue, and EC_DVD_ERROR
// when the disc cannot be played on.
//
// Created, used and destroyed on the channel's thread; the watch runs on
// that thread's main context.
#pragma once

#include <gst/gst.h>
#include <gst/video/navigation.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dvd/dvd_disc.h"
#include "platform/graph.h"

namespace zelvo {

inline constexpr char kDvdNavigatorName[] = "DVD Navigator";
// The navigator's class id. A navigator is only made for a disc a DVD
// channel opens, so the id names a class nothing can create by id alone.
inline constexpr char kDvdNavigatorClassId[] = "{9B8C4620-2C1A-11D0-8493-00A02438AD48}";

enum class DvdMenu { Title, Root };
enum class DvdDirection { Left, Right, Up, Down };

class DvdNavigator {
 public:
  // Reads the disc at `location` and makes the navigator filter; null when
  // the location is no readable DVD or the DVD elements are not installed.
  static std::unique_ptr<DvdNavigator> Open(const std::string &location, platform::Graph *graph);
  ~DvdNavigator();
  DvdNavigator(const DvdNavigator &) = delete;
  DvdNavigator &operator=(const DvdNavigator &) = delete;

  GstElement *filter() const { return filter_.get(); }
  // Adds the filter to the graph as "DVD Navigator". It follows the graph's
  // state from then on: its outputs only carry data while it runs.
  Status AddToGraph();
  // After rendering: unconnected outputs stop holding data, and the watch
  // of titles, chapters and time starts.
  void Start();

  // Control. False when the disc refused or the command does not apply
  // where the disc is (a chapter or time jump outside a title).
  bool ShowMenu(DvdMenu menu);
  bool PlayNextChapter();
  bool PlayPrevChapter();
  bool PlayTitle(uint32_t title);
  bool PlayChapter(uint32_t chapter);
  bool PlayAtTime(uint32_t hmsf);  // into the current title, frames ignored
  // What a title change does: the current title starts at its beginning,
  // unless the caller already placed the playback in this title (a chapter
  // or time jump made after the title began, before its change was
  // handled): that jump stands.
  bool RestartTitle();
  // Points are pixels of the DVD's picture (720 x 576 or 720 x 480).
  bool SelectAtPosition(int32_t x, int32_t y);
  bool ActivateAtPosition(int32_t x, int32_t y);
  bool ActivateButton();
  bool SelectRelativeButton(DvdDirection direction);

  // Information; false when not available.
  bool GetTotalTitleTime(uint32_t *hmsf) const;  // of the current title
  bool GetDVDVolumeInfo(uint32_t *titles) const;
  bool GetNumberOfChapters(uint32_t title, uint32_t *chapters) const;

 private:
  DvdNavigator(platform::Graph *graph, std::vector<DvdTitle> titles) : graph_(graph), titles_(std::move(titles)) {}

  // Current title (0 in a menu) and chapter; false before the disc runs.
  bool CurrentPlace(int64_t *title, int64_t *chapter) const;
  bool InTitle(int64_t *title, int64_t *chapter) const;
  bool SendToSource(GstEvent *event) const;
  bool Command(GstNavigationCommand command) const;
  bool Seek(GstFormat format, int64_t position) const;
  // A seek the caller asked for within `title`, remembered for RestartTitle.
  bool Place(int64_t title, GstFormat format, int64_t position);
  void Watch();
  static gboolean OnWatch(gpointer self);
  static void OnError(gpointer graph);

  platform::Graph *const graph_;
  const std::vector<DvdTitle> titles_;
  platform::ElementRef filter_;
  GSource *watch_ = nullptr;
  int64_t last_title_ = -1;
  int64_t last_chapter_ = -1;
  int64_t last_second_ = -1;
  // The title in which the caller last jumped to a chapter or time; -1
  // once the watch has seen another title or a title restart used it.
  int64_t placed_title_ = -1;
};

}  // namespace zelvo
