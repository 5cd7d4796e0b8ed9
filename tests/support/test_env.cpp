#include "support/test_env.h"

#include <glib.h>

#include <cstdlib>

namespace zelvo::test {

std::string MediaPath(const std::string &name) {
  const char *dir = std::getenv("ZELVO_TEST_MEDIA");
  return std::string(dir ? dir : "test-media") + "/" + name;
}

bool RunMainContextUntil(const std::function<bool()> &done, int timeout_ms) {
  GMainContext *context = g_main_context_get_thread_default();
  if (!context) context = g_main_context_default();
  const gint64 deadline = g_get_monotonic_time() + gint64(timeout_ms) * 1000;
  while (!done()) {
    if (g_get_monotonic_time() >= deadline) return done();
    if (!g_main_context_iteration(context, FALSE)) g_usleep(2000);
  }
  return true;
}

void RunMainContextFor(int ms) {
  RunMainContextUntil([] { return false; }, ms);
}

}  // namespace zelvo::test
