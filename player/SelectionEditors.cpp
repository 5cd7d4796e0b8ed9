#include "SelectionEditors.h"

#include "SelectionListModel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>

SelectionEditors::SelectionEditors(QSpinBox *loop, QComboBox *aspect, QObject *parent)
    : QStyledItemDelegate(parent), m_loop(loop), m_aspect(aspect) {
  connect(m_loop, &QSpinBox::valueChanged, this, [this] { emit commitData(m_loop); });
  connect(m_aspect, &QComboBox::activated, this, [this] { emit commitData(m_aspect); });
}

void SelectionEditors::EditRow(QAbstractItemView *view, int row) {
  for (const QPersistentModelIndex &cell : {m_loopCell, m_aspectCell})
    if (cell.isValid()) view->closePersistentEditor(cell);
  m_loop->hide();
  m_aspect->hide();
  m_loopCell = m_aspectCell = QPersistentModelIndex();
  if (row < 0 || row >= view->model()->rowCount()) return;
  m_loopCell = view->model()->index(row, SelectionListModel::LoopColumn);
  m_aspectCell = view->model()->index(row, SelectionListModel::AspectColumn);
  view->openPersistentEditor(m_loopCell);
  view->openPersistentEditor(m_aspectCell);
}

QWidget *SelectionEditors::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &index) const {
  switch (index.column()) {
    case SelectionListModel::LoopColumn:
      return m_loop;
    case SelectionListModel::AspectColumn:
      return m_aspect;
    default:
      return nullptr;
  }
}

void SelectionEditors::destroyEditor(QWidget *editor, const QModelIndex &) const { editor->hide(); }

void SelectionEditors::setEditorData(QWidget *editor, const QModelIndex &index) const {
  const int value = index.data(Qt::EditRole).toInt();
  const QSignalBlocker quiet(editor);
  if (editor == m_loop)
    m_loop->setValue(value);
  else if (editor == m_aspect)
    m_aspect->setCurrentIndex(value);  // an unknown shape selects nothing
}

void SelectionEditors::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
  if (editor == m_loop)
    model->setData(index, m_loop->value());
  else if (editor == m_aspect && m_aspect->currentIndex() >= 0)
    model->setData(index, m_aspect->currentIndex());
}

void SelectionEditors::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const {
  // One pixel higher than the cell, as the row's own frame is.
  editor->setGeometry(option.rect.adjusted(0, -1, 0, 0));
}

bool SelectionEditors::eventFilter(QObject *, QEvent *) { return false; }
