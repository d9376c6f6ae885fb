#pragma once
// The numbers 1 to N as a list model: a jump list of a long feed holds one count, not one
// string per item.

#include <QAbstractListModel>
#include <QList>

class NumberListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int Count() const { return count_; }
  void SetCount(int count);
  // Rows shown with a mark (new items): a dot after the number, in bold.
  void SetMarked(const QList<int>& rows);

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }
  QVariant data(const QModelIndex& index, int role) const override;
  // Rows come and go only at the end; what they show follows from their place.
  bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
  bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
  bool setData(const QModelIndex&, const QVariant&, int) override { return true; }

 private:
  int count_ = 0;
  QList<int> marked_;  // in ascending order
};
