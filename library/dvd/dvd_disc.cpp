// Reading a disc's title table with libdvdread.
#include "dvd/dvd_disc.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gst/gst.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <map>
#include <memory>

#include "dvd/dvd_time.h"
#include "platform/gst_ref.h"

GST_DEBUG_CATEGORY_STATIC(zelvo_dvd_disc_debug);
#define GST_CAT_DEFAULT zelvo_dvd_disc_debug

namespace zelvo {

namespace {

// libdvdread's messages go to the debug log: whether a location is a disc
// is told by the result, and the host's standard error stays quiet.
void LogDvdRead(void *, dvd_logger_level_t, const char *format, va_list args) {
  const platform::StringRef text = platform::StringRef::Adopt(g_strdup_vprintf(format, args));
  GST_DEBUG("%s", text.get());
}
const dvd_logger_cb kLogger = {LogDvdRead};
// In a forked probe nothing but libdvdread may run: the debug log's locks
// may have been held by another thread at the fork.
void Silent(void *, dvd_logger_level_t, const char *, va_list) {}
const dvd_logger_cb kSilentLogger = {Silent};

struct CloseReader {
  void operator()(dvd_reader_t *reader) const { DVDClose(reader); }
};
struct CloseIfo {
  void operator()(ifo_handle_t *ifo) const { ifoClose(ifo); }
};
using Reader = std::unique_ptr<dvd_reader_t, CloseReader>;
using Ifo = std::unique_ptr<ifo_handle_t, CloseIfo>;

uint32_t FromBcd(uint8_t value) { return (value >> 4) * 10 + (value & 0x0F); }

// Length of a title as a time code: the sum of its programme chains, each
// counted once.
bool TitleLength(const ifo_handle_t &vts, const title_info_t &title, uint32_t *hmsf) {
  if (!vts.vts_ptt_srpt || !vts.vts_pgcit || title.vts_ttn < 1 || title.vts_ttn > vts.vts_ptt_srpt->nr_of_srpts)
    return false;
  const ttu_t &parts = vts.vts_ptt_srpt->title[title.vts_ttn - 1];
  if (parts.nr_of_ptts > 0 && !parts.ptt) return false;
  uint64_t frames = 0;
  uint32_t rate = 25;
  uint16_t last_pgc = 0;
  for (int i = 0; i < parts.nr_of_ptts; ++i) {
    const uint16_t pgcn = parts.ptt[i].pgcn;
    if (pgcn == last_pgc) continue;
    if (pgcn < 1 || pgcn > vts.vts_pgcit->nr_of_pgci_srp) return false;
    last_pgc = pgcn;
    // A damaged table may name a programme chain that could not be read.
    const pgc_t *pgc = vts.vts_pgcit->pgci_srp[pgcn - 1].pgc;
    if (!pgc) return false;
    const dvd_time_t &t = pgc->playback_time;
    rate = (t.frame_u & 0xC0) == 0xC0 ? 30 : 25;
    frames += ((FromBcd(t.hour) * 60 + FromBcd(t.minute)) * 60 + FromBcd(t.second)) * uint64_t(rate) +
              FromBcd(t.frame_u & 0x3F);
  }
  const uint64_t seconds = frames / rate;
  *hmsf = MakeHmsf(uint32_t(seconds / 3600), uint32_t(seconds % 3600 / 60), uint32_t(seconds % 60),
                   uint32_t(frames % rate));
  return true;
}

}  // namespace

std::optional<std::string> DvdLocation(const std::optional<std::string> &path) {
  if (!path) {
    for (const char *drive : {"/dev/dvd", "/dev/cdrom"})
      if (g_file_test(drive, G_FILE_TEST_EXISTS)) return drive;
    return std::nullopt;
  }
  if (path->empty()) return std::nullopt;
  if (g_file_test(path->c_str(), G_FILE_TEST_IS_REGULAR)) {
    const platform::StringRef folder = platform::StringRef::Adopt(g_path_get_dirname(path->c_str()));
    const platform::StringRef folder_name = platform::StringRef::Adopt(g_path_get_basename(folder.get()));
    const bool in_video_ts = g_ascii_strcasecmp(folder_name.get(), "VIDEO_TS") == 0;
    std::string location = in_video_ts ? folder.get() : *path;
    return location;
  }
  return *path;
}

namespace {

// The title table, read with the given logger; with every_title_set, also
// each title set the disc counts, whether a title names it or not (the
// navigator opens them all).
bool ReadTitles(const std::string &location, const dvd_logger_cb &logger, bool every_title_set,
                std::vector<DvdTitle> *titles) {
  titles->clear();
  Reader reader(DVDOpen2(nullptr, &logger, location.c_str()));
  if (!reader) return false;
  Ifo vmg(ifoOpen(reader.get(), 0));
  if (!vmg || !vmg->tt_srpt || vmg->tt_srpt->nr_of_srpts == 0) return false;

  std::map<int, Ifo> title_sets;
  if (every_title_set && vmg->vmgi_mat)
    for (int n = 1; n <= vmg->vmgi_mat->vmg_nr_of_title_sets; ++n) Ifo probe(ifoOpen(reader.get(), n));
  for (int i = 0; i < vmg->tt_srpt->nr_of_srpts; ++i) {
    const title_info_t &info = vmg->tt_srpt->title[i];
    Ifo &vts = title_sets[info.title_set_nr];
    if (!vts) vts.reset(ifoOpen(reader.get(), info.title_set_nr));
    DvdTitle title;
    title.chapters = info.nr_of_ptts;
    if (!vts || !TitleLength(*vts, info, &title.length)) {
      if (&logger == &kLogger) GST_WARNING("title %d of %s cannot be read", i + 1, location.c_str());
      titles->clear();
      return false;
    }
    titles->push_back(title);
  }
  return true;
}

// libdvdread (and libdvdnav, which reads the same files) can crash on
// damaged IFO files: double frees on error paths, reads through tables it
// failed to load. A damaged disc must not take the host down, so the disc
// is read once in a child process first; a child that dies, fails or takes
// longer than a few seconds refuses the disc.
bool ReadingSurvives(const std::string &location) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    std::vector<DvdTitle> titles;
    _exit(ReadTitles(location, kSilentLogger, true, &titles) ? 0 : 1);
  }
  constexpr int kProbeMilliseconds = 10000;
  int status = 0;
  for (int waited = 0;; waited += 10) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) return false;
    if (waited >= kProbeMilliseconds) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      GST_WARNING("reading %s did not finish", location.c_str());
      return false;
    }
    poll(nullptr, 0, 10);
  }
  const bool survived = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!survived)
    GST_WARNING("reading %s failed in the probe (%s %d)", location.c_str(), WIFSIGNALED(status) ? "signal" : "exit",
                WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
  return survived;
}

}  // namespace

bool ReadDvdTitles(const std::string &location, std::vector<DvdTitle> *titles) {
  static gsize debug_once = 0;
  if (g_once_init_enter(&debug_once)) {
    GST_DEBUG_CATEGORY_INIT(zelvo_dvd_disc_debug, "zelvodvddisc", 0, "Zelvo DVD title table");
    g_once_init_leave(&debug_once, 1);
  }
  titles->clear();
  if (!g_file_test(location.c_str(), G_FILE_TEST_EXISTS)) return false;
  if (!ReadingSurvives(location)) return false;
  return ReadTitles(location, kLogger, false, titles);
}

}  // namespace zelvo
