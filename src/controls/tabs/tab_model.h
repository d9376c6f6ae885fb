#pragma once
// The tab set's tabs: one record per tab with its caption, the user's object, its flags and
// data, and what the strip measured of it; the list that keeps the selection in step with
// every change.

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

enum TRuvTabsPosition : std::uint8_t { etpTop, etpLeft, etpRight, etpBottom };
enum TRuvTabsStyle : std::uint8_t { etsRectangular, etsObliqueRectangular, etsTrapeze };
enum TRuvImagesPosition : std::uint8_t { eipTop, eipLeft, eipRight, eipBottom };
enum TScrlOrientation : std::uint8_t { soHorizontal, soVertical };

struct TTabProps {
  bool Visible = true;
  bool Enabled = true;
  QString Data;
};

struct Tab {
  QString caption;
  QVariant object;  // the user's own value for the tab
  TTabProps props;
  int captionWidth = -1;  // measured caption width without "&"; −1 until measured
  int mark = 0;           // a count drawn after the caption (new items); none at 0
};

// What changed in the list, for the strip that shows it.
struct TabsListChange {
  enum Kind {
    Added,      // one tab at the end (index)
    Inserted,   // one tab within the list
    Renamed,    // a caption changed
    Exchanged,  // two tabs swapped places
    Deleted,    // the tab at index went; countBefore tabs stood before
    Cleared,    // every tab went
    AddedMany,  // tabs added at the end, every record anew
    Assigned,   // the list replaced whole
    Updated,    // a batch of changes ended
  };
  Kind kind;
  int index = -1;
  int countBefore = 0;
};

// Tab captions with an object per tab. The strip that shows them is told of every change
// and keeps its selection in step.
class TRuvTabsList {
 public:
  // Told after each change; none while a batch of changes is under way, but its end.
  std::function<void(const TabsListChange&)> OnChange;

  int Count() const { return int(tabs_.size()); }
  QString Strings(int index) const { return Valid(index) ? tabs_[index].caption : QString(); }
  QVariant Objects(int index) const { return Valid(index) ? tabs_[index].object : QVariant(); }
  QStringList ToStringList() const;
  const std::vector<Tab>& Tabs() const { return tabs_; }
  std::vector<Tab>& Tabs() { return tabs_; }

  int Add(const QString& caption) { return AddObject(caption, {}); }
  int AddObject(const QString& caption, const QVariant& object);
  void Insert(int index, const QString& caption) { InsertAt(index, caption, {}, false); }
  void InsertObject(int index, const QString& caption, const QVariant& object) {
    InsertAt(index, caption, object, true);
  }
  void Put(int index, const QString& caption);
  void PutObject(int index, const QVariant& object);
  // The count drawn after a tab's caption; 0 draws none.
  void PutMark(int index, int mark);
  int Mark(int index) const { return Valid(index) ? tabs_[index].mark : 0; }
  void Exchange(int a, int b);
  void Delete(int index);
  void Clear();
  void AddStrings(const QStringList& captions);
  // Replaces the whole list, as assigning the property does.
  void Assign(const QStringList& captions);

  void BeginUpdate() { ++updating_; }
  void EndUpdate();
  bool Updating() const { return updating_ > 0; }

 private:
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  void InsertAt(int index, const QString& caption, const QVariant& object, bool clampIndex);
  static QString Stored(const QString& caption) { return caption.isEmpty() ? QStringLiteral(" ") : caption; }
  void Tell(TabsListChange::Kind kind, int index = -1, int countBefore = 0) {
    if (OnChange) OnChange({kind, index, countBefore});
  }

  std::vector<Tab> tabs_;
  int updating_ = 0;
};
