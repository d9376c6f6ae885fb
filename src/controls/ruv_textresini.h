#pragma once
// The property persister: chosen properties of a window's components kept in an INI file,
// with escapes for line breaks and spaces, side files for long values and optional
// scrambling.

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "controls/component_model.h"

class IniFile;
class MessageBoxes;

enum TActionText { atRead, atWrite };

class TRuvTextResIni {
 public:
  TActionText ActionText = atRead;
  PersistComponent* FormControl = nullptr;
  QString FileName;
  QStringList ListClassControl;
  QStringList ListPropertyControl = {QStringLiteral("Caption"), QStringLiteral("Text"), QStringLiteral("Hint")};
  QStringList ListIncludeName;
  QStringList ListSkipName;
  bool UseForForms = false;
  bool Crypt = false;
  QString CryptKey = QStringLiteral("mild tower");
  // Where the message about a missing file goes.
  MessageBoxes* Boxes = nullptr;

  std::function<void(TRuvTextResIni*)> OnBeforeExecute;
  std::function<void(TRuvTextResIni*, bool AResult)> OnAfterExecute;
  std::function<void(const QString& ControlName, bool& CanExecute)> OnBeforeRead;
  std::function<void(const QString& ControlName, const QString& PropertyName, bool& CanExecute)> OnBeforeReadProp;
  std::function<void(const QString& ControlName, bool& CanExecute)> OnBeforeWrite;
  std::function<void(const QString& ControlName, const QString& PropertyName, bool& CanExecute)> OnBeforeWriteProp;
  std::function<void(PersistComponent* Instance, const QString& PropName, const QVariant& Value, bool& UseVal)>
      OnUseReadVal;

  virtual ~TRuvTextResIni() = default;

  bool Execute();
  virtual bool ReadResources();
  virtual bool WriteResources();

  bool CheckClassControl(const QStringList& classChain) const;
  bool CheckSkipName(const PersistComponent* component) const;
  bool CheckIncludeName(const PersistComponent* component) const;

  static qint32 MyGetHashCode(const QByteArray& text);
  QString ReadLongString(const QString& fn) const;
  void WriteLongString(const QString& fn, const QString& s) const;
  static QString CryptString(const QString& text, const QString& key);
  static QString DecryptString(const QString& text, const QString& key);

  // The key of one property of one component.
  static QString PropertyKey(const PersistComponent* component, const QString& property);
  QString EncodeValue(const QString& hashText, const QString& value);
  QString DecodeValue(const QString& stored) const;

 private:
  void ReadComponents(const IniFile& ini, const QString& section, PersistComponent* owner);
  void WriteComponents(IniFile& ini, const QString& section, PersistComponent* owner);
  void UseReadValue(PersistComponent* component, const QString& property, const QVariant& value);
  // The class, skip and include filters together.
  bool Passes(const PersistComponent* component) const;
  static bool NameListed(const QStringList& list, const PersistComponent* component);
  QString SideFile(const QString& fn) const;

  QSet<qint32> usedNumbers_;  // side file numbers taken in the running write
};
