// The running editor in code mode with one source shown, for tests that
// edit it the way a user does: function keys as the window procedure
// receives them (with the modifiers held), typed characters one a frame,
// and the mouse over the code area. The code fonts are the GUI frame's
// fixed-pitch test font under the code fonts' names.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "application/kb_codes.h"
#include "edit/code/editor/code_data.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_options.h"
#include "edit/code/editor/code_windows.h"
#include "edit/code/keywords.h"
#include "testing/editor_frame.h"
#include "testing/engine_text.h"

namespace MVTest {
class SourceFrame : public EditorFrame {
 protected:
  TempDir dir;

  void hooks() override {
    MV::Edit::RegisterCodeEditor();
    resetEditor();
    // An empty data file: the first switch into the mode shows no message.
    MV::File              f;
    MV::Memx<MV::Edit::Source> sources;
    MV::Memc<MV::Symbol*> symbols;
    MV::Memx<MV::Edit::Item> items;
    MV::Memc<MV::Edit::Macro> macros;
    f.writeMem();
    ASSERT_TRUE(MV::Edit::WriteCodeData(f, sources, symbols, items, macros, MV::Memc<MV::Str>()));
    f.pos(0);
    std::string bytes(size_t(f.size()), '\0');
    f.get(bytes.data(), MV::Int(bytes.size()));
    WriteFile(exePath("Code Editor.dat"), bytes);
  }
  void prepareData(const std::string& d) override {
    EditorFrame::prepareData(d);
    for (MV::Int size = MV::Edit::CODE_FONT_MIN; size <= MV::Edit::CODE_FONT_MAX; size++)
      std::filesystem::copy_file(d + "/font/Arial.font", d + "/font/Lucida Console " + std::to_string(size) + ".font",
                                 std::filesystem::copy_options::overwrite_existing);
  }
  // The editor object outlives each test: nothing of another test reaches this one.
  static void resetEditor() {
    using namespace MV::Edit;
    CE.project_path.clear();
    CE.settings = MV::XmlNode();
    CE.project_pane = true;
    CE.result_pane = false;
    CE.options.simple_edit = false;
    CE.options.autocomplete_on_enter = false;
    CE.options.eol_clip = true;
    CE.history = NavigationHistory();
    Overwrite = false;
    CopiedLine = false;
  }
  void TearDown() override {
    resetEditor();
    EditorFrame::TearDown();
  }

  // Code mode on, a new source of these lines shown with the cursor there.
  MV::Edit::Source& show(const std::vector<std::string>& text, MV::VecI2 cursor = MV::VecI2(0, 0)) {
    using namespace MV;
    Edit::Mode(Edit::MODE_CODE);
    frame();
    Edit::Source& s = Edit::CE.newSource();
    for (const std::string& l : text) s.lines.New().setText(P(l));
    s.parse(0, -1);
    s.cur = cursor;
    frame();
    return s;
  }

  // --- keys ---
  enum Mods : unsigned { SHIFT = 1, CTRL = 2, ALT = 4 };
  void mods(unsigned m, bool down) {
    const int scan[] = {MV::KB_LSHIFT, MV::KB_LCTRL, MV::KB_LALT};
    const int vk[] = {PW::VK_SHIFT, PW::VK_CONTROL, PW::VK_MENU};
    for (int i = 0; i < 3; i++)
      if (m & (1u << i)) {
        key(scan[i], down);
        PW::PostMessageW(Window(), down ? PW::WM_KEYDOWN : PW::WM_KEYUP, PW::WPARAM(vk[i]), 0);
      }
  }
  // A function key pressed and released with the modifiers held.
  void vkey(int vk, unsigned m = 0) {
    mods(m, true);
    PW::PostMessageW(Window(), PW::WM_KEYDOWN, PW::WPARAM(vk), 0);
    frame();
    mods(m, false);
    frame();
  }
  // Characters typed one a frame.
  void typeText(const std::string& text) {
    for (char c : text) {
      type(MV::Char(MV::Byte(c)));
      frame();
    }
  }
  // A script: characters, and keys as "<Enter>", "<S-Tab>", "<C-A-Up>"...
  void run(const std::string& script) {
    for (size_t i = 0; i < script.size();) {
      if (script[i] != '<' || script.find('>', i) == std::string::npos) {
        typeText(std::string(1, script[i++]));
        continue;
      }
      const size_t end = script.find('>', i);
      std::string  name = script.substr(i + 1, end - i - 1);
      i = end + 1;
      unsigned m = 0;
      while (name.size() > 2 && name[1] == '-') {
        m |= name[0] == 'S' ? SHIFT : name[0] == 'C' ? CTRL : ALT;
        name = name.substr(2);
      }
      vkey(VirtualKey(name), m);
    }
  }
  static int VirtualKey(const std::string& name) {
    using namespace MV;
    struct Key {
      const char* name;
      int         vk;
    } keys[] = {{"Enter", KBF_ENTER}, {"Tab", KBF_TAB},   {"BS", KBF_BACK},   {"Del", KBF_DEL},   {"Left", KBF_LEFT},
                {"Right", KBF_RIGHT}, {"Up", KBF_UP},     {"Down", KBF_DOWN}, {"Home", KBF_HOME}, {"End", KBF_END},
                {"PgUp", KBF_PGUP},   {"PgDn", KBF_PGDN}, {"Ins", KBF_INS},   {"Esc", KBF_ESC},   {"Z", 'Z'}};
    for (const Key& k : keys)
      if (name == k.name) return k.vk;
    ADD_FAILURE() << "no key " << name;
    return 0;
  }

  static std::string Text(const MV::Edit::Source& s) {
    std::string out;
    for (MV::Int i = 0; i < s.lines.elms(); i++) out += (i ? "|" : "") + Txt(s.lines[i]);
    return out;
  }
};
} // namespace MVTest
