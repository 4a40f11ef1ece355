// The code editor's panes in the running editor: the project list with its
// rows, check boxes and context menus driven by the mouse, the middle click
// that closes a pane, the code area between the panes, Ctrl with the wheel
// over the project pane, the close-source button, and the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "application/kb_codes.h"
#include "base/path.h"
#include "edit/code/editor/code_data.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_windows.h"
#include "edit/code/editor/project_file.h"
#include "base/text_compare.h"
#include "edit/code/keywords.h"
#include "edit/shell/save_changes.h"
#include "edit/code/suggestion_popup.h"
#include "graphics/display.h"
#include "math/scalar.h"
#include "testing/editor_frame.h"
#include "testing/engine_text.h"

namespace code_panes_test {
using namespace MV;
using namespace MV::Edit;
using namespace MVTest;

class CodePanesFrame : public EditorFrame {
 protected:
  TempDir dir;

  Int messages_before = 0; // the message log is the process's

  void hooks() override {
    RegisterCodeEditor();
    reset();
    messages_before = MsgRequests();
    // An empty data file: the first switch into the mode shows no message.
    File           f;
    Memx<Source>   sources;
    Memc<Symbol*>  symbols;
    Memx<Item>     items;
    Memc<Macro>    macros;
    f.writeMem();
    ASSERT_TRUE(WriteCodeData(f, sources, symbols, items, macros, Memc<Str>()));
    f.pos(0);
    std::string bytes(size_t(f.size()), '\0');
    f.get(bytes.data(), Int(bytes.size()));
    WriteFile(exePath("Code Editor.dat"), bytes);
  }
  void enter() {
    Mode(MODE_CODE);
    frame();
    ASSERT_TRUE(CE.windows);
    Str t, x;
    EXPECT_FALSE(MsgRequestAt(messages_before, t, x)) << Txt(x);
  }
  CodePanes& panes() { return CE.windows->panes; }
  // The mouse moved over the place for a frame, then the button clicked.
  void press(const Vec2& p, int b = 0) {
    mouseTo(p);
    frame();
    click(p, b);
  }
  // The editor object outlives each test: no project, node or pane state
  // of another test reaches this one.
  static void reset() {
    CE.project_path.clear();
    CE.settings = XmlNode();
    CE.project_pane = true;
    CE.result_pane = false;
  }
  void TearDown() override {
    reset();
    EditorFrame::TearDown();
  }
  // The screen centre of the project list's visible row `order` (the name column).
  Vec2 rowPos(Int order) {
    const _List& l = panes().project_list;
    const Vec2   top_left = l.screenPos();
    return Vec2(top_left.x + l.columnWidth(0) + 0.02f, top_left.y - (order + 0.5f) * l.elmHeight());
  }
  Int orderOf(const char* name) {
    List<Item>& l = panes().project_list;
    for (Int i = 0; i < l.elms(); i++)
      if (Txt(l(i)->base_name) == name) return i;
    return -1;
  }
  // A project of two applications: "Game" with the folder "Src" (closed)
  // holding main.mv, and "Tool" with tool.mv.
  void loadTwoApps() {
    WriteFile(dir.file("main.mv"), "int a;");
    WriteFile(dir.file("tool.mv"), "int b;");
    Memx<Item> items;
    Item&      game = items.New().setApp(u"Game");
    game.opened = true;
    game.active = true;
    game.children.New().setFolder(u"Src", false).children.New().setFile(P(dir.file("main.mv")), false);
    Item& tool = items.New().setApp(u"Tool");
    tool.opened = true;
    tool.children.New().setFile(P(dir.file("tool.mv")), false);
    const Str path = P(dir.file("p.mvproj"));
    ASSERT_TRUE(SaveProjectFile(path, items));
    ASSERT_TRUE(CE.loadProject(path));
    frame();
  }
};

TEST_F(CodePanesFrame, RowsCheckBoxesAndClicksGoThroughTheList) {
  enter();
  loadTwoApps();
  List<Item>& l = panes().project_list;
  // Applications in name order; the folder's file is not shown while it is closed.
  std::vector<std::string> shown;
  for (Int i = 0; i < l.elms(); i++) shown.push_back(Txt(l(i)->base_name));
  EXPECT_EQ(shown, (std::vector<std::string>{"Game", "Src", "Tool", "tool.mv"}));
  ASSERT_EQ(panes().active_boxes.elms(), 2) << "two applications: one box each";
  EXPECT_TRUE(panes().active_boxes[0]());
  EXPECT_FALSE(panes().active_boxes[1]());

  press(rowPos(orderOf("Src")));
  EXPECT_EQ(orderOf("main.mv"), orderOf("Src") + 1) << "a click opens the folder";
  press(rowPos(orderOf("main.mv")));
  ASSERT_TRUE(CE.cur);
  EXPECT_TRUE(EqualPath(CE.cur->path, P(dir.file("main.mv"))));
  EXPECT_EQ(l(orderOf("main.mv"))->color, Color(220, 0, 0, 255)) << "the current source's row";
  EXPECT_TRUE(panes().close_source.visible());

  // The box of "Tool" is clicked as a user clicks it.
  const CheckBox& box = panes().active_boxes[1];
  press(box.screenPos() + Vec2(box.size().x / 2, -box.size().y / 2));
  ASSERT_EQ(CE.items.elms(), 2);
  EXPECT_FALSE(CE.items[0].active);
  EXPECT_TRUE(CE.items[1].active);
  ASSERT_EQ(panes().active_boxes.elms(), 2);
  EXPECT_TRUE(panes().active_boxes[1]());
}

TEST_F(CodePanesFrame, RightClickOpensTheMenuOfTheRow) {
  enter();
  loadTwoApps();
  press(rowPos(orderOf("Src")));
  struct Case {
    const char*  row; // null: below the rows
    PROJECT_MENU menu;
  } cases[] = {{"Game", MENU_APPLICATION}, {"Src", MENU_FOLDER}, {"main.mv", MENU_FILE}, {nullptr, MENU_NO_ITEM}};
  for (const Case& c : cases) {
    const Vec2 at = c.row ? rowPos(orderOf(c.row)) : rowPos(panes().project_list.elms() + 2);
    press(at, 1);
    for (Int m = 0; m < PROJECT_MENUS; m++)
      EXPECT_EQ(panes().menus[m].visible(), m == c.menu) << (c.row ? c.row : "(none)") << " menu " << m;
    if (c.row) {
      ASSERT_EQ(CE.list_selected.elms(), 1);
      EXPECT_EQ(Txt(CE.rows[CE.list_selected[0]]->base_name), c.row) << "the row alone is selected";
    }
    panes().menus[c.menu].hide();
  }
  // Two rows picked with Ctrl: a right click on one of them offers Remove alone.
  key(KB_LCTRL, true);
  press(rowPos(orderOf("Game")));
  press(rowPos(orderOf("Tool")));
  key(KB_LCTRL, false);
  frame();
  EXPECT_EQ(CE.list_selected.elms(), 2);
  press(rowPos(orderOf("Tool")), 1);
  EXPECT_TRUE(panes().menus[MENU_MULTIPLE].visible());
  EXPECT_EQ(CE.list_selected.elms(), 2) << "the selection stays";

  const char* app_menu[] = {"New File", "New Folder", "", "Rename", "Remove", "", "Properties", "", "Explore",
                            "Explore Build"};
  CMenu& app = panes().menus[MENU_APPLICATION];
  ASSERT_EQ(app.elms(), Int(std::size(app_menu)));
  for (Int i = 0; i < app.elms(); i++) EXPECT_EQ(Txt(app.elm(i).name), app_menu[i]);
}

TEST_F(CodePanesFrame, TheCodeAreaLiesBetweenThePanesInWholePixels) {
  enter();
  const Vec2 px = D.pixelToScreenSize(Vec2(1, 1));
  const Rect pane = panes().project_region.rect;
  EXPECT_NEAR(pane.w(), 160 * px.x, 1e-4f);
  Rect code = CE.codeRect();
  EXPECT_NEAR(code.min.x, pane.max.x, px.x / 2);
  EXPECT_NEAR(code.max.y, MainMenu.rect.min.y - px.y, px.y / 2) << "one pixel below the menu bar";
  EXPECT_NEAR(code.min.y, -D.h(), 1e-4f) << "no result pane";
  for (Flt edge : {code.min.x + D.w(), D.w() - code.max.x}) {
    const Flt pixels = edge / px.x;
    EXPECT_NEAR(pixels, Round(pixels), 1e-3f) << "whole pixels from the screen's edge";
  }
  for (Flt edge : {code.min.y + D.h(), D.h() - code.max.y}) {
    const Flt pixels = edge / px.y;
    EXPECT_NEAR(pixels, Round(pixels), 1e-3f) << "whole pixels from the screen's edge";
  }

  // A middle click on the project list closes the pane; the code area widens.
  loadTwoApps();
  press(rowPos(0), 2);
  EXPECT_TRUE(panes().project_region.hidden());
  EXPECT_NEAR(CE.codeRect().min.x, -D.w(), 1e-4f);
  CE.paneOn(true, true);
  EXPECT_TRUE(panes().result_region.visible());
  EXPECT_NEAR(CE.codeRect().min.y, -D.h() + 0.5f, px.y);
  for (const char16_t* text : {u"one", u"two"}) CE.build_results.New().text = text;
  panes().showResults();
  frame();
  const _List& results = panes().result_list;
  press(results.screenPos() + Vec2(0.1f, -results.columnHeight() - 0.5f * results.elmHeight()), 2);
  EXPECT_TRUE(panes().result_region.hidden());
}

TEST_F(CodePanesFrame, CtrlWheelOverTheProjectPaneSizesTheFontInsteadOfScrolling) {
  enter();
  // Enough rows to scroll.
  for (Int i = 0; i < 150; i++) CE.items.New().setLib(Str(u"Lib ") + i, false);
  CE.rebuildList();
  frame();
  const Int  size = CE.options.fontSize();
  const Flt  offset = panes().project_region.slidebar[1].offset();
  mouseTo(rowPos(2));
  key(KB_LCTRL, true);
  wheel(-1);
  frames(3);
  key(KB_LCTRL, false);
  frames(3);
  EXPECT_EQ(CE.options.fontSize(), size - 1);
  EXPECT_EQ(panes().project_region.slidebar[1].offset(), offset);
  wheel(-1);
  frames(10);
  EXPECT_GT(panes().project_region.slidebar[1].offset(), offset) << "without Ctrl the wheel scrolls";
}

TEST_F(CodePanesFrame, TheCloseButtonClosesTheCurrentSource) {
  enter();
  WriteFile(dir.file("a.mv"), "int a;");
  WriteFile(dir.file("b.mv"), "int b;");
  ASSERT_TRUE(CE.loadSource(P(dir.file("a.mv")), false, false));
  ASSERT_TRUE(CE.loadSource(P(dir.file("b.mv")), false, false));
  frame();
  MV::Button& close = panes().close_source;
  ASSERT_TRUE(close.visible());
  press(close.screenPos() + Vec2(close.size().x / 2, -close.size().y / 2));
  ASSERT_TRUE(CE.cur);
  EXPECT_TRUE(EqualPath(CE.cur->path, P(dir.file("a.mv")))) << "the one opened before";
  EXPECT_EQ(CE.sources.elms(), 1) << "opened by hand: deleted";

  // A modified source asks first.
  CE.cur->undoPush(0);
  CE.cur->lines.New();
  ASSERT_TRUE(CE.cur->modified());
  press(close.screenPos() + Vec2(close.size().x / 2, -close.size().y / 2));
  EXPECT_TRUE(SaveChangesDialog.visible());
  EXPECT_TRUE(CE.cur) << "still open while the dialog asks";
  Memc<SaveChangesElm> changes;
  CE.getChanges(changes);
  ASSERT_EQ(changes.elms(), 1);
  EXPECT_EQ(Txt(changes[0].displayName), "Source - \"" + Txt(CE.cur->path) + "\"");
  SaveChangesDialog.doClose();
  frame();
  EXPECT_FALSE(CE.cur);
  EXPECT_TRUE(close.hidden()) << "no current source";
  Mode(MODE_DATA_BROWSER);
  frame();
  EXPECT_TRUE(close.hidden());
}

TEST_F(CodePanesFrame, TheCurrentSourceIsARegionFillingTheCodeArea) {
  enter();
  // 80 short lines and a last one of 300 characters.
  std::string text;
  for (int i = 0; i < 80; i++) text += "int a" + std::to_string(i) + ";\n";
  text += std::string(300, 'x');
  WriteFile(dir.file("a.mv"), text);
  WriteFile(dir.file("b.mv"), "int b;");
  Source* loaded = CE.getSource(P(dir.file("a.mv")));
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(Is(loaded, GO_REGION)) << "loaded in the background: no widget";
  ASSERT_TRUE(CE.loadSource(P(dir.file("a.mv")), false, false));
  frame();
  Source& a = *CE.cur;
  ASSERT_TRUE(Is(&a, GO_REGION));
  EXPECT_EQ(a.parent(), Gui.desktop());
  const auto same_rect = [](const Rect& r, const Rect& e) {
    return Abs(r.min.x - e.min.x) < 1e-5f && Abs(r.min.y - e.min.y) < 1e-5f && Abs(r.max.x - e.max.x) < 1e-5f &&
           Abs(r.max.y - e.max.y) < 1e-5f;
  };
  EXPECT_TRUE(same_rect(a.rect, CE.codeRect()));
  // The scrollable size: the text plus one cell across, plus half the view down.
  const Vec2 cell = CE.cellSize();
  ASSERT_GT(cell.y, 0);
  EXPECT_NEAR(a.slidebar[0].lengthTotal(), 301 * cell.x, 1e-4f);
  const Flt rows = 81 * cell.y;
  EXPECT_GE(a.slidebar[1].lengthTotal(), rows + (a.rect.h() - a.barSize) / 2 - 1e-4f);
  EXPECT_LE(a.slidebar[1].lengthTotal(), rows + a.rect.h() / 2 + 1e-4f);
  // Smooth scrolling by default: half the visible length a step.
  EXPECT_NEAR(a.slidebar[1].step(), 0.5f * a.slidebar[1].length(), 1e-5f);
  EXPECT_FALSE(a.slidebar[1]._immediate);

  // The build-result pane shown: the source follows the code area up.
  const Flt bottom = a.rect.min.y;
  CE.paneOn(true, true);
  frame();
  EXPECT_TRUE(same_rect(a.rect, CE.codeRect()));
  EXPECT_GT(a.rect.min.y, bottom + 0.4f);

  // "Immediate Scroll": seven lines a step, at once, for every shown source.
  CE.windows->options.switches[2].push();
  frame();
  ASSERT_TRUE(CE.options.immediate_scroll);
  EXPECT_NEAR(a.slidebar[1].step(), 7 * cell.y, 1e-5f);
  EXPECT_TRUE(a.slidebar[1]._immediate);

  // Another source made current hides this one; leaving the mode hides
  // the current one, coming back shows it.
  ASSERT_TRUE(CE.loadSource(P(dir.file("b.mv")), false, false));
  EXPECT_TRUE(a.hidden());
  Source& b = *CE.cur;
  EXPECT_TRUE(b.visible());
  Mode(MODE_DATA_BROWSER);
  frame();
  EXPECT_TRUE(b.hidden());
  Mode(MODE_CODE);
  frame();
  EXPECT_TRUE(b.visible());
  CE.windows->options.switches[2].push();
  frame();
}

TEST_F(CodePanesFrame, TheBuildFolderLiesBesideTheProjectFile) {
  enter();
  struct Case {
    bool        project;
    const char* app; // null: no application
    std::string folder;
  } cases[] = {
      {true, "Game", dir.file("_C++ Build_/Game")},
      {true, "a/b:c", ""}, // cleaned: only checked to lie in the project's build folder
      {true, nullptr, exe.path() + "/_C++ Build_/Project"},
      {false, "Game", exe.path() + "/_C++ Build_/Project"},
  };
  for (const Case& c : cases) {
    CE.project_path = c.project ? P(dir.file("p.mvproj")) : Str();
    Item app;
    if (c.app) app.setApp(Str(c.app));
    Str name;
    const Str folder = CE.buildFolder(c.app ? &app : nullptr, name);
    ASSERT_TRUE(folder.is());
    EXPECT_TRUE(IsSlash(folder.last())) << Txt(folder);
    EXPECT_TRUE(std::filesystem::is_directory(Txt(Replace(folder, u'\\', u'/')))) << "made: " << Txt(folder);
    if (!c.folder.empty()) { EXPECT_TRUE(EqualPath(folder, P(c.folder))) << Txt(folder); }
    else EXPECT_TRUE(StartsPath(folder(), P(dir.file("_C++ Build_"))())) << Txt(folder);
  }
  CE.project_path.clear();
}

TEST_F(CodePanesFrame, TheCompletionPopUpHangsBelowTheWordOfTheCurrentSource) {
  enter();
  // The word "in" on line 1, and again on line 45, near the screen's bottom.
  std::string text = "int a;\nin";
  for (int i = 2; i < 45; i++) text += "\nint a" + std::to_string(i) + ";";
  text += "\nin";
  WriteFile(dir.file("a.mv"), text);
  ASSERT_TRUE(CE.loadSource(P(dir.file("a.mv")), false, false));
  Source& s = *CE.cur;
  s.active = true;
  CodeSuggestPopup& popup = CE.windows->suggest;
  const Rect        code = CE.codeRect();
  struct Case {
    int  line;
    bool above; // no room below: shown above the word
  } cases[] = {{1, false}, {45, true}};
  for (const Case& c : cases) {
    s.cur = VecI2(2, c.line);
    s.updateSuggestions(1);
    ASSERT_GT(s.suggestions.elms(), 0) << c.line;
    EXPECT_TRUE(popup.region.visible());
    EXPECT_EQ(popup.list.elms(), s.suggestions.elms());
    SuggestionMetrics m;
    ASSERT_TRUE(popup.metrics(s, m));
    EXPECT_NEAR(m.cell.x, code.min.x, 1e-4f) << "the word starts at column 0";
    EXPECT_NEAR(m.cell.y, code.max.y - (c.line + 1) * m.line_height, 1e-4f) << "the line below the word's";
    const Flt top = c.above ? m.cell.y + SUGGESTION_HEIGHT + m.line_height : m.cell.y;
    EXPECT_NEAR(popup.region.rect.max.y, top, 1e-4f) << c.line;
    EXPECT_NEAR(popup.region.rect.h(), SUGGESTION_HEIGHT, 1e-4f);
  }
  s.hide();
  EXPECT_TRUE(popup.region.hidden()) << "a hidden source takes its suggestions along";

  // Another source's suggestions never show over the current one.
  WriteFile(dir.file("b.mv"), "int b;");
  ASSERT_TRUE(CE.loadSource(P(dir.file("b.mv")), false, false));
  s.cur = VecI2(2, 1);
  s.updateSuggestions(1);
  EXPECT_GT(s.suggestions.elms(), 0);
  EXPECT_TRUE(popup.region.hidden());
}

TEST_F(CodePanesFrame, ASourceWithoutPathIsSavedThroughTheSaveDialog) {
  enter();
  Source& s = CE.newSource();
  s.lines.New().setText(u"int x;");
  EXPECT_FALSE(s.save()) << "no path: the dialog asks for one";
  WindowIO& d = CE.windows->save_dialog;
  EXPECT_TRUE(d.visible());
  EXPECT_FALSE(d.saveRequest(P(dir.file("chosen.mv")))) << "a new file: no overwrite question";
  frame();
  EXPECT_TRUE(Exists(dir.file("chosen.mv")));
  EXPECT_TRUE(EqualPath(s.path, P(dir.file("chosen.mv")))) << Txt(s.path);
}

TEST(CodeEditorLife, DelFreesTheKeywordSymbols) {
  CodeEditor ce;
  ce.create();
  EXPECT_EQ(KeywordSymbols.elms(), KEYWORDS + PREPROC_KEYWORDS);
  ce.del();
  EXPECT_EQ(KeywordSymbols.elms(), 0);
  ce.create();
  EXPECT_EQ(KeywordSymbols.elms(), KEYWORDS + PREPROC_KEYWORDS) << "set up again by the next create";
}

TEST(CodeEditorAppFiles, RepeatedPathsAreListedOnce) {
  SetUpKeywords();
  CodeEditor ce;
  Item&      app = ce.items.New().setApp(u"Game");
  app.active = true;
  struct Case {
    const char16_t* folder; // null: directly in the application
    const char16_t* path;
    bool            listed;
  } cases[] = {
      {nullptr, u"/p/Main.mv", true},
      {u"Src", u"/P/main.MV", false},   // case differs
      {u"Src", u"\\p\\main.mv", false}, // slashes differ
      {u"Src", u"/p/other.mv", true},
      {nullptr, u"/p/icon.ico", true},
  };
  for (const Case& c : cases) {
    Item& parent = c.folder ? app.folder(c.folder) : app;
    parent.children.New().setFile(c.path, false);
  }
  Item& lib = ce.items.New().setLib(u"Lib", false);
  lib.children.New().setFile(u"/p/OTHER.mv", false); // in the application already
  lib.children.New().setFile(u"/p/lib.mv", false);
  Memc<CodeEditor::AppFile> list;
  ce.collectAppFiles(list);
  std::vector<std::string> got;
  for (Int i = 0; i < list.elms(); i++) got.push_back(Txt(list[i].project_path) + ":" + std::to_string(list[i].kind));
  EXPECT_EQ(got, (std::vector<std::string>{"Main.mv:0", "Src\\other.mv:0", "icon.ico:3", "Lib\\lib.mv:0"}));
}
} // namespace code_panes_test
