// List widget: columns, data sources, the index spaces and sorting.
#include "gui/list.h"

#include "base/memb.h"
#include "base/meml.h"
#include "base/memx.h"
#include "base/sort_engine.h"
#include "base/text_compare.h"
#include "gui/gui.h"

#include <cstring>
#include <utility>

namespace MV {
// --- columns -----------------------------------------------------------------------------------------
static void InitColumn(ListColumn& c, Flt width, CChar* name) {
  c.precision = 3;
  c.width = width;
  // Derived from the type, so md has to be set before this runs; both constructors do so.
  c.align = DataTypeAlign(c.md.type);
  c.sort = null;
  c.button.text = name;
}

ListColumn& ListColumn::operator=(const ListColumn& src) {
  if (&src == this) return *this;
  precision = src.precision, width = src.width, align = src.align, md = src.md;
  reserved = src.reserved, sort = src.sort;
  button.text = src.button.text;
  button._hidden = src.button._hidden;
  return *this;
}

ListColumn::ListColumn(DATA_TYPE type, Int offset, Int size, Flt width, CChar* name) {
  md.set(type, UInt(offset), size);
  InitColumn(*this, width, name);
}

ListColumn::ListColumn(Str (*text)(CPtr data), Flt width, CChar* name) {
  md.set(DATA_CHAR_PTR, 0, 0); // a text column: the function makes its text
  md.asTextFunc = text;
  InitColumn(*this, width, name);
}

// --- life --------------------------------------------------------------------------------------------
_List::~_List() { del(); }

// Also the destructor's work and the first step of create(), so a field added to the list needs
// its reset here. The outside container is left alone: its pointers are dropped, not freed.
GuiObj& _List::del() {
  _columns.del();
  sel.del();
  _orderToElm.del(), _elmToOrder.del(), visibleData.del(), allData.del();
  columnsHidden = false;
  sortReverse[0] = sortReverse[1] = sortReverse[2] = false;
  sortColumn[0] = sortColumn[1] = sortColumn[2] = -1;
  imageColumn = cur = lit = -1;
  curMode = drawMode = 0;
  flags = 0;
  _totalElms = _elms = elmSize = 0;
  dataChanged = false;
  childrenOffset = 0;
  elmType = elmDesc = elmImageColor = elmTextColor = elmTextShadow = elmAlphaMode = elmOffset = elmGroup = -1;
  elmDescIsPtr = false;
  source = SRC_NONE, raw = null, memb = null, memx = null;
  backColor = Color(0, 0, 0, 0);
  curColor = Color(128, 176, 255, 112), litColor = Color(128, 176, 255, 58), selColor = Color(128, 176, 255, 70);
  alphaMode = ALPHA_BLEND;
  zoomMin = zoomMax = 1;
  textStyle = null;
  elmRects.del();
  searchText[0] = 0, searchLen = 0, searchTime = 0;
  pressed = -1;
  _columnHeight = _elmHeight = _textSizeBase = _textSizeRel = _imageSizeBase = _imageSizeRel = 0;
  _zoom = 1;
  elmHeightZoomed = contentWidth = contentHeight = 0;
  return GuiObj::del();
}

_List& _List::create() {
  del();
  _type = GO_LIST;
  flags = LIST_SORTABLE | LIST_SEARCHABLE;
  alphaMode = ALPHA_MODE(1);
  zoomMin = 1 / (1.2f * 1.2f * 1.2f), zoomMax = 1.2f * 1.2f;
  textStyle = &Gui.textStyles[5];
  _columnHeight = 0.055f, _elmHeight = 0.05f;
  _textSizeBase = 0.05f, _textSizeRel = 0;
  _imageSizeBase = 0, _imageSizeRel = 0.0015625f;
  _zoom = 1;
  elmHeightZoomed = _elmHeight;
  return *this;
}

// The base's load runs on a freshly created list, which then has no columns and no data; a failure
// takes it back to the deleted state.
Bool _List::load(File& f) {
  create();
  if (GuiObj::load(f)) return true;
  del();
  return false;
}

_List& _List::create(const ListColumn* columns, Int n, Bool columns_hidden) {
  create();
  return setColumns(columns, n, columns_hidden);
}

// The copy shows the same outside container as src, sharing its pointers rather than duplicating
// its elements, so that container has to outlive both lists. The columns are rebuilt through
// setColumns, because their header buttons must have this list as parent.
_List& _List::create(const _List& src) {
  if (!copyWanted(src)) return *this;
  create();
  copyBase(src);
  setColumns(src._columns.data(), src._columns.elms(), src.columnsHidden);
  for (Int i = 0; i < 3; i++) sortColumn[i] = src.sortColumn[i], sortReverse[i] = src.sortReverse[i];
  cur = src.cur, lit = src.lit;
  for (Int i = 0; i < src.sel.elms(); i++) sel.New() = src.sel[i];
  curMode = src.curMode, drawMode = src.drawMode, flags = src.flags;
  _totalElms = src._totalElms, _elms = src._elms, elmSize = src.elmSize;
  _orderToElm = src._orderToElm, _elmToOrder = src._elmToOrder;
  visibleData = src.visibleData, allData = src.allData;
  source = src.source, raw = src.raw, memb = src.memb, memx = src.memx;
  childrenOffset = src.childrenOffset;
  elmType = src.elmType, elmDesc = src.elmDesc, elmImageColor = src.elmImageColor, elmTextColor = src.elmTextColor;
  elmTextShadow = src.elmTextShadow, elmAlphaMode = src.elmAlphaMode, elmOffset = src.elmOffset, elmGroup = src.elmGroup;
  elmDescIsPtr = src.elmDescIsPtr;
  backColor = src.backColor, curColor = src.curColor, litColor = src.litColor, selColor = src.selColor;
  alphaMode = src.alphaMode, zoomMin = src.zoomMin, zoomMax = src.zoomMax, textStyle = src.textStyle;
  elmRects = src.elmRects;
  for (Int i = 0; i < 32; i++) searchText[i] = src.searchText[i];
  searchLen = src.searchLen, searchTime = src.searchTime, pressed = src.pressed;
  _columnHeight = src._columnHeight, _elmHeight = src._elmHeight, _textSizeBase = src._textSizeBase;
  _textSizeRel = src._textSizeRel, _imageSizeBase = src._imageSizeBase, _imageSizeRel = src._imageSizeRel;
  _zoom = src._zoom;
  imageColumn = src.imageColumn;
  // A second layout: the one inside setColumns ran before the data and sizes were copied.
  parentRectChanged();
  return *this;
}

// The header button's callback: the button knows its list (its parent).
static void HeaderClick(Ptr user) {
  auto* b = static_cast<ListColumn::Button*>(user);
  if (!Is(b->parent(), GO_LIST)) return;
  _List& l = b->parent()->asList();
  // The column is found by the button's address, so no index is stored that could go out of date.
  for (Int i = 0; i < l.columns(); i++)
    if (&l._columns[i].button == b) return l.headerClicked(i);
}

_List& _List::setColumns(const ListColumn* columns, Int n, Bool columns_hidden) {
  columnsHidden = columns_hidden;
  imageColumn = -1;
  if (!columns || n < 0) n = 0;
  Mems<ListColumn> own; // the list's own columns given back to it
  // _columns.del() below would destroy the source when it lies in this list's own array, as in a
  // call with column(0), so it is copied out first.
  if (n && _columns.elms() && columns >= _columns.data() && columns < _columns.data() + _columns.elms()) {
    own.setNum(n);
    for (Int i = 0; i < n; i++) own[i] = columns[i];
    columns = own.data();
  }
  // Built anew in place: header buttons are never moved as bytes while the
  // GUI may point at them.
  _columns.del();
  _columns.setNum(n);
  for (Int i = 0; i < n; i++) {
    ListColumn& c = _columns[i];
    c = columns[i];
    // Taken from the source and set again after create(), so the visibility does not depend on
    // what create() does to the flag.
    const Bool hidden = columns[i].button.hidden();
    c.button.create(columns[i].button.text);
    // The button's own address is the callback's argument; it holds until the next setColumns or
    // del() rebuilds the array.
    c.button.func(HeaderClick, &c.button);
    c.button._hidden = hidden;
    c.button.keep = 0;
    c.button._parent = this;
    c.button.textAlign = 1;
    c.button.image = Gui.image_list_column;
    c.resize = 0;
    if (imageColumn < 0 && DataTypeIsImage(columns[i].md.type)) imageColumn = i;
  }
  // sort keys naming a column that is gone are dropped
  for (Int i = 0; i < 3; i++)
    if (sortColumn[i] >= n) sortColumn[i] = -1;
  parentRectChanged();
  return *this;
}

Int _List::firstColumn(DATA_TYPE type) const {
  for (Int i = 0; i < _columns.elms(); i++)
    if (_columns[i].md.type == type) return i;
  return -1;
}

Int _List::firstColumnText() const {
  for (Int i = 0; i < _columns.elms(); i++)
    if (DataTypeIsText(_columns[i].md.type)) return i;
  return -1;
}

// --- data --------------------------------------------------------------------------------------------
void _List::setCounts(Int n, const Bool* visible, Bool keep_cur) {
  _totalElms = n;
  // Both index maps are built in container order. With n = 4 and visible = {1, 0, 1, 1},
  // _elmToOrder becomes {0, -1, 1, 2}, _orderToElm {0, 2, 3} and _elms 3.
  _elmToOrder.setNum(n);
  _orderToElm.setNum(n);
  Int order = 0;
  for (Int e = 0; e < n; e++) {
    if (visible && !visible[e]) {
      _elmToOrder[e] = -1;
      continue;
    }
    _elmToOrder[e] = order;
    _orderToElm[order++] = e;
  }
  _orderToElm.setNum(order);
  _elms = order;
  dataChanged = true;
  visibleData.del();
  if (source == SRC_POINTERS) {
    visibleData.setNum(_elms);
    for (Int o = 0; o < _elms; o++) visibleData[o] = allData[_orderToElm[o]];
  }
  // cur and lit are visible positions and are checked against _elms; sel holds element indexes,
  // checked against _totalElms below, so a hidden element can stay selected.
  if (!keep_cur || cur >= _elms) cur = -1;
  if (!keep_cur || lit >= _elms) lit = -1;
  if (!keep_cur) {
    sel.clear();
  } else {
    // Backwards, so a removal does not shift an entry that is still to be checked.
    for (Int i = sel.elms(); --i >= 0;)
      if (sel[i] >= _totalElms) sel.remove(i, true);
  }
  // Sorting needs both maps filled, and the layout comes last so that it sees the final order.
  resort();
  parentRectChanged();
}

_List& _List::_setData(Ptr data, Int n, Int elm_size, const Bool* visible, Bool keep_cur) {
  // a negative count, a null source with elements or a bad element size give an empty list
  if (n < 0 || (!data && n > 0) || elm_size < 0) n = 0, data = null;
  source = data ? SRC_RAW : SRC_NONE;
  raw = data, memb = null, memx = null;
  allData.del();
  elmSize = elm_size;
  setCounts(n, visible, keep_cur);
  return *this;
}

_List& _List::setData(_Memc& data, const Bool* visible, Bool keep_cur) {
  // Takes the address and count as they are now: once the container moves or resizes its storage,
  // setData has to be called again.
  return _setData(data.data(), data.elms(), Int(data.elmSize()), visible, keep_cur);
}

_List& _List::setData(_Memb& data, const Bool* visible, Bool keep_cur) {
  // Elements are looked up through the container at each access, but the count is a snapshot, so
  // adding or removing elements needs another call.
  source = SRC_MEMB, raw = null, memb = &data, memx = null;
  allData.del();
  elmSize = Int(data.elmSize());
  setCounts(data.elms(), visible, keep_cur);
  return *this;
}

_List& _List::setData(_Memx& data, const Bool* visible, Bool keep_cur) {
  source = SRC_MEMX, raw = null, memb = null, memx = &data;
  allData.del();
  elmSize = Int(data.elmSize());
  setCounts(data.elms(), visible, keep_cur);
  return *this;
}

_List& _List::setData(_Meml& data, const Bool* visible, Bool keep_cur) {
  source = SRC_POINTERS, raw = null, memb = null, memx = null;
  elmSize = Int(data.elmSize());
  allData.setNum(data.elms());
  Int i = 0;
  // The nodes' data pointers are gathered once, so that an index needs no walk along the links
  // afterwards.
  for (MemlNode* node = data.first(); node && i < allData.elms(); node = node->next()) allData[i++] = node->data();
  allData.setNum(i);
  setCounts(i, visible, keep_cur);
  return *this;
}

_List& _List::setDataNode(_Memx& nodes, Int children_offset, const Bool* visible, Bool keep_cur) {
  source = SRC_POINTERS, raw = null, memb = null, memx = null;
  elmSize = Int(nodes.elmSize());
  childrenOffset = children_offset;
  allData.del();
  // The child container has to lie fully inside a node; otherwise the children are not followed
  // and the list shows the top level alone.
  Bool children_ok = children_offset >= 0 && UInt(children_offset) + sizeof(_Memx) <= nodes.elmSize();
  // depth first with an explicit stack of (container, next index), so deep trees need no deep recursion
  struct Level {
    const _Memx* m;
    Int          next;
  };
  Memc<Level> stack;
  Memc<Ptr>   found;
  stack.New() = Level{&nodes, 0};
  while (stack.elms()) {
    Level& top = stack[stack.elms() - 1];
    if (top.next >= top.m->elms()) {
      stack.removeLast();
      continue;
    }
    // next advances before the push below, because New() may move the stack's storage and leave
    // top dangling. For A (with child B) and C, the order found is A, B, C.
    Ptr node = (*top.m)[top.next++];
    found.New() = node;
    if (children_ok) stack.New() = Level{reinterpret_cast<const _Memx*>(static_cast<Byte*>(node) + children_offset), 0};
  }
  allData.setNum(found.elms());
  for (Int i = 0; i < found.elms(); i++) allData[i] = found[i];
  setCounts(allData.elms(), visible, keep_cur);
  return *this;
}

// The columns, the sort keys and the flags stay, so the next setData sorts as before.
_List& _List::clear() {
  source = SRC_NONE, raw = null, memb = null, memx = null;
  _orderToElm.del(), _elmToOrder.del(), visibleData.del(), allData.del();
  _totalElms = _elms = 0;
  cur = lit = -1;
  sel.clear();
  parentRectChanged();
  return *this;
}

// --- index spaces ------------------------------------------------------------------------------------
Ptr _List::elmToData(Int elm) const {
  if (!ListIndexOK(elm, _totalElms)) return null;
  switch (source) {
    // Widened before multiplying: element 100000 of 40000 bytes lies 4000000000 bytes in, beyond a
    // 32-bit Int.
    case SRC_RAW: return static_cast<Byte*>(raw) + IntPtr(elm) * elmSize;
    case SRC_MEMB: return (*memb)[elm];
    case SRC_MEMX: return (*memx)[elm];
    case SRC_POINTERS: return allData[elm];
    default: return null;
  }
}

Ptr _List::orderToData(Int order) const {
  if (!ListIndexOK(order, _elms)) return null;
  // Filled for pointer sources alone; setCounts and resort() rebuild it when they change the
  // order, so it agrees with _orderToElm.
  if (visibleData.elms()) return visibleData[order];
  return elmToData(_orderToElm[order]);
}

Int _List::dataToElm(CPtr data) const {
  if (!data) return -1;
  // Compares addresses, not contents, one element at a time, so the cost grows with the container.
  for (Int e = _totalElms; --e >= 0;)
    if (elmToData(e) == data) return e;
  return -1;
}

Bool _List::selected(Int elm) const {
  for (Int i = 0; i < sel.elms(); i++)
    if (sel[i] == elm) return true;
  return false;
}

Flt _List::offsetOf(Int order) const {
  Flt f = 0;
  readMember(orderToData(order), elmOffset, f);
  return f;
}

Str _List::descOf(Int order) const {
  const Byte* d = static_cast<const Byte*>(orderToData(order));
  if (!d || elmDesc < 0) return Str();
  if (elmDescIsPtr) {
    CChar* p = null;
    readMember(d, elmDesc, p);
    return p ? Str(p) : Str();
  }
  // A Str is an object rather than plain bytes, so readMember's byte copy does not suit it; its
  // bounds are tested here and it is copied as a Str.
  if (elmDesc + Int(sizeof(Str)) > elmSize) return Str();
  return *reinterpret_cast<const Str*>(d + elmDesc);
}

void _List::toolTip(Str& text, Bool& immediate) const {
  GuiObj::toolTip(text, immediate);
  // The element's text replaces the base's, even when it is empty; the base's text stays when
  // neither lit nor cur names a position.
  if (elmDesc >= 0) {
    Int order = lit >= 0 ? lit : cur;
    if (order >= 0) text = descOf(order);
  }
  immediate = (flags & LIST_IMMEDIATE_DESC) != 0;
}

// --- sorting -----------------------------------------------------------------------------------------
// What the sort moves: a visible element's data with its element index, so
// comparisons read the data without looking it up. Quicksort's result
// depends only on the comparisons, so ties come out as they would for the
// bare indexes.
struct ListSortItem {
  CPtr data;
  Int  elm;
  // Fills 8 + 4 bytes up to the 16 the sort's fast path asks for.
  Int  pad;
};
static_assert(sizeof(ListSortItem) == 16, "the sort's fast 16-byte path");

// One sort key resolved before the sort: Int and Str members compare
// inline, the others through their description.
struct ListSortKey {
  enum : Byte { GENERIC, INT32, STR };
  const MemberDesc* md = null;
  Int               offset = 0;
  Byte              kind = GENERIC;
  Bool              reverse = false;
};

// Orders two sort items by the list's keys. Held by value by the sort, so
// lists sort on any thread without shared state.
struct ListCompare {
  ListSortKey keys[3];
  Int         n = 0;
  Int         typeOffset = -1; // grouping: the type member, compared first

  ListCompare(const _List& l) {
    // The fit is tested once here, so data() can read the type without a check in each comparison.
    if ((l.flags & LIST_TYPE_SORT) && l.elmType >= 0 && l.elmType + Int(sizeof(UInt)) <= l.elmSize)
      typeOffset = l.elmType;
    for (Int k = 0; k < 3; k++) {
      const Int c = l.sortColumn[k];
      // Unused keys are skipped and the rest packed: sortColumn {2, -1, 0} gives n = 2 with
      // columns 2 and 0.
      if (!ListIndexOK(c, l._columns.elms())) continue;
      const ListColumn& col = l._columns[c];
      ListSortKey&      key = keys[n++];
      key.md = col.sort ? col.sort : &col.md;
      key.offset = Int(key.md->offset);
      key.reverse = l.sortReverse[k];
      // A text function, or a member that is neither a 4-byte Int nor a Str, stays with the
      // description's compare().
      if (!key.md->asTextFunc && key.offset >= 0) {
        if (key.md->type == DATA_INT && key.md->size == 4) key.kind = ListSortKey::INT32;
        else if (key.md->type == DATA_STR && key.md->size == Int(sizeof(Str))) key.kind = ListSortKey::STR;
      }
    }
  }
  // Sorting items, or bare data pointers (raw arrays: the element index is
  // the pointer's distance from the start).
  Int operator()(CPtr a, CPtr b) const {
    return data(static_cast<const Byte*>(static_cast<const ListSortItem*>(a)->data),
                static_cast<const Byte*>(static_cast<const ListSortItem*>(b)->data));
  }
  struct Pointers {
    const ListCompare* c;
    Int operator()(CPtr a, CPtr b) const {
      // Here the sorted item is itself the data pointer, so one more dereference leads to the
      // element.
      return c->data(*static_cast<const Byte* const*>(a), *static_cast<const Byte* const*>(b));
    }
  };

  Int data(const Byte* da, const Byte* db) const {
    if (typeOffset >= 0) {
      UInt ta, tb;
      std::memcpy(&ta, da + typeOffset, sizeof(ta));
      std::memcpy(&tb, db + typeOffset, sizeof(tb));
      // Returned before the keys and untouched by reverse: groups come in ascending type order
      // whichever way the columns sort.
      if (ta != tb) return ta < tb ? -1 : 1;
    }
    for (Int k = 0; k < n; k++) {
      const ListSortKey& key = keys[k];
      Int                r;
      switch (key.kind) {
        case ListSortKey::INT32: {
          Int x, y;
          std::memcpy(&x, da + key.offset, sizeof(x));
          std::memcpy(&y, db + key.offset, sizeof(y));
          // Compared rather than subtracted, since x - y can overflow for values far apart.
          r = x < y ? -1 : x > y ? 1 : 0;
        } break;
        case ListSortKey::STR:
          r = Compare((*reinterpret_cast<const Str*>(da + key.offset))(), (*reinterpret_cast<const Str*>(db + key.offset))(), false);
          break;
        default: r = key.md->compare(da, db); break;
      }
      if (r) return key.reverse ? -r : r;
    }
    return 0;
  }
};

UInt _List::typeOf(CPtr data) const {
  UInt t = 0;
  readMember(data, elmType, t);
  return t;
}

Str _List::groupOf(Int order) const {
  const Byte* d = static_cast<const Byte*>(orderToData(order));
  if (!d || elmGroup < 0 || elmGroup + Int(sizeof(Str)) > elmSize) return Str();
  return *reinterpret_cast<const Str*>(d + elmGroup);
}

Bool _List::hasSortKey() const {
  if (!(flags & LIST_SORTABLE)) return false;
  // Grouping counts as a key by itself, so a list without sort columns is still ordered by type.
  if ((flags & LIST_TYPE_SORT) && elmType >= 0) return true;
  for (Int k = 0; k < 3; k++)
    if (sortColumn[k] >= 0) return true;
  return false;
}

void _List::resort() {
  // Without a key the present order stays; it is not put back to container order here.
  if (!hasSortKey()) return;
  // Positions are about to change, so the cursor and the lit element are remembered by element
  // index and turned back into positions at the end. sel holds element indexes and needs nothing.
  Int cur_elm = orderToElm(cur), lit_elm = orderToElm(lit);
  const ListCompare compare(*this);
  // A raw array can sort bare 8-byte pointers, as the index follows from the address. An element
  // size of 0 takes the other path, which has no division.
  if (source == SRC_RAW && elmSize > 0) {
    Mems<const Byte*> ptrs;
    ptrs.setNum(_elms);
    const Byte* base = static_cast<const Byte*>(raw);
    for (Int o = 0; o < _elms; o++) ptrs[o] = base + IntPtr(_orderToElm[o]) * elmSize;
    SortEngine::SortRaw(ptrs.data(), _elms, Int(sizeof(CPtr)), ListCompare::Pointers{&compare}, false);
    for (Int o = 0; o < _elms; o++) {
      // With elmSize 24, a pointer 72 bytes past base is element 3.
      const Int e = Int((ptrs[o] - base) / elmSize);
      // Hidden elements are not in ptrs and keep their -1.
      _orderToElm[o] = e, _elmToOrder[e] = o;
    }
  } else {
    Mems<ListSortItem> items;
    items.setNum(_elms);
    for (Int o = 0; o < _elms; o++) items[o] = ListSortItem{elmToData(_orderToElm[o]), _orderToElm[o], 0};
    SortEngine::SortRaw(items.data(), _elms, Int(sizeof(ListSortItem)), compare, false);
    for (Int o = 0; o < _elms; o++) _orderToElm[o] = items[o].elm, _elmToOrder[items[o].elm] = o;
  }
  if (visibleData.elms())
    for (Int o = 0; o < _elms; o++) visibleData[o] = allData[_orderToElm[o]];
  cur = elmToOrder(cur_elm);
  lit = elmToOrder(lit_elm);
}

_List& _List::sort(Int column, Int dir) {
  if (column < 0 || column >= _columns.elms()) return *this;
  Int*  c = sortColumn;
  Bool* r = sortReverse;
  if (column == c[0]) {
    // The primary key already: -1 flips its direction, other values set it.
    r[0] = (dir == -1) ? !r[0] : (dir != 0);
  } else if (column == c[1]) {
    // The secondary key moves to the front and -1 keeps the direction it had: {2, 5, -1} with
    // column 5 becomes {5, 2, -1}.
    std::swap(c[0], c[1]);
    std::swap(r[0], r[1]);
    if (dir != -1) r[0] = (dir != 0);
  } else if (column == c[2]) {
    Bool old = r[2];
    c[2] = c[1], r[2] = r[1];
    c[1] = c[0], r[1] = r[0];
    c[0] = column, r[0] = (dir == -1) ? old : (dir != 0);
  } else {
    // A column that is no key yet pushes the others back and the third drops out: {2, 5, 7} with
    // column 1 becomes {1, 2, 5}. A dir of -1 starts it ascending.
    c[2] = c[1], r[2] = r[1];
    c[1] = c[0], r[1] = r[0];
    c[0] = column, r[0] = (dir != -1 && dir != 0);
  }
  resort();
  if (drawMode == 1) parentRectChanged();
  return *this;
}
} // namespace MV
