/*
 * Checks the persister that saves chosen properties of a form and the components it owns into an
 * INI section named after the form, and reads them back. It also checks the persister's hash and
 * cipher helpers and the INI file class. Window builds in-memory components, each with its class
 * chain from most to least derived and its owner. The Persister fixture joins them with a file in
 * a temporary directory, the list of property names and an error sink, and sets the action before
 * each Execute. Values over 1024 characters, or every value when Crypt is on, go to side files
 * named by a hash, and random awkward values are pushed through both paths.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "controls/ruv_textresini.h"
#include "platform/ansi_text.h"
#include "platform/ini_file.h"
#include "support/fakes.h"
#include "support/files.h"

namespace {

// The first entry names the component's class in keys, and later entries let class filters match
// an ancestor such as TCustomCheckBox.
const QStringList kForm = {"TForm1", "TForm", "TCustomForm", "TWinControl", "TControl", "TComponent"};
const QStringList kLabel = {"TLabel", "TCustomLabel", "TGraphicControl", "TControl", "TComponent"};
const QStringList kEdit = {"TEdit", "TCustomEdit", "TWinControl", "TControl", "TComponent"};
const QStringList kCheck = {"TCheckBox", "TCustomCheckBox", "TWinControl", "TControl", "TComponent"};

// A small window: two labels, an edit, a check box and an unnamed label.
struct Window {
  // Properties are added in the order they are expected to appear in the file.
  Window() {
    form.Add("Caption", PropKind::String, "Окно").Add("Hint", PropKind::String, "");
    lft.Add("Caption", PropKind::String, "412").Add("Hint", PropKind::String, "");
    lfl.Add("Caption", PropKind::String, "730");
    edit.Add("Text", PropKind::String, "php qt").Add("Hint", PropKind::String, "");
    check.Add("Caption", PropKind::String, "Фильтр").Add("Checked", PropKind::Boolean, true);
    unnamed.Add("Caption", PropKind::String, "x");
  }
  // The form is declared first because every other member takes its address. Unnamed is the form's
  // fifth child, so its key uses its position 4 in place of a name.
  MemoryComponent form{kForm, "Form1"};
  MemoryComponent lft{kLabel, "lft", &form};
  MemoryComponent lfl{kLabel, "lfl", &form};
  MemoryComponent edit{kEdit, "EditFilter", &form};
  MemoryComponent check{kCheck, "ChBFiltered", &form};
  MemoryComponent unnamed{kLabel, "", &form};
};

class Persister : public ::testing::Test {
 protected:
  Persister() {
    ini.FormControl = &window.form;
    ini.FileName = dir.filePath("qv.ini");
    ini.ListPropertyControl = {"Caption", "Text", "Checked"};
    // Error messages end up in boxes.errors, which the failure checks read.
    ini.Boxes = &boxes;
  }
  bool Write() {
    ini.ActionText = atWrite;
    return ini.Execute();
  }
  bool Read() {
    ini.ActionText = atRead;
    return ini.Execute();
  }
  // The stored text is decoded from the ANSI code page the file is written in, so Cyrillic
  // compares correctly.
  QString Stored() const { return ansi::Decode(ReadBytes(ini.FileName)); }

  // Declared before ini, so the directory exists when the constructor builds FileName from it.
  QTemporaryDir dir;
  Window window;
  FakeBoxes boxes;
  TRuvTextResIni ini;
};

}  // namespace

TEST(PersisterHash, WorkedExamples) {
  // Side-file names come from this hash, so a change to it would orphan files written earlier. The
  // values are therefore pinned.
  EXPECT_EQ(TRuvTextResIni::MyGetHashCode("abc"), 137825);
  // The text hashed is the section name followed by the key, the same text whose hash names a side
  // file.
  EXPECT_EQ(TRuvTextResIni::MyGetHashCode("Form1TForm1_Form1_TEdit_EditFilter_Text"), -358683916);
  EXPECT_EQ(TRuvTextResIni::MyGetHashCode(""), 0);
  EXPECT_EQ(TRuvTextResIni::MyGetHashCode("z"), 0);
  // Long texts are sampled, so these keys collide.
  for (const char* name : {"lft", "lfl", "lfw", "lfh", "lti"})
    EXPECT_EQ(TRuvTextResIni::MyGetHashCode(QByteArray("Form1TForm1_Form1_TLabel_") + name + "_Caption"), 100525784);
}

TEST(PersisterCrypt, DigitGroupsAndTheirReverse) {
  EXPECT_EQ(TRuvTextResIni::CryptString("A", "0"), QStringLiteral("113"));
  EXPECT_EQ(TRuvTextResIni::CryptString("\n", " "), QStringLiteral("042"));
  // An empty key leaves the text unchanged.
  EXPECT_EQ(TRuvTextResIni::CryptString("abc", ""), QStringLiteral("abc"));
  // Decrypting with the same key must restore Latin and Cyrillic text alike.
  for (const QString& text : {QStringLiteral("Hello, world"), QStringLiteral("Привет, мир")}) {
    const QString crypted = TRuvTextResIni::CryptString(text, "mild tower");
    EXPECT_EQ(TRuvTextResIni::DecryptString(crypted, "mild tower"), text) << crypted.toStdString();
  }
  EXPECT_EQ(TRuvTextResIni::DecryptString("11311", "0"), QStringLiteral("A"));  // a short tail is dropped
}

// UseForForms is off, so the form's own Caption is not written. A blank inside a value is stored
// as its code in the <"..."> escape.
TEST_F(Persister, WritesKeysInWalkOrderWithEscapes) {
  ASSERT_TRUE(Write());
  EXPECT_EQ(Stored(),
            QString::fromUtf8("[Form1]\r\nTForm1_Form1_TLabel_lft_Caption=412\r\nTForm1_Form1_TLabel_lfl_Caption=730\r\n"
            "TForm1_Form1_TEdit_EditFilter_Text=php<\"32\">qt\r\n"
            "TForm1_Form1_TCheckBox_ChBFiltered_Caption=Фильтр\r\nTForm1_Form1_TCheckBox_ChBFiltered_Checked=True\r\n"
            "TForm1_Form1_TLabel_4_Caption=x\r\n"));

  // Line breaks and blanks must survive a write followed by a read.
  window.edit.SetProperty("Text", "x\r\ny z");
  window.check.SetProperty("Checked", false);
  ASSERT_TRUE(Write());
  window.edit.SetProperty("Text", "");
  window.check.SetProperty("Checked", true);
  ASSERT_TRUE(Read());
  EXPECT_EQ(window.edit.GetProperty("Text").toString(), QStringLiteral("x\r\ny z"));
  EXPECT_FALSE(window.check.GetProperty("Checked").toBool());
  // A carriage return and a line feed each become their own escape, so the value stays on one line
  // of the file.
  EXPECT_TRUE(Stored().contains("EditFilter_Text=x<\"13\"><\"10\">y<\"32\">z\r\n"));
}

TEST_F(Persister, LongValuesGoToSideFilesEachItsOwn) {
  window.lft.SetProperty("Caption", QString(1024, u'a'));
  window.lfl.SetProperty("Caption", QString(1025, u'b'));
  ASSERT_TRUE(Write());
  // Exactly 1024 characters still go inline, and one more moves the value to a side file.
  EXPECT_TRUE(Stored().contains("lft_Caption=" + QString(1024, u'a') + "\r\n"));
  EXPECT_TRUE(Stored().contains("lfl_Caption=file::100525784\r\n"));
  // The side file holds the raw value followed by a CRLF line end.
  EXPECT_EQ(ReadBytes(dir.filePath("100525784.txt")), QByteArray(1025, 'b') + "\r\n");

  // lft hashes alike: it takes the next free number rather than overwrite lfl's file.
  window.lft.SetProperty("Caption", QString(2000, u'c'));
  ASSERT_TRUE(Write());
  EXPECT_TRUE(Stored().contains("lft_Caption=file::100525784\r\n"));
  // Both references now exist at the same time, so each file keeps its own value.
  EXPECT_TRUE(Stored().contains("lfl_Caption=file::100525785\r\n"));
  window.lft.SetProperty("Caption", "");
  window.lfl.SetProperty("Caption", "");
  // Reading follows each file reference back to the text in its side file.
  ASSERT_TRUE(Read());
  EXPECT_EQ(window.lft.GetProperty("Caption").toString(), QString(2000, u'c'));
  EXPECT_EQ(window.lfl.GetProperty("Caption").toString(), QString(1025, u'b'));
}

TEST_F(Persister, CryptPutsEveryValueInASideFile) {
  ini.Crypt = true;
  ASSERT_TRUE(Write());
  const QString stored = Stored();
  // Even a boolean value is sent to a side file, and the Cyrillic caption never appears in the INI
  // file.
  EXPECT_TRUE(stored.contains("TForm1_Form1_TCheckBox_ChBFiltered_Checked=file::"));
  EXPECT_FALSE(stored.contains("Фильтр"));
  window.check.SetProperty("Caption", "");
  window.edit.SetProperty("Text", "");
  ASSERT_TRUE(Read());
  EXPECT_EQ(window.check.GetProperty("Caption").toString(), QStringLiteral("Фильтр"));
  EXPECT_EQ(window.edit.GetProperty("Text").toString(), QStringLiteral("php qt"));
}

TEST_F(Persister, ReadingWhatIsNotThere) {
  // A missing file: a message naming it.
  EXPECT_FALSE(Read());
  // A missing file produces exactly one message, and that message names the file.
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_TRUE(boxes.errors[0].contains("qv.ini"));

  // No section for the window: nothing changes.
  ASSERT_TRUE(WriteBytes(ini.FileName, "[Other]\r\nx=1\r\n"));
  // Without a section for the form, Read reports failure and leaves the properties untouched.
  EXPECT_FALSE(Read());
  EXPECT_EQ(window.lft.GetProperty("Caption").toString(), QStringLiteral("412"));

  // Missing keys are offered as empty, false, 0; side files that are not there read empty.
  ASSERT_TRUE(WriteBytes(ini.FileName, "[Form1]\r\nTForm1_Form1_TLabel_lft_Caption=file::77\r\n"
                                       "TForm1_Form1_TLabel_lfl_Caption=file::../../etc/passwd\r\n"));
  // Added after the file was written, so it has no key and its integer property is offered as 0.
  MemoryComponent number(kLabel, "count", &window.form);
  number.Add("Caption", PropKind::Integer, 5);
  std::vector<std::pair<QString, QVariant>> offered;
  ini.OnUseReadVal = [&](PersistComponent* c, const QString& prop, const QVariant& value, bool& use) {
    offered.push_back({c->Name() + "." + prop, value});
    // Refusing every value records what was offered without changing any component.
    use = false;
  };
  ASSERT_TRUE(Read());
  // Offers follow the walk order, and the unnamed label shows up with an empty name.
  const std::vector<std::pair<QString, QVariant>> expected = {
      {"lft.Caption", QString()},        {"lfl.Caption", QString()},  {"EditFilter.Text", QString()},
      {"ChBFiltered.Caption", QString()}, {"ChBFiltered.Checked", false}, {".Caption", QString()},
      {"count.Caption", 0}};
  ASSERT_EQ(offered.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(offered[i].first, expected[i].first);
    EXPECT_EQ(offered[i].second.toString(), expected[i].second.toString()) << offered[i].first.toStdString();
  }
}

TEST_F(Persister, FiltersAndEvents) {
  int events = 0;
  ini.OnBeforeExecute = [&](TRuvTextResIni*) { ++events; };
  ini.OnAfterExecute = [&](TRuvTextResIni*, bool) { ++events; };
  ini.ListPropertyControl.clear();
  // With no property names, Execute fails before either event is raised.
  EXPECT_FALSE(Write());
  EXPECT_EQ(events, 0);

  // Lf** includes lft and lfl, and the skip list then removes lfl, leaving lft alone.
  ini.ListPropertyControl = {"Caption"};
  ini.ListIncludeName = {"lf**"};  // "contains" with a trailing wildcard
  ini.ListSkipName = {"lfl"};
  ASSERT_TRUE(Write());
  EXPECT_EQ(events, 2);
  EXPECT_EQ(Stored(), QStringLiteral("[Form1]\r\nTForm1_Form1_TLabel_lft_Caption=412\r\n"));

  ini.ListSkipName.clear();
  ini.ListIncludeName.clear();
  ini.ListClassControl = {"TCustomCheckBox"};
  // The class filter matches the check box through the TCustomCheckBox entry in its chain. The
  // form's own Caption and Hint both appear, even though only Caption is listed.
  ini.UseForForms = true;
  // The file is removed so the exact comparison sees only the keys from this write.
  QFile::remove(ini.FileName);
  ASSERT_TRUE(Write());
  EXPECT_EQ(Stored(), QStringLiteral("[Form1]\r\nForm1_Caption=Окно\r\nForm1_Hint=\r\n"
                                     "TForm1_Form1_TCheckBox_ChBFiltered_Caption=Фильтр\r\n"));

  // A component included by name brings what it owns.
  MemoryComponent inner(kLabel, "inner", &window.lft);
  inner.Add("Caption", PropKind::String, "in");
  ini.ListClassControl.clear();
  ini.UseForForms = false;
  ini.ListIncludeName = {"lft"};
  QFile::remove(ini.FileName);
  ASSERT_TRUE(Write());
  EXPECT_TRUE(Stored().contains("TLabel_lft_TLabel_inner_Caption=in"));
}

namespace {

// Values a user can type or a window can hold: quotes at either end, blanks around, line
// breaks, escapes written by hand, INI syntax, Cyrillic and characters outside the code page.
QString RandomValue(QRandomGenerator& random) {
  static const QStringList pieces = {"\"", "'", " ", "\t", "php", "Фильтр", "=", ";", "[", "]", "\r", "\n",
                                     "<\"13\">", "<\"60\">", "<", ">", "\"\"", "ü", "日", QStringLiteral("\U0001F600"),
                                     QString(QChar(0x98)), "x", "0"};
  QString value;
  // Between 0 and 7 pieces, so the empty value comes up too.
  const int count = random.bounded(0, 8);
  for (int i = 0; i < count; ++i) value += pieces[random.bounded(pieces.size())];
  return value;
}

}  // namespace

TEST_F(Persister, EveryValueReadsBackExactly) {
  // A fixed seed makes every round reproducible from its number.
  QRandomGenerator random(7);
  for (bool crypt : {false, true}) {
    ini.Crypt = crypt;
    for (int round = 0; round < 300; ++round) {
      // About one round in ten starts with 1000 to 1499 q's, so some values cross the
      // 1024-character side-file limit.
      const QString value = random.bounded(10) == 0 ? QString(random.bounded(1000, 1500), u'q') + RandomValue(random)
                                                    : RandomValue(random);
      window.edit.SetProperty("Text", value);
      ASSERT_TRUE(Write()) << round;
      window.edit.SetProperty("Text", "changed");
      ASSERT_TRUE(Read()) << round;
      // An empty stored text is still handed over; the window decides to keep its own.
      EXPECT_EQ(window.edit.GetProperty("Text").toString(), value) << crypt << " " << round;
    }
  }
}

TEST(IniFileValues, EveryOneLineValueReadsBackExactly) {
  QTemporaryDir dir;
  QRandomGenerator random(11);
  for (int round = 0; round < 300; ++round) {
    QString value = RandomValue(random);
    // A value is one line of the file and is stored in the file's code page.
    value.remove(u'\r').remove(u'\n');
    // A value the code page cannot hold could never read back, so it is skipped.
    if (ansi::Decode(ansi::Encode(value)) != value) continue;
    {
      IniFile file(dir.filePath("qvs.ini"));
      file.WriteString("item_1", "title", value);
      // Reading this following key back intact shows the first value did not swallow the next
      // line.
      file.WriteString("item_1", "next", "after");
      file.Save();
    }
    const IniFile back(dir.filePath("qvs.ini"));
    EXPECT_EQ(back.ReadString(u"item_1", u"title"), value) << round << ": [" << value.toStdString() << "]";
    EXPECT_EQ(back.ReadString(u"item_1", u"next"), QStringLiteral("after")) << round;
  }
}

TEST_F(Persister, AWriteThatFailsKeepsTheFileAndSaysSo) {
  ASSERT_TRUE(Write());
  const QByteArray before = ReadBytes(ini.FileName);
  window.edit.SetProperty("Text", "new filter");
  {
    // The limit is scoped so it is lifted before the file is read back for comparison.
    FileSizeLimit full(0);
    ASSERT_TRUE(full.Active());
    EXPECT_FALSE(Write());
  }
  // After the failed write, the previous file contents must still be there byte for byte.
  EXPECT_EQ(ReadBytes(ini.FileName), before);
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_TRUE(boxes.errors[0].contains("qv.ini")) << boxes.errors[0].toStdString();
}

TEST_F(Persister, NumbersReadBackExactly) {
  MemoryComponent gauge(kEdit, "Gauge", &window.form);
  gauge.Add("Text", PropKind::Float, 0.0);
  // Values such as 0.1 and 1/3 need full precision, so exact equality shows numbers are written
  // with enough digits to round-trip.
  for (double value : {1234567.0, 0.1, 1.0 / 3, 1e-7, -3.25, 123456789012.5, 6.02214076e23}) {
    gauge.SetProperty("Text", value);
    ASSERT_TRUE(Write());
    gauge.SetProperty("Text", 0.0);
    ASSERT_TRUE(Read());
    EXPECT_EQ(gauge.GetProperty("Text").toDouble(), value) << Stored().toStdString();
  }
}
