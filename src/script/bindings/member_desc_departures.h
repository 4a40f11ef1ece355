// Member descriptions from scripts. A typed set takes a member named on an
// element placed at address zero, so the member's address is its offset in
// its record. The address is taken at full width: one that does not fit the
// 32-bit offset is a real variable's address, never an offset, and is the
// script's fault rather than a silently truncated offset. Sizes are those
// of the C++ types (pointers are 8 bytes wide here).
// The lists name these with via=; a method's object comes first.
#pragma once
#include <climits>

#include "application/kbsc.h"
#include "base/date_time.h"
#include "base/member_desc.h"
#include "graphics/image.h"
#include "math/color.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"
#include "script/script_fault.h"
#include "script/script_memory.h"

namespace MV::Departure {
template <typename T> MV_SCRIPT_ACCESS MemberDesc& MemberDescSetOffsetOf(MemberDesc& o, T& member) {
  if (UIntPtr(&member) > UIntPtr(UINT_MAX))
    ThrowScriptFault("a member description takes a member of an element at address zero");
  return o.set(member); // the member's address, now known to fit, is its offset
}
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetCChar(MemberDesc& o, CChar*& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetChar(MemberDesc& o, Char*& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetCChar8(MemberDesc& o, CChar8*& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetChar8(MemberDesc& o, Char8*& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetStr(MemberDesc& o, Str& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetStr8(MemberDesc& o, Str8& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetBool(MemberDesc& o, Bool& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetI8(MemberDesc& o, I8& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetI16(MemberDesc& o, I16& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetI32(MemberDesc& o, I32& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetI64(MemberDesc& o, I64& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetU8(MemberDesc& o, U8& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetU16(MemberDesc& o, U16& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetU32(MemberDesc& o, U32& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetU64(MemberDesc& o, U64& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetFlt(MemberDesc& o, Flt& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetDbl(MemberDesc& o, Dbl& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetPtr(MemberDesc& o, Ptr& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetVec2(MemberDesc& o, Vec2& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetVecD2(MemberDesc& o, VecD2& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetVec(MemberDesc& o, Vec& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetVecD(MemberDesc& o, VecD& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetVec4(MemberDesc& o, Vec4& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetVecD4(MemberDesc& o, VecD4& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetVecI2(MemberDesc& o, VecI2& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetVecI(MemberDesc& o, VecI& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetVecI4(MemberDesc& o, VecI4& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetVecB4(MemberDesc& o, VecB4& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetColor(MemberDesc& o, Color& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetImage(MemberDesc& o, Image& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetImagePointer(MemberDesc& o, Image*& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetImagePtr(MemberDesc& o, ImagePtr& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetDateTime(MemberDesc& o, DateTime& m) { return MemberDescSetOffsetOf(o, m); }
MV_SCRIPT_ACCESS inline MemberDesc& MemberDescSetKbSc(MemberDesc& o, KbSc& m) { return MemberDescSetOffsetOf(o, m); }
// The writers change the record, not the description: scripts name them
// without const.
inline void MemberDescFromBool(MemberDesc& o, Ptr data, Bool b) { o.fromBool(data, b); }
inline void MemberDescFromInt(MemberDesc& o, Ptr data, Int v) { o.fromInt(data, v); }
inline void MemberDescFromFlt(MemberDesc& o, Ptr data, Flt x) { o.fromFlt(data, x); }
inline void MemberDescFromColor(MemberDesc& o, Ptr data, const Vec4& color) { o.fromColor(data, color); }
inline void MemberDescFromText(MemberDesc& o, Ptr data, const Str& text) { o.fromText(data, text); }
} // namespace MV::Departure
