#include "session/new_items.h"

#include "platform/app_timer.h"

NewItems::NewItems() : save_(new AppTimer(&owner_, kSaveDelayMs)) {
  save_->OnTimer = [this](AppTimer*) {
    save_->SetEnabled(false);
    seen_.Save();
  };
}

NewItems::~NewItems() = default;

SeenLinks::Update NewItems::Read(const QString& feedFile, const QStringList& links) {
  const SeenLinks::Update update = seen_.Read(feedFile, links);
  SaveSoon();
  return update;
}

bool NewItems::MarkSeen(const QString& feedFile, const QString& link) {
  if (!seen_.MarkSeen(feedFile, link)) return false;
  SaveSoon();
  return true;
}

QList<int> NewItems::Positions(const QString& feedFile, const QStringList& links) {
  QList<int> positions;
  if (seen_.NewCount(feedFile) == 0) return positions;
  for (int i = 0; i < int(links.size()); ++i)
    if (seen_.IsNew(feedFile, links[i])) positions << i;
  return positions;
}

int NewItems::Next(const QString& feedFile, const QStringList& links, int from) {
  if (seen_.NewCount(feedFile) == 0) return -1;
  const int count = int(links.size());
  for (int step = 1; step <= count; ++step) {
    const int index = ((from + step) % count + count) % count;
    if (seen_.IsNew(feedFile, links[index])) return index;
  }
  return -1;
}

void NewItems::SaveSoon() {
  if (seen_.Dirty() && !save_->Enabled()) save_->SetEnabled(true);
}

void NewItems::SaveNow() {
  save_->SetEnabled(false);
  if (seen_.Dirty()) seen_.Save();
}

void NewItems::Stop() { save_->SetEnabled(false); }
