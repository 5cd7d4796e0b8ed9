#include "PlaybackSession.h"

#include "PlayList.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

const char16_t *Utf16(const QString &text) { return reinterpret_cast<const char16_t *>(text.utf16()); }

double PositionMs(ChannelHandle channel) { return Zelvo_ChannelGetPosition(channel, ZELVO_POS_MILLISECONDS); }

// The library calls this on the main thread, inside its event handling.
void SyncCallback(ChannelHandle handle, uint32_t type, uint32_t, uintptr_t user) {
  if (type == ZELVO_SYNC_END) reinterpret_cast<PlaybackSession *>(user)->EndOfStream(handle);
}

}  // namespace

PlaybackSession::PlaybackSession(const TPlayList &selections, std::function<QStringList()> videoFiles, QObject *parent)
    : QObject(parent), m_selections(selections), m_videoFiles(std::move(videoFiles)) {}

PlaybackSession::~PlaybackSession() {
  if (m_channel != 0) Zelvo_StreamFree(m_channel);
}

bool PlaybackSession::Open(const QString &fileName, ZelvoWindow owner) {
  if (m_channel != 0 && fileName == m_fileName) return true;
  if (m_channel != 0) {
    Zelvo_StreamFree(m_channel);
    m_channel = 0;
    m_fileName.clear();
  }
  // A folder is opened as a DVD; everything else as a media file.
  m_isDvd = !QFileInfo(fileName).isFile();
  m_channel = m_isDvd ? Zelvo_StreamCreateDVD(Utf16(fileName), owner, ZELVO_UNICODE)
                      : Zelvo_StreamCreateFile(Utf16(fileName), 0, owner, ZELVO_UNICODE);
  if (m_channel == 0) {
    m_isDvd = false;
  } else {
    m_fileName = fileName;
    Zelvo_ChannelCallBackSync(m_channel, SyncCallback, reinterpret_cast<uintptr_t>(this));
  }
  m_segmentEnd = -1;
  m_endOfStream = false;
  m_finished = false;
  emit MediumChanged();
  return m_channel != 0;
}

void PlaybackSession::Close() {
  if (m_channel == 0) return;
  Zelvo_StreamFree(m_channel);
  m_channel = 0;
  m_fileName.clear();
  m_isDvd = false;
  m_segmentEnd = -1;
  m_endOfStream = false;
  m_finished = false;
  emit MediumChanged();
}

void PlaybackSession::Start(TVideoList list, int index, int64_t startMs, int64_t endMs, int loopCounter) {
  if (m_channel == 0) return;
  m_list = list;
  m_index = index;
  m_loopCounter = loopCounter;
  m_runStart = std::max<int64_t>(startMs, 0);
  m_segmentEnd = endMs;
  m_endOfStream = false;
  m_finished = false;
  m_runClock.start();
  Zelvo_ChannelSetPosition(m_channel, double(m_runStart), ZELVO_POS_MILLISECONDS);
  Zelvo_ChannelPlay(m_channel);
}

PlaybackState PlaybackSession::State() const {
  PlaybackState state;
  state.CurrentList = m_list;
  state.HasChannel = m_channel != 0;
  const QStringList videos = m_videoFiles ? m_videoFiles() : QStringList();
  state.VideoRows = int(videos.size());
  state.OpenVideoRow = m_fileName.isEmpty() ? -1 : int(videos.indexOf(m_fileName));
  state.SelectionRows = m_selections.Count();
  state.CurrentIndex = m_index;
  state.LoopCounter = m_loopCounter;
  const int entry = m_selections.IsValidIndex(m_index) ? m_index : 0;
  state.EntryLoop = m_selections.IsValidIndex(entry) ? m_selections.Item(entry).Loop : 0;
  state.LoopAtEnd = m_loopAtEnd;
  return state;
}

NextStep PlaybackSession::Carry(const NextStep &step) {
  m_endOfStream = false;
  switch (step.Kind) {
    case NextStep::Nothing:
      // The last medium of the list stays at its end.
      m_finished = true;
      break;
    case NextStep::StopChannel:
      Zelvo_ChannelStop(m_channel);
      m_finished = true;
      break;
    case NextStep::RestartMedium:
      // By time: a medium without video has no frames to seek to.
      Start(m_list, m_index, 0, -1, step.LoopCounter);
      break;
    case NextStep::PlayEntry:
      m_loopCounter = step.LoopCounter;
      break;
  }
  return step;
}

bool PlaybackSession::RunReachedEnd() const {
  if (m_segmentEnd >= 0 && PositionMs(m_channel) >= double(m_segmentEnd)) return true;
  return m_endOfStream;
}

NextStep PlaybackSession::Tick() {
  if (m_channel == 0 || m_finished || !RunReachedEnd()) return {};
  return Carry(DecideNextStep(State()));
}

NextStep PlaybackSession::Advance() {
  if (m_channel == 0) return {};
  return Carry(DecideNextStep(State()));
}

NextStep PlaybackSession::Resume() {
  if (m_channel == 0) return {};
  if (!m_finished) {
    Zelvo_ChannelPlay(m_channel);
    return {};
  }
  m_finished = false;
  if (m_list == TVideoList::vlSegmentList && m_selections.Count() > 0) return {NextStep::PlayEntry, 0, m_list, 0};
  const QStringList videos = m_videoFiles ? m_videoFiles() : QStringList();
  if (m_list == TVideoList::vlList && !videos.isEmpty()) return {NextStep::PlayEntry, 0, m_list, 0};
  Start(m_list, m_index, 0, -1, 0);
  return {};
}

void PlaybackSession::EndOfStream(ChannelHandle channel) {
  if (channel != m_channel || m_channel == 0 || m_finished) return;
  // A report made before the last restart can arrive after it: a run that
  // has played for less than half its span and stands in its first half
  // (no seek took it further) has not reached its end.
  const double length = Zelvo_ChannelGetLength(m_channel, ZELVO_POS_MILLISECONDS);
  double end = m_segmentEnd >= 0 ? double(m_segmentEnd) : length;
  if (length > 0) end = std::min(end, length);
  const double half = (end - double(m_runStart)) / 2;
  if (half > 0 && double(m_runClock.elapsed()) < half && PositionMs(m_channel) < double(m_runStart) + half) return;
  m_endOfStream = true;
}
