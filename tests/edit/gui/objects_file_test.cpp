// The GUI editor's store and its objects file: the record order (parents
// first), the tab and desktop links, the older record forms, damaged files,
// and removing and copying objects with what they hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "edit/gui/gui_objs2.h"
#include "gui/gui.h"
#include "gui_data.h"
#include "testing/file_bytes.h"
#include "testing/gui_frame.h"

using namespace MV;

namespace objects_file_test {
// An empty string may have a null data pointer, from which a std::string must not be built, so
// that case becomes "".
std::string Utf8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }

// The header fields of one object as stored in the file. A parent is named by its kind and index
// together, plus the tab number when the object sits in a tab.
struct Record {
  std::u16string name;
  int            type, parent_type, index, parent_index, parent_tab;
};

// The records of a version 2 file.
std::vector<Record> Records(const std::string& b) {
  std::vector<Record> out;
  // The file starts with four magic bytes and a version byte, then a 4-byte count at offset 5; the
  // records follow from offset 9. Nothing here checks the length, so only complete files may be
  // passed in.
  EXPECT_EQ(b.substr(0, 5), std::string("GOBJ\x02", 5));
  UInt n;
  std::memcpy(&n, b.data() + 5, 4);
  for (UInt i = 0; i < n; i++) {
    // Records are 112 bytes each, so record 1 starts at 9 + 112 = 121.
    const char* r = b.data() + 9 + 112 * i;
    Record      x;
    for (int c = 0; c < 48; c++) {
      char16_t ch;
      // The records start at an odd offset, so values are copied out bytewise instead of being
      // read through a misaligned pointer.
      std::memcpy(&ch, r + 2 * c, 2);
      if (!ch) break;
      x.name += ch;
    }
    // The name fills bytes 0 to 95 as 48 two-byte units. The two kinds follow at 96 and 97, and
    // the three 4-byte numbers start at 100.
    x.type = Byte(r[96]), x.parent_type = Byte(r[97]);
    std::memcpy(&x.index, r + 100, 4), std::memcpy(&x.parent_index, r + 104, 4), std::memcpy(&x.parent_tab, r + 108, 4);
    out.push_back(x);
  }
  return out;
}

class ObjectsFileTest : public MVTest::GuiFrame {
 protected:
  Edit::GuiObjs2 objs;

  // Creates the object in the store and then links it into the live GUI tree. Both are needed:
  // save takes the parent fields from the tree, and an object without a given parent goes to the
  // desktop.
  GuiObj& add(GUI_OBJ_TYPE type, const char16_t* name, GuiObj* parent = nullptr) {
    GuiObj* o = objs.New(type);
    objs.named(o)->setName(name);
    if (parent) *parent += *o;
    else *Gui.desktop() += *o;
    return *o;
  }
  std::string saved() {
    File f;
    f.writeMem();
    objs.save(f);
    return MVTest::WrittenString(f);
  }
  bool load(const std::string& bytes) {
    File f;
    f.readMem(bytes.data(), Int(bytes.size()));
    return objs.load(f);
  }
  static std::string Name(Edit::GuiObj2* o) { return o ? Utf8(Str(o->name)) : "<none>"; }
};

TEST_F(ObjectsFileTest, AnEmptyStoreIsTheHeaderAndACountOfZero) {
  const std::string b = saved();
  // The length 9 is given explicitly because the text holds zero bytes, at which a plain literal
  // would end.
  EXPECT_EQ(b, std::string("GOBJ\x02\0\0\0\0", 9));
  // This object is added after the bytes were saved, so a count of zero after loading proves that
  // load empties the store first.
  add(GO_BUTTON, u"stale");
  EXPECT_TRUE(load(b));
  EXPECT_EQ(objs.elms(), 0);
}

TEST_F(ObjectsFileTest, ParentsComeFirstWhateverTheListOrder) {
  GuiObj& w = add(GO_WINDOW, u"Main");
  add(GO_BUTTON, u"Ok", &w); // the button's list is written first
  add(GO_TEXT, u"Label", &w);
  const std::string        b = saved();
  const std::vector<Record> r = Records(b);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].name, u"Main");
  EXPECT_EQ(r[0].type, GO_WINDOW);
  EXPECT_EQ(r[0].parent_type, 0);
  // A child of the desktop is written with parent kind 0 and parent index -1, the form that load
  // turns back into a desktop link.
  EXPECT_EQ(r[0].parent_index, -1);
  EXPECT_EQ(r[1].name, u"Ok") << "siblings keep their child order";
  EXPECT_EQ(r[1].parent_type, GO_WINDOW);
  EXPECT_EQ(r[1].parent_index, 0);
  EXPECT_EQ(r[1].parent_tab, -1);
  EXPECT_EQ(r[2].name, u"Label");
  // The data follow the list order: the button's type byte right after the records.
  EXPECT_EQ(Byte(b[9 + 3 * 112]), GO_BUTTON);

  ASSERT_TRUE(load(b));
  ASSERT_EQ(objs.windows.elms(), 1);
  ASSERT_EQ(objs.buttons.elms(), 1);
  EXPECT_EQ(objs.buttons[0].parent(), static_cast<GuiObj*>(&objs.windows[0]));
  EXPECT_EQ(Name(&objs.buttons[0]), "Ok");
  EXPECT_EQ(objs.windows[0].parent(), Gui.desktop()) << "a record without parent goes to the desktop";
  EXPECT_EQ(Records(saved()).size(), 3u);
  EXPECT_EQ(saved(), b) << "a loaded file saves the same bytes";
}

TEST_F(ObjectsFileTest, AnObjectInATabReturnsToThatTab) {
  GuiObj& t = add(GO_TABS, u"Bar");
  add(GO_BUTTON, u"InTab", &t.asTabs().tab(1));
  const std::vector<Record> r = Records(saved());
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].name, u"InTab");
  EXPECT_EQ(r[1].parent_type, GO_TABS);
  EXPECT_EQ(r[1].parent_index, 0);
  EXPECT_EQ(r[1].parent_tab, 1);
  // Since the tab has no index of its own, the record names the Tabs object as parent and keeps
  // the tab number in a separate field.
  EXPECT_EQ(objs.index(&t.asTabs().tab(1)), -1) << "a tab is not an editor object";

  // The bytes are complete before load starts replacing the objects. The reference t belongs to
  // the old store content, so the checks below go through objs again.
  ASSERT_TRUE(load(saved()));
  ASSERT_EQ(objs.tabs.elms(), 1);
  EXPECT_EQ(objs.buttons[0].parent(), static_cast<GuiObj*>(&objs.tabs[0].tab(1)));
}

TEST_F(ObjectsFileTest, OlderRecordFormsLoad) {
  // Both versions load into the same store, so the second pass also replaces what the first one
  // left. Only the version 0 bytes lead to a description, "tip".
  for (int version : {0, 1}) {
    SCOPED_TRACE(version);
    ASSERT_TRUE(load(MVEditData::LegacyGuiObjectsBytes(version)));
    ASSERT_EQ(objs.windows.elms(), 1);
    ASSERT_EQ(objs.buttons.elms(), 1);
    EXPECT_EQ(Name(&objs.windows[0]), "Main");
    EXPECT_EQ(Name(&objs.buttons[0]), "Ok");
    EXPECT_EQ(objs.buttons[0].parent(), static_cast<GuiObj*>(&objs.windows[0]));
    EXPECT_EQ(Utf8(objs.buttons[0].desc()), version == 0 ? "tip" : "");
  }
}

// A version 2 file of the window holding the button, with one record
// field changed.
std::string WithRecordField(const std::string& b, int record, int offset, Int value) {
  // Overwrites four bytes in a copy, so the length and all other records stay as they were. Offset
  // 100 is the object's index and 104 its parent index.
  std::string out = b;
  std::memcpy(out.data() + 9 + 112 * record + offset, &value, 4);
  return out;
}

std::string WithParentType(const std::string& b, int record, Byte type) {
  std::string out = b;
  out[size_t(9 + 112 * record + 97)] = char(type);
  return out;
}

TEST_F(ObjectsFileTest, DamagedFilesFailCleanly) {
  GuiObj& w = add(GO_WINDOW, u"Main");
  add(GO_BUTTON, u"Ok", &w);
  const std::string good = saved();
  // Makes sure that record 1 is the button, since most of the damage below is aimed at it.
  ASSERT_EQ(Records(good)[1].name, u"Ok");
  std::string long_name = good;
  // Fills all 48 units of the button's name with 'x', low byte first, leaving no zero unit to end
  // it.
  for (int c = 0; c < 48; c++) long_name[size_t(9 + 112 + 2 * c)] = 'x', long_name[size_t(9 + 112 + 2 * c + 1)] = 0;
  std::string version3 = good;
  version3[4] = 3;
  std::string excessive = good;
  // A thousand records would take 112000 bytes, far more than the file has, so the count has to be
  // checked against the remaining size.
  const UInt many = 1000;
  std::memcpy(excessive.data() + 5, &many, 4);
  // Each case changes one thing in the good file. The object data start after two records, at 9 +
  // 2 * 112 = 233, and the first byte there is a type, which the last case replaces. For "its own
  // parent" two fields are needed: record 0 is window 0, and its parent becomes window 0 too.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"version 3", version3},
      {"no magic", "GOBX" + good.substr(4)},
      {"a count beyond the bytes", excessive},
      {"an index of -1", WithRecordField(good, 1, 100, -1)},
      {"its own parent", WithParentType(WithRecordField(good, 0, 104, 0), 0, GO_WINDOW)},
      {"a parent index past the list", WithRecordField(good, 1, 104, 5)},
      {"a name without its terminator", long_name},
      {"an unknown type byte", good.substr(0, 9 + 2 * 112) + "\x06" + good.substr(9 + 2 * 112 + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(load(c.bytes));
  }
  // Every truncation fails, holding at most the objects whose data were whole.
  for (size_t n = 0; n < good.size(); n++) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(load(good.substr(0, n)));
    // A cut inside the data may keep objects already read, so the bound is the two of the full
    // file rather than zero.
    EXPECT_LE(objs.elms(), 2);
  }
  // The same store took every failed load above and must still accept the intact file.
  EXPECT_TRUE(load(good));
}

TEST_F(ObjectsFileTest, AWindowThatHoldsItsParentIsRefused) {
  GuiObj& outer = add(GO_WINDOW, u"Outer");
  add(GO_WINDOW, u"Inner", &outer);
  std::string b = saved();
  // The outer window's record (the first) names the inner one as its parent.
  b = WithParentType(WithRecordField(b, 0, 104, 1), 0, GO_WINDOW);
  // The inner window already has the outer one as parent, so the change closes a ring of two that
  // never reaches the desktop. Comparing a record only with itself would not find it.
  EXPECT_FALSE(load(b));
}

TEST_F(ObjectsFileTest, RemovingATabsRemovesWhatItsTabsHold) {
  GuiObj& t = add(GO_TABS, u"Bar");
  GuiObj& r = add(GO_REGION, u"Page", &t.asTabs().tab(2));
  add(GO_BUTTON, u"Deep", &r);
  add(GO_BUTTON, u"Other");
  // Removal has to go down through the tab into the region and on to the button inside it. "Other"
  // hangs on the desktop and stays.
  objs.remove(&t);
  EXPECT_EQ(objs.tabs.elms(), 0);
  EXPECT_EQ(objs.regions.elms(), 0);
  ASSERT_EQ(objs.buttons.elms(), 1);
  EXPECT_EQ(Name(&objs.buttons[0]), "Other");
  // Removing null is allowed and does nothing.
  objs.remove(nullptr);
}

TEST_F(ObjectsFileTest, CopyingChildren) {
  GuiObj& r = add(GO_REGION, u"R");
  GuiObj& a = add(GO_BUTTON, u"A", &r);
  a.setRect(Rect(0.01f, -0.1f, 0.1f, -0.05f));
  add(GO_BUTTON, u"B", &r).setRect(Rect(0.1f, -0.2f, 0.2f, -0.1f));
  GuiObj& copy = add(GO_REGION, u"R2");
  objs.copyChildren(copy, r);
  ASSERT_EQ(copy.childNum(), 2);
  // Two buttons existed and each was copied once, which makes four. Their rectangles are relative
  // to the parent, so they carry over unchanged.
  EXPECT_EQ(objs.buttons.elms(), 4);
  EXPECT_EQ(copy.child(0)->rect.min.x, a.rect.min.x);
  EXPECT_EQ(copy.child(1)->rect.max.y, -0.1f);
  objs.copyChildren(r, r);
  EXPECT_EQ(objs.buttons.elms(), 4) << "nothing into itself";

  // A Tabs is no container: its tabs copy with it, not what they hold.
  GuiObj& t = add(GO_TABS, u"T");
  add(GO_BUTTON, u"InTab", &t.asTabs().tab(0));
  GuiObj& t2 = add(GO_TABS, u"T2");
  // Copying the Tabs first gives t2 its own tabs, so that tab 0 exists for the last check.
  t2.copy(t);
  objs.copyChildren(t2, t);
  // The four buttons from before and the one in the tab make five; a sixth would mean that the
  // tab's content was copied.
  EXPECT_EQ(objs.buttons.elms(), 5);
  EXPECT_EQ(t2.asTabs().tab(0).page.elms(), 0);
}

TEST_F(ObjectsFileTest, ALoadedViewportIsDrawnBlack) {
  add(GO_VIEWPORT, u"View");
  ASSERT_TRUE(load(saved()));
  ASSERT_EQ(objs.viewports.elms(), 1);
  // A draw function is an address in the running program and cannot come from the file, so load
  // has to set it again.
  EXPECT_EQ(objs.viewports[0].drawFunc, Edit::Viewport2Draw);
}
} // namespace objects_file_test
