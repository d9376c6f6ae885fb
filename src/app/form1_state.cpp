// The window state kept in qv.ini: place and size, the shown tab, the side panel and the
// filter; and the options as the settings window hands them over.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>

#include "app/feed_view.h"
#include "app/form1.h"
#include "controls/tabs/tab_set.h"
#include "news/news_panel.h"
#include "platform/app_timer.h"
#include "settings/form_setting.h"

void TForm1::RegisterComponents() {
  components_ = std::make_unique<WidgetComponent>(this, FormClassChain(QStringLiteral("TForm1")), nullptr);
  FeedView& v = *view_;
  NewsPanel& n = *news_;
  // Creation order of the design, which is also the order of the keys in the file.
  for (QObject* control : std::initializer_list<QObject*>{
           StatusBar1_, RuvTabSet1_, lft_, lfl_, lfw_, lfh_, lti_, lwqvv_, ScrollBox1_, v.Panel2(), v.Panel3(),
           v.EditFilter(), v.ChBFiltered(), v.Button3(), v.Button2(), v.CBFastTransition(), v.Button1(),
           v.ScrollBox2(), n.Panel1, n.Panel4, n.RuvXPSpeedButton1, n.RGBScrollBoxAdvertising, n.ImageLoader,
           n.ScrollBoxAdvertising})
    components_->Own(control);
}

namespace {
// A number as the state file holds it; anything else reads as 0.
int MyStrToInt(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}
}  // namespace

void TForm1::RuvTextResIni1AfterExecute(TRuvTextResIni* Sender) {
  if (destroying_ || !Sender || Sender->ActionText != atRead) return;
  // The filter as it was left, in the feed session and on screen.
  const QString words = view_->EditFilter()->text();
  view_->RestoreFilter(words, view_->ChBFiltered()->isChecked());
  session_->RestoreFilter(words, view_->ChBFiltered()->isChecked());

  const QString shown = lwqvv_->text().trimmed();
  const bool panel = !(shown == u"0" || shown.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
  news_->RGBScrollBoxAdvertising->setVisible(panel);
  // The column is the switch strip alone while the panel is off.
  news_->Panel1->setFixedWidth(panel ? NewsPanel::kColumnWidth : NewsPanel::kSwitchStripWidth);
  UpdateWidthLimit();

  // Zero or negative values leave what the creation gave.
  const int top = MyStrToInt(lft_->text()), left = MyStrToInt(lfl_->text());
  const int w = MyStrToInt(lfw_->text()), h = MyStrToInt(lfh_->text());
  if (top > 0) move(x(), top);
  if (left > 0) move(left, y());
  if (w > 0) resize(w, height());
  if (h > 0) resize(width(), h);

  const int tab = MyStrToInt(lti_->text());
  if (tab > 0 && RuvTabSet1_->TabsCount() > 0 && tab < RuvTabSet1_->TabsCount()) RuvTabSet1_->SetTabIndex(tab);
  if (destroying_) return;

  if (formSetting_ && RuvTabSet1_->TabIndex() >= 0 && RuvTabSet1_->TabIndex() < formSetting_->CBSites->count()) {
    formSetting_->CBSites->setCurrentIndex(RuvTabSet1_->TabIndex());
    formSetting_->CBSitesChange();
  }
  RuvXPSpeedButton1Click(this);
}

void TForm1::RuvXPSpeedButton1Click(QObject* Sender) {
  if (!destroying_) news_->RuvXPSpeedButton1Click(Sender);
}

namespace {
SessionOptions ForSession(const Options& options) {
  return {options.timeOut, options.storeItemPos, options.filterJoin == FilterJoin::AnyWord, options.watchAll, options.onlyNew};
}
}  // namespace

void TForm1::OptionsChanged(const Options& options) {
  reporter_->SetBalloonsOff(options.balloonsOff);
  reporter_->SetSoundsOff(options.soundsOff);
  session_->OptionsChanged(ForSession(options));
}

void TForm1::ApplyOptions(const Options& options) {
  OptionsChanged(options);
  SetStayOnTop(options.stayOnTop);
  if (options.alphaBlendPercent >= 0) SetAlphaBlendValue(((100 - options.alphaBlendPercent) * 255 + 99) / 100);  // rounded up
  // Without a chosen interval there is no number for the caption.
  bool ok = false;
  options.timeOut.toInt(&ok);
  if (ok)
    setWindowTitle(QStringLiteral("  ") + QCoreApplication::applicationName() + QStringLiteral(" (интервал обновлений ") +
                   options.timeOut + QStringLiteral(" мин.)"));
  session_->ApplyOptions(ForSession(options));
}

void TForm1::SetStayOnTop(bool on) {
  if (StayOnTop() == on) return;
  // Changing a window's flags hides it; a shown window is shown again.
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (shown) show();
}

void TForm1::SetAlphaBlendValue(int value) {
  alphaBlendValue_ = value;
  setWindowOpacity(value / 255.0);
}
