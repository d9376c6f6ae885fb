#pragma once
// Our widgets as the persister's components: each window lists the controls it owns in
// creation order, under the class names its stored keys carry (TLabel, TEdit, ...).

#include <QPointer>
#include <memory>

#include "controls/component_model.h"

class QWidget;

class WidgetComponent : public PersistComponent {
 public:
  WidgetComponent(QObject* object, QStringList classChain, PersistComponent* owner);

  QStringList ClassChain() const override { return chain_; }
  QString Name() const override;
  PersistComponent* Owner() const override { return owner_; }
  std::vector<PersistComponent*> Components() const override;
  std::optional<PropKind> PropertyKind(const QString& name) const override;
  QVariant GetProperty(const QString& name) const override;
  void SetProperty(const QString& name, const QVariant& value) override;

  // Registers a component owned by this one, after those registered before it.
  WidgetComponent* Own(QObject* object, QStringList classChain);
  // Registers with the class chain of the object's kind (label, edit, check box, ...).
  WidgetComponent* Own(QObject* object);

 private:
  QPointer<QObject> object_;
  QStringList chain_;
  PersistComponent* owner_;
  std::vector<std::unique_ptr<WidgetComponent>> owned_;
};

// The class chain a widget of this kind is stored under.
QStringList ClassChainFor(const QObject* object);
QStringList FormClassChain(const QString& formClass);
