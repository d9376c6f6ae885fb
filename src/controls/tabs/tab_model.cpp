#include "controls/tabs/tab_model.h"

#include "controls/tabs/tab_set.h"

QStringList TRuvTabsList::ToStringList() const {
  QStringList out;
  for (const Tab& tab : tabs_) out << tab.caption;
  return out;
}

int TRuvTabsList::AddObject(const QString& caption, const QVariant& object) {
  tabs_.push_back({Stored(caption), object, {}});
  const int index = Count() - 1;
  if (!FRuvTabSet) return index;
  if (!FRuvTabSet->IsTabControl())
    FRuvTabSet->SetTabIndex(index);
  else
    FRuvTabSet->ListChanged();
  return index;
}

void TRuvTabsList::InsertAt(int index, const QString& caption, const QVariant& object, bool clampIndex) {
  if (index < 0) return;
  if (index > Count()) {
    if (!clampIndex) return;
    index = Count();
  }
  tabs_.insert(tabs_.begin() + index, Tab{Stored(caption), object, {}});
  if (FRuvTabSet) FRuvTabSet->ListChanged();
}

void TRuvTabsList::Put(int index, const QString& caption) {
  if (!Valid(index)) return;
  tabs_[index].caption = Stored(caption);
  tabs_[index].captionWidth = -1;
  if (FRuvTabSet) FRuvTabSet->ListChanged();
}

void TRuvTabsList::PutObject(int index, const QVariant& object) {
  if (Valid(index)) tabs_[index].object = object;
}

void TRuvTabsList::Exchange(int a, int b) {
  if (!Valid(a) || !Valid(b) || a == b) return;
  std::swap(tabs_[a], tabs_[b]);
  if (FRuvTabSet) FRuvTabSet->update();
}

void TRuvTabsList::Delete(int index) {
  if (!Valid(index)) return;
  int selection = -1;
  if (FRuvTabSet) {
    const int current = FRuvTabSet->FTabIndex;
    selection = (current > 0 && Count() >= 2) ? current - 1 : 0;
  }
  tabs_.erase(tabs_.begin() + index);
  if (!FRuvTabSet) return;
  FRuvTabSet->firstIndex = 0;
  if (selection < 0 || selection > Count() - 1) selection = Count() - 1;
  FRuvTabSet->SetTabIndex(selection);
  FRuvTabSet->ListChanged();
}

void TRuvTabsList::Clear() {
  tabs_.clear();
  if (!FRuvTabSet) return;
  FRuvTabSet->firstIndex = 0;
  FRuvTabSet->lastIndex = 0;
  FRuvTabSet->SetTabIndex(-1);
  FRuvTabSet->ListChanged();
}

void TRuvTabsList::AddStrings(const QStringList& captions) {
  for (const QString& caption : captions) tabs_.push_back({Stored(caption), {}, {}});
  if (!FRuvTabSet) return;
  // Every record anew: all tabs visible and enabled, without data.
  for (Tab& tab : tabs_) tab.props = TTabProps{};
  if (!FRuvTabSet->IsTabControl()) FRuvTabSet->SetTabIndex(Count() > 0 ? 0 : -1);
  FRuvTabSet->ListChanged();
}

void TRuvTabsList::Assign(const QStringList& captions) {
  const int before = FRuvTabSet ? FRuvTabSet->FTabIndex : -1;
  Clear();
  AddStrings(captions);
  if (!FRuvTabSet) return;
  // The selection is set without events.
  FRuvTabSet->FTabIndex = (before == -1 && Count() > 0) ? 0 : -1;
  FRuvTabSet->ListChanged();
}

void TRuvTabsList::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0 && FRuvTabSet) FRuvTabSet->ListChanged();
}
