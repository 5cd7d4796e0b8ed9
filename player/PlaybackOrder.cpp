#include "PlaybackOrder.h"

namespace {

NextStep Play(int index, TVideoList list, int loopCounter) { return {NextStep::PlayEntry, index, list, loopCounter}; }

NextStep Just(NextStep::Action action, int loopCounter) { return {action, 0, TVideoList::vlNone, loopCounter}; }

NextStep NextInVideoList(const PlaybackState &s) {
  const int counter = s.LoopCounter;
  if (s.VideoRows == 0) return Just(NextStep::Nothing, counter);
  if (s.VideoRows == 1) {
    if (!s.HasChannel) return Just(NextStep::Nothing, counter);
    return Just(s.LoopAtEnd ? NextStep::RestartMedium : NextStep::StopChannel, counter);
  }
  const int current = s.OpenVideoRow < 0 ? 0 : s.OpenVideoRow;
  if (current < s.VideoRows - 1) return Play(current + 1, TVideoList::vlList, counter);
  // At the end of the last row "Stop playback" leaves the medium at its end.
  return s.LoopAtEnd ? Play(0, TVideoList::vlList, counter) : Just(NextStep::Nothing, counter);
}

NextStep NextInSelections(const PlaybackState &s) {
  const int counter = s.LoopCounter;
  if (s.SelectionRows == 0) return Just(NextStep::Nothing, counter);
  const int current = s.CurrentIndex >= 0 && s.CurrentIndex < s.SelectionRows ? s.CurrentIndex : 0;
  const bool repeat = counter < s.EntryLoop;
  if (s.SelectionRows == 1) {
    if (!s.HasChannel) return Just(NextStep::Nothing, counter);
    if (repeat) return Play(current, TVideoList::vlSegmentList, counter + 1);
    // After its repetitions a single segment repeats without end with
    // "Loop"; the counter is left as it is.
    return s.LoopAtEnd ? Play(current, TVideoList::vlSegmentList, counter) : Just(NextStep::StopChannel, counter);
  }
  if (repeat) return Play(current, TVideoList::vlSegmentList, counter + 1);
  if (current < s.SelectionRows - 1) return Play(current + 1, TVideoList::vlSegmentList, 0);
  return s.LoopAtEnd ? Play(0, TVideoList::vlSegmentList, 0) : Just(NextStep::StopChannel, counter);
}

}  // namespace

NextStep DecideNextStep(const PlaybackState &state) {
  switch (state.CurrentList) {
    case TVideoList::vlList:
      return NextInVideoList(state);
    case TVideoList::vlSegmentList:
      return NextInSelections(state);
    case TVideoList::vlNone:
      break;
  }
  return Just(NextStep::Nothing, state.LoopCounter);
}
