// List widget: shows the elements of an outside container (raw array,
// Memc, Memb, Memx, Meml or a node tree) as sortable rows of columns. The
// list never owns the data; it keeps three index spaces apart: the element
// index (position in the container), the visible order (after hiding and
// sorting) and the data pointer.
//
// Layout is in list_layout.cpp, drawing in list_draw.cpp, pointer and
// keyboard input in list_input.cpp.
//
// Index: ListColumn · LIST_ flags · _List (data, index spaces, sorting,
// layout, input) · List<T>.
#pragma once
#include "application/kbsc.h"
#include "base/memc.h"
#include "base/member_desc.h"
#include "base/mems.h"
#include "graphics/display_state.h" // ALPHA_MODE
#include "graphics/image.h"
#include "gui/button.h"
#include "gui/gui_obj.h"
#include "gui/text_ds.h"
#include "math/color.h"

#include <cstring>

namespace MV {
struct _Memb;
struct _Memx;
struct _Meml;

// i is a valid index among n.
inline Bool ListIndexOK(Int i, Int n) { return i >= 0 && i < n; }

// One column: the member shown, its width and text alignment.
struct ListColumn {
  // The header button: its rectangle is the column's extent, hidden hides
  // the column; its update adds the dragging of the column edges.
  struct Button : MV::Button {
    void update(const GuiPC& gpc) override;
  };

  Byte              precision = 3; // digits for numbers in the cell text
  Flt               width = 0;     // -1 widest text, -2 the owner's width, -3 the larger
  Flt               align = 1;     // +1 left, -1 right, 0 centred
  MemberDesc        md;
  Int               reserved = 0;  // copied with the column, not read
  const MemberDesc* sort = null;   // sorts by this member instead of md when set
  Button            button;        // text: the column name
  Int               resize = 0;    // header drag: -1 the left edge, 1 the right edge, 0 none

  ListColumn() {}
  // Copies the description, the name and the visibility; the list makes
  // its own header buttons from them.
  ListColumn(const ListColumn& src) { *this = src; }
  ListColumn& operator=(const ListColumn& src);
  ListColumn(DATA_TYPE type, Int offset, Int size, Flt width, CChar* name);
  ListColumn(Str (*text)(CPtr data), Flt width, CChar* name);
  // Typed forms: a member of the element type T.
  template <typename T> ListColumn(Bool T::*m, Flt width, CChar* name) : ListColumn(DATA_BOOL, MemberOffset(m), sizeof(Bool), width, name) {}
  template <typename T> ListColumn(Str T::*m, Flt width, CChar* name) : ListColumn(DATA_STR, MemberOffset(m), sizeof(Str), width, name) {}
  // An Int or pointer member is shown as a flag: the mark when not zero.
  template <typename T> ListColumn(Int T::*m, Flt width, CChar* name) : ListColumn(DATA_INT_MARK, MemberOffset(m), sizeof(Int), width, name) {}
  template <typename T, typename P> ListColumn(P* T::*m, Flt width, CChar* name) : ListColumn(DATA_INT_MARK, MemberOffset(m), sizeof(P*), width, name) {}
  template <typename T> ListColumn(KbSc T::*m, Flt width, CChar* name) : ListColumn(DATA_KBSC, MemberOffset(m), sizeof(KbSc), width, name) {}
  template <typename T> ListColumn(ImagePtr T::*m, Flt width, CChar* name) : ListColumn(DATA_IMAGEPTR, MemberOffset(m), sizeof(ImagePtr), width, name) {}

  // The byte offset of a member inside T, without an object of T.
  template <typename T, typename M> static Int MemberOffset(M T::*m) {
    alignas(T) static const Byte probe[sizeof(T)] = {};
    const T* t = reinterpret_cast<const T*>(probe);
    return Int(reinterpret_cast<const Byte*>(&(t->*m)) - probe);
  }
};

enum LIST_FLAG : UInt {
  LIST_SORTABLE = 0x1,            // sorting is performed
  LIST_SCALABLE = 0x2,            // Ctrl with the wheel zooms
  LIST_CYCLIC = 0x4,              // keyboard movement wraps around
  LIST_SEARCHABLE = 0x8,          // typed characters search the first text column
  LIST_IMMEDIATE_DESC = 0x10,     // the element description shows as a tool tip at once
  LIST_TYPE_SORT = 0x20,          // grouped by the type member before the sort keys
  LIST_TYPE_LINE = 0x40,          // with LIST_TYPE_SORT, icon rows break at a change of type
  LIST_MULTI_SEL = 0x80,          // selection with Ctrl and Shift
  LIST_RESIZABLE_COLUMNS = 0x100, // header edges can be dragged
};

struct _List : GuiObj {
  // --- fields ---
  Bool         columnsHidden = false;
  Bool         sortReverse[3] = {false, false, false}; // primary, secondary, tertiary
  Int          sortColumn[3] = {-1, -1, -1};
  Int          imageColumn = -1;
  Int          cur = -1; // visible order
  Int          lit = -1; // visible order
  Memc<Int>    sel;      // element indexes
  Int          curMode = 0, drawMode = 0;
  UInt         flags = 0;
  Int          _totalElms = 0, _elms = 0, elmSize = 0;
  Mems<Int>    _orderToElm, _elmToOrder;
  Mems<Ptr>    visibleData, allData; // Meml and tree data only
  Mems<ListColumn> _columns;
  Bool         dataChanged = false;
  Int          childrenOffset = 0;
  Color        backColor{0, 0, 0, 0};         // filled behind the list when not transparent
  Color        curColor{128, 176, 255, 112};  // the cursor
  Color        litColor{128, 176, 255, 58};   // the element under the mouse
  Color        selColor{128, 176, 255, 70};   // the selection
  ALPHA_MODE   alphaMode = ALPHA_BLEND;       // blending of element images
  Flt          zoomMin = 1, zoomMax = 1;
  TextDS*      textStyle = null;              // null: the GUI's list style
  Mems<Rect>   elmRects;                      // icons: each visible element, from the content's top-left
  Char         searchText[32] = {};           // type-ahead, at most 31 characters
  Byte         searchLen = 0;
  Flt          searchTime = 0;                // seconds before the type-ahead text is forgotten
  Int          pressed = -1;                  // visible position pressed while already selected
  Flt          _columnHeight = 0, _elmHeight = 0, _textSizeBase = 0, _textSizeRel = 0, _imageSizeBase = 0,
               _imageSizeRel = 0, _zoom = 1;
  Flt          elmHeightZoomed = 0, contentWidth = 0, contentHeight = 0;

  _List() : GuiObj() {}
  ~_List() override;

  _List&  create();
  _List&  create(const ListColumn* columns, Int n, Bool columnsHidden = false);
  _List&  create(const _List& src);
  GuiObj& del() override;
  void    copyCreate(const GuiObj& src) override { create(static_cast<const _List&>(src)); }
  // The stored form is the base's alone; loading makes a list (no columns) of it.
  Bool    load(File& f) override;

  _List& setColumns(const ListColumn* columns, Int n, Bool columnsHidden = false);
  Int               columns() const { return _columns.elms(); }
  const ListColumn* column(Int i) const { return ListIndexOK(i, _columns.elms()) ? &_columns[i] : null; }
  Int               firstColumn(DATA_TYPE type) const;
  Int               firstColumnText() const;

  // --- data: visible is null (all visible) or one flag per element ---
  _List& _setData(Ptr data, Int elms, Int elm_size, const Bool* visible = null, Bool keep_cur = false);
  _List& setData(_Memc& data, const Bool* visible = null, Bool keep_cur = false);
  _List& setData(_Memb& data, const Bool* visible = null, Bool keep_cur = false);
  _List& setData(_Memx& data, const Bool* visible = null, Bool keep_cur = false);
  _List& setData(_Meml& data, const Bool* visible = null, Bool keep_cur = false);
  // Every node depth first, parents before children; a node's children are
  // the Memx at children_offset inside its data. visible in that order.
  _List& setDataNode(_Memx& nodes, Int children_offset, const Bool* visible = null, Bool keep_cur = false);
  _List& clear();

  Int elms() const { return _elms; }
  Int visibleElms() const { return _elms; }
  Int totalElms() const { return _totalElms; }

  // --- index spaces: -1 or null out of range ---
  Int  orderToElm(Int order) const { return ListIndexOK(order, _elms) ? _orderToElm[order] : -1; }
  Int  elmToOrder(Int elm) const { return ListIndexOK(elm, _totalElms) ? _elmToOrder[elm] : -1; }
  Ptr  elmToData(Int elm) const;
  Ptr  orderToData(Int order) const;
  Ptr  operator()(Int order) const { return orderToData(order); }
  Ptr  operator()() const { return orderToData(cur); }
  Int  dataToElm(CPtr data) const;
  Int  dataToOrder(CPtr data) const { return elmToOrder(dataToElm(data)); }
  Bool selected(Int elm) const; // element index

  // --- element members: the offset of each inside the element, -1 unset ---
  Int  elmType = -1, elmDesc = -1, elmImageColor = -1, elmTextColor = -1, elmTextShadow = -1, elmAlphaMode = -1,
       elmOffset = -1, elmGroup = -1;
  Bool elmDescIsPtr = false; // the description member is a CChar* rather than a Str
  _List& setElmType(Int offset) { elmType = offset; return *this; }             // UInt
  _List& setElmDesc(Int offset, Bool is_ptr) { elmDesc = offset, elmDescIsPtr = is_ptr; return *this; } // Str or CChar*
  _List& setElmImageColor(Int offset) { elmImageColor = offset; return *this; } // Color
  _List& setElmTextColor(Int offset) { elmTextColor = offset; return *this; }   // Color
  _List& setElmTextShadow(Int offset) { elmTextShadow = offset; return *this; } // Byte
  _List& setElmAlphaMode(Int offset) { elmAlphaMode = offset; return *this; }   // ALPHA_MODE
  _List& setElmOffset(Int offset) { elmOffset = offset; return *this; }         // Flt
  _List& setElmGroup(Int offset) { elmGroup = offset; return *this; }           // Str
  _List& clearElmType() { elmType = -1; return *this; }
  _List& clearElmDesc() { elmDesc = -1, elmDescIsPtr = false; return *this; }
  _List& clearElmImageColor() { elmImageColor = -1; return *this; }
  _List& clearElmTextColor() { elmTextColor = -1; return *this; }
  _List& clearElmTextShadow() { elmTextShadow = -1; return *this; }
  _List& clearElmAlphaMode() { elmAlphaMode = -1; return *this; }
  _List& clearElmOffset() { elmOffset = -1; return *this; }
  _List& clearElmGroup() { elmGroup = -1; return *this; }
  // The indentation member of a visible element, 0 when unset.
  Flt    offsetOf(Int order) const;
  // The description member of a visible element, "" when unset.
  Str    descOf(Int order) const;
  // The element under the mouse, else the cursor's, describes itself when
  // the description member is set; LIST_IMMEDIATE_DESC shows it at once.
  void   toolTip(Str& text, Bool& immediate) const override;

  // --- sorting: dir -1 toggles, 0 ascending, other values descending ---
  _List& sort(Int column, Int dir = -1);
  // Sorts the visible order again by the current keys.
  void   resort();

  // --- layout (list_layout.cpp): sizes below zero become 0 ---
  _List& columnWidth(Int i, Flt width); // stored; negative widths are automatic
  Flt    columnWidth(Int i) const;      // the header's current width
  _List& columnVisible(Int i, Bool on);
  Bool   columnVisible(Int i) const;
  _List& elmHeight(Flt h);
  _List& columnHeight(Flt h);
  _List& textSize(Flt base, Flt rel);
  _List& imageSize(Flt base, Flt rel);
  _List& zoom(Flt z); // within zoomMin .. zoomMax
  Flt    elmHeight() const { return _elmHeight; }
  Flt    columnHeight() const { return _columnHeight; }
  Flt    textSizeBase() const { return _textSizeBase; }
  Flt    textSizeRel() const { return _textSizeRel; }
  Flt    imageSizeBase() const { return _imageSizeBase; }
  Flt    imageSizeRel() const { return _imageSizeRel; }
  Flt    zoom() const { return _zoom; }
  Bool   headersShown() const { return !columnsHidden && _columns.elms() > 0; }
  // The text style of the cells (the GUI's list style when none is set)
  // and the cell text size.
  const TextDS& style() const;
  Flt    textSize() const { return _textSizeRel * elmHeightZoomed + _textSizeBase; }
  void   parentRectChanged() override; // the layout

  // --- input (list_input.cpp) ---
  // Makes a visible position visible in the parent region.
  _List& scrollTo(Int order, Bool immediate = false);
  // The visible position under a screen point, -1 for none.
  Int    orderAt(const GuiPC& gpc, const Vec2& pos) const;
  // Moves the cursor and the selection as a click or key does (dir: the
  // direction of the movement, 0 for none).
  void   setCur(Int order, Int dir);
  // The group text of a visible element, "" when unset.
  Str    groupOf(Int order) const;
  // The type member of an element's data, 0 when unset.
  UInt   typeOf(CPtr data) const;
  // A header click: sorts, or switches an image column between rows and icons.
  void   headerClicked(Int column);
  // The header row's context: it stays at the top of the parent's client area.
  GuiPC  headerPC(const GuiPC& gpc) const;

  void    update(const GuiPC& gpc) override;
  void    draw(const GuiPC& gpc) override;
  GuiObj* test(const GuiPC& gpc, const Vec2& pos) override;
  void    testMouse(const GuiPC& gpc) override;

 private:
  // where elmToData finds an element: none, the raw array, memb, memx, allData
  static constexpr Byte SRC_NONE = 0, SRC_RAW = 1, SRC_MEMB = 2, SRC_MEMX = 3, SRC_POINTERS = 4;
  Byte         source = SRC_NONE;
  Ptr          raw = null;
  const _Memb* memb = null;
  const _Memx* memx = null;
  Bool         _layingOut = false;

  void setCounts(Int elms, const Bool* visible, Bool keep_cur);
  // Reads the member at offset inside an element's data; false, out left
  // as it was, when there is no data, the offset is unset or the member
  // does not fit in the element.
  template <typename T> Bool readMember(CPtr data, Int offset, T& out) const {
    if (!data || offset < 0 || offset + Int(sizeof(T)) > elmSize) return false;
    std::memcpy(&out, static_cast<const Byte*>(data) + offset, sizeof(T));
    return true;
  }
  Bool hasSortKey() const;
  void layoutColumns();
  void layoutIcons();
  void tellParent();
  Flt  widestText(Int column) const;
  Flt  ownerWidth() const;
  // Icons: the first element of the lowest row whose top is at or above y
  // (relative to the content's top-left), -1 when every row is below y.
  Int  iconRowStart(Flt y) const;
  void updateMouse(const GuiPC& gpc);
  void updateTouches(const GuiPC& gpc);
  void updateKeys(const GuiPC& gpc);
  void typeAhead();
  void drawIcons(const GuiPC& gpc, const Rect& area, Flt top, Bool show_cur, Bool show_lit);
  void drawRows(const GuiPC& gpc, const Rect& area, Flt top, Bool show_cur, Bool show_lit);
  friend struct ListCompare;
};

// The typed list over elements of T.
template <typename T> struct List : _List {
  List& setElmType(UInt T::*m) { _List::setElmType(ListColumn::MemberOffset(m)); return *this; }
  List& setElmOffset(Flt T::*m) { _List::setElmOffset(ListColumn::MemberOffset(m)); return *this; }
  List& setElmDesc(Str T::*m) { _List::setElmDesc(ListColumn::MemberOffset(m), false); return *this; }
  List& setElmDesc(CChar* T::*m) { _List::setElmDesc(ListColumn::MemberOffset(m), true); return *this; }
  List& setElmImageColor(Color T::*m) { _List::setElmImageColor(ListColumn::MemberOffset(m)); return *this; }
  List& setElmTextColor(Color T::*m) { _List::setElmTextColor(ListColumn::MemberOffset(m)); return *this; }
  List& setElmTextShadow(Byte T::*m) { _List::setElmTextShadow(ListColumn::MemberOffset(m)); return *this; }
  List& setElmAlphaMode(ALPHA_MODE T::*m) { _List::setElmAlphaMode(ListColumn::MemberOffset(m)); return *this; }
  List& setElmGroup(Str T::*m) { _List::setElmGroup(ListColumn::MemberOffset(m)); return *this; }
  List& setData(T* data, Int elms, const Bool* visible = null, Bool keep_cur = false) {
    _setData(data, elms, sizeof(T), visible, keep_cur);
    return *this;
  }
  using _List::setData;
  T* operator()(Int order) const { return static_cast<T*>(orderToData(order)); }
  T* operator()() const { return static_cast<T*>(orderToData(cur)); }
};
} // namespace MV

namespace MV {
inline _List& GuiObj::asList() { return static_cast<_List&>(*this); }
inline const _List& GuiObj::asList() const { return static_cast<const _List&>(*this); }
// The number of visible elements.
inline Int Elms(const _List& list) { return list.elms(); }
} // namespace MV
