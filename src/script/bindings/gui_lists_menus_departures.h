// Lists, context menus, menu bars and combo boxes from scripts: forms whose
// operands or results differ from the engine operation's. Containers and
// column arrays come as the script's (non-const) storage; the forms that
// reach a menu's list or a combo box's menu return the outer widget; an
// element or column index outside its array is the script's fault instead
// of a read past the array. A list's member offsets come from a member of
// an element placed at address zero: its address is the offset, and one
// that does not fit the list's Int offset is a real variable's address,
// never an offset, so the script's fault rather than a cut value.
// The lists name these with via=; a method's object comes first.
#pragma once
#include <climits>

#include "application/kbsc.h"
#include "base/str.h"
#include "graphics/image.h"
#include "gui/cmenu.h"
#include "gui/combo_box.h"
#include "gui/list.h"
#include "gui/menu_bar.h"
#include "math/color.h"
#include "script/script_fault.h"
#include "script/script_memory.h"

namespace MV::Departure {
// --- list ---
inline _List& ListCreateColumns(_List& o, ListColumn* columns, Int n, Bool hidden) { return o.create(columns, n, hidden); }
inline _List& ListCreateFrom(_List& o, _List& src) { return o.create(src); }
inline _List& ListSetColumns(_List& o, ListColumn* columns, Int n, Bool hidden) { return o.setColumns(columns, n, hidden); }
inline _List& ListSetDataMemc(_List& o, _Memc& data, Bool* visible, Bool keep) { return o.setData(data, visible, keep); }
inline _List& ListSetDataMemb(_List& o, _Memb& data, Bool* visible, Bool keep) { return o.setData(data, visible, keep); }
inline _List& ListSetDataMemx(_List& o, _Memx& data, Bool* visible, Bool keep) { return o.setData(data, visible, keep); }
inline _List& ListSetDataMeml(_List& o, _Meml& data, Bool* visible, Bool keep) { return o.setData(data, visible, keep); }
// The count overloads, each picked by its own class (the engine's Elms
// is an overload set with templates).
inline Int ListElms(const _List& o) { return Elms(o); }
inline Int MenuElms(const Menu& o) { return Elms(o); }
inline Int ComboBoxElms(const ComboBox& o) { return Elms(o); }
inline Int    ListColumns(_List& o) { return o.columns(); }
inline ListColumn& ListColumnAt(_List& o, Int i) { return o._columns[ScriptIndex(i, o._columns.elms())]; }
inline Int ListFirstColumn(_List& o, DATA_TYPE type) { return o.firstColumn(type); }
inline Int ListFirstColumnText(_List& o) { return o.firstColumnText(); }
inline void ListScrollTo(_List& o, Int order, Bool immediate) { o.scrollTo(order, immediate); }
inline void ListSort(_List& o, Int column, Int dir) { o.sort(column, dir); }

template <typename T> MV_SCRIPT_ACCESS Int ListMemberOffset(T& member) {
  if (UIntPtr(&member) > UIntPtr(INT_MAX))
    ThrowScriptFault("a list takes a member of an element at address zero");
  return Int(UIntPtr(&member));
}
MV_SCRIPT_ACCESS inline _List& ListSetElmType(_List& o, UInt& m) { return o.setElmType(ListMemberOffset(m)); }
MV_SCRIPT_ACCESS inline _List& ListSetElmDescText(_List& o, CChar*& m) { return o.setElmDesc(ListMemberOffset(m), true); }
MV_SCRIPT_ACCESS inline _List& ListSetElmDesc(_List& o, Str& m) { return o.setElmDesc(ListMemberOffset(m), false); }
MV_SCRIPT_ACCESS inline _List& ListSetElmImageColor(_List& o, Color& m) { return o.setElmImageColor(ListMemberOffset(m)); }
MV_SCRIPT_ACCESS inline _List& ListSetElmTextColor(_List& o, Color& m) { return o.setElmTextColor(ListMemberOffset(m)); }
MV_SCRIPT_ACCESS inline _List& ListSetElmTextShadow(_List& o, Byte& m) { return o.setElmTextShadow(ListMemberOffset(m)); }
MV_SCRIPT_ACCESS inline _List& ListSetElmAlphaMode(_List& o, ALPHA_MODE& m) { return o.setElmAlphaMode(ListMemberOffset(m)); }
MV_SCRIPT_ACCESS inline _List& ListSetElmOffset(_List& o, Flt& m) { return o.setElmOffset(ListMemberOffset(m)); }
MV_SCRIPT_ACCESS inline _List& ListSetElmGroup(_List& o, Str& m) { return o.setElmGroup(ListMemberOffset(m)); }

// --- context menu and its elements ---
inline KbSc CMenuElmKbsc(const CMenuElm& o) { return o.kbsc(); }
inline KbSc CMenuElmKbsc2(const CMenuElm& o) { return o.kbsc2(); }
inline CMenu& CMenuCreateFrom(CMenu& o, CMenu& src) { return o.create(src); }
inline void   CMenuSetOn(CMenu& o, const Str& path, Bool on, Bool quiet) { o(path, on, quiet); }
inline CMenu& CMenuSetColumns(CMenu& o, ListColumn* columns, Int n, Bool hidden) { return o.setColumns(columns, n, hidden); }
inline CMenu& CMenuSetDataMemc(CMenu& o, _Memc& data, Bool* visible, Bool keep) { return o.setData(data, visible, keep); }
inline CMenu& CMenuSetDataMemb(CMenu& o, _Memb& data, Bool* visible, Bool keep) { return o.setData(data, visible, keep); }
inline CMenu& CMenuSetDataMemx(CMenu& o, _Memx& data, Bool* visible, Bool keep) { return o.setData(data, visible, keep); }
inline CMenu& CMenuSetDataMeml(CMenu& o, _Meml& data, Bool* visible, Bool keep) { return o.setData(data, visible, keep); }
inline Int       CMenuElms(CMenu& o) { return o.elms(); }
inline CMenuElm& CMenuElmAt(CMenu& o, Int i) { return o.elm(ScriptIndex(i, o.elms())); }

// --- menu bar ---
inline Menu::Elm& MenuElmAt(const Menu& o, Int i) { return o.elm(ScriptIndex(i, o.elms())); }
inline void       MenuSetOn(Menu& o, const Str& path, Bool on, Bool quiet) { o(path, on, quiet); }

// --- combo box: the texts come as the script's pointer to its text array ---
inline ComboBox& ComboBoxCreateTexts8(ComboBox& o, CChar8** texts, Int n) { return o.create(texts, n); }
inline ComboBox& ComboBoxCreateTexts(ComboBox& o, CChar** texts, Int n) { return o.create(texts, n); }
inline ComboBox& ComboBoxCreateInRectTexts8(ComboBox& o, const Rect& r, CChar8** texts, Int n) { return o.create(r, texts, n); }
inline ComboBox& ComboBoxCreateInRectTexts(ComboBox& o, const Rect& r, CChar** texts, Int n) { return o.create(r, texts, n); }
inline ComboBox& ComboBoxCreateFrom(ComboBox& o, ComboBox& src) { return o.create(src); }
inline ComboBox& ComboBoxSetTexts8(ComboBox& o, CChar8** texts, Int n) { return o.setData(texts, n); }
inline ComboBox& ComboBoxSetTexts(ComboBox& o, CChar** texts, Int n) { return o.setData(texts, n); }
inline ComboBox& ComboBoxSetColumns(ComboBox& o, ListColumn* columns, Int n, Bool hidden) { return o.setColumns(columns, n, hidden); }
inline ComboBox& ComboBoxSetDataMemc(ComboBox& o, _Memc& data, Bool* visible, Bool keep) { return o.setData(data, visible, keep); }
inline ComboBox& ComboBoxSetDataMemb(ComboBox& o, _Memb& data, Bool* visible, Bool keep) { return o.setData(data, visible, keep); }
inline ComboBox& ComboBoxSetDataMemx(ComboBox& o, _Memx& data, Bool* visible, Bool keep) { return o.setData(data, visible, keep); }
inline ComboBox& ComboBoxSetDataMeml(ComboBox& o, _Meml& data, Bool* visible, Bool keep) { return o.setData(data, visible, keep); }
} // namespace MV::Departure
