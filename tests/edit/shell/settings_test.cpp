// The editor settings file: the mode and the data-server login round trip
// through "Editor Settings.txt"; the password is stored sealed, an old
// plain value is taken and written sealed, a damaged one gives an empty
// field with the box unchecked; nothing is written before the first load.
#include <gtest/gtest.h>

#include "edit/shell/editor.h"
#include "edit/shell/settings.h"
#include "base/text_compare.h"
#include "file/xml_data.h"
#include "gui/check_box.h"
#include "gui/text_line.h"
#include "recording_hooks.h"
#include "testing/editor_frame.h"

using namespace MV;

namespace settings_test {
// The connect window's fields, as the connect window offers them.
TextLine Address, User, Password;
CheckBox SavePassword;
int      BoxCalls = 0;

class SettingsFrame : public MVTest::EditorFrame {
 protected:
  std::string before; // the settings file written before start-up, when any

  void hooks() override {
    Edit::Editors.connect.address = [] { return &Address; };
    Edit::Editors.connect.user = [] { return &User; };
    Edit::Editors.connect.password = [] { return &Password; };
    Edit::Editors.connect.savePassword = [] { return &SavePassword; };
    Edit::Editors.connect.create = [] {
      Address.create(Rect(0, 0, 0.3f, 0.05f));
      User.create(Rect(0, -0.1f, 0.3f, -0.05f));
      Password.create(Rect(0, -0.2f, 0.3f, -0.15f));
      SavePassword.create();
      SavePassword.func([](Ptr) { BoxCalls++; });
      for (GuiObj* o : {static_cast<GuiObj*>(&Address), static_cast<GuiObj*>(&User), static_cast<GuiObj*>(&Password),
                        static_cast<GuiObj*>(&SavePassword)})
        Gui += *o;
    };
    MVTest::RecordEditors(Edit::Editors);
    BoxCalls = 0;
    if (!before.empty()) MVTest::WriteFile(exePath("Editor Settings.txt"), before);
  }
  // Writes a settings document with "Main" holding these parameters.
  static std::string Document(const std::vector<std::pair<const char16_t*, Str>>& server, const char16_t* mode) {
    XmlData xml;
    XmlNode& main = xml.nodes.New().set(u"Main");
    if (mode) main.params.New().set(u"Mode", mode);
    XmlNode& s = main.nodes.New().set(u"DataServer");
    for (auto& p : server) s.params.New().set(p.first, p.second);
    MVTest::TempDir t;
    xml.save(Str(t.file("s.txt").c_str()), true, UTF_16);
    return MVTest::ReadFile(t.file("s.txt"));
  }
  Str savedPassword() {
    XmlData xml;
    EXPECT_TRUE(xml.load(exeName("Editor Settings.txt")));
    XmlNode* main = xml.findNode(u"Main");
    XmlNode* s = main ? main->findNode(u"DataServer") : nullptr;
    XmlParam* p = s ? s->findParam(u"Password") : nullptr;
    return p ? p->value : Str(u"<none>");
  }
  // Empties the fields and loads the settings again, as the next start does.
  void restart() {
    Address.clear(true), User.clear(true), Password.clear(true);
    SavePassword.set(false, true);
    BoxCalls = 0;
    Edit::LoadSettings();
    frame(); // the box's callback runs after the GUI's update
  }
};

TEST_F(SettingsFrame, ModeAndLoginRoundTripWithThePasswordSealed) {
  struct Case {
    const char* name;
    bool        checked;
    const char* password;
  } cases[] = {{"checked", true, "pa ss"}, {"unchecked", false, "pa ss"}, {"checked, empty", true, ""}};
  for (const Case& c : cases) {
    Edit::Mode(Edit::MODE_WORLD);
    Address.set(u"10.0.0.1:9000");
    User.set(u"ann");
    Password.set(Str(c.password));
    SavePassword.set(c.checked, true);
    Edit::SaveSettings();
    const std::string file = MVTest::ReadFile(exePath("Editor Settings.txt"));
    EXPECT_EQ(file.find("pa ss"), std::string::npos) << c.name;
    EXPECT_EQ(file.find(std::string("p\0a\0 \0s\0s", 9)), std::string::npos) << c.name << ": never in the clear";
    if (!c.checked) {
      EXPECT_EQ(MVTest::Text(savedPassword()), "<none>") << c.name;
    }

    Edit::Mode(Edit::MODE_DATA_BROWSER);
    restart();
    EXPECT_EQ(Edit::Mode(), Edit::MODE_WORLD) << c.name;
    EXPECT_EQ(MVTest::Text(Address()), "10.0.0.1:9000") << c.name;
    EXPECT_EQ(MVTest::Text(User()), "ann") << c.name;
    EXPECT_EQ(MVTest::Text(Password()), c.checked ? c.password : "") << c.name;
    EXPECT_EQ(SavePassword(), c.checked) << c.name;
    EXPECT_EQ(BoxCalls, c.checked ? 1 : 0) << c.name << ": checked as a click checks it";
    // A saved address gives the focus to the password, a saved non-empty
    // password to the address.
    EXPECT_EQ(Gui.kb(), c.checked && *c.password ? static_cast<GuiObj*>(&Address) : static_cast<GuiObj*>(&Password))
        << c.name;
  }
}

TEST_F(SettingsFrame, ModeFormsAreReadWithoutCase) {
  struct Case {
    const char16_t* stored;
    Edit::MODE      mode;
  } cases[] = {{u"Data Browser", 0}, {u"model", 1}, {u"MODEL EDITOR", 1}, {u"world", 2}, {u"Gui", 3},
               {u"code editor", 4},  {u"Code", 4},  {u"Sound Editor", 0}, {u"", 0}};
  for (const Case& c : cases) {
    MVTest::WriteFile(exePath("Editor Settings.txt"), Document({}, c.stored));
    Edit::Mode(Edit::MODE_DATA_BROWSER);
    Edit::LoadSettings();
    EXPECT_EQ(Edit::Mode(), c.mode) << MVTest::Text(Str(c.stored));
  }
}

TEST_F(SettingsFrame, OldPlainAndDamagedPasswords) {
  const Str sealed = Edit::ProtectValue(u"pw");
  // One hexadecimal digit of the sealed bytes changed.
  const Int at = 7 + 60;
  const Str damaged = Str(sealed).clip(at) + (sealed[at] == '0' ? u"1" : u"0") + Str(sealed() + at + 1);
  struct Case {
    const char* name;
    Str         stored;
    const char* field;
    bool        box;
  } cases[] = {
      {"old plain value", Str(u"plain"), "plain", true},
      {"sealed", sealed, "pw", true},
      {"damaged", damaged, "", false},
      {"not hexadecimal", Str(u"Sealed:zz"), "", false},
  };
  for (const Case& c : cases) {
    MVTest::WriteFile(exePath("Editor Settings.txt"),
                      Document({{u"Address", Str()}, {u"User", Str(u"u")}, {u"Password", c.stored}}, nullptr));
    Password.clear(true);
    SavePassword.set(false, true);
    Edit::LoadSettings();
    EXPECT_EQ(MVTest::Text(Password()), c.field) << c.name;
    EXPECT_EQ(SavePassword(), c.box) << c.name;
    if (c.box) {
      Edit::SaveSettings();
      const Str now = savedPassword();
      EXPECT_TRUE(Starts(now(), u"Sealed:", true)) << c.name << ": written sealed";
      Str back;
      EXPECT_TRUE(Edit::UnprotectValue(now, back));
      EXPECT_EQ(MVTest::Text(back), c.field);
    }
  }
  // Another user's key: the value does not open.
  Platform::Win32::Harness::SetProtectKeyFolder(exePath("other keys"));
  Str back;
  EXPECT_FALSE(Edit::UnprotectValue(sealed, back));
  EXPECT_FALSE(back.is());
}

TEST_F(SettingsFrame, GarbledFileLeavesDefaultsAndStillLoadsTheEnvironment) {
  static int env_loads = 0;
  env_loads = 0;
  Edit::Editors.world.hasEnvironment = [] { return true; };
  Edit::Editors.world.loadEnvironment = [](const Str&) { env_loads++; return true; };
  MVTest::WriteFile(exePath("Editor Settings.txt"), std::string("\xFF\xFE<Main Mode=\"Wor\0\0\x01<<", 20));
  Edit::LoadSettings();
  EXPECT_EQ(Edit::Mode(), Edit::MODE_DATA_BROWSER);
  EXPECT_EQ(env_loads, 1);
}

// Quitting before the settings were ever loaded leaves the file as it was.
class NeverLoadedFrame : public SettingsFrame {
 protected:
  bool startsEditor() const override { return false; }
};
TEST_F(NeverLoadedFrame, QuittingBeforeTheFirstLoadLeavesTheFileByteForByte) {
  const std::string old = Document({{u"User", Str(u"old")}}, u"World");
  MVTest::WriteFile(exePath("Editor Settings.txt"), old);
  if (Edit::SettingsLoaded()) GTEST_SKIP() << "needs a process of its own (ctest runs each suite alone)";
  Edit::SaveSettings();
  EXPECT_EQ(MVTest::ReadFile(exePath("Editor Settings.txt")), old);
}

TEST_F(SettingsFrame, DataPathResetDeletesThePathFileAndAsksForARestart) {
  MVTest::WriteFile(exePath("Path.txt"), "x");
  ASSERT_TRUE(menuRun("Change Data Path"));
  EXPECT_FALSE(MVTest::Exists(exePath("Path.txt")));
  const auto m = messages();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m.back(), std::make_pair(std::string("Message"), std::string("Please restart the Editor.")));
}
} // namespace settings_test
