// The selection playlist: timed segments ("selections") cut from media
// files or DVD folders, and its ".vpl" file. Entry i always describes row i
// of the main window's selection list.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// One segment. AspectRatio is 0 for "Default" (the main window's menu
// decides) or TAspectMode + 1.
class TPlayListItem {
 public:
  QString FileName;           // media file, or the folder that holds a DVD
  int64_t StartPosition = 0;  // milliseconds from the start of the medium
  int64_t EndPosition = 0;    // milliseconds; the segment ends on reaching it
  int32_t Loop = 0;           // extra repetitions; 0 plays the segment once
  int32_t AspectRatio = 0;
};

class TPlayList {
 public:
  // Appends an entry for fileName with every number 0; the list keeps it.
  TPlayListItem &Add(const QString &fileName);
  // Frees the entry at index; the others keep their order.
  void Remove(int index);
  // Moves the entry at index so that it stands just before the entry that
  // stood at toPosition (toPosition == Count() moves it to the end): the
  // same move a dragged row makes in a list view.
  void Insert(int index, int toPosition);
  void Clear();
  int Count() const { return int(m_items.size()); }
  TPlayListItem &Item(int index) { return *m_items.at(size_t(index)); }
  const TPlayListItem &Item(int index) const { return *m_items.at(size_t(index)); }
  bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }

  // Replaces the entries by those of a ".vpl" file. False (and an empty
  // list) when the file does not exist. Every entry is kept, also of files
  // that are not there now (a drive not mounted yet) and of DVD folders. A
  // value that is not a decimal integer stops the reading: the entries read
  // before it stay and *error says what was wrong; *error also reports a
  // file that cannot be read, and one that is not UTF-8 text (its entries
  // are read, names decoded as well as possible).
  bool LoadFromFile(const QString &fileName, QString *error);
  // Writes the entries as a ".vpl" file, replacing the old one in one step;
  // an empty list removes the file. False with *error when it cannot be
  // written (the old file then stays as it was).
  bool SaveToFile(const QString &fileName, QString *error) const;

 private:
  std::vector<std::unique_ptr<TPlayListItem>> m_items;
};
