// The player's playback core, free of widgets: the one open medium (a file
// or a DVD folder), the run that plays on it (a whole medium or a segment of
// it) and where playback stands in the list it follows. The main window
// wires its controls and timers to it; what plays next is decided here.
#pragma once

#include "CommonTypes.h"
#include "PlaybackOrder.h"
#include "zelvo.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <functional>

class TPlayList;

class PlaybackSession : public QObject {
  Q_OBJECT
 public:
  // `selections` is the selection playlist; `videoFiles` gives the video
  // list's file names in row order. Both are read when a decision is due.
  PlaybackSession(const TPlayList &selections, std::function<QStringList()> videoFiles, QObject *parent = nullptr);
  ~PlaybackSession() override;

  // Opens fileName (a media file, or the folder of a DVD) rendering into
  // `owner`, unless it is the medium open already. The medium open before
  // is closed first. False when it cannot be opened (nothing is open then).
  bool Open(const QString &fileName, ZelvoWindow owner);
  // Closes the open medium; nothing plays afterwards.
  void Close();

  // Starts row `index` of `list` on the open medium from startMs and plays
  // until endMs (-1: to the end of the medium). loopCounter is the number
  // of repetitions of this entry already started.
  void Start(TVideoList list, int index, int64_t startMs, int64_t endMs, int loopCounter);

  // The polling timer's step: when the run has reached its end (segment
  // end or end of stream), decides what follows and carries out what
  // concerns the open channel (stopping it, restarting it). A PlayEntry
  // step is returned for the caller to open and start.
  NextStep Tick();
  // The operator asks for what follows now ("next"), whatever the position.
  NextStep Advance();
  // The end of the list was reached and nothing plays until the operator
  // starts something.
  bool Finished() const { return m_finished; }
  // Play: continues the open medium, or after the end of the list returns
  // the step that starts the list again (PlayEntry row 0, or the open
  // medium from its start).
  NextStep Resume();

  // The library's end-of-stream report for `channel`. It counts only for
  // the open medium and for the run that is playing: a report made before
  // the last restart, delivered after it, is ignored.
  void EndOfStream(ChannelHandle channel);

  // "When playback reaches end": true for "Loop".
  void SetLoopAtEnd(bool loop) { m_loopAtEnd = loop; }

  ChannelHandle Channel() const { return m_channel; }
  QString FileName() const { return m_fileName; }  // empty whenever Channel() is 0
  bool IsDvd() const { return m_isDvd; }
  TVideoList List() const { return m_list; }
  int Index() const { return m_index; }
  int LoopCounter() const { return m_loopCounter; }
  int64_t SegmentEnd() const { return m_segmentEnd; }

 signals:
  // A medium was opened (Open) or closed (Close, or a failed Open).
  void MediumChanged();

 private:
  PlaybackState State() const;
  NextStep Carry(const NextStep &step);
  bool RunReachedEnd() const;

  const TPlayList &m_selections;
  std::function<QStringList()> m_videoFiles;
  ChannelHandle m_channel = 0;
  QString m_fileName;
  bool m_isDvd = false;
  TVideoList m_list = TVideoList::vlNone;
  int m_index = -1;
  int m_loopCounter = 0;
  int64_t m_runStart = 0;
  QElapsedTimer m_runClock;  // since the run started
  int64_t m_segmentEnd = -1;
  bool m_endOfStream = false;
  bool m_finished = false;
  bool m_loopAtEnd = false;
};
