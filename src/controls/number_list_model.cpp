#include "controls/number_list_model.h"

void NumberListModel::SetCount(int count) {
  if (count == count_) return;
  beginResetModel();
  count_ = std::max(count, 0);
  endResetModel();
}

QVariant NumberListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count_) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return QString::number(index.row() + 1);
  return {};
}

bool NumberListModel::insertRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row != count_ || count < 0) return false;
  beginInsertRows(parent, row, row + count - 1);
  count_ += count;
  endInsertRows();
  return true;
}

bool NumberListModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || count <= 0 || row < 0 || row + count != count_) return false;
  beginRemoveRows(parent, row, row + count - 1);
  count_ = row;
  endRemoveRows();
  return true;
}
