// Files in and out of the running code editor: closing a project source
// (kept, reverted) or a hand-opened one (deleted), the unsaved sources
// listed last to first, opening from outside, files dropped on the pane,
// on a row or elsewhere, and project rows moved by a drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/code/editor/item_queries.h"
#include "edit/code/editor/project_file.h"
#include "edit/shell/editor.h"
#include "edit/shell/save_changes.h"
#include "gui/msg_box.h"
#include "source_frame.h"

namespace source_files_test {
using namespace MV;
using namespace MV::Edit;
using namespace MVTest;

class SourceFiles : public SourceFrame {
 protected:
  Int messages_before = 0;

  void enterMode() {
    messages_before = MsgRequests();
    Mode(MODE_CODE);
    frame();
  }
  std::vector<std::string> newMessages() const {
    std::vector<std::string> out;
    Str t, x;
    for (Int i = messages_before; MsgRequestAt(i, t, x); i++) out.push_back(Txt(t) + ": " + Txt(x));
    return out;
  }
  // A project "Game" (active) holding the folder "Src" with main.mv and the
  // file other.mv, and a constant library "Engine".
  void loadProject() {
    WriteFile(dir.file("main.mv"), "int a;");
    WriteFile(dir.file("other.mv"), "int b;");
    Memx<Item> items;
    Item&      game = items.New().setApp(u"Game");
    game.opened = game.active = true;
    Item& src = game.children.New().setFolder(u"Src", false);
    src.opened = true;
    src.children.New().setFile(P(dir.file("main.mv")), false);
    game.children.New().setFile(P(dir.file("other.mv")), false);
    ASSERT_TRUE(SaveProjectFile(P(dir.file("p.mvproj")), items));
    ASSERT_TRUE(CE.loadProject(P(dir.file("p.mvproj"))));
    Item& engine = CE.items.New().setLib(u"Engine", true);
    engine.opened = true;
    engine.children.New().setFile(u"/engine/a.h", true);
    CE.rebuildList();
    frame();
  }
  Int orderOf(const char* name) {
    List<Item>& l = CE.windows->panes.project_list;
    for (Int i = 0; i < l.elms(); i++)
      if (Txt(l(i)->base_name) == name) return i;
    return -1;
  }
  Vec2 rowPos(const char* name) {
    const _List& l = CE.windows->panes.project_list;
    const Vec2   top_left = l.screenPos();
    return Vec2(top_left.x + l.columnWidth(0) + 0.02f, top_left.y - (orderOf(name) + 0.5f) * l.elmHeight());
  }
  Item* item(const char* name) {
    for (Int i = 0; i < CE.rows.elms(); i++)
      if (Txt(CE.rows[i]->base_name) == name) return CE.rows[i];
    return nullptr;
  }
  std::string childrenOf(const char* name) {
    std::string s;
    if (Item* it = item(name))
      for (Int i = 0; i < it->children.elms(); i++) s += Txt(it->children[i].base_name) + " ";
    return s;
  }
};

TEST_F(SourceFiles, ClosingKeepsProjectSourcesRevertedAndDeletesOthers) {
  enterMode();
  loadProject();
  WriteFile(dir.file("hand.mv"), "int c;");
  ASSERT_TRUE(CE.loadSource(P(dir.file("main.mv")), false, false));
  Source* project_source = CE.cur;
  ASSERT_TRUE(project_source && project_source->active);
  ASSERT_TRUE(CE.loadSource(P(dir.file("hand.mv")), false, false));
  Source* hand = CE.cur;
  // The project source changed, then closed: kept, at its saved text.
  CE.setCurrent(project_source);
  run("x");
  ASSERT_TRUE(project_source->modified());
  CE.closeCurrent();
  EXPECT_EQ(CE.cur, hand) << "the previous opened source";
  EXPECT_TRUE(CE.sources.contains(project_source));
  EXPECT_FALSE(project_source->modified());
  EXPECT_EQ(Txt(project_source->lines[0]), "int a;");
  // A hand-opened source without changes goes.
  CE.closeCurrent();
  EXPECT_FALSE(CE.sources.contains(hand));
}

TEST_F(SourceFiles, ChangesAreListedLastToFirst) {
  enterMode();
  Source& a = show({"a"});
  Source& b = show({"b"});
  show({"c"});
  for (Source* s : {&a, &b}) {
    s->undoPush(0);
    s->lines[0].insert(0, u"x", TOKEN_NONE);
  }
  a.path = u"/p/a.mv", b.path = u"/p/b.mv";
  Memc<SaveChangesElm> changes;
  CE.getChanges(changes);
  ASSERT_EQ(changes.elms(), 2);
  EXPECT_EQ(Txt(changes[0].displayName), "Source - \"/p/b.mv\"");
  EXPECT_EQ(Txt(changes[1].displayName), "Source - \"/p/a.mv\"");
}

TEST_F(SourceFiles, OpeningFromOutsideSwitchesToTheCodeMode) {
  WriteFile(dir.file("x.mv"), "int x;");
  WriteFile(dir.file("x.png"), "no");
  Mode(MODE_DATA_BROWSER);
  frame();
  CE.open(P(dir.file("x.png")));
  EXPECT_EQ(Mode(), MODE_CODE);
  EXPECT_FALSE(CE.cur) << "other extensions are ignored";
  CE.open(P(dir.file("x.mv")));
  ASSERT_TRUE(CE.cur);
  EXPECT_TRUE(EqualPath(CE.cur->path, P(dir.file("x.mv"))));
}

TEST_F(SourceFiles, DroppedFiles) {
  enterMode();
  loadProject();
  std::filesystem::create_directories(dir.file("more/deep"));
  WriteFile(dir.file("more/deep/d.mv"), "int d;");
  WriteFile(dir.file("loose.mv"), "int e;");
  WriteFile(dir.file("notes.bin"), "x");
  // A folder dropped on a file row goes under the file's folder.
  mouseTo(rowPos("main.mv"));
  frame();
  drop({std::u16string(P(dir.file("more"))())});
  EXPECT_EQ(childrenOf("Src"), "more main.mv ") << "folders before files";
  EXPECT_TRUE(ItemContainsPath(*item("more"), P(dir.file("more/deep/d.mv"))));
  EXPECT_NE(ReadFile(dir.file("p.mvproj")).find(std::string("m\0o\0r\0e\0", 8)), std::string::npos) << "saved";
  // On a constant row: an error, nothing added.
  mouseTo(rowPos("a.h"));
  frame();
  drop({std::u16string(P(dir.file("loose.mv"))())});
  EXPECT_EQ(newMessages(), std::vector<std::string>{"Error: Can't add file to constant element."});
  EXPECT_EQ(childrenOf("Engine"), "a.h ");
  // A file of no project kind on the pane is not taken there.
  drop({std::u16string(P(dir.file("notes.bin"))())});
  EXPECT_EQ(childrenOf("Engine"), "a.h ");
  // Outside the pane a source file opens.
  const Rect code = CE.codeRect();
  mouseTo(code.center());
  frame();
  drop({std::u16string(P(dir.file("loose.mv"))())});
  ASSERT_TRUE(CE.cur);
  EXPECT_TRUE(EqualPath(CE.cur->path, P(dir.file("loose.mv"))));
}

TEST_F(SourceFiles, RowsDraggedOntoAFolderMoveIntoIt) {
  enterMode();
  loadProject();
  const Vec2 from = rowPos("other.mv"), to = rowPos("Src");
  mouseTo(from);
  frame();
  button(0, true);
  frame();
  mouseTo(to);
  frames(20);
  button(0, false);
  frame();
  EXPECT_EQ(childrenOf("Src"), "main.mv other.mv ");
  EXPECT_EQ(childrenOf("Game"), "Src ");
  // Onto a constant row: nothing moves.
  const Vec2 back = rowPos("other.mv"), engine = rowPos("Engine");
  mouseTo(back);
  frame();
  button(0, true);
  frame();
  mouseTo(engine);
  frames(20);
  button(0, false);
  frame();
  EXPECT_EQ(childrenOf("Src"), "main.mv other.mv ");
  EXPECT_EQ(childrenOf("Engine"), "a.h ");
}
} // namespace source_files_test
