// The window state kept in qv.ini: place and size, the shown tab, the side panel and the
// filter; and the side panel's switch.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>

#include "app/form1.h"
#include "controls/panels/ruv_groupbox.h"
#include "controls/buttons/xp_speed_button.h"
#include "platform/app_timer.h"
#include "platform/widget_hooks.h"
#include "settings/form_setting.h"

void TForm1::RegisterComponents() {
  components_ = std::make_unique<WidgetComponent>(this, FormClassChain(QStringLiteral("TForm1")), nullptr);
  // Creation order of the design, which is also the order of the keys in the file.
  for (QObject* control : std::initializer_list<QObject*>{
           StatusBar1, RuvTabSet1, lft, lfl, lfw, lfh, lti, lwqvv, ScrollBox1, Panel2, Panel3, EditFilter,
           ChBFiltered, Button3, Button2, CBFastTransition, Button1, ScrollBox2, Panel1, Panel4, RuvXPSpeedButton1,
           RGBScrollBoxAdvertising, ImageLoader, ScrollBoxAdvertising})
    components_->Own(control);
}

int TForm1::MyStrToInt(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

void TForm1::RuvTextResIni1UseReadVal(PersistComponent*, const QString&, const QVariant& Value, bool& UseVal) {
  // A stored empty text never overwrites a holder; false still clears a check box.
  UseVal = !Value.toString().isEmpty();
}

void TForm1::RuvTextResIni1AfterExecute(TRuvTextResIni* Sender, bool) {
  if (destroying_ || !Sender || Sender->ActionText != atRead) return;
  ChBFiltered->setText(QStringLiteral("Фильтр"));
  ChBFiltered->setEnabled(!EditFilter->text().isEmpty());
  LastFilterText = EditFilter->text();

  const QString shown = lwqvv->text().trimmed();
  const bool panel = !(shown == u"0" || shown.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
  RGBScrollBoxAdvertising->setVisible(panel);
  // The column is the switch strip alone while the panel is off.
  Panel1->setFixedWidth(panel ? NewsPanel::kColumnWidth : NewsPanel::kSwitchStripWidth);
  UpdateWidthLimit();

  // Zero or negative values leave what the creation gave.
  const int top = MyStrToInt(lft->text()), left = MyStrToInt(lfl->text());
  const int w = MyStrToInt(lfw->text()), h = MyStrToInt(lfh->text());
  if (top > 0) move(x(), top);
  if (left > 0) move(left, y());
  if (w > 0) resize(w, height());
  if (h > 0) resize(width(), h);

  const int tab = MyStrToInt(lti->text());
  if (tab > 0 && RuvTabSet1->TabsCount() > 0 && tab < RuvTabSet1->TabsCount()) RuvTabSet1->SetTabIndex(tab);
  if (destroying_) return;

  if (FormSetting && RuvTabSet1->TabIndex() >= 0 && RuvTabSet1->TabIndex() < FormSetting->CBSites->count()) {
    FormSetting->CBSites->setCurrentIndex(RuvTabSet1->TabIndex());
    FormSetting->CBSitesChange();
  }
  QCoreApplication::processEvents();
  if (destroying_) return;
  RuvXPSpeedButton1Click(this);
}

void TForm1::RuvXPSpeedButton1MouseEnter() {
  if (!destroying_) News->RuvXPSpeedButton1MouseEnter();
}

void TForm1::RuvXPSpeedButton1Click(QObject* Sender) {
  if (!destroying_) News->RuvXPSpeedButton1Click(Sender);
}

void TForm1::OptionsChanged(const Options& options) {
  options_ = options;
  Session.filter.anyWord = options.filterJoin == FilterJoin::AnyWord;
}

void TForm1::ApplyOptions(const Options& options) {
  OptionsChanged(options);
  SetStayOnTop(options.stayOnTop);
  if (options.alphaBlendPercent >= 0) SetAlphaBlendValue(((100 - options.alphaBlendPercent) * 255 + 99) / 100);  // rounded up
  // Without a chosen interval there is no number for the caption or the timer.
  bool ok = false;
  const int minutes = options.timeOut.toInt(&ok);
  if (ok) {
    setWindowTitle(QStringLiteral("  ") + QCoreApplication::applicationName() + QStringLiteral(" (интервал обновлений ") +
                   options.timeOut + QStringLiteral(" мин.)"));
    Timer1->SetInterval(minutes * 60000 + 5000);
  }
  if (AppStart)
    Timer1->SetEnabled(true);
  else
    TimerRestart(Timer1, true);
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
