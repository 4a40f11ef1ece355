// The code editor's five menus: every entry with its separator places,
// shortcut, check and start state; each command reached by its shortcut
// of its own kind (typed character, function key, keyboard button) in the
// running editor, nothing while another mode is shown; the exclusive
// configuration pairs; the compile-and-run registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "edit/code/editor/code_run.h"
#include "source_frame.h"

namespace code_menus_test {
using namespace MV;
using MVTest::P;
using MVTest::Txt;

// Lists one level only. Separators have an empty name, so they show up as "" and their places are
// compared along with the entries.
std::vector<std::string> Names(const CMenu& menu) {
  std::vector<std::string> out;
  for (Int i = 0; i < menu.elms(); i++) out.push_back(Txt(menu.elm(i).name));
  return out;
}

// Runs in the editor frame of SourceFrame and adds the pressing of shortcuts. The compile-and-run
// command is shared state outside the fixture, so it is saved and put back around each test.
class CodeMenusTest : public MVTest::SourceFrame {
 protected:
  // Static, so that the registered lambda can count its calls without capturing anything.
  static inline int compiled = 0;
  void TearDown() override {
    Edit::SetCompileAndRun(previous);
    SourceFrame::TearDown();
  }
  // Read when the fixture is constructed, before the test body can register its own command;
  // TearDown restores it before the base class shuts down.
  Edit::CompileAndRunCommand previous = Edit::GetCompileAndRun();

  // --- the three kinds of shortcut, pressed as a user does ---
  void charKey(Char c, unsigned m) {
    // The modifiers go down one frame ahead of the character and come up after the frame that
    // handles it, so they are held for the whole of that frame.
    mods(m, true);
    frame();
    type(c);
    frame();
    mods(m, false);
    frame();
  }
  void buttonKey(int scan, unsigned m) {
    // Here the modifiers and the key go down in the same frame, and both are released before the
    // next one runs. The extra frame at the end leaves time for the command's effect to show.
    mods(m, true);
    key(scan, true);
    frame();
    key(scan, false);
    mods(m, false);
    frame();
    frame();
  }
  // Turns the flags stored in a shortcut into the frame's own modifier bits, then presses it by
  // its kind: 0 is a typed character, 1 a function key, anything else a keyboard button. Ctrl+N,
  // for example, becomes the character n typed while CTRL is held.
  void press(const KbSc& k) {
    unsigned m = 0;
    // The flags are tested one by one, so a combination such as Shift+Alt adds up to both bits.
    if (k.flags & KBSC_CTRL) m |= CTRL;
    if (k.flags & KBSC_SHIFT) m |= SHIFT;
    if (k.flags & KBSC_ALT) m |= ALT;
    switch (k.kind) {
      case 0: charKey(k.index, m); break;
      case 1:
        vkey(k.index, m);
        frame();
        break;
      default: buttonKey(k.index, m); break;
    }
  }
};

TEST_F(CodeMenusTest, FiveMenusWithEveryEntryInOrder) {
  struct Menu {
    const char*              name;
    const char*              shown;
    std::vector<std::string> entries;
  };
  const Menu menus[] = {
      {"CE File", "File", {"New", "", "Overwrite", "Save", "", "Load", "Close", "", "Project"}},
      {"CE Edit",
       "Edit",
       {"Undo", "Redo", "Undo2", "Redo2", "", "Cut", "Copy", "Paste", "", "Select All", "Select Word", "", "Find",
        "Find Previous", "Find Next", "", "Go To Line", "", "Navigate Backward", "Navigate Forward", "", "Options"}},
      {"CE View", "View", {"Next File", "Previous File", "", "Project", "Build Result", "View Mode"}},
      {"CE Configuration",
       "Configuration",
       {"Debug", "Release", "", "32-bit", "64-bit", "", "DirectX 9", "DirectX 10+", "", "EXE", "DLL"}},
      {"CE Play",
       "Play",
       {"Play", "Debug", "", "Build", "Rebuild", "", "Open in Visual Studio", "", "Play using Malvoret Compiler"}},
  };
  // The main menu may also hold the menus of other modes, so each one is searched for by name and
  // the found flag catches a menu that is missing altogether.
  for (const Menu& m : menus) {
    bool found = false;
    for (Int i = 0; i < Edit::MainMenu.elms(); i++) {
      if (Txt(Edit::MainMenu.elm(i).name) != m.name) continue;
      found = true;
      // The name with "CE " in front is the one that menu paths use; the shorter display text is
      // what the bar shows.
      EXPECT_EQ(m.shown, Txt(Edit::MainMenu.elm(i).display)) << m.name;
      EXPECT_EQ(m.entries, Names(Edit::MainMenu.elm(i).menu)) << m.name;
    }
    EXPECT_TRUE(found) << m.name;
  }
  // Names does not go into submenus, so Project appears above as a plain entry and its own list is
  // compared here.
  const CMenuElm* project = MVTest::BarEntry("CE File/Project");
  ASSERT_TRUE(project && project->menu);
  EXPECT_EQ((std::vector<std::string>{"New", "Save", "Load", "", "New Application", "New Library"}),
            Names(*project->menu));
}

TEST_F(CodeMenusTest, EveryEntryHasItsShortcutKindFlagsAndStartState) {
  struct Row {
    const char* path;
    KbSc        key;
    Byte        flags;
    bool        on;
  };
  // T marks entries that carry a check, H those that are hidden. Hidden ones such as Undo2 still
  // have a shortcut and an action, which gives a command a second key.
  const Byte C = KBSC_CTRL, S = KBSC_SHIFT, A = KBSC_ALT, T = CMENU_TOGGLE, H = CMENU_HIDDEN;
  // Function keys are counted from KBF_F1, so fn(5) is KBF_F1 + 4, the code of F5.
  auto       fn = [](int n) { return KB_FUNC(KBF_F1 + n - 1); };
  // A default shortcut stands for "has none"; comparing its three fields shows that the entry did
  // not get one by accident.
  const KbSc none;
  const Row  rows[] = {
      {"CE File/New", KbSc(Char(u'n'), C), 0, false},
      {"CE File/Overwrite", KbSc(KB_F2), 0, false},
      {"CE File/Save", KbSc(KB_F2, C), 0, false},
      {"CE File/Load", KbSc(KB_F3), 0, false},
      {"CE File/Close", KbSc(fn(3), A), 0, false},
      {"CE File/Project/New", none, 0, false},
      {"CE File/Project/Save", KbSc(KB_F2, S), 0, false},
      {"CE File/Project/Load", KbSc(KB_F3, S), 0, false},
      {"CE File/Project/New Application", none, 0, false},
      {"CE File/Project/New Library", none, 0, false},
      {"CE Edit/Undo", KbSc(Char(u'z'), C), 0, false},
      {"CE Edit/Redo", KbSc(Char(u'y'), C), 0, false},
      {"CE Edit/Undo2", KbSc(KBF_BACK, A), H, false},
      {"CE Edit/Redo2", KbSc(KBF_BACK, S | A), H, false},
      {"CE Edit/Cut", KbSc(Char(u'x'), C), 0, false},
      {"CE Edit/Copy", KbSc(Char(u'c'), C), 0, false},
      {"CE Edit/Paste", KbSc(Char(u'v'), C), 0, false},
      {"CE Edit/Select All", KbSc(Char(u'a'), C), 0, false},
      {"CE Edit/Select Word", KbSc(Char(u'w'), C), 0, false},
      {"CE Edit/Find", KbSc(Char(u'f'), C), 0, false},
      {"CE Edit/Find Previous", KbSc(Char(u'D'), C), 0, false},
      {"CE Edit/Find Next", KbSc(Char(u'd'), C), 0, false},
      {"CE Edit/Go To Line", KbSc(Char(u'g'), C), 0, false},
      {"CE Edit/Navigate Backward", KbSc(KBF_LEFT, A), 0, false},
      {"CE Edit/Navigate Forward", KbSc(KBF_RIGHT, A), 0, false},
      {"CE Edit/Options", KbSc(KB_F9), 0, false},
      {"CE View/Next File", KbSc(fn(6)), 0, false},
      {"CE View/Previous File", KbSc(fn(6), S), 0, false},
      {"CE View/Project", KbSc(Char(u'1'), A), T, true},
      {"CE View/Build Result", KbSc(Char(u'2'), A), T, false},
      {"CE View/View Mode", KbSc(Char(u'v'), A), H, false},
      {"CE Configuration/Debug", none, T, true},
      {"CE Configuration/Release", none, T, false},
      {"CE Configuration/32-bit", none, T, true},
      {"CE Configuration/64-bit", none, T, false},
      {"CE Configuration/DirectX 9", none, T, true},
      {"CE Configuration/DirectX 10+", none, T, false},
      {"CE Configuration/EXE", none, T, true},
      {"CE Configuration/DLL", none, T, false},
      {"CE Play/Play", KbSc(fn(5)), 0, false},
      {"CE Play/Debug", KbSc(fn(5), C), 0, false},
      {"CE Play/Build", KbSc(fn(7)), 0, false},
      {"CE Play/Rebuild", none, 0, false},
      {"CE Play/Open in Visual Studio", none, 0, false},
      {"CE Play/Play using Malvoret Compiler", KbSc(fn(8)), 0, false},
  };
  for (const Row& r : rows) {
    const CMenuElm* e = MVTest::BarEntry(r.path);
    // An ASSERT, since the checks below read through the pointer.
    ASSERT_NE(nullptr, e) << r.path;
    EXPECT_EQ(r.key.kind, e->kbsc().kind) << r.path;
    // Compared exactly, so upper and lower case count as different keys: Find Previous is Ctrl
    // with D and Find Next is Ctrl with d.
    EXPECT_EQ(r.key.index, e->kbsc().index) << r.path;
    EXPECT_EQ(r.key.flags, e->kbsc().flags) << r.path;
    EXPECT_EQ(r.flags, e->flag()) << r.path;
    // This is the check at start-up, before any command has run: in each configuration pair the
    // first entry is on and the second off.
    EXPECT_EQ(r.on, e->on) << r.path;
    EXPECT_TRUE(e->hasAction()) << r.path;
  }
}

// Each row prepares a state, presses the entry's real shortcut and tests for the effect. The
// effect must be there with the mode shown and absent in another mode, so before has to leave a
// state in which ran is still false.
TEST_F(CodeMenusTest, ShortcutsRunTheirCommandsOnlyWhileTheModeIsShown) {
  Edit::CodeEditor& ce = Edit::CE;
  Edit::SetCompileAndRun([](Edit::CodeEditor&) { compiled++; });
  struct Row {
    const char*                        path;
    std::function<void()>              before; // the state the command acts on
    std::function<bool()>              ran;    // the command's effect
  };
  // The lambdas capture by reference: the table is built once, while first is given a new source
  // on every pass.
  Edit::Source* first = nullptr;
  // Number of messages before the key press, so that an equal text left by an earlier row does not
  // pass as a new one.
  size_t        boxes = 0;
  // File/New expects 3 because each pass starts with two sources. In a list of two, Next and
  // Previous both lead away from first, so one test of cur fits both rows.
  const Row rows[] = {
      {"CE File/New", [&] {}, [&] { return ce.sources.elms() == 3; }},
      {"CE View/Next File", [&] { ce.setCurrent(first); }, [&] { return ce.cur != first; }},
      {"CE View/Previous File", [&] { ce.setCurrent(first); }, [&] { return ce.cur != first; }},
      {"CE Edit/Select All", [&] { first->dropSelection(); ce.setCurrent(first); },
       [&] { return first->hasSelection(); }},
      {"CE Edit/Undo", [&] { ce.setCurrent(first); first->typeChars(u"q"); },
       [&] { return Txt(first->lines[0]) == "int a;"; }},
      {"CE Edit/Undo2", [&] { ce.setCurrent(first); first->typeChars(u"q"); },
       [&] { return Txt(first->lines[0]) == "int a;"; }},
      {"CE Edit/Redo", [&] { ce.setCurrent(first); first->typeChars(u"q"); first->undo(); },
       [&] { return Txt(first->lines[0]) != "int a;"; }},
      {"CE Edit/Redo2", [&] { ce.setCurrent(first); first->typeChars(u"q"); first->undo(); },
       [&] { return Txt(first->lines[0]) != "int a;"; }},
      {"CE Edit/Find", [&] { ce.find.hide(); }, [&] { return ce.find.visible(); }},
      {"CE Edit/Go To Line", [&] { ce.windows->goto_line.hide(); }, [&] { return ce.windows->goto_line.visible(); }},
      {"CE Edit/Options", [&] { ce.windows->options.hide(); }, [&] { return ce.windows->options.visible(); }},
      {"CE View/Project", [&] {},
       [&] { return !Edit::MainMenu(u"CE View/Project") && (!ce.shown || ce.windows->panes.project_region.hidden()); }},
      {"CE View/Build Result", [&] {},
       [&] { return Edit::MainMenu(u"CE View/Build Result") && (!ce.shown || ce.windows->panes.result_region.visible()); }},
      {"CE View/View Mode", [&] {}, [&] { return ce.windows->view_mode(); }},
      {"CE Play/Play using Malvoret Compiler", [&] { compiled = 0; }, [&] { return compiled == 1; }},
      {"CE File/Overwrite",
       [&] {
         ce.setCurrent(first);
         // Overwrite gets a path to write to here. The typed q is not part of the starting text,
         // so finding it in the file proves that the changed text was saved.
         first->path = P(dir.path() + "/o.mv");
         first->typeChars(u"q");
       },
       [&] { return MVTest::ReadFile(dir.path() + "/o.mv").find("q") != std::string::npos; }},
      {"CE File/Save", [&] { ce.windows->save_dialog.hide(); }, [&] { return ce.windows->save_dialog.visible(); }},
      {"CE File/Load", [&] { ce.windows->source_dialog.hide(); }, [&] { return ce.windows->source_dialog.visible(); }},
      {"CE File/Project/Save", [&] { ce.windows->project_dialog.hide(); },
       [&] { return ce.windows->project_dialog.visible(); }},
      {"CE File/Project/Load", [&] { ce.windows->project_dialog.hide(); },
       [&] { return ce.windows->project_dialog.visible(); }},
      {"CE File/Close", [&] { ce.setCurrent(first); },
       [&] { // closed: gone or no longer opened (never read through the pointer)
         // The address is compared before opened is read, and the flag is read through the list's
         // own element, so a source that is already gone is not touched.
         for (Int i = 0; i < ce.sources.elms(); i++)
           if (&ce.sources[i] == first && ce.sources[i].opened) return false;
         return true;
       }},
      {"CE Play/Play", [&] {
         MsgBoxesDel(); // a box asked for again is not listed twice
         // Counted after the boxes are removed and before the key is pressed; ran then needs both
         // a higher count and the expected last text.
         boxes = messages().size();
       },
       [&] { return messages().size() > boxes && messages().back().second == "No active application in the project"; }},
      {"CE Play/Debug", [&] {
         MsgBoxesDel(); // a box asked for again is not listed twice
         boxes = messages().size();
       },
       [&] { return messages().size() > boxes && messages().back().second == "No active application in the project"; }},
      {"CE Play/Build", [&] {
         MsgBoxesDel(); // a box asked for again is not listed twice
         boxes = messages().size();
       },
       [&] { return messages().size() > boxes && messages().back().second == "No active application in the project"; }},
  };
  // Every row with the mode shown; one row per menu (and kind) in another
  // mode too, where the menus are disabled.
  const std::vector<std::string> elsewhere = {"CE File/New", "CE File/Load", "CE Edit/Undo2", "CE View/Build Result",
                                              "CE Play/Play using Malvoret Compiler", "CE Play/Build"};
  // The run in another mode comes first, then the one with the mode shown. Both start from the
  // same fresh state, so neither depends on the other.
  for (const Row& r : rows)
    for (bool shown : {false, true}) {
      // Rows outside the list skip the run in another mode; the chosen ones cover different menus
      // and kinds of shortcut.
      if (!shown && std::find(elsewhere.begin(), elsewhere.end(), r.path) == elsewhere.end()) continue;
      // Fresh state: two sources of one line each, the mode as the row wants.
      while (ce.cur) ce.closeCurrent();
      // Closing goes first so that cur is null by now and cannot point into the emptied list.
      // Clearing then removes sources that are loaded but not current.
      ce.sources.clear();
      // Earlier rows flip these toggles, so they are put back to their start state: project pane
      // on, build result off, view mode off.
      if (Edit::MainMenu(u"CE View/Project") != true) Edit::MainMenu(u"CE View/Project", true, true);
      if (Edit::MainMenu(u"CE View/Build Result")) Edit::MainMenu(u"CE View/Build Result", false, true);
      if (ce.windows->view_mode()) ce.windows->view_mode.set(false);
      Edit::Mode(Edit::MODE_CODE);
      frame();
      // The cursor at column 6 is the end of the six characters of "int a;". Typing q there gives
      // "int a;q", and undo brings back "int a;", which is what the Undo and Redo rows look for.
      first = &show({"int a;"}, VecI2(6, 0));
      // The second source becomes the current one, which is why rows that act on first call
      // setCurrent themselves.
      show({"int b;"});
      // Runs while the code mode is still shown, so the preparation is the same for both passes;
      // the switch to the other mode follows it.
      r.before();
      if (!shown) Edit::Mode(Edit::MODE_WORLD);
      frame();
      const CMenuElm* e = MVTest::BarEntry(r.path);
      ASSERT_NE(nullptr, e) << r.path;
      // The shortcut is taken from the entry itself, so this tests that it works, while the table
      // in the test above fixes which key it is.
      press(e->kbsc());
      // One comparison serves both passes: the effect is expected exactly when the mode is shown.
      EXPECT_EQ(shown, r.ran()) << r.path << (shown ? " shown" : " in another mode");
      Edit::Mode(Edit::MODE_CODE);
      frame();
    }
}

TEST_F(CodeMenusTest, SourceCommandsDoNothingWithoutASourceOrInViewMode) {
  Edit::Mode(Edit::MODE_CODE);
  frame();
  // Each of these acts on the current source. With none there, barRun must still return true and
  // the command must simply do nothing.
  for (const char* path : {"CE Edit/Undo", "CE Edit/Cut", "CE Edit/Copy", "CE Edit/Paste", "CE Edit/Select All",
                           "CE Edit/Select Word", "CE File/Overwrite", "CE File/Save"})
    EXPECT_TRUE(barRun(path)) << path; // no current source: nothing, no crash
  // Two lines with the cursor at the start of the second, so a paste or a selection that got
  // through would show in the checks below.
  Edit::Source& s = show({"int a;", "int b;"}, VecI2(0, 1));
  barRun("CE View/View Mode");
  frame(); // the button pushed takes effect in its update
  // Without this check the two tests below could pass for the wrong reason, as they rely on view
  // mode being on.
  ASSERT_TRUE(Edit::CE.viewMode());
  barRun("CE Edit/Select All");
  EXPECT_FALSE(s.hasSelection());
  barRun("CE Edit/Paste");
  // Text joins the lines with "|", so one string shows that neither line was changed.
  EXPECT_EQ("int a;|int b;", Text(s));
}

TEST_F(CodeMenusTest, ConfigurationPairsAreExclusive) {
  struct Pair {
    const char* a;
    const char* b;
    // A pointer to member lets one loop check four different flags. A flag is true for the first
    // entry of its pair and false for the second.
    Bool Edit::CodeEditor::*value;
  };
  const Pair pairs[] = {
      {"CE Configuration/Debug", "CE Configuration/Release", &Edit::CodeEditor::config_debug},
      {"CE Configuration/32-bit", "CE Configuration/64-bit", &Edit::CodeEditor::config_32bit},
      {"CE Configuration/DirectX 9", "CE Configuration/DirectX 10+", &Edit::CodeEditor::config_dx9},
      {"CE Configuration/EXE", "CE Configuration/DLL", &Edit::CodeEditor::config_exe},
  };
  Edit::Mode(Edit::MODE_CODE);
  frame();
  // The order second, second, first, first, second covers a switch in both directions and a
  // repeated choice on each side. A plain toggle would fail at the repeats, since it would turn
  // the chosen entry off.
  for (const Pair& p : pairs)
    for (const char* chosen : {p.b, p.b, p.a, p.a, p.b}) { // choosing the checked one keeps it checked
      barRun(chosen);
      // This compares addresses, not text, which works because chosen is copied from p.a or p.b.
      const bool first = chosen == p.a;
      // The flag and both check marks are tested after each choice, so the menu and the editor's
      // setting cannot drift apart unnoticed.
      EXPECT_EQ(first, Edit::CE.*p.value) << chosen;
      EXPECT_EQ(first, MVTest::BarEntry(p.a)->on) << chosen;
      EXPECT_EQ(!first, MVTest::BarEntry(p.b)->on) << chosen;
    }
}

TEST_F(CodeMenusTest, FindTogglesWithTheFocusAndNextPreviousAreTheFindBars) {
  // Column 5 lies inside "count", which spans columns 4 to 8, so that word is the one offered for
  // the search.
  Edit::Source& s = show({"int count;", "count = 1;"}, VecI2(5, 0));
  Edit::CE.setCurrent(&s);
  charKey(u'f', CTRL);
  ASSERT_TRUE(Edit::CE.find.visible());
  EXPECT_EQ("count", Txt(Edit::CE.find.text())); // the word at the cursor
  // The text line must have the keyboard focus, because the second Ctrl+F closes the bar only when
  // it is pressed there.
  EXPECT_EQ(&Edit::CE.find.text, Gui.kb());
  charKey(u'f', CTRL); // typing in its text line: closes it
  EXPECT_TRUE(Edit::CE.find.hidden());
  const CMenuElm* next = MVTest::BarEntry("CE Edit/Find Next");
  // Both entries carry the find bar as their user pointer, so the menu commands act on the bar
  // that was opened above.
  EXPECT_EQ(&Edit::CE.find, next->user);
  EXPECT_EQ(&Edit::CE.find, MVTest::BarEntry("CE Edit/Find Previous")->user);
}

TEST_F(CodeMenusTest, PlayUsingTheCompilerWithoutARegistrationDoesNothing) {
  // Clears whatever command the editor registered at start-up; TearDown puts it back for the next
  // test.
  Edit::SetCompileAndRun(nullptr);
  Edit::Mode(Edit::MODE_CODE);
  frame();
  EXPECT_TRUE(barRun("CE Play/Play using Malvoret Compiler"));
  // No registered command means no build output either: the entry runs, and the result list stays
  // empty.
  EXPECT_EQ(0, Edit::CE.build_results.elms());
}
} // namespace code_menus_test
