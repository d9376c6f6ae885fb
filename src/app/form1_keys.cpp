// The keys of the main window and the commands on the shown feed they stand for.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "app/feed_view.h"
#include "app/form1.h"
#include "platform/url_policy.h"

namespace {

// Hands every key press of the program to the window first, before the control with the
// focus, which would take the arrows to move the focus on.
class KeyHook : public QObject {
 public:
  KeyHook(QObject* parent, std::function<bool(QObject*, QKeyEvent*)> handler)
      : QObject(parent), handler_(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    return event->type() == QEvent::KeyPress && handler_(watched, static_cast<QKeyEvent*>(event));
  }

 private:
  std::function<bool(QObject*, QKeyEvent*)> handler_;
};

}  // namespace

void TForm1::BuildCommands() {
  auto command = [this](const char* name, const QString& text, const QKeySequence& key, std::function<void()> run) {
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, run] {
      if (!destroying_ && !AppStart) run();
    });
    addAction(action);  // the keys work while the menu is closed
    commands_ << action;
    return action;
  };
  command("NUpdateNow", QStringLiteral("Обновить"), QKeySequence(Qt::Key_F5), [this] { session_->UpdateNow(); });
  command("NAddFeed", QStringLiteral("Добавить ленту…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
          [this] { AddFeedClick(); });
  command("NRefreshAll", QStringLiteral("Обновить все"), QKeySequence(Qt::SHIFT | Qt::Key_F5),
          [this] { session_->RefreshAll(); });
  command("NNextNew", QStringLiteral("Следующий новый"), QKeySequence(Qt::CTRL | Qt::Key_N),
          [this] { session_->NextNew(); });
  markShownNew_ = command("NMarkNew", QStringLiteral("Отметить как новый"), QKeySequence(Qt::CTRL | Qt::Key_U),
                          [this] { session_->MarkShownNew(); });
  markAllSeen_ = command("NMarkAllSeen", QStringLiteral("Отметить все как просмотренные"), {},
                         [this] { session_->MarkAllSeen(); });
  // The arrows and Enter are taken by the window itself (WindowKey); their entries name them.
  command("NStepNext", QStringLiteral("Следующий элемент\tВправо"), {}, [this] {
    if (session_->View().nextEnabled) session_->Step(1);
  });
  command("NStepBack", QStringLiteral("Предыдущий элемент\tВлево"), {}, [this] {
    if (session_->View().backEnabled) session_->Step(-1);
  });
  command("NOpenLink", QStringLiteral("Открыть ссылку\tEnter"), {}, [this] { OpenShownLink(); });
  command("NArchiveCommand", QStringLiteral("В архив / удалить из архива"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
    if (session_->View().archiveEnabled) session_->ArchiveCommand();
  });
  command("NFilterBox", QStringLiteral("К фильтру"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
    view_->EditFilter()->setFocus(Qt::ShortcutFocusReason);
    view_->EditFilter()->selectAll();
  });
  // Esc is the window's own key (it also closes menus and lists first); the entry names it.
  command("NCancelDownload", QStringLiteral("Прервать загрузку\tEsc"), {}, [this] {
    if (session_->Loading()) session_->Cancel();
  });
  QCoreApplication::instance()->installEventFilter(
      new KeyHook(this, [this](QObject* receiver, QKeyEvent* event) { return WindowKey(receiver, event); }));
}

bool TForm1::WindowKey(QObject* receiver, QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || destroying_ || AppStart) return false;
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (!widget || widget->window() != this || QApplication::activePopupWidget() || QApplication::activeModalWidget())
    return false;
  // The menu bar's keyboard walk and the filter box use these keys themselves. Anywhere else
  // (the step buttons, the tab strip the focus falls to when a button goes off) they step.
  QWidget* focus = QApplication::focusWidget();
  if (qobject_cast<QMenuBar*>(focus) || qobject_cast<QLineEdit*>(focus)) return false;
  if (key == Qt::Key_Left) {
    if (session_->View().backEnabled) session_->Step(-1);
  } else if (key == Qt::Key_Right) {
    if (session_->View().nextEnabled) session_->Step(1);
  } else {
    OpenShownLink();
  }
  return true;
}

void TForm1::OpenShownLink() {
  const QString link = session_->View().item.link;
  if (link.isEmpty() || !services_.urls || services_.urls->Open(link)) return;
  const QString refusal = UrlRefusal(link);
  reporter_->StatusInfo(ReportLevel::StatusOnly, QStringLiteral("Документ"),
                        refusal.isEmpty() ? QStringLiteral("Ссылка не открыта: браузер не запущен.") : refusal);
}
