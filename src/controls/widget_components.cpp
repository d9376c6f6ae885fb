/*
 * Presents Qt widgets to the persister as components. WidgetComponent holds its QObject through a
 * QPointer, reports a class chain chosen by the widget's kind, and owns child components in the
 * order they are registered. Hint, Caption, Text, Checked and ItemIndex map to the tooltip, the
 * window title or text, the edit or current text, the check state and the current index.
 * PropertyKind says which names apply to which kind of widget. GetProperty and SetProperty read
 * and write those values, and do nothing once the object has been destroyed.
 */
#include "controls/widget_components.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "platform/widget_hooks.h"

namespace {
// The shared tail of the control chains; the label chain spells its own tail out because it goes
// through TGraphicControl rather than TWinControl.
const QStringList kControlBase = {"TWinControl", "TControl", "TComponent", "TPersistent", "TObject"};

bool IsWindow(const QObject* o) {
  auto* w = qobject_cast<const QWidget*>(o);
  return w && w->isWindow();
}

}  // namespace

// The first matching kind wins. Any other object, such as a QSpinBox, gets TWinControl, TControl,
// TComponent, TPersistent, TObject.
QStringList ClassChainFor(const QObject* object) {
  if (qobject_cast<const QLabel*>(object))
    return {"TLabel", "TCustomLabel", "TGraphicControl", "TControl", "TComponent", "TPersistent", "TObject"};
  if (qobject_cast<const QLineEdit*>(object)) return QStringList{"TEdit", "TCustomEdit"} + kControlBase;
  if (qobject_cast<const QCheckBox*>(object)) return QStringList{"TCheckBox", "TCustomCheckBox", "TButtonControl"} + kControlBase;
  if (qobject_cast<const QComboBox*>(object))
    return QStringList{"TComboBox", "TCustomComboBox", "TCustomCombo", "TCustomListControl"} + kControlBase;
  if (qobject_cast<const QPushButton*>(object)) return QStringList{"TButton", "TButtonControl"} + kControlBase;
  // mid(1) drops the base's leading TWinControl so it is not listed twice.
  return QStringList{"TWinControl"} + kControlBase.mid(1);
}

// The form's own class name comes first, then the form classes, then the control base.
QStringList FormClassChain(const QString& formClass) {
  return QStringList{formClass, "TForm", "TCustomForm", "TScrollingWinControl"} + kControlBase;
}

WidgetComponent::WidgetComponent(QObject* object, QStringList classChain, PersistComponent* owner)
    : object_(object), chain_(std::move(classChain)), owner_(owner) {}

// The QPointer turns null when the widget is destroyed, so the name is then empty.
QString WidgetComponent::Name() const { return object_ ? object_->objectName() : QString(); }

// The pointers stay owned by owned_ and are valid only while this component lives.
std::vector<PersistComponent*> WidgetComponent::Components() const {
  std::vector<PersistComponent*> out;
  for (const auto& c : owned_) out.push_back(c.get());
  return out;
}

// Own does not check for duplicates: registering the same object twice gives two components.
WidgetComponent* WidgetComponent::Own(QObject* object, QStringList classChain) {
  owned_.push_back(std::make_unique<WidgetComponent>(object, std::move(classChain), this));
  return owned_.back().get();
}

WidgetComponent* WidgetComponent::Own(QObject* object) { return Own(object, ClassChainFor(object)); }

// Hint is admitted for any object. Caption is admitted for windows, labels and buttons, check
// boxes included. Text is admitted for edits and combo boxes. Checked applies only to check boxes,
// and ItemIndex only to combo boxes.
std::optional<PropKind> WidgetComponent::PropertyKind(const QString& name) const {
  const QObject* o = object_;
  if (!o) return std::nullopt;
  if (name == u"Hint") return PropKind::String;
  if (name == u"Caption" && (IsWindow(o) || qobject_cast<const QLabel*>(o) || qobject_cast<const QAbstractButton*>(o)))
    return PropKind::String;
  if (name == u"Text" && (qobject_cast<const QLineEdit*>(o) || qobject_cast<const QComboBox*>(o))) return PropKind::String;
  if (name == u"Checked" && qobject_cast<const QCheckBox*>(o)) return PropKind::Boolean;
  if (name == u"ItemIndex" && qobject_cast<const QComboBox*>(o)) return PropKind::Integer;
  return std::nullopt;
}

// Checked and ItemIndex cast without checking the kind, so a caller must only ask for names for
// which PropertyKind returned a kind. An unknown name gives an invalid QVariant.
QVariant WidgetComponent::GetProperty(const QString& name) const {
  const QObject* o = object_;
  if (!o) return {};
  if (name == u"Hint") return qobject_cast<const QWidget*>(o) ? static_cast<const QWidget*>(o)->toolTip() : QString();
  if (name == u"Caption") {
    // The window test comes first, so a top-level label or button reports its window title.
    if (IsWindow(o)) return static_cast<const QWidget*>(o)->windowTitle();
    if (auto* l = qobject_cast<const QLabel*>(o)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(o)) return b->text();
  }
  if (name == u"Text") {
    if (auto* e = qobject_cast<const QLineEdit*>(o)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(o)) return c->currentText();
  }
  if (name == u"Checked") return static_cast<const QCheckBox*>(o)->isChecked();
  if (name == u"ItemIndex") return static_cast<const QComboBox*>(o)->currentIndex();
  return {};
}

void WidgetComponent::SetProperty(const QString& name, const QVariant& value) {
  QObject* o = object_;
  if (!o) return;
  if (name == u"Hint") {
    // A Hint on an object that is not a widget is ignored, just as reading it gives an empty
    // string.
    if (auto* w = qobject_cast<QWidget*>(o)) SetHint(w, value.toString());
  } else if (name == u"Caption") {
    if (IsWindow(o))
      static_cast<QWidget*>(o)->setWindowTitle(value.toString());
    else if (auto* l = qobject_cast<QLabel*>(o))
      l->setText(value.toString());
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
      b->setText(value.toString());
  } else if (name == u"Text") {
    if (auto* e = qobject_cast<QLineEdit*>(o))
      e->setText(value.toString());
    else if (auto* c = qobject_cast<QComboBox*>(o))
      c->setCurrentIndex(c->findText(value.toString()));
  } else if (name == u"Checked") {
    static_cast<QCheckBox*>(o)->setChecked(value.toBool());
  } else if (name == u"ItemIndex") {
    auto* c = static_cast<QComboBox*>(o);
    // toInt gives 0 for a value that is not a number, which picks the first item. With 3 items, 3
    // or -5 become -1 and 2 stays 2.
    const int index = value.toInt();
    // An index outside the list leaves it without a selection.
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
  }
}
