#include "SelectionListModel.h"

#include "CommonTypes.h"
#include "ListRows.h"

#include <QBrush>
#include <QPalette>

SelectionListModel::SelectionListModel(std::function<QIcon(const QString &)> fileIcon, QObject *parent)
    : QAbstractTableModel(parent), m_fileIcon(std::move(fileIcon)) {}

void SelectionListModel::Append(const TPlayListItem &item) {
  const int row = m_list.Count();
  beginInsertRows({}, row, row);
  m_list.Add(item.FileName) = item;
  endInsertRows();
}

bool SelectionListModel::Move(int from, int toPosition) {
  if (!m_list.IsValidIndex(from) || toPosition < 0 || toPosition > m_list.Count() || toPosition == from ||
      toPosition == from + 1)
    return false;
  beginMoveRows({}, from, from, {}, toPosition);
  m_list.Insert(from, toPosition);
  endMoveRows();
  return true;
}

void SelectionListModel::Clear() {
  beginResetModel();
  m_list.Clear();
  m_looks.clear();
  endResetModel();
}

bool SelectionListModel::Load(const QString &fileName, QString *error) {
  beginResetModel();
  const bool found = m_list.LoadFromFile(fileName, error);
  m_looks.clear();
  endResetModel();
  return found;
}

bool SelectionListModel::IsCell(const QModelIndex &index) const {
  return index.isValid() && index.model() == this && m_list.IsValidIndex(index.row()) && index.column() >= 0 &&
         index.column() < ColumnCount;
}

int SelectionListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_list.Count(); }

int SelectionListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

const SelectionListModel::FileLook &SelectionListModel::LookOf(const QString &fileName) const {
  auto look = m_looks.find(fileName);
  if (look == m_looks.end())
    look = m_looks.insert(fileName,
                          {m_fileIcon ? m_fileIcon(fileName) : QIcon(), DisplayName(fileName), IsListable(fileName)});
  return *look;
}

QVariant SelectionListModel::data(const QModelIndex &index, int role) const {
  if (!IsCell(index)) return {};
  const TPlayListItem &item = m_list.Item(index.row());
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      if (column == XColumn) return item.FileName;
      if (column == FileNameColumn) return LookOf(item.FileName).Name;
      return SegmentTexts(item).value(column - StartColumn);
    case Qt::EditRole:
      if (column == LoopColumn) return item.Loop;
      if (column == AspectColumn) return item.AspectRatio;
      return data(index, Qt::DisplayRole);
    case Qt::DecorationRole:
      return column == XColumn ? QVariant(LookOf(item.FileName).Icon) : QVariant();
    case Qt::ToolTipRole:
      if (column != XColumn) return {};
      return LookOf(item.FileName).Available ? item.FileName : QStringLiteral("Not available: %1").arg(item.FileName);
    case Qt::ForegroundRole:
      if (LookOf(item.FileName).Available) return {};
      return QPalette().brush(QPalette::Disabled, QPalette::Text);
    default:
      return {};
  }
}

QVariant SelectionListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char *const captions[ColumnCount] = {"X",      "File name", "Starting position", "Ending position",
                                                    "Length", "Loop",      "Aspect ratio"};
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
  return QLatin1String(captions[section]);
}

Qt::ItemFlags SelectionListModel::flags(const QModelIndex &index) const {
  if (!IsCell(index)) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  if (index.column() == LoopColumn || index.column() == AspectColumn) flags |= Qt::ItemIsEditable;
  return flags;
}

bool SelectionListModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (role != Qt::EditRole || !IsCell(index)) return false;
  bool ok = false;
  const qlonglong number = value.toLongLong(&ok);
  TPlayListItem &item = m_list.Item(index.row());
  if (!ok) return false;
  if (index.column() == LoopColumn && int32_t(number) == number)
    item.Loop = int32_t(number);
  else if (index.column() == AspectColumn && number >= 0 && number <= AspectModeCount)
    item.AspectRatio = int32_t(number);
  else
    return false;
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

bool SelectionListModel::removeRows(int row, int count, const QModelIndex &parent) {
  if (parent.isValid() || row < 0 || count <= 0 || row + count > m_list.Count()) return false;
  beginRemoveRows({}, row, row + count - 1);
  for (int i = 0; i < count; ++i) m_list.Remove(row);
  endRemoveRows();
  return true;
}
