// The exports of DVD channels: creation, properties, commands and menu
// buttons, each mapped onto the channel's navigator.
#include "dvd/dvd_navigator.h"
#include "dvd/dvd_time.h"
#include "frame/create_channel.h"
#include "frame/text_argument.h"
#include "platform/x11.h"

using namespace zelvo;

namespace {

// The navigator of a DVD channel, the channel pinned in `channel` for the
// call; null for an unknown handle (with the lookup's error code) and for
// channels of other kinds.
DvdNavigator *Navigator(ChannelHandle handle, ChannelPin *channel) {
  *channel = FindChannel(handle);
  return *channel ? (*channel)->dvd.get() : nullptr;
}

// Client pixels of the channel's window to pixels of the DVD's picture:
// the picture fills the part of the window its renderer draws it in (the
// rectangle it was placed at, less any black bars), or the window's client
// area when the renderer has no such rectangle. Without a
// window or a known picture size the point is taken as a picture point.
void ToPicturePoint(const Channel &c, int32_t *x, int32_t *y) {
  if (!c.video_renderer || c.video_renderer->video_width <= 0 || c.video_renderer->video_height <= 0) return;
  platform::Rect area;
  if (!c.video_renderer->GetPictureRect(&area) && !(c.owner_window && platform::GetClientRect(c.owner_window, &area)))
    return;
  if (area.width() <= 0 || area.height() <= 0) return;
  *x = int32_t(int64_t(*x - area.left) * c.video_renderer->video_width / area.width());
  *y = int32_t(int64_t(*y - area.top) * c.video_renderer->video_height / area.height());
}

}  // namespace

extern "C" {

ChannelHandle Zelvo_StreamCreateDVD(const void *path, ZelvoWindow owner, uint32_t flags) {
  if (!IsInitialised()) {
    StoreError(ZELVO_ERROR_INIT);
    return 0;
  }
  return CreateChannel(owner, flags, [&](Channel &c) {
    if (!path) return c.BuildDvd(std::nullopt);
    const auto text = TextArgument(path, flags);
    return text && c.BuildDvd(*text);
  });
}

int32_t Zelvo_DVDGetProperty(ChannelHandle handle, int32_t group, uint32_t item) {
  ChannelPin c;
  DvdNavigator *dvd = Navigator(handle, &c);
  if (!dvd) return 0;
  uint32_t value = 0;
  switch (group) {
    case ZELVO_DVD_GROUP_TIME:
      if (item == ZELVO_DVD_ITEM_TITLE_LENGTH) return dvd->GetTotalTitleTime(&value) ? HmsfSeconds(value) : 0;
      if (item == ZELVO_DVD_ITEM_PLAY_TIME) return int32_t(HmsfSeconds(c->dvd_time));
      return 0;
    case ZELVO_DVD_GROUP_TITLES:
      return dvd->GetDVDVolumeInfo(&value) ? int32_t(value) : -1;
    case ZELVO_DVD_GROUP_CHAPTERS:
      return dvd->GetNumberOfChapters(item, &value) ? int32_t(value) : -1;
    default:
      return 0;
  }
}

uint32_t Zelvo_DVDSetProperty(ChannelHandle handle, uint32_t property, uint32_t value) {
  ChannelPin c;
  DvdNavigator *dvd = Navigator(handle, &c);
  if (!dvd) return 0;
  switch (property) {
    // The disc's answer to the menu and chapter-step commands is not
    // reported: they count as done.
    case ZELVO_DVD_SHOW_TITLE_MENU:
      dvd->ShowMenu(DvdMenu::Title);
      return 1;
    case ZELVO_DVD_SHOW_ROOT_MENU:
      dvd->ShowMenu(DvdMenu::Root);
      return 1;
    case ZELVO_DVD_NEXT_CHAPTER:
      dvd->PlayNextChapter();
      return 1;
    case ZELVO_DVD_PREV_CHAPTER:
      dvd->PlayPrevChapter();
      return 1;
    case ZELVO_DVD_PLAY_TITLE:
      return dvd->PlayTitle(value) ? 1 : 0;
    case ZELVO_DVD_PLAY_CHAPTER:
      return dvd->PlayChapter(value) ? 1 : 0;
    case ZELVO_DVD_PLAY_AT_TIME: {
      const std::optional<uint32_t> hmsf = SecondsToHmsf(value);
      return hmsf && dvd->PlayAtTime(*hmsf) ? 1 : 0;
    }
    default:
      return 0;
  }
}

uint32_t Zelvo_DVDChannelMenu(ChannelHandle handle, int32_t action, int32_t x, int32_t y) {
  ChannelPin c;
  DvdNavigator *dvd = Navigator(handle, &c);
  if (!dvd) return 0;
  bool done = false;
  switch (action) {
    case ZELVO_DVD_MENU_SELECT_AT:
      ToPicturePoint(*c, &x, &y);
      done = dvd->SelectAtPosition(x, y);
      break;
    case ZELVO_DVD_MENU_ACTIVATE_AT:
      ToPicturePoint(*c, &x, &y);
      done = dvd->ActivateAtPosition(x, y);
      break;
    case ZELVO_DVD_MENU_ACTIVATE:
      done = dvd->ActivateButton();
      break;
    case ZELVO_DVD_MENU_SELECT_RELATIVE:
      switch (x) {
        case ZELVO_DVD_MENU_LEFT:
          done = dvd->SelectRelativeButton(DvdDirection::Left);
          break;
        case ZELVO_DVD_MENU_RIGHT:
          done = dvd->SelectRelativeButton(DvdDirection::Right);
          break;
        case ZELVO_DVD_MENU_UP:
          done = dvd->SelectRelativeButton(DvdDirection::Up);
          break;
        case ZELVO_DVD_MENU_DOWN:
          done = dvd->SelectRelativeButton(DvdDirection::Down);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return done ? 1 : 0;
}

}  // extern "C"
