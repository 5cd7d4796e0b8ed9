// What plays when a medium or a segment has ended (or the operator asks for
// the next one): decided from the player's state alone, without widgets.
#pragma once

#include "CommonTypes.h"

struct PlaybackState {
  TVideoList CurrentList = TVideoList::vlNone;
  bool HasChannel = false;
  // Video list: its row count, and the first row whose name is the open
  // medium's (-1 when none is).
  int VideoRows = 0;
  int OpenVideoRow = -1;
  // Selection playlist: its row count, the playing row, the repetitions
  // already started and the Loop count of the playing entry.
  int SelectionRows = 0;
  int CurrentIndex = -1;
  int LoopCounter = 0;
  int EntryLoop = 0;
  // The settings' "When playback reaches end": true for "Loop", false for
  // "Stop playback".
  bool LoopAtEnd = false;
};

struct NextStep {
  enum Action {
    Nothing,        // leave the medium as it is
    StopChannel,    // stop the open channel where it is
    RestartMedium,  // stop, go back to frame 0 and play the open channel again
    PlayEntry,      // play row Index of List
  } Kind = Nothing;
  int Index = 0;
  TVideoList List = TVideoList::vlNone;
  int LoopCounter = 0;  // the player's repetition count afterwards
  bool operator==(const NextStep &) const = default;
};

NextStep DecideNextStep(const PlaybackState &state);
