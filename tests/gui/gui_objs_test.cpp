// GUI object files: the three stored versions (written field by field here)
// load the same tree with parents rebuilt (tabs included), lookup by name
// ignoring case with the last record winning, get ending the program,
// hide/show/activate of the top-level objects, attaching to the GUI, and
// damaged files failing cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/app.h"
#include "gui/gui_objs.h"
#include "testing/gui_block.h"
#include "testing/gui_frame.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace gui_objs_test {
// Builds GUI object files in memory and checks the object tree that GuiObjs makes of them. Tree()
// fills a Gobj with records and widget blocks, Gobj::write() turns it into the bytes of one
// version, and LoadGobj() hands those bytes, or only the first part of them, to a GuiObjs. A test
// can therefore damage the Gobj before writing or the bytes afterwards. Records and blocks are
// matched by their order alone, so both lists have to be filled in step. The attach tests also go
// through the shared Gui object, whose desktop takes the top-level objects.
typedef std::vector<Byte> Bytes;

// One object is named by its kind plus its index among objects of that kind, and parent_type with
// parent_index names the parent the same way. A parent_type of 0 marks a top-level object.
struct Rec {
  std::string name;
  Byte        type, parent_type;
  // Only version 2 writes parent_tab; the default -1 means no tab.
  Int         index, parent_index, parent_tab = -1;
  Int         desc = -1; // version 0: offset into the pool
};

// A GUI object file: records, then one block per object (kind byte + save data).
struct Gobj {
  std::vector<Rec>   recs;
  std::vector<Bytes> blocks; // each with its kind byte first
  std::string        pool;   // version 0 descriptions

  // The kind byte comes from the caller, not from the widget. Returning the Gobj allows chained
  // calls, whose order must follow recs.
  template <typename W> Gobj& block(Byte kind, const W& w) {
    Bytes b{kind};
    Bytes s = MVTest::SavedBytes(w);
    b.insert(b.end(), s.begin(), s.end());
    blocks.push_back(b);
    return *this;
  }

  // A negative count writes the real number of records. Any other value goes into the header as it
  // is while the records stay the same, which lets a test make the header lie.
  Bytes write(UInt version, Int count = -1) const {
    File f;
    f.writeMem();
    f.put("GOBJ", 4);
    // Small version numbers take a single byte here, right after the four tag bytes, so
    // DamagedFilesFail can change the version by setting byte 4.
    f.cmpUIntV(version);
    if (version == 0) {
      // The pool comes before the records with its length in front. Only pool.size() bytes are
      // written, so a terminator is in the file only if the pool string itself contains one.
      f.putUInt(UInt(pool.size()));
      f.put(pool.data(), Int(pool.size()));
    }
    f.putUInt(count < 0 ? UInt(recs.size()) : UInt(count));
    for (const Rec& r : recs) {
      if (version == 0) {
        char name[24] = {};
        // Copying stops at 24 characters, so a name of exactly 24 fills the field and leaves no
        // terminating zero. The long-name case relies on this.
        for (size_t i = 0; i < r.name.size() && i < 24; i++) name[i] = r.name[i];
        f.put(name, 24);
      } else {
        // The later versions store 48 units of 16 bits, padded with zeros; a 48-character name
        // again leaves no terminator.
        for (Int i = 0; i < 48; i++) f.putUShort(UShort(i < Int(r.name.size()) ? r.name[i] : 0));
      }
      // Two zero bytes fill the group up to four bytes before the integers.
      f.putByte(r.type).putByte(r.parent_type).putByte(0).putByte(0);
      f.putInt(r.index).putInt(r.parent_index);
      // The last field depends on the version: 2 ends with the tab, 0 with the description offset,
      // and 1 has neither.
      if (version == 2) f.putInt(r.parent_tab);
      if (version == 0) f.putInt(r.desc);
    }
    for (const Bytes& b : blocks) f.put(b.data(), Int(b.size()));
    return MVTest::Written(f);
  }
};

// The default n stands for the whole buffer; a smaller n cuts the file after n bytes. The File is
// built over b, which stays alive until the call returns.
Bool LoadGobj(GuiObjs& objs, const Bytes& b, size_t n = size_t(-1)) {
  File f(b.data(), UInt(n == size_t(-1) ? b.size() : n));
  return objs.load(f);
}

// Three texts make tabs 0 to 2, so tab 2 in Tree() is the last valid one and 7 lies beyond them.
CChar* TabTexts[] = {u"A", u"B", u"C"};

// A window holding a region holding a button, and a tab bar (in the window)
// with a button on tab 2 and two whose tab is -1 or beyond the tabs.
Gobj Tree() {
  Gobj g;
  Window w;
  w.create(Rect(-0.5f, -0.5f, 0.5f, 0.5f), u"Main");
  Region r;
  r.create(Rect(0, -0.4f, 0.4f, 0));
  Button b;
  b.create(Rect(0, -0.1f, 0.2f, 0), u"Ok");
  Tabs t;
  t.create(TabTexts, 3);
  // Indices count per kind: "Ok" is button 0 and the three buttons under the tab bar are 1 to 3.
  // Only "Ok" has a description, at pool offset 0.
  g.recs = {
      {"Main", GO_WINDOW, 0, 0, 0},
      {"Reg", GO_REGION, GO_WINDOW, 0, 0},
      {"Ok", GO_BUTTON, GO_REGION, 0, 0, -1, 0},
      {"Bar", GO_TABS, GO_WINDOW, 0, 0},
      {"OnTab2", GO_BUTTON, GO_TABS, 1, 0, 2},
      {"TabNone", GO_BUTTON, GO_TABS, 2, 0, -1},
      {"TabBeyond", GO_BUTTON, GO_TABS, 3, 0, 7},
  };
  // Eight characters plus the added zero make 9 bytes, so 8 is the last offset inside the pool and
  // 9 the first outside.
  g.pool = std::string("press me") + '\0';
  g.block(GO_WINDOW, w).block(GO_REGION, r).block(GO_BUTTON, b).block(GO_TABS, t);
  // All four buttons are saved from the same widget, so only their records tell them apart.
  g.block(GO_BUTTON, b).block(GO_BUTTON, b).block(GO_BUTTON, b);
  return g;
}

class GuiObjsFile : public MVTest::GuiFrame {};

TEST_F(GuiObjsFile, EveryVersionLoadsTheSameTree) {
  const Gobj g = Tree();
  for (UInt version : {2u, 1u, 0u}) {
    SCOPED_TRACE(version);
    GuiObjs objs;
    ASSERT_TRUE(LoadGobj(objs, g.write(version)));
    ASSERT_EQ(objs.objs.elms(), 7);
    MV::Window* w = objs.findWindow(u"Main");
    Region* r = objs.findRegion(u"Reg");
    MV::Button* ok = objs.findButton(u"Ok");
    Tabs*   bar = objs.findTabs(u"Bar");
    // Stops here if a lookup failed, since the pointers are dereferenced below.
    ASSERT_TRUE(w && r && ok && bar);
    EXPECT_EQ(w->parent(), nullptr);
    EXPECT_EQ(r->parent(), w);
    EXPECT_EQ(ok->parent(), r);
    EXPECT_EQ(bar->parent(), w);
    EXPECT_EQ(ok->text, Str(u"Ok"));
    // Version 1 has no tab field (-1), version 0 never uses one: attaching
    // to the tab bar itself does nothing.
    EXPECT_EQ(objs.findButton(u"OnTab2")->parent(), version == 2 ? &bar->tab(2) : nullptr);
    EXPECT_EQ(objs.findButton(u"TabNone")->parent(), nullptr);
    EXPECT_EQ(objs.findButton(u"TabBeyond")->parent(), nullptr);
    // Version 0 takes the descriptions from the pool; -1 leaves them empty.
    EXPECT_EQ(Str(ok->desc()), Str(version == 0 ? u"press me" : u""));
    EXPECT_EQ(Str(r->desc()), Str(u""));
  }
}

TEST_F(GuiObjsFile, FindIgnoresCaseAndTheLastRecordWins) {
  Gobj   g;
  MV::Button a, b;
  a.create(u"first");
  b.create(u"second");
  // The first two names differ only in case and are both buttons, at indices 0 and 1. "Other" is a
  // text, so a lookup as a button must miss it.
  g.recs = {{"Same", GO_BUTTON, 0, 0, 0}, {"SAME", GO_BUTTON, 0, 1, 0}, {"Other", GO_TEXT, 0, 0, 0}};
  Text t;
  t.create(u"x");
  g.block(GO_BUTTON, a).block(GO_BUTTON, b).block(GO_TEXT, t);
  GuiObjs objs;
  ASSERT_TRUE(LoadGobj(objs, g.write(2)));
  ASSERT_NE(objs.findButton(u"same"), nullptr);
  EXPECT_EQ(objs.findButton(u"same")->text, Str(u"second"));
  EXPECT_EQ(&objs.getButton(u"sAmE"), objs.findButton(u"same"));
  EXPECT_EQ(objs.find(u"Other", GO_BUTTON), nullptr); // the kind counts
  EXPECT_EQ(objs.find(u"Other", GO_TEXT), &objs.texts[0]);
  EXPECT_EQ(objs.find(u"Missing", GO_BUTTON), nullptr);
  // 0 and 20 lie just outside the range of kinds, which ends at 19 with windows, and give null
  // instead of a container.
  EXPECT_EQ(objs.container(GUI_OBJ_TYPE(0)), nullptr);
  EXPECT_EQ(objs.container(GUI_OBJ_TYPE(20)), nullptr);
  EXPECT_EQ(objs.container(GO_TEXT), static_cast<_Memb*>(&objs.texts));
}

TEST_F(GuiObjsFile, GetOfAMissingNameEndsTheProgram) {
  GuiObjs objs;
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run, and
  // matches the pattern against what the child wrote to stderr.
  EXPECT_EXIT(objs.get(u"Nope", GO_BUTTON), testing::ExitedWithCode(255), "Can't find Gui Object \"Nope\"");
  // Set before the death test so that the child process produces the Polish message. The ".+"
  // parts of the pattern stand in for the accented letters, whatever bytes they take.
  App.lang = LANG_POLISH;
  EXPECT_EXIT(objs.getWindow(u"Nope"), testing::ExitedWithCode(255), "Nie mo.+ znale.+ Obiektu Gui \"Nope\"");
  // App is shared by the whole test program, so the language is put back for the tests that
  // follow.
  App.lang = LANG_ENGLISH;
}

TEST_F(GuiObjsFile, TopLevelObjectsAttachHideShowAndActivate) {
  Gobj g;
  MV::Window w;
  w.create(Rect(-0.2f, -0.2f, 0.2f, 0.2f), u"W");
  MV::Button b;
  b.create(u"child");
  g.recs = {{"A", GO_WINDOW, 0, 0, 0}, {"B", GO_WINDOW, 0, 1, 0}, {"C", GO_WINDOW, 0, 2, 0},
            {"Kid", GO_BUTTON, GO_WINDOW, 0, 0}};
  g.block(GO_WINDOW, w).block(GO_WINDOW, w).block(GO_WINDOW, w).block(GO_BUTTON, b);
  GuiObjs objs;
  ASSERT_TRUE(LoadGobj(objs, g.write(2)));
  GuiObj* desk = Gui.desktop();
  // Only records without a parent go to the desktop; "Kid" keeps window "A", which the links from
  // loading gave it.
  Gui += objs;
  for (CChar* n : {u"A", u"B", u"C"}) EXPECT_EQ(objs.getWindow(n).parent(), desk);
  EXPECT_EQ(objs.getButton(u"Kid").parent(), &objs.getWindow(u"A"));

  objs.hide();
  for (CChar* n : {u"A", u"B", u"C"}) EXPECT_TRUE(objs.getWindow(n).hidden());
  EXPECT_FALSE(objs.getButton(u"Kid").hidden()); // children are not top-level
  objs.activate(); // only the last top-level record
  EXPECT_TRUE(objs.getWindow(u"A").hidden());
  EXPECT_TRUE(objs.getWindow(u"B").hidden());
  // Window "C" was hidden a moment ago, so activating it also has to show it.
  EXPECT_FALSE(objs.getWindow(u"C").hidden());
  EXPECT_EQ(Gui.window(), &objs.getWindow(u"C"));
  objs.show();
  for (CChar* n : {u"A", u"B", u"C"}) EXPECT_FALSE(objs.getWindow(n).hidden());

  // Detaching also touches the top-level objects only, so the link between "Kid" and "A" survives.
  Gui -= objs;
  for (CChar* n : {u"A", u"B", u"C"}) EXPECT_EQ(objs.getWindow(n).parent(), nullptr);
  EXPECT_EQ(objs.getButton(u"Kid").parent(), &objs.getWindow(u"A"));

  // Another container takes them the same way; destroying the objects
  // detaches them.
  MV::Window holder;
  holder.create(Rect(-1, -1, 1, 1));
  holder += objs;
  EXPECT_EQ(objs.getWindow(u"B").parent(), &holder);
  holder -= objs;
  EXPECT_EQ(holder._children.elms(), 0);
  // Attached once more so that del() runs while holder still lists the windows; their destruction
  // must empty that list or it would keep dangling pointers.
  holder += objs;
  objs.del();
  EXPECT_EQ(holder._children.elms(), 0);
  EXPECT_EQ(objs.windows.elms(), 0);
}

// Lists, context menus and text boxes store only the base block; loaded,
// they are objects of their kind, so their parents and the desktop take them.
TEST_F(GuiObjsFile, ListsMenusAndTextBoxesAttachAsTheirKind) {
  Gobj g;
  MV::Window w;
  w.create(Rect(-0.5f, -0.5f, 0.5f, 0.5f), u"Main");
  _List list;
  list.create();
  list.rect = Rect(-0.4f, -0.4f, 0, 0);
  // The description here and the hidden flag of the text box below belong to the base block, so
  // both must come back after loading.
  list.desc(u"rows");
  CMenu menu;
  menu.create();
  // This rectangle is the menu's client area. After loading, clientRect must again have 0.1 as its
  // left and 0.4 as its top.
  menu.setRect(Rect(0.1f, 0.1f, 0.3f, 0.4f));
  TextBox box;
  box.create();
  box.hide();
  MV::Button b;
  b.create(u"under");
  // Each of the three kinds appears twice: index 0 inside the window and index 1 at the top level.
  // The three buttons name the list, menu and text box at index 0 as parents.
  g.recs = {
      {"Main", GO_WINDOW, 0, 0, 0},          {"InList", GO_LIST, GO_WINDOW, 0, 0},
      {"InMenu", GO_CMENU, GO_WINDOW, 0, 0}, {"InBox", GO_TEXTBOX, GO_WINDOW, 0, 0},
      {"TopList", GO_LIST, 0, 1, 0},         {"TopMenu", GO_CMENU, 0, 1, 0},
      {"TopBox", GO_TEXTBOX, 0, 1, 0},
      // Children of widgets that hold none stay where they are.
      {"UnderList", GO_BUTTON, GO_LIST, 0, 0}, {"UnderMenu", GO_BUTTON, GO_CMENU, 1, 0},
      {"UnderBox", GO_BUTTON, GO_TEXTBOX, 2, 0},
  };
  g.block(GO_WINDOW, w).block(GO_LIST, list).block(GO_CMENU, menu).block(GO_TEXTBOX, box);
  g.block(GO_LIST, list).block(GO_CMENU, menu).block(GO_TEXTBOX, box);
  g.block(GO_BUTTON, b).block(GO_BUTTON, b).block(GO_BUTTON, b);
  GuiObjs objs;
  ASSERT_TRUE(LoadGobj(objs, g.write(2)));
  MV::Window& main = objs.getWindow(u"Main");
  // One row per kind: the name inside the window, the top-level name, and the bytes of the widget
  // both were saved from.
  struct Kind {
    const char16_t* inner;
    const char16_t* top;
    GUI_OBJ_TYPE    type;
    const Bytes     saved;
  } kinds[] = {{u"InList", u"TopList", GO_LIST, MVTest::SavedBytes(list)},
               {u"InMenu", u"TopMenu", GO_CMENU, MVTest::SavedBytes(menu)},
               {u"InBox", u"TopBox", GO_TEXTBOX, MVTest::SavedBytes(box)}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.type);
    GuiObj* inner = objs.find(k.inner, k.type);
    GuiObj* top = objs.find(k.top, k.type);
    ASSERT_TRUE(inner && top);
    EXPECT_EQ(inner->type(), k.type);
    EXPECT_EQ(top->type(), k.type);
    EXPECT_EQ(inner->parent(), &main);
    EXPECT_EQ(top->parent(), nullptr);
    EXPECT_EQ(MVTest::SavedBytes(*inner), k.saved); // the stored form is unchanged
    EXPECT_EQ(MVTest::SavedBytes(*top), k.saved);
  }
  EXPECT_EQ(Str(objs.getList(u"InList").desc()), Str(u"rows"));
  EXPECT_TRUE(objs.getTextBox(u"InBox").hidden());
  const Rect client = objs.getCMenu(u"InMenu").clientRect; // inside the stored margin
  EXPECT_NEAR(client.min.x, 0.1f, 1e-6f);
  EXPECT_NEAR(client.max.y, 0.4f, 1e-6f);
  for (CChar* n : {u"UnderList", u"UnderMenu", u"UnderBox"}) EXPECT_EQ(objs.getButton(n).parent(), nullptr);

  GuiObj* desk = Gui.desktop();
  // Without a desktop, desk would be null and the parent checks below would pass even for objects
  // that were not attached.
  ASSERT_NE(desk, nullptr);
  Gui += objs;
  EXPECT_EQ(objs.getList(u"TopList").parent(), desk);
  EXPECT_EQ(objs.getCMenu(u"TopMenu").parent(), desk);
  EXPECT_EQ(objs.getTextBox(u"TopBox").parent(), desk);
  EXPECT_EQ(objs.getList(u"InList").parent(), &main);
  Gui -= objs;
}

TEST_F(GuiObjsFile, FromADiskFile) {
  MVTest::TempDir dir;
  const Bytes     b = Tree().write(2);
  // The string is built from iterators, so the zero bytes inside the file are kept.
  ASSERT_TRUE(MVTest::WriteFile(dir.file("menu.gobj"), std::string(b.begin(), b.end())));
  GuiObjs objs;
  EXPECT_TRUE(objs.load(Str(dir.file("menu.gobj").c_str())));
  EXPECT_NE(objs.findButton(u"Ok"), nullptr);
  // A failed load does not leave the earlier tree behind: the same GuiObjs held seven objects and
  // is empty afterwards.
  EXPECT_FALSE(objs.load(Str(dir.file("missing.gobj").c_str())));
  EXPECT_EQ(objs.objs.elms(), 0);
}

TEST_F(GuiObjsFile, DamagedFilesFail) {
  const Gobj tree = Tree();
  // Applies one change to a copy, so each case starts from the intact tree and has a single kind
  // of damage.
  auto       edited = [&](auto edit) {
    Gobj g = tree;
    edit(g);
    return g;
  };
  Bytes wrong_tag = tree.write(2);
  wrong_tag[0] = 'X';
  Bytes v3 = tree.write(2);
  v3[4] = 3;
  Bytes long_name = edited([](Gobj& g) { g.recs[0].name = std::string(48, 'n'); }).write(2);
  Bytes long_name0 = edited([](Gobj& g) { g.recs[0].name = std::string(24, 'n'); }).write(0);
  // Block 6 is the last one, the button "TabBeyond", and its byte 0 is the kind. The record still
  // says button.
  Bytes kind0 = edited([](Gobj& g) { g.blocks[6][0] = 0; }).write(2);
  Bytes kind20 = edited([](Gobj& g) { g.blocks[6][0] = 20; }).write(2);
  Bytes desc_out = edited([](Gobj& g) { g.recs[2].desc = 9; }).write(0); // the pool is 9 bytes
  // -1 means no description, so -2 is the first negative value that counts as damage.
  Bytes desc_neg = edited([](Gobj& g) { g.recs[2].desc = -2; }).write(0);
  // Offset 1 lies inside the six bytes of the pool, but no zero follows before its end.
  Bytes desc_open = edited([](Gobj& g) { g.pool = "no end"; g.recs[2].desc = 1; }).write(0);
  // Record 1 is region 0 and its parent index is already 0, so changing the parent kind makes it
  // its own parent.
  Bytes self_parent = edited([](Gobj& g) { g.recs[1].parent_type = GO_REGION; }).write(2);
  Bytes loop = edited([](Gobj& g) { // the window's parent is its own region
    g.recs[0].parent_type = GO_REGION;
    g.recs[0].parent_index = 0;
  }).write(2);
  struct Row { const char* what; Bytes bytes; } rows[] = {
      {"wrong tag", wrong_tag},
      {"version 3", v3},
      {"count beyond the bytes", tree.write(2, 0x7fffffff)},
      {"count one too many", tree.write(2, 8)},
      {"name without terminator", long_name},
      {"8-bit name without terminator", long_name0},
      {"kind 0", kind0},
      {"kind 20", kind20},
      {"description offset past the pool", desc_out},
      {"negative description offset", desc_neg},
      {"description without terminator", desc_open},
      {"parent is itself", self_parent},
      {"parent is a descendant", loop},
  };
  for (const Row& r : rows) {
    GuiObjs objs;
    EXPECT_FALSE(LoadGobj(objs, r.bytes)) << r.what;
  }
}

TEST_F(GuiObjsFile, TruncationAtEveryByteFails) {
  for (UInt version : {2u, 0u}) {
    const Bytes b = Tree().write(version);
    GuiObjs     objs;
    // The same GuiObjs takes each failed load in turn, starting with an empty file, and must still
    // accept the full file at the end.
    for (size_t n = 0; n < b.size(); n++) EXPECT_FALSE(LoadGobj(objs, b, n)) << version << " " << n;
    EXPECT_TRUE(LoadGobj(objs, b));
  }
}

TEST_F(GuiObjsFile, AFailedWidgetKeepsTheObjectsBefore) {
  Gobj g = Tree();
  // Five bytes leave the kind and four bytes of widget data, so the reader runs on into the bytes
  // of the next block.
  g.blocks[2].resize(5); // the button "Ok": a cut block, then the other blocks
  GuiObjs objs;
  EXPECT_FALSE(LoadGobj(objs, g.write(2)));
  EXPECT_EQ(objs.windows.elms(), 1);
  EXPECT_EQ(objs.regions.elms(), 1);
  EXPECT_NE(objs.findRegion(u"Reg"), nullptr);
  EXPECT_EQ(objs.findRegion(u"Reg")->parent(), nullptr); // the link pass never ran
  // The next load starts empty.
  EXPECT_TRUE(LoadGobj(objs, Tree().write(2)));
  // Four is the number of buttons in one tree; anything left over from the failed load would raise
  // it.
  EXPECT_EQ(objs.buttons.elms(), 4);
}
} // namespace gui_objs_test
