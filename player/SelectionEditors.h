// The in-place editors of the selection list's "Loop" and "Aspect ratio"
// cells. The two editors live as long as the list: the view shows them over
// the cells of the row being edited (and moves them with it when the list
// scrolls or a column changes width), and hides them instead of deleting
// them when it is done. Each change is written to the model at once.
#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QComboBox;
class QSpinBox;

class SelectionEditors : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // The editors are the caller's, children of the view's viewport.
  SelectionEditors(QSpinBox *loop, QComboBox *aspect, QObject *parent);

  // Shows the editors on `row` of view (-1: hides them).
  void EditRow(QAbstractItemView *view, int row);

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
  void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const override;

 protected:
  // Keys in the editors are left to them and to the window's key preview:
  // Enter, Esc and Tab do not close them.
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QSpinBox *m_loop;
  QComboBox *m_aspect;
  QPersistentModelIndex m_loopCell, m_aspectCell;
};
