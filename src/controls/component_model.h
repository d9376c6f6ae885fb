#pragma once
// What the property persister needs to know of a window's components: names, owners, the
// class names the stored keys carry, and published properties by name and kind.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

enum class PropKind {
  Integer,      // also characters, sets and enumerations other than Boolean
  Boolean,
  Float,
  String,
  Other,        // read, never applied
  ObjectTyped,  // not even read
};

class PersistComponent {
 public:
  virtual ~PersistComponent() = default;

  // The class name first, then its ancestors' names.
  virtual QStringList ClassChain() const = 0;
  QString ClassName() const { return ClassChain().value(0); }
  virtual QString Name() const = 0;
  virtual PersistComponent* Owner() const = 0;
  // The components this one owns, in creation order.
  virtual std::vector<PersistComponent*> Components() const = 0;
  int IndexInOwner() const;

  // The published property of that name; nothing when there is none.
  virtual std::optional<PropKind> PropertyKind(const QString& name) const = 0;
  virtual QVariant GetProperty(const QString& name) const = 0;
  // Raises std::runtime_error when the property refuses the value.
  virtual void SetProperty(const QString& name, const QVariant& value) = 0;
};

inline int PersistComponent::IndexInOwner() const {
  if (!Owner()) return -1;
  const auto siblings = Owner()->Components();
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i] == this) return int(i);
  return -1;
}

// A plain in-memory component: a class chain, a name, owned children and typed properties.
class MemoryComponent : public PersistComponent {
 public:
  MemoryComponent(QStringList classChain, QString name, MemoryComponent* owner = nullptr)
      : chain_(std::move(classChain)), name_(std::move(name)), owner_(owner) {
    if (owner_) owner_->children_.push_back(this);
  }
  QStringList ClassChain() const override { return chain_; }
  QString Name() const override { return name_; }
  PersistComponent* Owner() const override { return owner_; }
  std::vector<PersistComponent*> Components() const override {
    return std::vector<PersistComponent*>(children_.begin(), children_.end());
  }
  std::optional<PropKind> PropertyKind(const QString& name) const override {
    for (const auto& p : props_)
      if (p.name == name) return p.kind;
    return std::nullopt;
  }
  QVariant GetProperty(const QString& name) const override {
    for (const auto& p : props_)
      if (p.name == name) return p.value;
    return {};
  }
  void SetProperty(const QString& name, const QVariant& value) override {
    for (auto& p : props_)
      if (p.name == name) p.value = value;
  }
  MemoryComponent& Add(const QString& name, PropKind kind, const QVariant& value) {
    props_.push_back({name, kind, value});
    return *this;
  }

 private:
  struct Prop {
    QString name;
    PropKind kind;
    QVariant value;
  };
  QStringList chain_;
  QString name_;
  MemoryComponent* owner_;
  std::vector<MemoryComponent*> children_;
  std::vector<Prop> props_;
};
