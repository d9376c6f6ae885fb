#include "news/news_panel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include <QLayout>
#include <QPointer>

#include "platform/widget_hooks.h"

QPixmap LoaderFrame(int step) {
  constexpr int size = NewsPanel::kLoaderSize, dots = NewsPanel::kLoaderFrames;
  // From the bright dot back: strong green, two fading steps, then pale.
  const QColor shades[] = {QColor(0, 128, 0), QColor(60, 150, 60), QColor(150, 200, 150), QColor(210, 230, 210)};
  QPixmap frame(size, size);
  frame.fill(Qt::transparent);
  QPainter p(&frame);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (int dot = 0; dot < dots; ++dot) {
    const double angle = 2 * M_PI * dot / dots;
    const int age = ((step - dot) % dots + dots) % dots;
    p.setBrush(shades[std::min(age, 3)]);
    p.drawEllipse(QPointF(size / 2.0 + 8 * std::cos(angle), size / 2.0 + 8 * std::sin(angle)), 2.6, 2.6);
  }
  return frame;
}

QUrl NewsPageUrl(const QString& homePage) {
  const QByteArray own = qgetenv("QUORVANE_NEWS_URL");
  if (!own.isEmpty()) return QUrl(QString::fromLocal8Bit(own));
  QUrl url(homePage);
  url.setPath(QStringLiteral("/_qv_advertising/advertising_show.php"));
  url.setQuery(QString());
  url.setFragment(QString());
  return url;
}

NewsPanel::NewsPanel(QWidget* parent, NewsPanelServices services)
    : QObject(parent),
      ImageList_4x10(TImageList::Load(QStringLiteral("imagelist_4x10.png"), 4, 10)),
      services_(std::move(services)) {
  // The news page is small: a page past a megabyte or a stall of 20 seconds falls back.
  downloader_.limits.maxBytes = 1024 * 1024;
  downloader_.limits.stallTimeoutMs = 20000;
  downloader_.limits.deadlineMs = 60000;
  renderStep_ = new QTimer(this);
  renderStep_->setSingleShot(true);
  renderStep_->setInterval(0);
  connect(renderStep_, &QTimer::timeout, this, [this] { RenderBatch(); });
  Panel1 = new QWidget(parent);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedWidth(kColumnWidth);
  Panel4 = new QWidget(Panel1);
  Panel4->setObjectName(QStringLiteral("Panel4"));

  RuvXPSpeedButton1 = new TRuvXPSpeedButton(Panel4);
  RuvXPSpeedButton1->setObjectName(QStringLiteral("RuvXPSpeedButton1"));
  RuvXPSpeedButton1->resize(kSwitchStripWidth, 40);
  SetHint(RuvXPSpeedButton1, QStringLiteral("Отключить \"Тарвел\""));
  // A strip with an arrow and no caption: a screen reader names it by its hint.
  RuvXPSpeedButton1->setAccessibleName(RuvXPSpeedButton1->toolTip());
  // A flat strip of a button: square, no outer ring, a left-to-right face, its arrow gray
  // until the pointer is over it.
  RuvXPSpeedButton1->SetStyleButton(sbRectangle);
  RuvXPSpeedButton1->SetExternalFrame(false);
  RuvXPSpeedButton1->GrayStyle().SetGrayType(gtAverage);
  RuvXPSpeedButton1->SetColorFrameLeftTop(clBtnShadow);
  RuvXPSpeedButton1->SetColorFrameRightBottom(clBtnShadow);
  RuvXPSpeedButton1->BtnCustomize().SetRadius(0);
  RuvXPSpeedButton1->BtnCustomize().SetGradientMode(fdLeftToRight);
  RuvXPSpeedButton1->BtnCustomize().SetColorEnd(13220020);
  RuvXPSpeedButton1->SetGlyph(ImageList_4x10.Image(1));
  QObject::connect(RuvXPSpeedButton1, &QAbstractButton::clicked, this,
                   [this] { RuvXPSpeedButton1Click(RuvXPSpeedButton1); });
  RuvXPSpeedButton1->OnMouseEnter = [this](TRuvCustomXPSpeedButton*) { RuvXPSpeedButton1MouseEnter(); };

  RGBScrollBoxAdvertising = new TRuvGroupBox(QStringLiteral(" Тарвел "), Panel1);
  RGBScrollBoxAdvertising->setObjectName(QStringLiteral("RGBScrollBoxAdvertising"));
  RGBScrollBoxAdvertising->setFont(QFont(QStringLiteral("Tahoma"), 8));
  // A square one-line frame in the button shadow, the caption in green.
  RGBScrollBoxAdvertising->SetCtl3D(false);
  RGBScrollBoxAdvertising->SetRadius(0);
  RGBScrollBoxAdvertising->SetColorSimpleFrame(clBtnShadow);
  QPalette captionGreen = RGBScrollBoxAdvertising->palette();
  captionGreen.setColor(QPalette::WindowText, QColor(0, 128, 0));
  RGBScrollBoxAdvertising->setPalette(captionGreen);
  auto* column = new QVBoxLayout(RGBScrollBoxAdvertising);
  column->setContentsMargins(2, 2, 2, 2);
  ImageLoader = new QLabel(RGBScrollBoxAdvertising);
  ImageLoader->setObjectName(QStringLiteral("ImageLoader"));
  ImageLoader->setFixedSize(kLoaderSize, kLoaderSize);
  loaderTurn_ = new QTimer(this);
  loaderTurn_->setInterval(100);
  connect(loaderTurn_, &QTimer::timeout, this, [this] { TurnLoader(); });
  ImageLoader->hide();
  column->addWidget(ImageLoader, 0, Qt::AlignCenter);
  ScrollBoxAdvertising = new QScrollArea(RGBScrollBoxAdvertising);
  ScrollBoxAdvertising->setObjectName(QStringLiteral("ScrollBoxAdvertising"));
  ScrollBoxAdvertising->setFrameShape(QFrame::NoFrame);
  // The lines take the viewport's width and their own height.
  ScrollBoxAdvertising->setWidgetResizable(false);
  ScrollBoxAdvertising->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBoxAdvertising->setFont(QFont(QStringLiteral("Tahoma"), 8));
  ScrollBoxAdvertising->verticalScrollBar()->setSingleStep(4);
  ScrollBoxAdvertising->setFocusPolicy(Qt::ClickFocus);
  lines_ = new NewsLinesView(services_.urls);
  lines_->OnClick = [this] { ScrollBoxAdvertising->setFocus(Qt::MouseFocusReason); };
  ScrollBoxAdvertising->setWidget(lines_);
  lines_->SetWidth(ScrollBoxAdvertising->viewport()->width());
  ScrollBoxAdvertising->hide();
  ScrollBoxAdvertising->viewport()->installEventFilter(this);
  column->addWidget(ScrollBoxAdvertising, 1);
  Panel1->installEventFilter(this);

  TimerAdvertisingShow = new AppTimer(this, 1000);
  TimerAdvertisingShow->OnTimer = [this](AppTimer*) { TimerAdvertisingShowTimer(); };
  pause_ = new AppTimer(this, kPauseMs);
  pause_->OnTimer = [this](AppTimer* t) {
    t->SetEnabled(false);
    if (!destroying_) FetchNewsPage(services_.newsUrl);
  };
}

NewsPanel::~NewsPanel() { Close(); }

void NewsPanel::Close() {
  // A closed window fetches, renders and turns nothing more; late answers find it closed.
  destroying_ = true;
  aside_.Cancel();
  job_.reset();
  fetching_ = false;
  TimerAdvertisingShow->SetEnabled(false);
  pause_->SetEnabled(false);
  renderStep_->stop();
  loaderTurn_->stop();
  queue_.clear();
  ++renders_;
}

void NewsPanel::LayOut() {
  Panel4->setGeometry(0, 0, kSwitchStripWidth, Panel1->height());
  RuvXPSpeedButton1->move(0, (Panel1->height() - RuvXPSpeedButton1->height()) / 2);
  RGBScrollBoxAdvertising->setGeometry(kSwitchStripWidth, 0, Panel1->width() - kSwitchStripWidth, Panel1->height());
}

bool NewsPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Panel1 && event->type() == QEvent::Resize) LayOut();
  if (watched == ScrollBoxAdvertising->viewport()) {
    if (event->type() == QEvent::Wheel) {
      // One step per notch, down for a turn toward the user; a sideways turn moves nothing.
      const int turn = static_cast<QWheelEvent*>(event)->angleDelta().y();
      if (turn != 0) Wheel(turn < 0 ? 1 : -1);
      return true;
    }
    if (event->type() == QEvent::Resize) lines_->SetWidth(ScrollBoxAdvertising->viewport()->width());
    if (event->type() == QEvent::MouseButtonPress) ScrollBoxAdvertising->setFocus(Qt::MouseFocusReason);
  }
  return QObject::eventFilter(watched, event);
}

void NewsPanel::Wheel(int notches) {
  QScrollBar* bar = ScrollBoxAdvertising->verticalScrollBar();
  bar->setValue(bar->value() + notches * bar->singleStep());
}

void NewsPanel::RuvXPSpeedButton1MouseEnter() {
  if (destroying_) return;
  // Under the pointer and on the status line alike.
  SetHint(RuvXPSpeedButton1, Shown() ? QStringLiteral("Отключить \"Тарвел\"") : QStringLiteral("Включить \"Тарвел\""));
  RuvXPSpeedButton1->setAccessibleName(RuvXPSpeedButton1->toolTip());
}

void NewsPanel::UpdateTimer() {
  const bool windowShown = services_.windowShown ? services_.windowShown() : true;
  TimerAdvertisingShow->SetEnabled(Shown() && windowShown);
}

void NewsPanel::RuvXPSpeedButton1Click(QObject* Sender) {
  if (destroying_) return;
  QWidget* window = Panel1->window();
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
  if (Sender == RuvXPSpeedButton1) {
    const bool hide = Shown();
    const int panelWidth = RGBScrollBoxAdvertising->width();
    RGBScrollBoxAdvertising->setVisible(!hide);
    Panel1->setFixedWidth(hide ? kSwitchStripWidth : kColumnWidth);
    if (hide) {
      ImageLoader->hide();
      loaderTurn_->stop();
      ClearNewsLabels();
      if (services_.columnChanged) services_.columnChanged();
      // The narrower column counts in the window's least size before the window narrows.
      if (window->layout()) window->layout()->activate();
      // The column shrinks and the tab area keeps its size; a window docked at the right
      // edge of the screen stays there.
      const int oldRight = window->x() + window->width();
      window->resize(window->width() - panelWidth, window->height());
      if (screen.width() - oldRight <= 20) window->move(screen.width() - window->width(), window->y());
    } else if (services_.columnChanged) {
      services_.columnChanged();
    }
    window->update();
    if (services_.saveWindowState) services_.saveWindowState();
  }
  RuvXPSpeedButton1MouseEnter();
  if (window->x() + window->width() > screen.width()) window->move(screen.width() - window->width(), window->y());
  UpdateTimer();
  RuvXPSpeedButton1->SetGlyph(QImage());
  RuvXPSpeedButton1->SetGlyph(ImageList_4x10.Image(Shown() ? 1 : 0));
  if (Sender == RuvXPSpeedButton1 && TimerAdvertisingShow->Enabled()) TimerRestart(*TimerAdvertisingShow, true);
}

void NewsPanel::ShowLoader() {
  if (destroying_ || !Shown()) return;
  ScrollBoxAdvertising->hide();
  if (ImageLoader->isHidden()) {
    loaderStep_ = 0;
    TurnLoader();
    loaderTurn_->start();
    ImageLoader->show();
  }
}

void NewsPanel::TurnLoader() {
  if (loaderFrames_.empty())
    for (int step = 0; step < kLoaderFrames; ++step) loaderFrames_.push_back(LoaderFrame(step));
  ImageLoader->setPixmap(loaderFrames_[size_t(loaderStep_)]);
  loaderStep_ = (loaderStep_ + 1) % kLoaderFrames;
}

void NewsPanel::TimerAdvertisingShowTimer() {
  // A hidden panel waits for the next time it is shown.
  if (destroying_ || !Shown()) return;
  // One fetch at a time: a panel shown again while one is under way shows the loader until
  // its page is on view.
  if (fetching_ || Rendering() || pause_->Enabled()) {
    if (lines_->Count() == 0) ShowLoader();
    return;
  }
  TimerAdvertisingShow->SetInterval(kCycleMs);
  ShowLoader();
  // The loader shows for a moment before the fetch; the window stays free meanwhile.
  pause_->SetEnabled(true);
}

void NewsPanel::EndCycle() {
  pause_->SetEnabled(false);
  ImageLoader->hide();
  loaderTurn_->stop();
  if (!Rendering()) lines_->show();
  ScrollBoxAdvertising->show();
}

void NewsPanel::FetchNewsPage(const QUrl& url) {
  if (fetching_) return;
  fetching_ = true;
  const QString target = QDir(services_.programFolder).filePath(QStringLiteral("html/worldqv.html"));
  if (!url.isValid()) return PageArrived(false);
  if (services_.fetch) {
    // The fetch may tell at once, or later; the panel may be gone by then.
    services_.fetch(url, target, [self = QPointer<NewsPanel>(this)](bool saved) {
      if (self && !self->destroying_) self->PageArrived(saved);
    });
    return;
  }
  job_ = downloader_.Start(url, target);
  job_->OnFinished = [this](DownloadJob& job) {
    const bool saved = job.Result() == DownloadResult::Saved;
    job_.reset();
    PageArrived(saved);
  };
}

void NewsPanel::PageArrived(bool fetched) {
  fetching_ = false;
  // Without a fresh copy the page shipped with the program is shown, never an older copy.
  QString pageFile = QDir(services_.programFolder).filePath(QStringLiteral("html/worldqv.html"));
  if (!fetched) {
    const QString folder = services_.resourceFolder.isEmpty() ? services_.programFolder : services_.resourceFolder;
    pageFile = QDir(folder).filePath(QStringLiteral("defaultqv.html"));
  }
  QString page;
  QFile file(pageFile);
  if (file.open(QIODevice::ReadOnly)) {
    // Lines joined without a separator, as the page's own line breaks mean nothing.
    const QString text = DecodeNewsPage(file.readAll());
    for (const QString& line : text.split(u'\n')) page += QString(line).remove(u'\r');
  }
  if (!page.isEmpty()) {
    RenderNewsPage(page, [this] {
      if (Shown() && services_.playShowSound) services_.playShowSound();
      EndCycle();
    });
    return;
  }
  UpdateTimer();
  if (Shown()) ClearNewsLabels();
  EndCycle();
}

void NewsPanel::RenderNewsPage(const QString& page, std::function<void()> rendered) {
  ClearNewsLabels();
  rendered_ = std::move(rendered);
  const quint64 render = ++renders_;
  if (page.size() < kPageReadAside) return LinesRead(render, ParseNewsPage(page));
  // A long page is read beside the window; its lines come back here.
  lines_->hide();
  queue_.push_back({});  // rendering has begun
  RunAside(aside_, AsideLane::View, [page] { return ParseNewsPage(page); },
           [this, render](std::vector<NewsLine> lines) { LinesRead(render, std::move(lines)); });
}

void NewsPanel::LinesRead(quint64 render, std::vector<NewsLine> lines) {
  if (render != renders_ || destroying_) return;  // another page took this one's place
  // A spacer line at the end, in the fallback gray.
  NewsLine spacer;
  spacer.text = QStringLiteral("  ");
  spacer.align = Qt::AlignLeft;
  spacer.fontSize = Panel1->window()->font().pointSize();
  lines.push_back(spacer);
  queue_.assign(std::make_move_iterator(lines.rbegin()), std::make_move_iterator(lines.rend()));
  // The lines go in out of sight and show together.
  lines_->hide();
  RenderBatch();
}

void NewsPanel::RenderBatch() {
  if (destroying_) return;
  for (int n = 0; n < kRenderBatch && !queue_.empty(); ++n) {
    AddNewsLine(queue_.back());
    queue_.pop_back();
  }
  if (!queue_.empty()) {
    renderStep_->start();  // the rest after the window has had its turn
    return;
  }
  if (auto done = std::move(rendered_)) {
    rendered_ = nullptr;
    done();
  }
  lines_->show();
}

void NewsPanel::AddNewsLine(const NewsLine& line) {
  // Stacked from the top in the order made; a line with a link is drawn in the link blue.
  lines_->Add(line);
}

void NewsPanel::ClearNewsLabels() {
  renderStep_->stop();
  queue_.clear();
  ++renders_;
  rendered_ = nullptr;
  lines_->Clear();
}

int NewsPanel::NewsContentHeight() const { return lines_->ContentHeight(); }
