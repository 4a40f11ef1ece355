/*
 * Checks the queries on the project tree against a small fixed tree of one constant library and
 * one ordinary application, and checks the items' own lists and initialisers. Parents and tops are
 * found by searching down from the top-level container, so an item outside it has neither. The
 * constant flag decides what may be removed, and a new folder takes it over from its parent. Each
 * test that needs the tree builds its own, so removals in one cannot affect another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/code/editor/item_queries.h"
#include "testing/engine_text.h"

namespace item_queries_test {
using namespace MV;
using namespace MV::Edit;
using namespace MVTest;

namespace {
// lib "Lib" (constant) > folder "Inc" > file "/c/inc.h"
// app "App" > folder "Src" > files "/p/a.mv", "/p/b.mv"
struct Tree {
  // Owns the whole tree. The pointers below are taken while containers still grow, for example lib
  // before app is added, so they rely on Memx leaving its elements in place.
  Memx<Item> top;
  Item *lib, *inc, *incFile, *app, *src, *a, *b;
  Tree() {
    lib     = &top.New().setLib(u"Lib", true);
    inc     = &lib->children.New().setFolder(u"Inc", true);
    incFile = &inc->children.New().setFile(u"/c/inc.h", true);
    app     = &top.New().setApp(u"App");
    src     = &app->children.New().setFolder(u"Src", false);
    a       = &src->children.New().setFile(u"/p/a.mv", false);
    b       = &src->children.New().setFile(u"/p/b.mv", false);
  }
};

std::vector<std::string> Names(const Memc<Str>& list) {
  std::vector<std::string> out;
  for (Int i = 0; i < list.elms(); i++) out.push_back(Txt(list[i]));
  return out;
}
} // namespace

TEST(ItemQueries, ParentsTopsAndHolding) {
  Tree t;
  Item outside;
  struct Row {
    const char* what;
    Item*       item;
    Item*       parent;
    Item*       top;
  } rows[] = {
      {"top level", t.app, nullptr, t.app},
      {"file in a folder of an application", t.a, t.src, t.app},
      {"folder", t.src, t.app, t.app},
      {"constant file", t.incFile, t.inc, t.lib},
      {"not in the tree", &outside, nullptr, nullptr},
      {"null", nullptr, nullptr, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(FindItemParent(t.top, r.item), r.parent);
    EXPECT_EQ(FindItemTop(t.top, r.item), r.top);
  }
  // An item holds itself and everything below it at any depth, such as b inside Src inside App,
  // but not its parents; null is held by nothing.
  EXPECT_TRUE(t.a->holds(t.a));
  EXPECT_TRUE(t.app->holds(t.b));
  EXPECT_FALSE(t.src->holds(t.app));
  EXPECT_FALSE(t.app->holds(nullptr));
}

TEST(ItemQueries, FindByIdAndPath) {
  Tree t;
  EXPECT_EQ(FindItem(t.top, t.b->id), t.b);
  EXPECT_EQ(FindItem(t.top, t.inc->id), t.inc);
  // A fresh random id stands for one that no item has.
  UID none;
  none.randomize();
  EXPECT_EQ(FindItem(t.top, none), nullptr);
  // Either slash, case ignored.
  EXPECT_TRUE(ItemContainsPath(*t.app, u"\\P\\A.mv"));
  EXPECT_FALSE(ItemContainsPath(*t.src, u"/c/inc.h"));
  EXPECT_TRUE(ItemContainsPath(*t.lib, u"/c/inc.h"));
}

TEST(ItemQueries, RemoveLeavesConstantItemsAlone) {
  Tree t;
  Memc<UID> ids;
  ids.New() = t.src->id;
  ids.New() = t.inc->id; // constant: stays
  ids.New() = t.lib->id; // constant: stays
  // Removing Src takes its two files with it, so t.src, t.a and t.b must not be used after this
  // call.
  RemoveItems(t.top, ids);
  ASSERT_EQ(t.top.elms(), 2);
  EXPECT_EQ(t.app->children.elms(), 0);
  EXPECT_EQ(t.lib->children.elms(), 1);
  EXPECT_EQ(t.inc->children.elms(), 1);

  // A constant folder's children are not searched, even when not constant.
  Item& stray = t.inc->children.New().setFile(u"/c/x.h", false);
  ids.New()   = stray.id;
  // The stray file is not constant and its id is listed, yet it survives because the search stops
  // at its constant parent; Inc then has two children.
  RemoveItems(t.top, ids);
  EXPECT_EQ(t.inc->children.elms(), 2);
}

TEST(ItemQueries, FolderFindsOrCreates) {
  Tree t;
  // Starts as true so that the check below proves folder() also writes false when the folder was
  // already there.
  Bool created = true;
  EXPECT_EQ(&t.app->folder(u"sRC", &created), t.src);
  EXPECT_FALSE(created);
  Item& made = t.lib->folder(u"New", &created);
  EXPECT_TRUE(created);
  EXPECT_EQ(made.type, ITEM_FOLDER);
  EXPECT_TRUE(made.constant); // takes the parent's flag
  EXPECT_EQ(Txt(made.base_name), "New");
  // The flag argument may be left out, and the name is matched without case, so no second folder
  // is made.
  EXPECT_EQ(&t.lib->folder(u"new"), &made);
}

TEST(ItemQueries, HeaderAndLibraryLists) {
  // Parts are split at "|", blanks around each are trimmed and empty parts are dropped, while a
  // space inside a path stays: " | \t| " gives an empty list.
  struct Row {
    const char*              text;
    std::vector<std::string> parts;
  } rows[] = {
      {" /a/x.h |  /b/y.h ", {"/a/x.h", "/b/y.h"}},
      {"/a/x.h||/b/y.h|", {"/a/x.h", "/b/y.h"}},
      {"", {}},
      {" | \t| ", {}},
      {"/with space/z.h", {"/with space/z.h"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Item app;
    app.setApp(u"App");
    app.headers   = r.text;
    app.libraries = r.text;
    EXPECT_EQ(Names(app.headerList()), r.parts);
    EXPECT_EQ(Names(app.libraryList()), r.parts);
  }
}

TEST(ItemQueries, TypedInitialisers) {
  Item f;
  f.setFile(u"/p/dir/code.mv", true);
  EXPECT_EQ(f.type, ITEM_FILE);
  EXPECT_EQ(Txt(f.base_name), "code.mv");
  EXPECT_EQ(Txt(f.full_name), "/p/dir/code.mv");
  EXPECT_EQ(Txt(Str(f.iconName())), "gui/file.gfx");
  EXPECT_TRUE(f.constant);
  Item a;
  // An item has a valid id as soon as it is constructed, before any set call, and two items get
  // different ones.
  EXPECT_TRUE(a.id.valid());
  a.setApp(u"Game");
  EXPECT_FALSE(a.constant);
  EXPECT_EQ(Txt(Str(a.iconName())), "gui/folder_blue.gfx");
  Item other;
  EXPECT_FALSE(other.id == a.id);
}
} // namespace item_queries_test
