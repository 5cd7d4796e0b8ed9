/* A plain C host: links only libzelvo.so and its header. It opens the test
 * clip in a window of its own, plays it to the end and expects the end
 * notification on its own thread while it iterates its GLib main context;
 * then it opens the clip with ZELVO_LOOP and expects playback to start over
 * by itself. */
#include <X11/Xlib.h>
#include <glib.h>
#include <stdio.h>
#include <stdlib.h>

#include "zelvo.h"

static int failures = 0, checks = 0;

#define CHECK(cond)                                                            \
  do {                                                                         \
    ++checks;                                                                  \
    if (!(cond)) {                                                             \
      ++failures;                                                              \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
    }                                                                          \
  } while (0)

struct sync_log {
  int ends;
  ChannelHandle handle;
  GThread *thread;
};

static void on_sync(ChannelHandle handle, uint32_t type, uint32_t data, uintptr_t user) {
  struct sync_log *log = (struct sync_log *)user;
  (void)data;
  if (type == ZELVO_SYNC_END) {
    log->ends++;
    log->handle = handle;
    log->thread = g_thread_self();
  }
}

/* Iterates the default main context until *flag reaches `value` or the
 * time runs out. */
static int wait_for(const int *flag, int value, int timeout_ms) {
  gint64 deadline = g_get_monotonic_time() + (gint64)timeout_ms * 1000;
  while (*flag < value && g_get_monotonic_time() < deadline)
    if (!g_main_context_iteration(NULL, FALSE)) g_usleep(2000);
  return *flag >= value;
}

static void pump(int ms) {
  int never = 0;
  wait_for(&never, 1, ms);
}

int main(void) {
  Display *display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "no X display\n");
    return 1;
  }
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 320, 240, 0, 0, 0);
  XMapWindow(display, window);
  XSync(display, False);

  const char *dir = getenv("ZELVO_TEST_MEDIA");
  char path[1024];
  snprintf(path, sizeof path, "%s/clip.mp4", dir ? dir : "test-media");

  CHECK(Zelvo_Init((ZelvoWindow)window) == 1);

  /* Played to the end: one end notification, on this thread. */
  struct sync_log log = {0, 0, NULL};
  ChannelHandle h = Zelvo_StreamCreateFile(path, 0, 0, 0);
  CHECK(h == 132457);
  CHECK(Zelvo_ChannelCallBackSync(h, on_sync, (uintptr_t)&log) == 1);
  CHECK(Zelvo_ChannelSetPosition(h, 2.0, ZELVO_POS_SECONDS) == 1);
  CHECK(Zelvo_ChannelPlay(h) == 1);
  CHECK(wait_for(&log.ends, 1, 15000));
  CHECK(log.handle == h);
  CHECK(log.thread == g_thread_self());
  CHECK(Zelvo_ChannelGetState(h) == ZELVO_STATE_PLAYING);
  CHECK(Zelvo_StreamFree(h) == 1);

  /* With ZELVO_LOOP the clip starts over and ends again by itself. */
  struct sync_log loop = {0, 0, NULL};
  h = Zelvo_StreamCreateFile(path, 0, 0, ZELVO_LOOP);
  CHECK(h == 132458);
  Zelvo_ChannelCallBackSync(h, on_sync, (uintptr_t)&loop);
  CHECK(Zelvo_ChannelSetPosition(h, 3000, ZELVO_POS_MILLISECONDS) == 1);
  CHECK(Zelvo_ChannelPlay(h) == 1);
  CHECK(wait_for(&loop.ends, 1, 15000));
  pump(500);
  const double after_loop = Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS);
  CHECK(after_loop > 0 && after_loop < 2000);
  CHECK(Zelvo_ChannelGetState(h) == ZELVO_STATE_PLAYING);

  CHECK(Zelvo_Free() == 1);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  printf("%d passed, %d failed\n", checks - failures, failures);
  return failures ? 1 : 0;
}
