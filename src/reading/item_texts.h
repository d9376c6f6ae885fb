#pragma once
// The texts of one feed item as the view shows them, after the clean-up.

#include <QString>

class FeedIndex;

struct ItemTexts {
  QString title;
  QString link;
  QString pubDate;  // pubDate, or dc:date when there is none
  QString category;
  QString description;
  QString comments;
  bool operator==(const ItemTexts&) const = default;
};

ItemTexts ReadItemTexts(const FeedIndex& feed, int item);
