// The selection playlist as a table for a view: the one owner of its
// entries, so that a row and its entry cannot disagree. Every change to the
// list goes through here and tells the views what changed.
#pragma once

#include "PlayList.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <functional>

class SelectionListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The columns of the selection list; "X" shows the full name and the
  // file's icon. Loop and AspectRatio are edited in place.
  enum Column { XColumn, FileNameColumn, StartColumn, EndColumn, LengthColumn, LoopColumn, AspectColumn, ColumnCount };

  // fileIcon gives the desktop's icon of a file or folder; it is asked
  // once per name while the name is in the list.
  explicit SelectionListModel(std::function<QIcon(const QString &)> fileIcon, QObject *parent = nullptr);

  const TPlayList &List() const { return m_list; }

  // Appends a copy of item as the last row.
  void Append(const TPlayListItem &item);
  // Moves row `from` so that it stands just before the row that stood at
  // toPosition (rowCount() moves it to the end); false when nothing moved.
  bool Move(int from, int toPosition);
  void Clear();
  // Replaces the entries by those of a ".vpl" file, as
  // TPlayList::LoadFromFile does.
  bool Load(const QString &fileName, QString *error);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  // Loop takes any whole number, AspectRatio 0 ("Default") to the last
  // shape of the "Aspect Ratio" menu; anything else is refused (false).
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

 private:
  // How a file shows: its icon, its "File name" column, and whether it is
  // there now (a missing one is greyed; its entry stays). Reading these
  // asks the file system, a volume's label even reads the mount table:
  // once per name, not on every paint.
  struct FileLook {
    QIcon Icon;
    QString Name;
    bool Available = false;
  };
  const FileLook &LookOf(const QString &fileName) const;
  // Whether index is a cell of this table (edits of anything else are
  // refused without a word).
  bool IsCell(const QModelIndex &index) const;

  TPlayList m_list;
  std::function<QIcon(const QString &)> m_fileIcon;
  mutable QHash<QString, FileLook> m_looks;
};
