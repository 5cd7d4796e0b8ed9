// The structure of a DVD-Video disc or folder as its IFO files describe it
// (titles, their chapters and lengths), read with libdvdread. Reading it
// first lets a channel refuse a folder that is no DVD, or a damaged one, in
// milliseconds, before any pipeline starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvo {

struct DvdTitle {
  uint32_t chapters = 0;
  uint32_t length = 0;  // HMSF time code (dvd/dvd_time.h)
};

// What the DVD source should open for a caller's path: a disc folder (with
// VIDEO_TS inside), a VIDEO_TS folder, an image file or a device as given;
// for a file inside a VIDEO_TS folder (VIDEO_TS.IFO), that folder. Without
// a path, the first optical drive present (/dev/dvd, /dev/cdrom). nullopt
// when there is nothing to open.
std::optional<std::string> DvdLocation(const std::optional<std::string> &path);

// Reads the title table and each title's chapters and length. False when
// the location is not a readable DVD-Video disc (missing, no VIDEO_TS, a
// damaged IFO without a usable backup, no titles).
bool ReadDvdTitles(const std::string &location, std::vector<DvdTitle> *titles);

}  // namespace zelvo
