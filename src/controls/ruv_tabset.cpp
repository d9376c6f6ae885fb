#include "controls/ruv_tabset.h"

#include <QTabBar>
#include <QVBoxLayout>

TRuvTabSet::TRuvTabSet(QWidget* parent) : QWidget(parent), tabs_(new QTabBar(this)), page_(new QWidget(this)) {
  tabs_->setObjectName(QStringLiteral("RuvTabSet1Tabs"));
  tabs_->setDrawBase(true);
  tabs_->setExpanding(false);
  tabs_->setUsesScrollButtons(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tabs_);
  layout->addWidget(page_, 1);
  setFocusProxy(tabs_);
}

int TRuvTabSet::TabIndex() const { return tabs_->currentIndex(); }

void TRuvTabSet::SetTabIndex(int index) {
  if (index == tabs_->currentIndex()) return;
  tabs_->setCurrentIndex(index);
}

int TRuvTabSet::TabCount() const { return tabs_->count(); }

int TRuvTabSet::AddTab(const QString& caption) { return tabs_->addTab(caption); }

QString TRuvTabSet::TabCaption(int index) const { return tabs_->tabText(index); }

QVariant TRuvTabSet::TabData(int index) const { return tabs_->tabData(index); }

void TRuvTabSet::SetTabData(int index, const QVariant& data) { tabs_->setTabData(index, data); }

void TRuvTabSet::SetHotTrack(bool on) {
  if (hotTrack_ == on) return;
  hotTrack_ = on;
  tabs_->setMouseTracking(on);
}
