/*
 * Serves the numbers 1 to N from just two pieces of state, the row count and a list of marked
 * rows, so data() builds each row's text from its position on request. Count changes reset the
 * whole model, mark changes repaint single rows, and rows can only be added or taken away at the
 * end.
 */
#include "controls/number_list_model.h"

#include <QFont>
#include <algorithm>

void NumberListModel::SetCount(int count) {
  if (count == count_) return;
  beginResetModel();
  // Negative counts become zero.
  count_ = std::max(count, 0);
  endResetModel();
}

void NumberListModel::SetMarked(const QList<int>& rows) {
  if (rows == marked_) return;
  // Old and new marks together, so rows losing the mark repaint as well as rows gaining it; a row
  // in both lists is signalled twice, and rows outside the count are skipped.
  QList<int> changed = marked_ + rows;
  marked_ = rows;
  for (int row : changed)
    if (row >= 0 && row < count_) emit dataChanged(index(row), index(row));
}

QVariant NumberListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count_) return {};
  // binary_search needs marked_ ascending, and SetMarked stores rows as given, so callers must
  // pass them sorted.
  const bool marked = std::binary_search(marked_.begin(), marked_.end(), index.row());
  // Row index 4 when marked displays "5 •"; the edit text never carries the dot.
  if (role == Qt::DisplayRole) return QString::number(index.row() + 1) + (marked ? QStringLiteral(" •") : QString());
  if (role == Qt::EditRole) return QString::number(index.row() + 1);
  if (role == Qt::FontRole && marked) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  return {};
}

bool NumberListModel::insertRows(int row, int count, const QModelIndex& parent) {
  // Only an append is accepted: the first new row must equal the current count.
  if (parent.isValid() || row != count_ || count < 0) return false;
  beginInsertRows(parent, row, row + count - 1);
  count_ += count;
  endInsertRows();
  return true;
}

bool NumberListModel::removeRows(int row, int count, const QModelIndex& parent) {
  // Only the tail can go; with 10 rows, removeRows(7, 3) leaves 7, while removeRows(6, 3) is
  // refused.
  if (parent.isValid() || count <= 0 || row < 0 || row + count != count_) return false;
  beginRemoveRows(parent, row, row + count - 1);
  count_ = row;
  endRemoveRows();
  return true;
}
