/*
 * Builds the add-feed dialog and runs its steps. Open resets the dialog and offers a web address
 * from the clipboard. FindClick hands the address to finder_, and Found receives either the feeds
 * or the problem through the callback. Picking a row fills site and category from that feed.
 * AddClick passes the edited names and the feed's address to OnAdd and hides the dialog only when
 * OnAdd accepts. Rows of list_ and entries of feeds_ share indices, which Chosen and AddClick rely
 * on.
 */
#include "app/add_feed_window.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>

namespace {

// Sets the object name and returns the widget, so a widget can be created, named and stored in one
// expression.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// A name for the site from its feed: the channel's title, else the site's host.
QString SiteNameOf(const FoundFeed& feed) {
  if (!feed.title.isEmpty()) return feed.title;
  QString host = QUrl(feed.url).host();
  if (host.startsWith(QStringLiteral("www."))) host = host.mid(4);
  return host;
}

}  // namespace

AddFeedWindow::AddFeedWindow(FeedDownloader& downloader, const QString& scratchFile, QWidget* parent)
    : QDialog(parent), finder_(downloader, scratchFile) {
  setObjectName(QStringLiteral("AddFeedWindow"));
  setWindowTitle(QStringLiteral("Добавить ленту"));
  address_ = Named(new QLineEdit(this), "AddFeedAddress");
  address_->setPlaceholderText(QStringLiteral("https://…"));
  find_ = Named(new QPushButton(QStringLiteral("Найти"), this), "AddFeedFind");
  list_ = Named(new QListWidget(this), "AddFeedList");
  site_ = Named(new QLineEdit(this), "AddFeedSite");
  category_ = Named(new QLineEdit(this), "AddFeedCategory");
  message_ = Named(new QLabel(this), "AddFeedMessage");
  message_->setTextFormat(Qt::PlainText);  // names what the server sent
  message_->setWordWrap(true);
  add_ = Named(new QPushButton(QStringLiteral("Добавить"), this), "AddFeedAdd");
  auto* close = Named(new QPushButton(QStringLiteral("Закрыть"), this), "AddFeedClose");
  // Add stays disabled until Found has a feed to offer.
  add_->setEnabled(false);

  // The ampersand marks each label's access key, which moves focus to the buddy control.
  auto* addressLabel = new QLabel(QStringLiteral("&Адрес ленты или сайта"), this);
  addressLabel->setBuddy(address_);
  auto* siteLabel = new QLabel(QStringLiteral("&Сайт"), this);
  siteLabel->setBuddy(site_);
  auto* categoryLabel = new QLabel(QStringLiteral("&Категория"), this);
  categoryLabel->setBuddy(category_);
  auto* foundLabel = new QLabel(QStringLiteral("&Найденные ленты"), this);
  foundLabel->setBuddy(list_);

  auto* grid = new QGridLayout(this);
  grid->addWidget(addressLabel, 0, 0, 1, 2);
  grid->addWidget(address_, 1, 0);
  grid->addWidget(find_, 1, 1);
  grid->addWidget(foundLabel, 2, 0, 1, 2);
  grid->addWidget(list_, 3, 0, 1, 2);
  grid->addWidget(siteLabel, 4, 0, 1, 2);
  grid->addWidget(site_, 5, 0, 1, 2);
  grid->addWidget(categoryLabel, 6, 0, 1, 2);
  grid->addWidget(category_, 7, 0, 1, 2);
  grid->addWidget(message_, 8, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(add_);
  buttons->addWidget(close);
  grid->addLayout(buttons, 9, 0, 1, 2);
  resize(460, 360);

  // Enter in the address box searches just as the button does.
  connect(find_, &QPushButton::clicked, this, [this] { FindClick(); });
  connect(address_, &QLineEdit::returnPressed, this, [this] { FindClick(); });
  connect(list_, &QListWidget::currentRowChanged, this, [this] { Chosen(); });
  connect(add_, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(close, &QPushButton::clicked, this, [this] { hide(); });
}

AddFeedWindow::~AddFeedWindow() = default;

void AddFeedWindow::Open() {
  finder_.Cancel();
  // Only an http or https address with a host replaces the box's text; anything else leaves the
  // last address in place.
  const QString clip = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text().trimmed() : QString();
  const QUrl url(clip);
  if ((url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https")) && !url.host().isEmpty())
    address_->setText(clip);
  feeds_.clear();
  list_->clear();
  site_->clear();
  category_->clear();
  add_->setEnabled(false);
  find_->setEnabled(true);
  Say({});
  show();
  raise();
  activateWindow();
  address_->setFocus();
  address_->selectAll();
}

void AddFeedWindow::Say(const QString& text) { message_->setText(text); }

void AddFeedWindow::FindClick() {
  feeds_.clear();
  list_->clear();
  add_->setEnabled(false);
  // Find stays disabled until Found runs, so this window starts one search at a time.
  find_->setEnabled(false);
  Say(QStringLiteral("Поиск лент…"));
  // Found is called with the finder's result: the feeds found, or a problem text.
  finder_.Find(address_->text(), [this](const FinderEnd& end) { Found(end); });
}

void AddFeedWindow::Found(const FinderEnd& end) {
  find_->setEnabled(true);
  feeds_ = end.feeds;
  // With no feeds, the finder's problem text becomes the message and Add stays disabled.
  if (feeds_.isEmpty()) return Say(end.problem);
  for (const FoundFeed& feed : feeds_)
    list_->addItem(feed.title.isEmpty() ? feed.url : feed.title + QStringLiteral(" — ") + feed.url);
  Say(feeds_.size() == 1 ? QStringLiteral("Найдена лента.") : QStringLiteral("Найдено лент: %1. Выберите одну.").arg(feeds_.size()));
  // The list was just cleared to row -1, so selecting row 0 emits currentRowChanged, which runs
  // Chosen and fills site and category for that feed.
  list_->setCurrentRow(0);
  add_->setEnabled(true);
  // As the default button, Add is pressed by Enter in the site or category box.
  add_->setDefault(true);
}

void AddFeedWindow::Chosen() {
  const int row = list_->currentRow();
  // Clearing the list reports row -1, which this guard ignores.
  if (row < 0 || row >= int(feeds_.size())) return;
  site_->setText(SiteNameOf(feeds_[row]));
  // The category falls back to a fixed word when the feed has no title.
  category_->setText(feeds_[row].title.isEmpty() ? QStringLiteral("Лента") : feeds_[row].title);
}

void AddFeedWindow::AddClick() {
  const int row = list_->currentRow();
  if (row < 0 || row >= int(feeds_.size()) || !OnAdd) return;
  // simplified trims the ends and collapses inner runs of whitespace, so a name made only of
  // spaces counts as empty.
  const QString site = site_->text().simplified(), category = category_->text().simplified();
  if (site.isEmpty() || category.isEmpty()) return Say(QStringLiteral("Назовите сайт и категорию."));
  QString message;
  // On refusal the window stays open and shows OnAdd's message.
  if (OnAdd(site, category, feeds_[row].url, message))
    hide();
  else
    Say(message);
}
