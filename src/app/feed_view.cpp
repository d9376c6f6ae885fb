/*
 * Builds the feed pane: a header with the channel's title link and date, a scrolling area holding
 * the current item, and an item bar with the filter box, the filter check box and the archive,
 * back, jump and next controls. The owner drives it through Show with a whole FeedViewState. Show
 * redraws the header and the item only when they differ from the last state, kept in shown_
 * together with painted_. User actions go out through the On… callbacks, each called only when
 * set. FitItemBar sizes the bar for the current font and PlaceItemBar anchors its buttons to the
 * right edge.
 */
#include "app/feed_view.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "controls/close_up_combo.h"
#include "controls/number_list_model.h"
#include "controls/view/rss_view_item.h"
#include "controls/view/url_label.h"
#include "platform/numbers.h"
#include "platform/widget_hooks.h"

namespace {

// A panel parted from its neighbour by one line in the palette's mid colour along its top
// or bottom edge; the line's row is not the children's. Painted here rather than through a
// style sheet, which would restyle every child of the panel as well.
class EdgeLinePanel : public QFrame {
 public:
  // One pixel of margin on the line's edge keeps the children's layout off the row that paintEvent
  // fills.
  EdgeLinePanel(QWidget* parent, const char* name, Qt::Edge edge) : QFrame(parent), edge_(edge) {
    setObjectName(QLatin1String(name));
    setContentsMargins(0, edge == Qt::TopEdge ? 1 : 0, 0, edge == Qt::BottomEdge ? 1 : 0);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The line is row 0 for a top edge and row height − 1 for a bottom edge, for instance row 20
    // of a 21-pixel panel.
    p.fillRect(0, edge_ == Qt::TopEdge ? 0 : height() - 1, width(), 1, palette().color(QPalette::Mid));
  }

 private:
  Qt::Edge edge_;
};

// Every button starts disabled at 25 pixels high; Show enables them from the state.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int width) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setFixedSize(width, 25);
  button->setEnabled(false);
  return button;
}

// button3_ switches between these two captions, and FitItemBar sizes it for the wider one, so its
// width does not change when the caption switches.
const QString kArchiveAdd = QStringLiteral("В архив");
const QString kArchiveRemove = QStringLiteral("Удалить");

}  // namespace

FeedView::FeedView(UrlOpener* urls, QWidget* parent) : QWidget(parent), urls_(urls) {
  setObjectName(QStringLiteral("FeedView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  BuildHeader();
  column->addWidget(panel2_);

  // The item, between the header and the item bar.
  scrollBox2_ = new QScrollArea(this);
  scrollBox2_->setObjectName(QStringLiteral("ScrollBox2"));
  scrollBox2_->setFrameShape(QFrame::NoFrame);
  scrollBox2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollBox2_->setWidgetResizable(true);
  scrollBox2_->setBackgroundRole(QPalette::Base);
  auto* itemArea = new QWidget;
  itemArea->setBackgroundRole(QPalette::Base);
  auto* itemLayout = new QVBoxLayout(itemArea);
  itemLayout->setContentsMargins(6, 2, 6, 2);
  scrollBox2_->setWidget(itemArea);
  item_ = new TRSSViewItem(urls_, itemArea);
  QFont itemTitle = item_->ViRSSTitle()->font();
  // The item title is 1.2 times the area's point size, rounded half to even: 9 points give 10.8,
  // so 11.
  itemTitle.setPointSize(RoundHalfEven(scrollBox2_->font().pointSize() * 1.2));
  item_->ViRSSTitle()->setFont(itemTitle);
  itemLayout->addWidget(item_);
  column->addWidget(scrollBox2_, 1);

  BuildItemBar();
  column->addWidget(panel3_);

  // A refusal from any of the three links is passed on to OnLinkRefused when that is set.
  for (TURLLabel* link : {title_, item_->ViRSSTitle(), item_->ViRSSComments()})
    link->OnRefused = [this](const QString& why) {
      if (OnLinkRefused) OnLinkRefused(why);
    };
}

FeedView::~FeedView() {
  // Taking the controls down (hiding the jump list) must not reach the window behind.
  static_cast<CloseUpComboBox*>(jumpList_)->OnCloseUp = nullptr;
  // The event filter and the signal links are removed before QWidget's destructor deletes the
  // children, so nothing they emit while being destroyed reaches this object.
  for (TURLLabel* link : {title_, item_->ViRSSTitle(), item_->ViRSSComments()}) link->OnRefused = nullptr;
  editFilter_->removeEventFilter(this);
  disconnect(editFilter_, nullptr, this, nullptr);
  disconnect(chBFiltered_, nullptr, this, nullptr);
}

void FeedView::BuildHeader() {
  panel2_ = new EdgeLinePanel(this, "Panel2", Qt::BottomEdge);
  panel2_->setMinimumHeight(21);
  panel2_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* header = new QVBoxLayout(panel2_);
  header->setContentsMargins(8, 4, 4, 2);
  header->setSpacing(1);
  const int points = panel2_->font().pointSize();
  title_ = new TURLLabel(urls_, panel2_);
  title_->setObjectName(QStringLiteral("ChannelTitleLabel"));
  title_->setWordWrap(false);
  QFont titleFont = panel2_->font();
  // With a 9-point panel font the title gets 12.6, so 13 points, and the date 8.1, so 8 points.
  titleFont.setPointSize(RoundHalfEven(points * 1.4));
  title_->setFont(titleFont);
  header->addWidget(title_);
  date_ = new CaptionLabel(panel2_);
  date_->setObjectName(QStringLiteral("ChannelDateLabel"));
  date_->setWordWrap(false);
  QFont dateFont = panel2_->font();
  dateFont.setPointSize(RoundHalfEven(points * 0.9));
  date_->setFont(dateFont);
  QPalette grey = date_->palette();
  grey.setColor(QPalette::WindowText, QColor(0x6A, 0x6A, 0x6A));
  date_->setPalette(grey);
  header->addWidget(date_);
}

void FeedView::BuildItemBar() {
  panel3_ = new EdgeLinePanel(this, "Panel3", Qt::TopEdge);
  panel3_->setFixedHeight(35);
  editFilter_ = new QLineEdit(panel3_);
  editFilter_->setObjectName(QStringLiteral("EditFilter"));
  editFilter_->setFixedSize(88, 21);
  SetHint(editFilter_, QStringLiteral("Введите ключевые слова через пробел"));
  // Key releases and focus loss in the box, and mouse entry on the check box, are handled in
  // eventFilter.
  editFilter_->installEventFilter(this);
  connect(editFilter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (OnFilterText) OnFilterText(text);
  });
  chBFiltered_ = new QCheckBox(QStringLiteral("Фильтр"), panel3_);
  chBFiltered_->setObjectName(QStringLiteral("ChBFiltered"));
  chBFiltered_->setFixedWidth(76);
  chBFiltered_->setEnabled(false);
  chBFiltered_->installEventFilter(this);
  // toggled also fires when the state is set from code, but clicked fires only on a user's click,
  // so OnFilterChecked sees every change and OnFilterBox only the user's.
  connect(chBFiltered_, &QCheckBox::toggled, this, [this](bool checked) {
    if (OnFilterChecked) OnFilterChecked(checked);
  });
  connect(chBFiltered_, &QCheckBox::clicked, this, [this](bool checked) {
    if (OnFilterBox) OnFilterBox(checked);
  });
  button3_ = MakeButton(panel3_, "Button3", kArchiveRemove, 62);
  button2_ = MakeButton(panel3_, "Button2", QStringLiteral("<Назад"), 56);
  auto* jumpList = new CloseUpComboBox(panel3_);
  jumpList->OnCloseUp = [this] {
    if (OnJumpListClosed) OnJumpListClosed();
  };
  jumpList_ = jumpList;
  jumpNumbers_ = new NumberListModel(jumpList);
  jumpList->setModel(jumpNumbers_);
  jumpList_->setObjectName(QStringLiteral("CBFastTransition"));
  jumpList_->setFixedWidth(40);
  jumpList_->setEnabled(false);
  SetHint(jumpList_, QStringLiteral("Быстрый переход"));
  button1_ = MakeButton(panel3_, "Button1", QStringLiteral("Далее>"), 56);
  connect(button1_, &QPushButton::clicked, this, [this] {
    if (OnStep) OnStep(1);
  });
  connect(button2_, &QPushButton::clicked, this, [this] {
    if (OnStep) OnStep(-1);
  });
  connect(button3_, &QPushButton::clicked, this, [this] {
    if (OnArchive) OnArchive();
  });
  // activated fires only for a user's choice, so setCurrentIndex in Show never calls OnJump.
  connect(jumpList_, &QComboBox::activated, this, [this](int index) {
    if (OnJump) OnJump(index);
  });
  // Fitting waits until every control exists, since it measures and moves all of them.
  FitItemBar();
  // The filter at the left, the buttons anchored to the right edge so they stay in reach.
  OnResize(panel3_, [this] { PlaceItemBar(); });
}

void FeedView::PlaceItemBar() {
  // Places the buttons right to left from 8 pixels inside the right edge: next, jump list, back,
  // archive, with gaps of 6, 6 and 14 between them. On a 400-pixel bar with widths 56, 40, 56 and
  // 62 they land at x 336, 290, 228 and 152. Each is centred vertically, which is (35 − 25) / 2 =
  // 5 for a button.
  int right = panel3_->width() - 8;
  const std::pair<QWidget*, int> anchored[] = {{button1_, 6}, {jumpList_, 6}, {button2_, 14}, {button3_, 0}};
  for (const auto& [widget, gap] : anchored) {
    right -= widget->width();
    widget->move(right, (panel3_->height() - widget->height()) / 2);
    right -= gap;
  }
}

void FeedView::FitItemBar() {
  // Each control as wide as its design or as its text needs in the font on screen, the
  // widest of the two; the bar is never narrower than its controls side by side.
  const QFontMetrics metrics(panel3_->font());
  // The archive button fits the wider of its two captions plus 14 pixels.
  const int archive = std::max(metrics.horizontalAdvance(kArchiveAdd), metrics.horizontalAdvance(kArchiveRemove)) + 14;
  button3_->setFixedWidth(std::max(62, archive));
  for (const auto& [button, design] : {std::pair{button2_, 56}, {button1_, 56}})
    button->setFixedWidth(std::max(design, metrics.horizontalAdvance(button->text()) + 14));
  chBFiltered_->setFixedWidth(std::max(76, chBFiltered_->sizeHint().width()));
  jumpList_->setFixedWidth(JumpListWidth());
  // The filter box and the check box sit at fixed places from the left edge; only the buttons are
  // anchored to the right.
  editFilter_->move(6, 7);
  chBFiltered_->move(editFilter_->x() + editFilter_->width() + 7, 7);
  const int left = chBFiltered_->x() + chBFiltered_->width();
  const int right = 8 + button1_->width() + 6 + jumpList_->width() + 6 + button2_->width() + 14 + button3_->width();
  // At the design widths the left part ends at 6 + 88 + 7 + 76 = 177 and the right part needs 8 +
  // 56 + 6 + 40 + 6 + 56 + 14 + 62 = 248, so the bar is at least 177 + 8 + 248 = 433 pixels wide.
  panel3_->setMinimumWidth(left + 8 + right);
  PlaceItemBar();
  if (OnItemBarWidth) OnItemBarWidth();
}

int FeedView::JumpListWidth() const {
  // Room for the largest number in the list, whatever its digits.
  const QFontMetrics metrics(jumpList_->font());
  // A list of 120 items needs three digits; an empty list is measured as one digit.
  const qsizetype digits = QString::number(std::max(jumpNumbers_->Count(), 1)).size();
  int widest = 0;
  // Each digit repeated to that length is measured, since digits need not share one width in a
  // font.
  for (char c = '0'; c <= '9'; ++c)
    widest = std::max(widest, metrics.horizontalAdvance(QString(digits, QLatin1Char(c))));
  QStyleOptionComboBox option;
  option.initFrom(jumpList_);
  // The style adds the frame and the drop-down arrow to the text's size, and the result never
  // falls below the 40-pixel design width.
  const QSize need =
      jumpList_->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), jumpList_);
  return std::max(40, need.width());
}

void FeedView::Show(const FeedViewState& state) {
  // painted_ makes the first call set the header and the item even when the state equals the
  // default shown_.
  if (state.header != shown_.header || !painted_) {
    title_->SetCaption(state.header.title);
    title_->SetURL(state.header.link);
    date_->SetCaption(state.header.date);
  }
  if (state.item != shown_.item || !painted_) ShowItem(state.item);
  button2_->setEnabled(state.backEnabled);
  button1_->setEnabled(state.nextEnabled);
  // The list's width and its open view are refitted only when the count changes.
  if (jumpNumbers_->Count() != state.jumpCount) {
    jumpNumbers_->SetCount(state.jumpCount);
    // A full refit runs only when the number of digits changes the list's width, as in going from
    // 99 to 100 items.
    if (JumpListWidth() != jumpList_->width()) FitItemBar();
    // The open list has room for the widest number with the mark of a new item, in bold (at
    // most a fifth wider than the regular face, which is measured so no bold face is loaded
    // for a list that may never open).
    const QFontMetrics metrics(jumpList_->font());
    const QString widest = QString(QString::number(std::max(state.jumpCount, 1)).size(), u'0') + QStringLiteral(" •");
    // For 37 items the measured text is two zeros and the mark; a fifth of its width is added,
    // then twice the line height.
    jumpList_->view()->setMinimumWidth(metrics.horizontalAdvance(widest) * 6 / 5 + 2 * metrics.height());
  }
  jumpNumbers_->SetMarked(state.newItems);
  // The index is set only when it differs, so an unchanged state emits no index-change signal.
  if (jumpList_->currentIndex() != state.jumpIndex) jumpList_->setCurrentIndex(state.jumpIndex);
  jumpList_->setEnabled(state.jumpEnabled);
  button3_->setText(state.archiveRemoves ? kArchiveRemove : kArchiveAdd);
  button3_->setEnabled(state.archiveEnabled);
  chBFiltered_->setEnabled(state.filterEnabled);
  // The whole state is kept so the next call can tell what changed.
  shown_ = state;
  painted_ = true;
}

void FeedView::ShowItem(const ShownItem& texts) {
  item_->ViRSSTitle()->SetCaption(texts.title);
  item_->ViRSSTitle()->SetURL(texts.link);
  item_->SetDescription(texts.description);
  item_->ViRSSPubDate()->SetCaption(texts.pubDate);
  item_->ViRSSCategory()->SetCaption(texts.category);
  // An empty category hides its label, and an empty comments address hides that link.
  item_->ViRSSCategory()->setVisible(!texts.category.isEmpty());
  // The comments link shows a fixed caption and carries the comments address as its URL.
  item_->ViRSSComments()->SetCaption(texts.comments.isEmpty() ? QString() : QStringLiteral("Комментарии"));
  item_->ViRSSComments()->SetURL(texts.comments);
  item_->ViRSSComments()->setVisible(!texts.comments.isEmpty());
}

void FeedView::RestoreFilter(const QString& words, bool checked) {
  // Only the box's signals are blocked, so restoring the words never calls OnFilterText, while
  // setChecked on the check box may still call OnFilterChecked.
  const QSignalBlocker quiet(editFilter_);
  editFilter_->setText(words);
  chBFiltered_->setChecked(checked);
  chBFiltered_->setText(QStringLiteral("Фильтр"));
}

void FeedView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new font changes every measured width, so the bar is refitted.
  if (event->type() == QEvent::FontChange) FitItemBar();
}

void FeedView::EditFilterExit() {
  // Leaving the box shows the words from their start.
  editFilter_->deselect();
  editFilter_->setCursorPosition(0);
}

bool FeedView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editFilter_) {
    if (event->type() == QEvent::KeyRelease && OnFilterKeyUp) {
      // Keys of the numeric keypad type like any others.
      const auto modifiers = static_cast<QKeyEvent*>(event)->modifiers() & ~Qt::KeypadModifier;
      OnFilterKeyUp(modifiers != Qt::NoModifier);
    } else if (event->type() == QEvent::FocusOut) {
      // Only a move to another control leaves the box; a menu, the menu bar or another window
      // taking the keyboard for a while does not.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason && reason != Qt::ActiveWindowFocusReason)
        EditFilterExit();
    }
  } else if (watched == chBFiltered_ && event->type() == QEvent::Enter && chBFiltered_->isEnabled()) {
    // The hint is set on each mouse entry and offers the opposite of the current state.
    SetHint(chBFiltered_, chBFiltered_->isChecked() ? QStringLiteral("Отключить фильтр") : QStringLiteral("Включить фильтр"));
  }
  // No event is swallowed: each one goes on to its control after being looked at.
  return QWidget::eventFilter(watched, event);
}
