/*
 * Keeps one record per tab in a vector and reports every edit through OnChange as a kind, an index
 * and, for deletions, the count before. Each edit is made first and told after, so the listener
 * always sees the list already changed. Tell does not look at the batch counter itself; the
 * listener checks Updating() and waits for the Updated notice that EndUpdate sends when the
 * outermost batch closes.
 */
#include "controls/tabs/tab_model.h"


QStringList TRuvTabsList::ToStringList() const {
  QStringList out;
  for (const Tab& tab : tabs_) out << tab.caption;
  return out;
}

// The new tab is always last, so Count() - 1 is its index both in the notice and in the return; an
// empty caption is kept as a single space by Stored.
int TRuvTabsList::AddObject(const QString& caption, const QVariant& object) {
  tabs_.push_back({Stored(caption), object, {}});
  Tell(TabsListChange::Added, Count() - 1);
  return Count() - 1;
}

// A negative index is dropped. Past the end, Insert drops the call while InsertObject clamps: with
// 3 tabs, InsertObject(7, ...) puts the tab at 3 and Insert(7, ...) does nothing.
void TRuvTabsList::InsertAt(int index, const QString& caption, const QVariant& object, bool clampIndex) {
  if (index < 0) return;
  if (index > Count()) {
    if (!clampIndex) return;
    index = Count();
  }
  tabs_.insert(tabs_.begin() + index, Tab{Stored(caption), object, {}});
  Tell(TabsListChange::Inserted, index);
}

void TRuvTabsList::Put(int index, const QString& caption) {
  if (!Valid(index)) return;
  tabs_[index].caption = Stored(caption);
  // The kept width belongs to the old caption, so it is cleared and the next layout measures the
  // new one.
  tabs_[index].captionWidth = -1;
  Tell(TabsListChange::Renamed, index);
}

void TRuvTabsList::PutMark(int index, int mark) {
  // A negative mark counts as 0, and setting the mark a tab already has sends no notice, so the
  // strip is not laid out again for nothing.
  if (!Valid(index) || tabs_[index].mark == std::max(mark, 0)) return;
  tabs_[index].mark = std::max(mark, 0);
  Tell(TabsListChange::Renamed, index);
}

void TRuvTabsList::PutObject(int index, const QVariant& object) {
  // The object is never drawn, so no notice is sent.
  if (Valid(index)) tabs_[index].object = object;
}

void TRuvTabsList::Exchange(int a, int b) {
  // The notice names only a; the listener lays out the whole strip again.
  if (!Valid(a) || !Valid(b) || a == b) return;
  std::swap(tabs_[a], tabs_[b]);
  Tell(TabsListChange::Exchanged, a);
}

void TRuvTabsList::Delete(int index) {
  if (!Valid(index)) return;
  // The count before erasing goes with the notice, so the listener can tell a list that held one
  // tab from one that held more.
  const int before = Count();
  tabs_.erase(tabs_.begin() + index);
  Tell(TabsListChange::Deleted, index, before);
}

void TRuvTabsList::Clear() {
  tabs_.clear();
  Tell(TabsListChange::Cleared);
}

void TRuvTabsList::AddStrings(const QStringList& captions) {
  for (const QString& caption : captions) tabs_.push_back({Stored(caption), {}, {}});
  // Every record anew: all tabs visible and enabled, without data.
  for (Tab& tab : tabs_) tab.props = TTabProps{};
  Tell(TabsListChange::AddedMany);
}

// Unlike AddStrings, the old records go whole, objects, flags and data included.
void TRuvTabsList::Assign(const QStringList& captions) {
  tabs_.clear();
  for (const QString& caption : captions) tabs_.push_back({Stored(caption), {}, {}});
  Tell(TabsListChange::Assigned);
}

void TRuvTabsList::EndUpdate() {
  // Nested BeginUpdate calls count up; only the call that brings the counter back to 0 sends
  // Updated, and an EndUpdate without a batch does nothing.
  if (updating_ > 0 && --updating_ == 0) Tell(TabsListChange::Updated);
}
