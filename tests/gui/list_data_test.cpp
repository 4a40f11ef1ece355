// Lists: data from every container kind and a node tree, the three index
// spaces with visibility flags, bad data arguments, the cursor and the
// selection across data changes, and sorting (key rotation, reverse flags,
// grouping by type, ties in the engine sort's order).
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "base/memb.h"
#include "base/memc.h"
#include "base/meml.h"
#include "base/memx.h"
#include "base/sort.h"
#include "gui/list.h"

using namespace MV;

namespace list_data_test {
struct Rec {
  Int  a = 0;
  Int  b = 0;
  UInt type = 0;
  Str  name;
};

ListColumn RecColumns[] = {
    ListColumn(DATA_INT, ListColumn::MemberOffset(&Rec::a), sizeof(Int), 0.1f, u"a"),
    ListColumn(DATA_INT, ListColumn::MemberOffset(&Rec::b), sizeof(Int), 0.1f, u"b"),
    ListColumn(&Rec::name, 0.2f, u"name"),
    ListColumn(DATA_UINT, ListColumn::MemberOffset(&Rec::type), sizeof(UInt), 0.1f, u"type"),
};

std::vector<Int> Order(const _List& l) {
  std::vector<Int> v;
  for (Int o = 0; o < l.elms(); o++) v.push_back(l.orderToElm(o));
  return v;
}

// The list is a consistent bijection between its visible positions and elements.
void ExpectConsistent(const _List& l) {
  for (Int o = 0; o < l.elms(); o++) {
    Int e = l.orderToElm(o);
    EXPECT_EQ(l.elmToOrder(e), o);
    EXPECT_EQ(l.orderToData(o), l.elmToData(e));
  }
}

TEST(ListData, ColumnsTakeTheirTypeAlignAndDefaults) {
  _List l;
  l.create(RecColumns, 4);
  ASSERT_EQ(l.columns(), 4);
  EXPECT_EQ(l.type(), GO_LIST);
  EXPECT_EQ(l.flags, UInt(LIST_SORTABLE | LIST_SEARCHABLE));
  EXPECT_EQ(l.column(0)->align, -1);          // a number
  EXPECT_EQ(l.column(2)->md.type, DATA_STR);  // typed member form
  EXPECT_EQ(l.column(2)->md.offset, UInt(ListColumn::MemberOffset(&Rec::name)));
  EXPECT_EQ(l.column(2)->align, 1);
  EXPECT_EQ(l.column(2)->precision, 3);
  EXPECT_EQ(l.column(4), nullptr);
  EXPECT_EQ(l.firstColumnText(), 2);
  EXPECT_EQ(l.firstColumn(DATA_UINT), 3);
  EXPECT_EQ(l.firstColumn(DATA_REAL), -1);
  ListColumn flag(&Rec::a, 0.1f, u"flag");
  EXPECT_EQ(flag.md.type, DATA_INT_MARK);
  ListColumn text([](CPtr) { return Str(u"x"); }, 0.1f, u"text");
  EXPECT_EQ(text.md.type, DATA_CHAR_PTR);
  EXPECT_EQ(text.md.asText(&flag), Str(u"x"));
}

// A pointer member's column marks every pointer that is not null, whatever
// its address: the addresses below are never followed, only shown.
TEST(ListData, PointerColumnMarksEveryAddressButNull) {
  struct Row {
    Rec* sub = nullptr;
  };
  const ListColumn col(&Row::sub, 0.1f, u"sub");
  ASSERT_EQ(col.md.type, DATA_INT_MARK);
  const struct {
    UIntPtr address;
    Int     mark;
  } cases[] = {
      {0, 0},
      {0x1000, 2},
      {UIntPtr(1) << 32, 2},  // the low 32 bits all zero
      {UIntPtr(0x7F) << 40, 2},
  };
  for (const auto& c : cases) {
    Row r;
    r.sub = reinterpret_cast<Rec*>(c.address);
    EXPECT_EQ(col.md.checkState(&r), c.mark) << std::hex << c.address;
  }
}

TEST(ListData, VisibilityFlagsMapTheIndexSpaces) {
  Rec            recs[5];
  const Bool     vis[5] = {true, false, true, false, true};
  List<Rec>      l;
  l.create(RecColumns, 4);
  l.setData(recs, 5, vis);
  EXPECT_EQ(l.totalElms(), 5);
  EXPECT_EQ(l.elms(), 3);
  EXPECT_EQ(Elms(l), 3);
  EXPECT_EQ(Order(l), (std::vector<Int>{0, 2, 4}));
  EXPECT_EQ(l.elmToOrder(1), -1);
  EXPECT_EQ(l.elmToOrder(4), 2);
  EXPECT_EQ(l(1), &recs[2]);
  EXPECT_EQ(l.dataToOrder(&recs[4]), 2);
  EXPECT_EQ(l.dataToElm(&recs[3]), 3);
  // indexes from callers are checked
  for (Int bad : {-1, 5, 1000, -1000}) {
    EXPECT_EQ(l.orderToElm(bad), -1) << bad;
    EXPECT_EQ(l.elmToOrder(bad), -1) << bad;
    EXPECT_EQ(l.orderToData(bad), nullptr) << bad;
  }
  EXPECT_EQ(l.orderToElm(3), -1);
  EXPECT_EQ(l.orderToData(3), nullptr);
  EXPECT_EQ(l.elmToData(5), nullptr);
  EXPECT_EQ(l.elmToData(-1), nullptr);
  EXPECT_EQ(l.dataToElm(nullptr), -1);
  EXPECT_EQ(l.dataToElm(&vis), -1);
  ExpectConsistent(l);
}

TEST(ListData, BadDataGivesAnEmptyList) {
  Rec recs[3];
  struct Case {
    const char* what;
    Ptr         data;
    Int         n;
    Int         size;
  } cases[] = {
      {"negative count", recs, -1, Int(sizeof(Rec))},
      {"null source with a count", nullptr, 3, Int(sizeof(Rec))},
      {"negative element size", recs, 3, -4},
  };
  for (auto& c : cases) {
    _List l;
    l.create(RecColumns, 4);
    l._setData(recs, 3, sizeof(Rec));
    l.cur = 1;
    l._setData(c.data, c.n, c.size, nullptr, true);
    EXPECT_EQ(l.elms(), 0) << c.what;
    EXPECT_EQ(l.totalElms(), 0) << c.what;
    EXPECT_EQ(l.cur, -1) << c.what;
    EXPECT_EQ(l(), nullptr) << c.what;
    EXPECT_EQ(l.elmToData(0), nullptr) << c.what;
  }
}

TEST(ListData, AllHiddenClearsTheCursorAndKeepCurRules) {
  Rec        recs[6];
  const Bool none[6] = {};
  const Bool two[6] = {true, true};
  List<Rec>  l;
  l.create(RecColumns, 4);
  l.setData(recs, 6);
  l.cur = 2;
  l.setData(recs, 6, none, true);
  EXPECT_EQ(l.elms(), 0);
  EXPECT_EQ(l.cur, -1);

  struct Case {
    Int        cur;
    Bool       keep;
    const Bool* vis;
    Int        n;
    Int        wantCur;
    std::vector<Int> wantSel;
  } cases[] = {
      {5, true, two, 6, -1, {0, 4}},    // fewer visible elements than the cursor
      {1, true, two, 6, 1, {0, 4}},     // still below the count: kept
      {1, false, nullptr, 6, -1, {}},   // not kept: cursor and selection dropped
      {1, true, nullptr, 3, 1, {0}},    // selection beyond the new element count dropped
  };
  for (auto& c : cases) {
    l.setData(recs, 6);
    l.cur = c.cur;
    l.sel.clear();
    l.sel.New() = 0;
    l.sel.New() = 4;
    l.setData(recs, c.n, c.vis, c.keep);
    EXPECT_EQ(l.cur, c.wantCur) << c.cur << " " << c.keep;
    std::vector<Int> sel;
    for (Int i = 0; i < l.sel.elms(); i++) sel.push_back(l.sel[i]);
    EXPECT_EQ(sel, c.wantSel) << c.cur << " " << c.keep;
  }
  EXPECT_TRUE(l.selected(0));
  EXPECT_FALSE(l.selected(4));
}

TEST(ListData, EveryContainerKindGivesItsElements) {
  Memc<Rec> mc;
  Memb<Rec> mb(4);
  Memx<Rec> mx;
  Meml<Rec> ml;
  for (Int i = 0; i < 7; i++) {
    mc.New().a = i;
    mb.New().a = i;
    mx.New().a = i;
    ml.New().a = i;
  }
  mx.removeValid(2, true); // a freed slot must not show
  const Bool vis[7] = {true, true, true, false, true, true, true};
  struct Case {
    const char*            what;
    std::function<void(_List&)> set;
    Int                    total;
    std::vector<Int>       values; // a of each visible position
  } cases[] = {
      {"Memc", [&](_List& l) { l.setData(mc, vis); }, 7, {0, 1, 2, 4, 5, 6}},
      {"Memb", [&](_List& l) { l.setData(mb, vis); }, 7, {0, 1, 2, 4, 5, 6}},
      {"Memx", [&](_List& l) { l.setData(mx, vis); }, 6, {0, 1, 3, 5, 6}},
      {"Meml", [&](_List& l) { l.setData(ml, vis); }, 7, {0, 1, 2, 4, 5, 6}},
  };
  for (auto& c : cases) {
    _List l;
    l.create(RecColumns, 4);
    c.set(l);
    EXPECT_EQ(l.totalElms(), c.total) << c.what;
    EXPECT_EQ(l.elmSize, Int(sizeof(Rec))) << c.what;
    std::vector<Int> values;
    for (Int o = 0; o < l.elms(); o++) values.push_back(static_cast<Rec*>(l(o))->a);
    EXPECT_EQ(values, c.values) << c.what;
    ExpectConsistent(l);
    for (Int e = 0; e < l.totalElms(); e++) EXPECT_EQ(l.dataToElm(l.elmToData(e)), e) << c.what;
  }
}

struct TreeNode {
  Int            id = 0;
  Flt            indent = 0;
  Memx<TreeNode> children;
};

TEST(ListData, NodeTreeIsDepthFirstWithOffsets) {
  // 1 (2 (3, 4), 5), 6 (7 (8))
  Memx<TreeNode> root;
  auto add = [](Memx<TreeNode>& m, Int id, Flt indent) -> TreeNode& {
    TreeNode& n = m.New();
    n.id = id, n.indent = indent;
    return n;
  };
  TreeNode& n1 = add(root, 1, 0);
  TreeNode& n2 = add(n1.children, 2, 0.1f);
  add(n2.children, 3, 0.2f);
  add(n2.children, 4, 0.2f);
  add(n1.children, 5, 0.1f);
  TreeNode& n6 = add(root, 6, 0);
  add(add(n6.children, 7, 0.1f).children, 8, 0.2f);

  List<TreeNode> l;
  ListColumn     cols[] = {ListColumn(DATA_INT, ListColumn::MemberOffset(&TreeNode::id), sizeof(Int), 0.1f, u"id")};
  l.create(cols, 1);
  l.setElmOffset(&TreeNode::indent);
  const Bool vis[8] = {true, true, true, false, true, true, true, true};
  l.setDataNode(root, ListColumn::MemberOffset(&TreeNode::children), vis);
  EXPECT_EQ(l.totalElms(), 8);
  std::vector<Int> ids;
  std::vector<Flt> indents;
  for (Int o = 0; o < l.elms(); o++) ids.push_back(l(o)->id), indents.push_back(l.offsetOf(o));
  EXPECT_EQ(ids, (std::vector<Int>{1, 2, 3, 5, 6, 7, 8}));
  EXPECT_EQ(indents, (std::vector<Flt>{0, 0.1f, 0.2f, 0.1f, 0, 0.1f, 0.2f}));
  EXPECT_EQ(static_cast<TreeNode*>(l.elmToData(3))->id, 4); // hidden, still an element
  ExpectConsistent(l);
  l.sort(0, 1); // descending id, over the whole tree's nodes
  ids.clear();
  for (Int o = 0; o < l.elms(); o++) ids.push_back(l(o)->id);
  EXPECT_EQ(ids, (std::vector<Int>{8, 7, 6, 5, 3, 2, 1}));
  ExpectConsistent(l);
}

TEST(ListSort, KeysRotate) {
  _List l;
  l.create(RecColumns, 4);
  struct Step {
    Int  column, dir;
    Int  c0, c1, c2;
    Bool r0, r1, r2;
  } steps[] = {
      {1, -1, 1, -1, -1, false, false, false}, // a new key: ascending on toggle
      {1, -1, 1, -1, -1, true, false, false},  // primary toggles
      {1, 0, 1, -1, -1, false, false, false},  // primary set ascending
      {0, 7, 0, 1, -1, true, false, false},    // a new key: any other dir is descending
      {2, 0, 2, 0, 1, false, true, false},     // keys shift down
      {0, 1, 0, 2, 1, true, false, false},     // the secondary swaps with the primary and takes dir
      {2, -1, 2, 0, 1, false, true, false},    // swap keeping the flags on toggle
      {3, -1, 3, 2, 0, false, false, true},    // the tertiary key is dropped
      {0, -1, 0, 3, 2, true, false, false},    // the tertiary becomes primary keeping its flag on toggle
      {2, 1, 2, 0, 3, true, true, false},      // the tertiary becomes primary with dir
      {3, -1, 3, 2, 0, false, true, true},     // ... and keeps an ascending flag on toggle
      {4, 1, 3, 2, 0, false, true, true},      // not a column: nothing
      {-1, 1, 3, 2, 0, false, true, true},
  };
  for (Int i = 0; i < Int(std::size(steps)); i++) {
    const Step& s = steps[i];
    l.sort(s.column, s.dir);
    EXPECT_EQ(l.sortColumn[0], s.c0) << i;
    EXPECT_EQ(l.sortColumn[1], s.c1) << i;
    EXPECT_EQ(l.sortColumn[2], s.c2) << i;
    EXPECT_EQ(l.sortReverse[0], s.r0) << i;
    EXPECT_EQ(l.sortReverse[1], s.r1) << i;
    EXPECT_EQ(l.sortReverse[2], s.r2) << i;
  }
}

TEST(ListSort, KeysGroupingAndTheCursor) {
  // a, b, type
  Rec recs[6];
  const Int data[6][3] = {{2, 1, 1}, {1, 5, 0}, {2, 0, 0}, {1, 3, 1}, {3, 9, 0}, {1, 4, 0}};
  for (Int i = 0; i < 6; i++) recs[i].a = data[i][0], recs[i].b = data[i][1], recs[i].type = UInt(data[i][2]);
  List<Rec> l;
  l.create(RecColumns, 4);
  l.setData(recs, 6);
  struct Case {
    const char*      what;
    UInt             flags;
    Bool             group;
    Int              b, bDir, a, aDir; // the later call becomes the primary key
    std::vector<Int> order;
  } cases[] = {
      {"a asc, b asc", LIST_SORTABLE, false, 1, 0, 0, 0, {3, 5, 1, 2, 0, 4}},
      {"a desc, b asc", LIST_SORTABLE, false, 1, 0, 0, 1, {4, 2, 0, 3, 5, 1}},
      {"a asc, b desc", LIST_SORTABLE, false, 1, 1, 0, 0, {1, 5, 3, 0, 2, 4}},
      {"grouped by type first", LIST_SORTABLE | LIST_TYPE_SORT, true, 1, 0, 0, 1, {4, 2, 5, 1, 0, 3}},
      {"type flag without a type member", LIST_SORTABLE | LIST_TYPE_SORT, false, 1, 0, 0, 1, {4, 2, 0, 3, 5, 1}},
  };
  for (auto& c : cases) {
    l.setData(recs, 6, nullptr, true);
    l.sortColumn[0] = l.sortColumn[1] = l.sortColumn[2] = -1;
    l.flags = c.flags;
    if (c.group) l.setElmType(&Rec::type);
    else l.clearElmType();
    l.sort(c.b, c.bDir);
    l.cur = l.elmToOrder(4);
    l.sort(c.a, c.aDir);
    EXPECT_EQ(Order(l), c.order) << c.what;
    EXPECT_EQ(l.orderToElm(l.cur), 4) << c.what; // the cursor follows its element
    ExpectConsistent(l);
  }
  // not sortable: the element order stays
  l.flags = 0;
  l.setData(recs, 6, nullptr, true);
  EXPECT_EQ(Order(l), (std::vector<Int>{0, 1, 2, 3, 4, 5}));
  // grouping alone is a key
  l.flags = LIST_SORTABLE | LIST_TYPE_SORT;
  l.setElmType(&Rec::type);
  l.sortColumn[0] = l.sortColumn[1] = l.sortColumn[2] = -1;
  l.setData(recs, 6);
  for (Int o = 1; o < l.elms(); o++) EXPECT_LE(l(o - 1)->type, l(o)->type);
}

// The key the tie test sorts by, for the engine sort on element indexes.
const Rec* TieRecs = nullptr;
Int        TieCompare(CPtr a, CPtr b) {
  Int x = TieRecs[*static_cast<const Int*>(a)].a, y = TieRecs[*static_cast<const Int*>(b)].a;
  return x < y ? -1 : x > y ? 1 : 0;
}

TEST(ListSort, TiesComeOutInTheEngineSortOrder) {
  std::vector<Rec> recs(100);
  for (Int i = 0; i < 100; i++) recs[size_t(i)].a = (i * 37) % 3;
  List<Rec> l;
  l.create(RecColumns, 4);
  l.sort(0, 0);
  l.setData(recs.data(), 100);
  std::vector<Int> expect(100);
  for (Int i = 0; i < 100; i++) expect[size_t(i)] = i;
  TieRecs = recs.data();
  _Sort(expect.data(), 100, sizeof(Int), TieCompare);
  EXPECT_EQ(Order(l), expect);
}

TEST(ListSort, ListsSortOnSeveralThreadsAtOnce) {
  // each list's keys are its own: no shared comparison state
  std::vector<Rec> recs(2000);
  for (Int i = 0; i < 2000; i++) recs[size_t(i)].a = (i * 7919) % 2000, recs[size_t(i)].b = 1999 - recs[size_t(i)].a;
  List<Rec> byA, byB;
  byA.create(RecColumns, 4);
  byB.create(RecColumns, 4);
  byA.sort(0, 0);
  byB.sort(1, 0);
  std::thread ta([&] { for (Int r = 0; r < 5; r++) byA.setData(recs.data(), 2000); });
  std::thread tb([&] { for (Int r = 0; r < 5; r++) byB.setData(recs.data(), 2000); });
  ta.join();
  tb.join();
  for (Int o = 0; o < 2000; o++) {
    EXPECT_EQ(byA(o)->a, o);
    EXPECT_EQ(byB(o)->b, o);
  }
}

TEST(ListData, CopyShowsTheSameDataAndClearEmpties) {
  Rec       recs[4];
  List<Rec> l;
  l.create(RecColumns, 4);
  recs[0].a = 3, recs[1].a = 1, recs[2].a = 2, recs[3].a = 0;
  l.sort(0, 0);
  l.setData(recs, 4);
  l.cur = 2;
  l.sel.New() = 1;
  _List c;
  c.create(l);
  EXPECT_EQ(Order(c), Order(l));
  EXPECT_EQ(c.cur, 2);
  EXPECT_EQ(c(2), &recs[2]);
  EXPECT_TRUE(c.selected(1));
  EXPECT_EQ(c.sortColumn[0], 0);
  EXPECT_EQ(c.columns(), 4);
  c.clear();
  EXPECT_EQ(c.elms(), 0);
  EXPECT_EQ(c.totalElms(), 0);
  EXPECT_EQ(c.cur, -1);
  EXPECT_EQ(c(), nullptr);
  EXPECT_EQ(c.sel.elms(), 0);
  EXPECT_EQ(l(2), &recs[2]); // the source list is untouched
  _List none;
  c.create(none); // a source without a type deletes
  EXPECT_EQ(c.type(), GO_NONE);
  EXPECT_EQ(c.columns(), 0);
}
struct Described {
  Int    id = 0;
  Str    desc;
  CChar* note = nullptr;
};

TEST(ListData, ToolTipIsTheLitOrCursorElementsDescription) {
  Described d[3];
  d[0].desc = u"zero", d[1].desc = u"one", d[2].desc = u"two";
  d[1].note = u"note one";
  List<Described> l;
  l.create();
  l.desc(u"the list");
  l.setData(d, 3);
  enum { NONE, STR, PTR };
  struct Case {
    Int         member;
    Int         lit, cur;
    UInt        flags;
    const char* text;
    Bool        immediate;
  } cases[] = {
      {NONE, 1, 1, 0, "the list", false},                    // no member: the list's own text
      {STR, 2, 0, 0, "two", false},                          // the element under the mouse
      {STR, -1, 0, LIST_IMMEDIATE_DESC, "zero", true},       // else the cursor's
      {STR, -1, -1, LIST_IMMEDIATE_DESC, "the list", true},  // neither
      {PTR, 1, -1, 0, "note one", false},                    // a CChar* member
      {PTR, 2, -1, 0, "", false},                            // a null one
  };
  for (auto& c : cases) {
    if (c.member == STR) l.setElmDesc(&Described::desc);
    else if (c.member == PTR) l.setElmDesc(&Described::note);
    else l.clearElmDesc();
    l.lit = c.lit, l.cur = c.cur, l.flags = c.flags;
    Str  text;
    Bool immediate = !c.immediate;
    l.toolTip(text, immediate);
    EXPECT_EQ(text, Str(c.text)) << c.text;
    EXPECT_EQ(immediate, c.immediate) << c.text;
  }
}
} // namespace list_data_test
