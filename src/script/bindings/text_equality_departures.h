// Second-series forms over texts and containers whose bodies live in their
// wrappers: the case-blind text equality of strings with texts of either
// width, the valid-element access of stable-slot containers with an index
// check, and the Any tests on the sign-cleared bit patterns.
//
// Text equality: Compare with case sensitivity off, the string's character
// data passed first whichever side the text names it on, so that a string
// without a buffer is a null text (equal to an empty one).
//
// Container elements: an index outside the valid ones is the script's fault
// (the guarded run ends with false), as an integer division by zero is; the
// element is reached through the container's own accessors, so the slot
// header's size is the container's (padded to the element's alignment).
//
// The lists name these with via=; a method's object comes first.
#pragma once
#include <cstring>

#include "base/memx.h"
#include "base/str.h"
#include "base/text_compare.h"
#include "file/pak.h"
#include "gui/slide_bar.h"
#include "gui/tabs.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "mesh/mesh_base.h"
#include "net/net_obj.h"
#include "script/script_fault.h"

namespace MV::Departure {
// --- text equality ----------------------------------------------------------------------
template <typename S, typename T> inline Bool TextEq(const S& s, T t) { return Compare(s(), t, false) == 0; }

// Each string kind against texts of both widths and against its own kind.
#define MV_TEXT_EQUALITY(S)                                                 \
  inline Bool S##EqText(const S& s, CChar* t) { return TextEq(s, t); }      \
  inline Bool S##EqText8(const S& s, CChar8* t) { return TextEq(s, t); }    \
  inline Bool S##Eq##S(const S& a, const S& b) { return TextEq(a, b()); }   \
  inline Bool TextEq##S(CChar* t, const S& s) { return TextEq(s, t); }      \
  inline Bool Text8Eq##S(CChar8* t, const S& s) { return TextEq(s, t); }    \
  inline Bool S##NeText(const S& s, CChar* t) { return !TextEq(s, t); }     \
  inline Bool S##NeText8(const S& s, CChar8* t) { return !TextEq(s, t); }   \
  inline Bool S##Ne##S(const S& a, const S& b) { return !TextEq(a, b()); }  \
  inline Bool TextNe##S(CChar* t, const S& s) { return !TextEq(s, t); }     \
  inline Bool Text8Ne##S(CChar8* t, const S& s) { return !TextEq(s, t); }
MV_TEXT_EQUALITY(Str)
MV_TEXT_EQUALITY(Str8)
#undef MV_TEXT_EQUALITY

// --- stable-slot container elements ------------------------------------------------------
inline Ptr MemxValidElm(const _Memx& m, Int i) { return m.validElm(ScriptIndex(i, m.validElms())); }
inline Ptr MemxFirst(const _Memx& m) { return m.validElm(ScriptIndex(0, m.validElms())); }
inline Ptr MemxLast(const _Memx& m) { return m.validElm(ScriptIndex(m.validElms() - 1, m.validElms())); }

// --- Any: a value is zero when its bits without the sign are -------------------------------
inline UInt Magnitude(Flt f) {
  UInt u;
  std::memcpy(&u, &f, sizeof u);
  return u & 0x7FFFFFFFu;
}
inline Bool Any1(const Flt& a) { return Magnitude(a) != 0; }
inline Bool Any2(const Flt& a, const Flt& b) { return (Magnitude(a) | Magnitude(b)) != 0; }
inline Bool Any3(const Flt& a, const Flt& b, const Flt& c) { return (Magnitude(a) | Magnitude(b) | Magnitude(c)) != 0; }
inline Bool Any4(const Flt& a, const Flt& b, const Flt& c, const Flt& d) {
  return (Magnitude(a) | Magnitude(b) | Magnitude(c) | Magnitude(d)) != 0;
}
inline Bool Vec2Any(const Vec2& v) { return Any2(v.x, v.y); }
inline Bool VecAny(const Vec& v) { return Any3(v.x, v.y, v.z); }
inline Bool Vec4Any(const Vec4& v) { return Any4(v.x, v.y, v.z, v.w); }

// --- plain getters the engine declares const, or hides behind an override ----------------
inline Int         PakElms(const Pak& p) { return p.files(); }
inline Int         MemxElms(const _Memx& m) { return m.elms(); }
inline CChar*      SlideBarDescText(const SlideBar& o) { return static_cast<const GuiObj&>(o).desc(); }
inline CChar*      TabsDescText(const Tabs& o) { return static_cast<const GuiObj&>(o).desc(); }
inline Net::World* NetObjWorld(Net::Obj& o) { return o.world(); }
inline Vec2*       MeshVtxsTex2(MeshVtxs& v) { return v.tex2(); }
} // namespace MV::Departure
