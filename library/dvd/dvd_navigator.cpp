// The DVD operations on GStreamer's DVD source: menus and buttons are
// navigation commands and pointer events, title, chapter and time jumps
// are flushing seeks in the source's "title", "chapter" and time formats,
// and the current title and chapter are position queries in those formats.
#include "dvd/dvd_navigator.h"

#include "dvd/dvd_time.h"
#include "dvd/navigator_bin.h"

namespace zelvo {

namespace {

// How often the watch looks at the playback: chapter starts are reported
// at most this late.
constexpr guint kWatchIntervalMs = 200;
// The parameter of EC_DVD_ERROR for a disc that cannot be played on.
constexpr intptr_t kDvdErrorUnexpected = 1;

GstFormat TitleFormat() { return gst_format_get_by_nick("title"); }
GstFormat ChapterFormat() { return gst_format_get_by_nick("chapter"); }

// Frames per second of the navigator's video; 25 (PAL) until known.
uint32_t VideoRate(GstElement *filter) {
  uint32_t rate = 25;
  const platform::PadRef video = platform::PadRef::Adopt(gst_element_get_static_pad(filter, "video"));
  if (const platform::CapsRef caps =
          platform::CapsRef::Adopt(video ? gst_pad_get_current_caps(video.get()) : nullptr)) {
    gint num = 0, den = 0;
    if (gst_structure_get_fraction(gst_caps_get_structure(caps.get(), 0), "framerate", &num, &den) && num > 0 &&
        den > 0)
      rate = uint32_t((num + den - 1) / den);
  }
  return rate;
}

}  // namespace

std::unique_ptr<DvdNavigator> DvdNavigator::Open(const std::string &location, platform::Graph *graph) {
  std::vector<DvdTitle> titles;
  if (!ReadDvdTitles(location, &titles)) return nullptr;
  std::unique_ptr<DvdNavigator> navigator(new DvdNavigator(graph, std::move(titles)));
  navigator->filter_ = MakeNavigatorBin(location, &DvdNavigator::OnError, graph);
  if (!navigator->filter_) return nullptr;
  return navigator;
}

DvdNavigator::~DvdNavigator() {
  if (watch_) {
    g_source_destroy(watch_);
    g_source_unref(watch_);
  }
}

Status DvdNavigator::AddToGraph() { return graph_->AddSource(filter_, kDvdNavigatorName); }

void DvdNavigator::Start() {
  ReleaseUnconnectedOutputs(filter_.get());
  watch_ = g_timeout_source_new(kWatchIntervalMs);
  g_source_set_callback(watch_, &DvdNavigator::OnWatch, this, nullptr);
  GMainContext *context = g_main_context_ref_thread_default();
  g_source_attach(watch_, context);
  g_main_context_unref(context);
}

void DvdNavigator::OnError(gpointer graph) {
  static_cast<platform::Graph *>(graph)->PostEvent(platform::EC_DVD_ERROR, kDvdErrorUnexpected, 0);
}

// --- where the disc is ------------------------------------------------------

bool DvdNavigator::CurrentPlace(int64_t *title, int64_t *chapter) const {
  const platform::ElementRef source = NavigatorSource(filter_.get());
  gint64 t = -1, c = -1;
  if (!source || !gst_element_query_position(source.get(), TitleFormat(), &t)) return false;
  gst_element_query_position(source.get(), ChapterFormat(), &c);
  *title = t;
  *chapter = c;
  return true;
}

bool DvdNavigator::InTitle(int64_t *title, int64_t *chapter) const {
  return CurrentPlace(title, chapter) && *title >= 1 && size_t(*title) <= titles_.size();
}

// Posts a title change (followed by the start of its first chapter), each
// chapter start and, once per second of play time, the time code of the
// play time within the title.
void DvdNavigator::Watch() {
  int64_t title = -1, chapter = -1;
  if (!CurrentPlace(&title, &chapter)) return;
  if (title != placed_title_) placed_title_ = -1;
  if (title < 1) {
    last_title_ = title;
    last_second_ = -1;
    return;
  }
  if (title != last_title_) {
    last_title_ = title;
    last_chapter_ = -1;
    last_second_ = -1;
    graph_->PostEvent(platform::EC_DVD_TITLE_CHANGE, intptr_t(title), 0);
  }
  if (chapter != last_chapter_ && chapter >= 1) {
    last_chapter_ = chapter;
    graph_->PostEvent(platform::EC_DVD_CHAPTER_START, intptr_t(chapter), 0);
  }
  int64_t position = 0;
  if (Failed(graph_->GetCurrentPosition(&position)) || position < 0) return;
  const int64_t second = position / 10'000'000;
  if (second == last_second_) return;
  last_second_ = second;
  const uint32_t rate = VideoRate(filter_.get());
  const uint32_t frames = uint32_t(position % 10'000'000 * rate / 10'000'000);
  const uint32_t hmsf = MakeHmsf(uint32_t(second / 3600), uint32_t(second % 3600 / 60), uint32_t(second % 60), frames);
  graph_->PostEvent(platform::EC_DVD_CURRENT_HMSF_TIME, intptr_t(hmsf), 0);
}

gboolean DvdNavigator::OnWatch(gpointer self) {
  static_cast<DvdNavigator *>(self)->Watch();
  return G_SOURCE_CONTINUE;
}

// --- control ----------------------------------------------------------------

bool DvdNavigator::SendToSource(GstEvent *event) const {
  platform::EventRef owned = platform::EventRef::Adopt(event);
  const platform::ElementRef source = NavigatorSource(filter_.get());
  const platform::PadRef output =
      platform::PadRef::Adopt(source ? gst_element_get_static_pad(source.get(), "src") : nullptr);
  // The pad takes the event over, whether it handles it or not.
  return output && gst_pad_send_event(output.get(), owned.release());
}

bool DvdNavigator::Command(GstNavigationCommand command) const {
  return SendToSource(gst_navigation_event_new_command(command));
}

bool DvdNavigator::Seek(GstFormat format, int64_t position) const {
  if (format == GST_FORMAT_UNDEFINED) return false;
  return SendToSource(
      gst_event_new_seek(1.0, format, GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET, position, GST_SEEK_TYPE_NONE, -1));
}

bool DvdNavigator::ShowMenu(DvdMenu menu) {
  return Command(menu == DvdMenu::Title ? GST_NAVIGATION_COMMAND_DVD_TITLE_MENU : GST_NAVIGATION_COMMAND_DVD_ROOT_MENU);
}

// The source takes a chapter one above or below the current one as a step
// to the next or previous programme; below the first it restarts the first.
bool DvdNavigator::PlayNextChapter() {
  int64_t title, chapter;
  return InTitle(&title, &chapter) && Place(title, ChapterFormat(), chapter + 1);
}

bool DvdNavigator::PlayPrevChapter() {
  int64_t title, chapter;
  return InTitle(&title, &chapter) && Place(title, ChapterFormat(), chapter - 1);
}

bool DvdNavigator::Place(int64_t title, GstFormat format, int64_t position) {
  if (!Seek(format, position)) return false;
  placed_title_ = title;
  return true;
}

bool DvdNavigator::PlayTitle(uint32_t title) {
  if (title < 1 || title > titles_.size()) return false;
  int64_t current, chapter;
  if (!CurrentPlace(&current, &chapter)) return false;
  // A menu usually ends in a still picture, and a title jump alone does not
  // end it: the source would wait in the still. Calling the root menu
  // first ends the still; the title jump then takes effect at once.
  if (current < 1) Command(GST_NAVIGATION_COMMAND_DVD_ROOT_MENU);
  return Seek(TitleFormat(), title);
}

bool DvdNavigator::PlayChapter(uint32_t chapter) {
  int64_t title, current;
  if (!InTitle(&title, &current) || chapter < 1 || chapter > titles_[title - 1].chapters) return false;
  return Place(title, ChapterFormat(), chapter);
}

bool DvdNavigator::PlayAtTime(uint32_t hmsf) {
  int64_t title, chapter;
  return InTitle(&title, &chapter) && Place(title, GST_FORMAT_TIME, int64_t(HmsfSeconds(hmsf)) * GST_SECOND);
}

bool DvdNavigator::RestartTitle() {
  int64_t title, chapter;
  if (!InTitle(&title, &chapter)) return false;
  const bool placed = placed_title_ == title;
  placed_title_ = -1;
  return placed || Seek(GST_FORMAT_TIME, 0);
}

bool DvdNavigator::SelectAtPosition(int32_t x, int32_t y) {
  return SendToSource(gst_navigation_event_new_mouse_move(x, y, GST_NAVIGATION_MODIFIER_NONE));
}

bool DvdNavigator::ActivateAtPosition(int32_t x, int32_t y) {
  return SendToSource(gst_navigation_event_new_mouse_button_release(1, x, y, GST_NAVIGATION_MODIFIER_NONE));
}

bool DvdNavigator::ActivateButton() { return Command(GST_NAVIGATION_COMMAND_ACTIVATE); }

bool DvdNavigator::SelectRelativeButton(DvdDirection direction) {
  switch (direction) {
    case DvdDirection::Left:
      return Command(GST_NAVIGATION_COMMAND_LEFT);
    case DvdDirection::Right:
      return Command(GST_NAVIGATION_COMMAND_RIGHT);
    case DvdDirection::Up:
      return Command(GST_NAVIGATION_COMMAND_UP);
    case DvdDirection::Down:
      return Command(GST_NAVIGATION_COMMAND_DOWN);
  }
  return false;
}

// --- information ------------------------------------------------------------

bool DvdNavigator::GetTotalTitleTime(uint32_t *hmsf) const {
  int64_t title, chapter;
  if (!InTitle(&title, &chapter)) return false;
  *hmsf = titles_[title - 1].length;
  return true;
}

bool DvdNavigator::GetDVDVolumeInfo(uint32_t *titles) const {
  *titles = uint32_t(titles_.size());
  return true;
}

bool DvdNavigator::GetNumberOfChapters(uint32_t title, uint32_t *chapters) const {
  if (title < 1 || title > titles_.size()) return false;
  *chapters = titles_[title - 1].chapters;
  return true;
}

}  // namespace zelvo
