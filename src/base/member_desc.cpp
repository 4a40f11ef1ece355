/*
 * Reads, writes and orders one member of a record through a description made of a data type, a
 * byte offset and a size. The set overloads build that description from a real member. The
 * conversions and compare then take a whole record, let a text function take over if one is
 * installed, check the size, and switch on the type at record + offset. Text members share one
 * reader and one writer, which the number and Bool conversions reuse. Image and shortcut types go
 * through a shared table of function pointers, which SetMemberKind has to fill before those
 * members give anything.
 */
#include "base/member_desc.h"

#include <cstring>

#include "base/bytes.h"
#include "base/date_time.h"
#include "base/round_u32.h"
#include "base/text_compare.h"
#include "base/text_copy.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "math/color.h"
#include "math/scalar.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"

namespace MV {
namespace {
// Members are read and written by bytes (LoadUnaligned, StoreUnaligned): a
// description may name any offset.

// Integer members of 1, 2, 4 or 8 bytes, widened to 64 bits with or without sign.
I64 GetInt(const Byte* p, Int size) {
  // The signed loads extend the sign on return: a single byte 0xFF gives -1 here and 255 in
  // GetUInt. The default case stands for 8 bytes, so the size must have passed sizeOK first; a
  // size of 3 would read 8 bytes.
  switch (size) {
    case 1: return LoadUnaligned<I8>(p);
    case 2: return LoadUnaligned<I16>(p);
    case 4: return LoadUnaligned<I32>(p);
    default: return LoadUnaligned<I64>(p);
  }
}
U64 GetUInt(const Byte* p, Int size) {
  switch (size) {
    case 1: return p[0];
    case 2: return LoadUnaligned<U16>(p);
    case 4: return LoadUnaligned<U32>(p);
    default: return LoadUnaligned<U64>(p);
  }
}
// Stores the low `size` bytes of v.
void PutInt(Byte* p, Int size, I64 v) {
  // Narrowing keeps the low bits, so an out-of-range value wraps: 300 stored in 1 byte becomes 44.
  // The stored bits are the same for signed and unsigned members, which is why one function serves
  // both.
  switch (size) {
    case 1: StoreUnaligned(p, I8(v)); return;
    case 2: StoreUnaligned(p, I16(v)); return;
    case 4: StoreUnaligned(p, I32(v)); return;
    default: StoreUnaligned(p, v); return;
  }
}

// Compares instead of subtracting, because a 64-bit difference can overflow and flip its sign. The
// unsigned overload keeps values from 2^63 up above the small ones.
Int Cmp(I64 a, I64 b) { return a < b ? -1 : a > b ? 1 : 0; }
Int Cmp(U64 a, U64 b) { return a < b ? -1 : a > b ? 1 : 0; }
// Neither smaller nor larger (equal or NaN) passes on to the next component.
template <typename T> Int CmpComp(T a, T b) { return a < b ? -1 : b < a ? 1 : 0; }

// Maps 0..1 to 0..255. The clamp is done on the Int, before narrowing: 2.0 gives 510 and is held
// at 255, where a bare cast to Byte would wrap to 254.
Byte ColorByte(Flt c) {
  Int v = Round(c * 255);
  return Byte(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The components of a vector member: their kind and count, from type and size.
enum COMP_KIND { COMP_NONE, COMP_FLT, COMP_DBL, COMP_INT, COMP_BYTE };
// With COMP_NONE the count is 0, so a loop over n does nothing.
struct Comps {
  COMP_KIND kind;
  Int       n;
};
// The type fixes the number of components and the size tells their kind: DATA_VEC with the size of
// VecD gives three doubles. A size that fits no form gives COMP_NONE, which sizeOK treats as a bad
// description.
Comps VectorComps(DATA_TYPE type, Int size) {
  switch (type) {
    case DATA_VEC2:
      if (size == Int(sizeof(Vec2))) return {COMP_FLT, 2};
      if (size == Int(sizeof(VecD2))) return {COMP_DBL, 2};
      break;
    case DATA_VEC:
      if (size == Int(sizeof(Vec))) return {COMP_FLT, 3};
      if (size == Int(sizeof(VecD))) return {COMP_DBL, 3};
      break;
    case DATA_VEC4:
      if (size == Int(sizeof(Vec4))) return {COMP_FLT, 4};
      if (size == Int(sizeof(VecD4))) return {COMP_DBL, 4};
      break;
    case DATA_VECI2:
      if (size == Int(sizeof(VecI2))) return {COMP_INT, 2};
      break;
    case DATA_VECI:
      if (size == Int(sizeof(VecI))) return {COMP_INT, 3};
      break;
    case DATA_VECI4:
      if (size == Int(sizeof(VecI4))) return {COMP_INT, 4};
      if (size == Int(sizeof(VecB4))) return {COMP_BYTE, 4};
      break;
    default: break;
  }
  // Also reached for types that are not vectors: asColor and fromColor call this before they
  // switch on the type.
  return {COMP_NONE, 0};
}
// Dbl is the common type because it holds every Flt, 4-byte integer and byte exactly, so tests and
// comparisons on the result lose nothing. The caller keeps i below the count from VectorComps.
Dbl CompGet(const Byte* p, COMP_KIND kind, Int i) {
  switch (kind) {
    case COMP_FLT: return LoadUnaligned<Flt>(p + i * 4);
    case COMP_DBL: return LoadUnaligned<Dbl>(p + i * 8);
    case COMP_INT: return LoadUnaligned<Int>(p + i * 4);
    case COMP_BYTE: return p[i];
    default: return 0;
  }
}

// The text of the text kinds; inline arrays are read no further than their size.
Str CharsText(const Byte* p, Int size) {
  Str s;
  // The test on i + 1 leaves an odd last byte unread: a size of 5 reads units at 0 and 2 only. An
  // array filled to its end without a terminator still ends at its size.
  for (Int i = 0; i + 1 < size; i += 2) {
    Char c = LoadUnaligned<Char>(p + i);
    if (!c) break;
    s += c;
  }
  return s;
}
Str8 Chars8Text(const Byte* p, Int size) {
  Str8 s;
  // The size is tested before p[i], so a full array without a terminator is not read past its end.
  for (Int i = 0; i < size && p[i]; i++) s += Char8(p[i]);
  return s;
}

// Relies on the text kinds standing together in the enum, from DATA_CHAR to DATA_STR8. A kind
// inserted between them would count as text everywhere.
Bool IsTextKind(DATA_TYPE t) { return t >= DATA_CHAR && t <= DATA_STR8; }
} // namespace

Str TextDbl(Dbl value, Int separate) { return TextReal(value, 9, separate); }
Str TextFlt(Dbl value, Int separate) { return TextReal(value, 3, separate); }

// --- kinds of the areas above ----------------------------------------------------

namespace {
// constinit makes the table ready before any dynamic initialiser runs. Registrations made during
// static initialisation, in whatever order, are therefore not overwritten by a later construction
// of the table.
constinit MemberKind Kinds[4] = {}; // DATA_IMAGE, DATA_IMAGE_PTR, DATA_IMAGEPTR, DATA_KBSC

// Gives null for types without a table entry. Callers that use the result unchecked do so only
// under a case for one of the four types.
MemberKind* KindOf(DATA_TYPE type) {
  switch (type) {
    case DATA_IMAGE: return &Kinds[0];
    case DATA_IMAGE_PTR: return &Kinds[1];
    case DATA_IMAGEPTR: return &Kinds[2];
    case DATA_KBSC: return &Kinds[3];
    default: return null;
  }
}

Bool KindSet(DATA_TYPE type, const Byte* p) {
  const MemberKind* k = KindOf(type);
  return k->isSet && k->isSet(p);
}
} // namespace

void SetMemberKind(DATA_TYPE type, const MemberKind& kind) {
  // The whole entry is replaced, so a second registration drops functions set by the first, and a
  // function left null turns that operation off.
  if (MemberKind* k = KindOf(type)) *k = kind;
}

Bool DataTypeIsText(DATA_TYPE type) { return IsTextKind(type); }
// Depends on the enum order: the three image kinds must stay adjacent.
Bool DataTypeIsImage(DATA_TYPE type) { return type >= DATA_IMAGE && type <= DATA_IMAGEPTR; }
Flt  DataTypeAlign(DATA_TYPE type) {
  // The range follows the enum order from DATA_BOOL through DATA_VEC4. The integer vectors and
  // colours come after it and the text kinds before it, so they get +1.
  return ((type >= DATA_BOOL && type <= DATA_VEC4) || type == DATA_KBSC) ? -1.0f : 1.0f;
}

// Text functions must be assigned after this call, since it removes them; otherwise a reused
// description would keep converting through those of its former member. setType leaves them in
// place.
MemberDesc& MemberDesc::set(DATA_TYPE type, UInt offset, Int size) {
  this->type = type;
  this->offset = offset;
  this->size = size;
  asTextFunc = null;
  fromTextFunc = null;
  return *this;
}

MemberDesc& MemberDesc::setMember(DATA_TYPE type, CPtr member, Int size, CPtr record) {
  // Works on integer addresses: a record at 0x1000 with the member at 0x1010 gives offset 16. The
  // typed overloads all end here, and so clear the text functions as well.
  return set(type, UInt(UIntPtr(member) - UIntPtr(record)), size);
}

// The overload chosen by the member's C++ type decides the data type, and sizeof records the
// width. Only the address of the member is used; its value is not read.
MemberDesc& MemberDesc::set(Bool& m, CPtr r) { return setMember(DATA_BOOL, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(I8& m, CPtr r) { return setMember(DATA_INT, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(I16& m, CPtr r) { return setMember(DATA_INT, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(I32& m, CPtr r) { return setMember(DATA_INT, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(I64& m, CPtr r) { return setMember(DATA_INT, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(U8& m, CPtr r) { return setMember(DATA_UINT, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(U16& m, CPtr r) { return setMember(DATA_UINT, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(U32& m, CPtr r) { return setMember(DATA_UINT, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(U64& m, CPtr r) { return setMember(DATA_UINT, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(Flt& m, CPtr r) { return setMember(DATA_REAL, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(Dbl& m, CPtr r) { return setMember(DATA_REAL, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(Ptr& m, CPtr r) { return setMember(DATA_PTR, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(CChar*& m, CPtr r) { return setMember(DATA_CHAR_PTR, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(Char*& m, CPtr r) { return setMember(DATA_CHAR_PTR, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(CChar8*& m, CPtr r) { return setMember(DATA_CHAR8_PTR, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(Char8*& m, CPtr r) { return setMember(DATA_CHAR8_PTR, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(Str& m, CPtr r) { return setMember(DATA_STR, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(Str8& m, CPtr r) { return setMember(DATA_STR8, &m, Int(sizeof(m)), r); }
// Float and double vectors share one data type, as VecI4 and VecB4 do below. Only the recorded
// size tells them apart later, so it must not be changed by hand.
MemberDesc& MemberDesc::set(Vec2& m, CPtr r) { return setMember(DATA_VEC2, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(VecD2& m, CPtr r) { return setMember(DATA_VEC2, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(Vec& m, CPtr r) { return setMember(DATA_VEC, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(VecD& m, CPtr r) { return setMember(DATA_VEC, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(Vec4& m, CPtr r) { return setMember(DATA_VEC4, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(VecD4& m, CPtr r) { return setMember(DATA_VEC4, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(VecI2& m, CPtr r) { return setMember(DATA_VECI2, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(VecI& m, CPtr r) { return setMember(DATA_VECI, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(VecI4& m, CPtr r) { return setMember(DATA_VECI4, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(VecB4& m, CPtr r) { return setMember(DATA_VECI4, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(Color& m, CPtr r) { return setMember(DATA_COLOR, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(DateTime& m, CPtr r) { return setMember(DATA_DATE_TIME, &m, Int(sizeof(m)), r); }

// Guards the conversions, whose switches treat any size they don't name as the widest form.
// Without this check a wrong size would read or write beyond the member.
Bool MemberDesc::sizeOK() const {
  switch (type) {
    case DATA_INT:
    case DATA_UINT: return size == 1 || size == 2 || size == 4 || size == 8;
    case DATA_REAL: return size == 4 || size == 8;
    case DATA_VEC2:
    case DATA_VEC:
    case DATA_VEC4:
    case DATA_VECI2:
    case DATA_VECI:
    case DATA_VECI4: return VectorComps(type, size).kind != COMP_NONE;
    case DATA_COLOR: return size == Int(sizeof(Color));
    case DATA_IMAGE_PTR:
    case DATA_IMAGEPTR:
    // The table's size is 0 until the type is registered, so a description with the real size
    // fails here and the member stays inert.
    case DATA_KBSC: return size == KindOf(type)->size;
    case DATA_DATE_TIME: return size == Int(sizeof(DateTime));
    // Inline texts may have any size, and the other kinds that end here are not loaded by size.
    default: return true;
  }
}

// --- text ----------------------------------------------------------------------

Str MemberDesc::builtInText(const Byte* p, Int precision) const {
  // Takes the address of the member, with the offset already added, and expects a size that sizeOK
  // has accepted.
  switch (type) {
    case DATA_CHAR: return CharsText(p, size);
    case DATA_CHAR8: return Chars8Text(p, size);
    case DATA_CHAR_PTR: return LoadUnaligned<CChar*>(p);
    case DATA_CHAR8_PTR: return LoadUnaligned<CChar8*>(p);
    // Used in place through a cast, not loaded as bytes like the numbers, so a constructed Str has
    // to live at this address.
    case DATA_STR: return *reinterpret_cast<const Str*>(p);
    case DATA_STR8: return *reinterpret_cast<const Str8*>(p);
    // Widened to I32 so that the byte is formatted as a number and not as a character.
    case DATA_BOOL: return TextInt(I32(p[0]));
    case DATA_INT: return TextInt(GetInt(p, size));
    case DATA_UINT: return TextUInt(GetUInt(p, size));
    case DATA_REAL:
      if (size == 4) return TextReal(LoadUnaligned<Flt>(p), precision < -9 ? 3 : precision);
      return TextReal(LoadUnaligned<Dbl>(p), precision < -9 ? 9 : precision);
    // Two hex digits for each byte of a pointer: 16 digits where pointers have 8 bytes.
    case DATA_PTR: return TextHex(U64(LoadUnaligned<UIntPtr>(p)), Int(sizeof(Ptr) * 2), 0, true);
    case DATA_VEC2:
      return size == Int(sizeof(Vec2)) ? S + LoadUnaligned<Vec2>(p) : S + LoadUnaligned<VecD2>(p);
    case DATA_VEC: return size == Int(sizeof(Vec)) ? S + LoadUnaligned<Vec>(p) : S + LoadUnaligned<VecD>(p);
    case DATA_VEC4: return size == Int(sizeof(Vec4)) ? S + LoadUnaligned<Vec4>(p) : S + LoadUnaligned<VecD4>(p);
    case DATA_VECI2: return S + LoadUnaligned<VecI2>(p);
    case DATA_VECI: return S + LoadUnaligned<VecI>(p);
    case DATA_VECI4: return size == Int(sizeof(VecI4)) ? S + LoadUnaligned<VecI4>(p) : S + LoadUnaligned<VecB4>(p);
    // The four bytes are listed last to first: bytes 10, 20, 30, 40 are shown as 40, 30, 20, 10.
    // builtInFromText reverses them again, so both must change together.
    case DATA_COLOR: return S + VecB4(p[3], p[2], p[1], p[0]);
    case DATA_IMAGE_PTR:
    case DATA_IMAGEPTR:
    case DATA_KBSC: {
      // KindOf can't give null here, as the case labels are types it knows; only the function may
      // be unset.
      const MemberKind* k = KindOf(type);
      return k->asText ? k->asText(p) : S;
    }
    case DATA_DATE_TIME: return reinterpret_cast<const DateTime*>(p)->asText(true);
    default: return S;
  }
}

Str MemberDesc::asText(CPtr data, Int precision) const {
  if (!data) return S;
  // The function gets the record itself, not the member, and runs before the size check. A
  // description with no real member can thus still supply text. The precision is not passed on.
  if (asTextFunc) return asTextFunc(data);
  if (!sizeOK()) return S;
  return builtInText(static_cast<const Byte*>(data) + offset, precision);
}

void MemberDesc::builtInFromText(Byte* p, const Str& text) const {
  switch (type) {
    case DATA_CHAR: {
      // Unit by unit: the member may sit at any offset.
      Int elms = size / 2;
      // Below 2 bytes there is no room even for the terminator, so nothing is written.
      if (elms <= 0) return;
      Int n = Length(text());
      // One unit is kept for the terminator: with 8 bytes there are 4 units, and "hello" is stored
      // as "hel" and a zero. Units after the terminator keep their old contents.
      if (n > elms - 1) n = elms - 1;
      for (Int i = 0; i < n; i++) StoreUnaligned<Char>(p + i * 2, text[i]);
      StoreUnaligned<Char>(p + n * 2, 0);
      return;
    }
    case DATA_CHAR8: Set(reinterpret_cast<Char8*>(p), text(), size); return;
    case DATA_STR: *reinterpret_cast<Str*>(p) = text; return;
    case DATA_STR8: *reinterpret_cast<Str8*>(p) = text; return;
    case DATA_BOOL: p[0] = TextBool(text()) ? 1 : 0; return;
    // 8-byte members read the whole 64-bit range.
    case DATA_INT: PutInt(p, size, size == 8 ? TextLong(text()) : I64(TextInt(text()))); return;
    case DATA_UINT: PutInt(p, size, size == 8 ? I64(TextULong(text())) : I64(TextUInt(text()))); return; // zero-extended
    case DATA_REAL:
      if (size == 4) StoreUnaligned(p, Flt(TextDbl(text())));
      else StoreUnaligned(p, TextDbl(text()));
      return;
    case DATA_VEC2:
      if (size == Int(sizeof(Vec2))) StoreUnaligned(p, TextVec2(text()));
      else StoreUnaligned(p, VecD2(TextVec2(text())));
      return;
    case DATA_VEC:
      if (size == Int(sizeof(Vec))) StoreUnaligned(p, TextVec(text()));
      else StoreUnaligned(p, VecD(TextVec(text())));
      return;
    case DATA_VEC4:
      if (size == Int(sizeof(Vec4))) StoreUnaligned(p, TextVec4(text()));
      else StoreUnaligned(p, VecD4(TextVec4(text())));
      return;
    case DATA_VECI2: StoreUnaligned(p, TextVecI2(text())); return;
    case DATA_VECI: StoreUnaligned(p, TextVecI(text())); return;
    case DATA_VECI4:
      if (size == Int(sizeof(VecI4))) StoreUnaligned(p, TextVecI4(text()));
      else StoreUnaligned(p, TextVecB4(text()));
      return;
    case DATA_COLOR: {
      Color c = TextColor(text()); // stored reversed, as asText writes it
      StoreUnaligned(p, Color(c.a, c.b, c.g, c.r));
      return;
    }
    case DATA_IMAGE_PTR:
    case DATA_IMAGEPTR: {
      const MemberKind* k = KindOf(type);
      if (k->fromText) k->fromText(p, text);
      return;
    }
    // Text pointers, plain pointers, dates and shortcuts end here, so writing text to them leaves
    // the member unchanged.
    default: return;
  }
}

void MemberDesc::fromText(Ptr data, const Str& text) const {
  if (!data) return;
  // The replacement writer comes first and bypasses the size check, and it has to find the member
  // in the record by itself.
  if (fromTextFunc) return fromTextFunc(data, text);
  if (!sizeOK()) return;
  builtInFromText(static_cast<Byte*>(data) + offset, text);
}

// --- numbers and Bools ---------------------------------------------------------

Bool MemberDesc::asBool(CPtr data) const {
  if (!data) return false;
  // Text from a replacement function is judged by TextBool, while stored text is judged by its
  // first character below.
  if (asTextFunc) return TextBool(asTextFunc(data)());
  if (!sizeOK()) return false;
  const Byte* p = static_cast<const Byte*>(data) + offset;
  switch (type) {
    case DATA_CHAR_PTR:
    case DATA_CHAR8_PTR:
      // A null text pointer is false, and is settled here before any text is built from it.
      if (!LoadUnaligned<CPtr>(p)) return false;
      [[fallthrough]];
    case DATA_CHAR:
    case DATA_CHAR8:
    case DATA_STR:
    // Text is true unless it begins with the digit 0: "0" and "0.5" are false, "no" is true.
    case DATA_STR8: return builtInText(p, -10).first() != u'0';
    case DATA_BOOL: return p[0] != 0;
    case DATA_INT:
    // Testing for zero doesn't depend on the sign, so both integer kinds use the unsigned load.
    case DATA_UINT: return GetUInt(p, size) != 0;
    // NaN is not equal to 0 and so reads as true; negative zero reads as false.
    case DATA_REAL: return size == 4 ? LoadUnaligned<Flt>(p) != 0 : LoadUnaligned<Dbl>(p) != 0;
    case DATA_PTR: return LoadUnaligned<CPtr>(p) != null;
    case DATA_VEC2:
    case DATA_VEC:
    case DATA_VEC4:
    case DATA_VECI2:
    case DATA_VECI:
    case DATA_VECI4: {
      Comps c = VectorComps(type, size);
      // One component other than 0 is enough.
      for (Int i = 0; i < c.n; i++)
        if (CompGet(p, c.kind, i) != 0) return true;
      return false;
    }
    // Tests the four channels at once, so a colour that is black but has alpha still reads as
    // true.
    case DATA_COLOR: return LoadUnaligned<U32>(p) != 0;
    case DATA_KBSC: return KindSet(type, p);
    // Images, dates and marks read as false here, even when the image kinds have an isSet
    // function.
    default: return false;
  }
}

Int MemberDesc::asInt(CPtr data) const {
  if (!data) return 0;
  if (asTextFunc) return TextInt(asTextFunc(data)());
  if (!sizeOK()) return 0;
  const Byte* p = static_cast<const Byte*>(data) + offset;
  switch (type) {
    case DATA_CHAR:
    case DATA_CHAR8:
    case DATA_CHAR_PTR:
    case DATA_CHAR8_PTR:
    case DATA_STR:
    case DATA_STR8: return TextInt(builtInText(p, -10)());
    case DATA_BOOL: return p[0];
    // 8 bytes: the low 32 bits; 4 unsigned bytes: their bits as a signed Int
    case DATA_INT: return Int(GetInt(p, size));
    case DATA_UINT: return Int(GetUInt(p, size));
    // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2. Writing with fromFlt rounds
    // instead.
    case DATA_REAL: return size == 4 ? Trunc(LoadUnaligned<Flt>(p)) : Trunc(LoadUnaligned<Dbl>(p));
    // Keeps the low 32 bits of the address, so different pointers can give the same number.
    case DATA_PTR: return Int(UInt(LoadUnaligned<UIntPtr>(p)));
    case DATA_VEC2:
    case DATA_VEC:
    case DATA_VEC4:
    case DATA_VECI2:
    case DATA_VECI:
    case DATA_VECI4: {
      Comps c = VectorComps(type, size);
      // The first component stands for the whole vector. Integers are returned directly, with no
      // detour through Dbl.
      if (c.kind == COMP_INT) return LoadUnaligned<Int>(p);
      if (c.kind == COMP_BYTE) return p[0];
      return Trunc(CompGet(p, c.kind, 0));
    }
    case DATA_COLOR: return p[0];
    case DATA_KBSC: return KindSet(type, p) ? 1 : 0;
    default: return 0;
  }
}

Flt MemberDesc::asFlt(CPtr data) const {
  if (!data) return 0;
  if (asTextFunc) return TextFlt(asTextFunc(data)());
  if (!sizeOK()) return 0;
  const Byte* p = static_cast<const Byte*>(data) + offset;
  switch (type) {
    case DATA_CHAR:
    case DATA_CHAR8:
    case DATA_CHAR_PTR:
    case DATA_CHAR8_PTR:
    case DATA_STR:
    case DATA_STR8: return TextFlt(builtInText(p, -10)());
    case DATA_BOOL: return p[0];
    // Flt holds 24 significant bits, so large integers are rounded: 16777217 reads as 16777216.
    case DATA_INT: return Flt(GetInt(p, size));
    case DATA_UINT: return Flt(GetUInt(p, size));
    case DATA_REAL: return size == 4 ? LoadUnaligned<Flt>(p) : Flt(LoadUnaligned<Dbl>(p));
    // Tells only whether the pointer is set, unlike asInt, which gives address bits.
    case DATA_PTR: return LoadUnaligned<CPtr>(p) ? 1.0f : 0.0f;
    case DATA_VEC2:
    case DATA_VEC:
    case DATA_VEC4:
    case DATA_VECI2:
    case DATA_VECI:
    case DATA_VECI4: {
      Comps c = VectorComps(type, size);
      return Flt(CompGet(p, c.kind, 0));
    }
    // The first byte as it is, 0..255; asColor is the call that scales to 0..1.
    case DATA_COLOR: return p[0];
    case DATA_KBSC: return KindSet(type, p) ? 1.0f : 0.0f;
    default: return 0;
  }
}

void MemberDesc::fromBool(Ptr data, Bool b) const {
  if (!data) return;
  if (fromTextFunc) return fromTextFunc(data, TextInt(I32(b), -1, 0));
  if (!sizeOK()) return;
  Byte* p = static_cast<Byte*>(data) + offset;
  switch (type) {
    case DATA_CHAR:
    case DATA_CHAR8:
    case DATA_STR:
    case DATA_STR8: builtInFromText(p, b ? Str(u"1") : Str(u"0")); return;
    // Handled apart from fromInt, which would store 1 in each channel for true instead of 255.
    case DATA_COLOR: std::memset(p, b ? 255 : 0, 4); return;
    // Passes the record and not p, because fromInt adds the offset itself; with p it would be
    // added twice.
    default: fromInt(data, b ? 1 : 0); return;
  }
}

void MemberDesc::fromInt(Ptr data, Int v) const {
  if (!data) return;
  if (fromTextFunc) return fromTextFunc(data, TextInt(v, -1, 0));
  if (!sizeOK()) return;
  Byte* p = static_cast<Byte*>(data) + offset;
  switch (type) {
    case DATA_CHAR:
    case DATA_CHAR8:
    case DATA_STR:
    case DATA_STR8: builtInFromText(p, TextInt(v)); return;
    // Any value but 0 is stored as 1, so the byte keeps to the two values of a Bool.
    case DATA_BOOL: p[0] = v != 0; return;
    case DATA_INT:
    // For an 8-byte unsigned member, -1 therefore sets all 64 bits.
    case DATA_UINT: PutInt(p, size, v); return; // sign-extended
    case DATA_REAL:
      if (size == 4) StoreUnaligned(p, Flt(v));
      else StoreUnaligned(p, Dbl(v));
      return;
    case DATA_VEC2:
    case DATA_VEC:
    case DATA_VEC4:
    case DATA_VECI2:
    case DATA_VECI:
    case DATA_VECI4: {
      Comps c = VectorComps(type, size);
      // The value goes into every component, while asInt and asFlt read back only the first. The
      // default case is the byte form, since COMP_NONE has no components to visit.
      for (Int i = 0; i < c.n; i++) switch (c.kind) {
          case COMP_FLT: StoreUnaligned(p + i * 4, Flt(v)); break;
          case COMP_DBL: StoreUnaligned(p + i * 8, Dbl(v)); break;
          case COMP_INT: StoreUnaligned(p + i * 4, v); break;
          default: p[i] = Byte(v); break;
        }
      return;
    }
    // The low byte of v goes into all four channels, alpha included.
    case DATA_COLOR: std::memset(p, Byte(v), 4); return;
    default: return;
  }
}

void MemberDesc::fromFlt(Ptr data, Flt x) const {
  if (!data) return;
  // The replacement writer receives the number with nine decimals, although the value is a Flt.
  if (fromTextFunc) return fromTextFunc(data, TextDbl(x, 0));
  if (!sizeOK()) return;
  Byte* p = static_cast<Byte*>(data) + offset;
  switch (type) {
    case DATA_CHAR:
    case DATA_CHAR8:
    case DATA_STR:
    case DATA_STR8: builtInFromText(p, S + x); return;
    case DATA_BOOL: p[0] = (x != 0 || x != x) ? 1 : 0; return; // NaN counts as set
    // Rounded before it is stored, so 2.6 becomes 3 where a cast would give 2.
    case DATA_INT: PutInt(p, size, Round(x)); return;
    // Uses the unsigned rounding because a U32 member can hold values above the range of Int, such
    // as 3000000000.
    case DATA_UINT: PutInt(p, size, RoundU32(x)); return; // 8 bytes: upper half 0
    case DATA_REAL:
      if (size == 4) StoreUnaligned(p, x);
      else StoreUnaligned(p, Dbl(x));
      return;
    case DATA_VEC2:
    case DATA_VEC:
    case DATA_VEC4:
    case DATA_VECI2:
    case DATA_VECI:
    case DATA_VECI4: {
      Comps c = VectorComps(type, size);
      for (Int i = 0; i < c.n; i++) switch (c.kind) {
          case COMP_FLT: StoreUnaligned(p + i * 4, x); break;
          case COMP_DBL: StoreUnaligned(p + i * 8, Dbl(x)); break;
          case COMP_INT: StoreUnaligned(p + i * 4, Round(x)); break;
          default: p[i] = Byte(Round(x)); break;
        }
      return;
    }
    // Takes x as a 0..1 intensity: 1 stores 255 in each channel, whereas fromInt with 1 stores 1.
    case DATA_COLOR: std::memset(p, Byte(Round(x * 255)), 4); return;
    default: return;
  }
}

// --- colours -------------------------------------------------------------------

Vec4 MemberDesc::asColor(CPtr data) const {
  if (!data) return Vec4(0, 0, 0, 0);
  if (asTextFunc) return TextVec4(asTextFunc(data)());
  if (!sizeOK()) return Vec4(0, 0, 0, 0);
  const Byte* p = static_cast<const Byte*>(data) + offset;
  Comps c = VectorComps(type, size);
  switch (type) {
    // A set Bool becomes opaque white, and a cleared one is zero in alpha too.
    case DATA_BOOL: return Vec4(p[0], p[0], p[0], p[0]);
    // There is no fourth component to read, so alpha is taken as 1.
    case DATA_VEC: return Vec4(Flt(CompGet(p, c.kind, 0)), Flt(CompGet(p, c.kind, 1)), Flt(CompGet(p, c.kind, 2)), 1);
    case DATA_VEC4:
      return Vec4(Flt(CompGet(p, c.kind, 0)), Flt(CompGet(p, c.kind, 1)), Flt(CompGet(p, c.kind, 2)),
                  Flt(CompGet(p, c.kind, 3)));
    case DATA_VECI: {
      VecI v = LoadUnaligned<VecI>(p);
      // The factor is 1/255, which turns 255 into 1; it matches the 0..255 scale that fromColor
      // writes.
      return Vec4(Flt(v.x) * 0.003921569f, Flt(v.y) * 0.003921569f, Flt(v.z) * 0.003921569f, 1);
    }
    case DATA_VECI4:
      return Vec4(Flt(CompGet(p, c.kind, 0)), Flt(CompGet(p, c.kind, 1)), Flt(CompGet(p, c.kind, 2)),
                  Flt(CompGet(p, c.kind, 3))) *
             0.003921569f;
    case DATA_COLOR: return LoadUnaligned<Color>(p).asVec4();
    // Numbers, texts and the two-component vectors have no colour reading and give zero in all
    // four channels.
    default: return Vec4(0, 0, 0, 0);
  }
}

void MemberDesc::fromColor(Ptr data, const Vec4& color) const {
  if (!data) return;
  if (fromTextFunc) return fromTextFunc(data, S + color);
  if (!sizeOK()) return;
  Byte* p = static_cast<Byte*>(data) + offset;
  Comps c = VectorComps(type, size);
  switch (type) {
    case DATA_VEC:
    case DATA_VEC4: {
      // Walks the colour as four Flt in a row from x, which depends on Vec4 keeping its members
      // contiguous and in order. With DATA_VEC the count is 3, so alpha is dropped.
      const Flt* comp = &color.x;
      for (Int i = 0; i < c.n; i++)
        if (c.kind == COMP_FLT) StoreUnaligned(p + i * 4, comp[i]);
        else StoreUnaligned(p + i * 8, Dbl(comp[i]));
      return;
    }
    case DATA_VECI:
    case DATA_VECI4: {
      const Flt* comp = &color.x;
      // Three components leave out alpha. Both integer forms go through ColorByte, so an Int
      // component also ends up within 0..255.
      Int n = type == DATA_VECI ? 3 : 4;
      for (Int i = 0; i < n; i++)
        if (c.kind == COMP_BYTE) p[i] = ColorByte(comp[i]);
        else StoreUnaligned(p + i * 4, Int(ColorByte(comp[i])));
      return;
    }
    case DATA_COLOR: StoreUnaligned(p, Color(color)); return;
    default: return;
  }
}

// --- ordering ------------------------------------------------------------------

Int MemberDesc::compare(CPtr a, CPtr b) const {
  if (!a || !b) return 0;
  // With a replacement reader the order is that of the two texts, not of the stored values.
  if (asTextFunc) return Compare(asTextFunc(a)(), asTextFunc(b)(), false);
  if (!sizeOK()) return 0;
  const Byte* x = static_cast<const Byte*>(a) + offset;
  const Byte* y = static_cast<const Byte*>(b) + offset;
  switch (type) {
    // texts held as pointers or Str compare in place: sorting copies nothing
    case DATA_CHAR: return Compare(builtInText(x, -10)(), builtInText(y, -10)(), false);
    case DATA_CHAR_PTR: return Compare(LoadUnaligned<CChar*>(x), LoadUnaligned<CChar*>(y), false);
    case DATA_STR: return Compare((*reinterpret_cast<const Str*>(x))(), (*reinterpret_cast<const Str*>(y))(), false);
    // Inline arrays need not have a terminator, so they are first copied into strings bounded by
    // the size; comparing the raw address could run past the member.
    case DATA_CHAR8: return Compare(Chars8Text(x, size)(), Chars8Text(y, size)(), false);
    case DATA_CHAR8_PTR: return Compare(LoadUnaligned<CChar8*>(x), LoadUnaligned<CChar8*>(y), false);
    case DATA_STR8: return Compare((*reinterpret_cast<const Str8*>(x))(), (*reinterpret_cast<const Str8*>(y))(), false);
    case DATA_BOOL: return Cmp(U64(x[0]), U64(y[0]));
    case DATA_INT: return Cmp(GetInt(x, size), GetInt(y, size));
    case DATA_UINT: return Cmp(GetUInt(x, size), GetUInt(y, size));
    // Addresses are compared as unsigned numbers, giving a fixed but otherwise meaningless order.
    case DATA_PTR: return Cmp(U64(LoadUnaligned<UIntPtr>(x)), U64(LoadUnaligned<UIntPtr>(y)));
    case DATA_REAL: return size == 4 ? Sign(LoadUnaligned<Flt>(x) - LoadUnaligned<Flt>(y)) : Sign(LoadUnaligned<Dbl>(x) - LoadUnaligned<Dbl>(y));
    case DATA_VEC2:
    case DATA_VEC:
    case DATA_VEC4:
    case DATA_VECI2:
    case DATA_VECI:
    case DATA_VECI4: {
      Comps c = VectorComps(type, size);
      // The first component that differs decides: (1, 5, 0) against (1, 3, 9) ties on the first
      // and gives 1 on the second.
      for (Int i = 0; i < c.n; i++)
        if (Int r = CmpComp(CompGet(x, c.kind, i), CompGet(y, c.kind, i))) return r;
      return 0;
    }
    case DATA_DATE_TIME: return Compare(*reinterpret_cast<const DateTime*>(x), *reinterpret_cast<const DateTime*>(y));
    // Images, shortcuts and marks have no order here and compare equal, so sorting by such a
    // member separates nothing.
    default: return 0;
  }
}

// --- images and marks ----------------------------------------------------------

Image* MemberDesc::asImage(CPtr data) const {
  // Text functions play no part here. An inline image passes sizeOK with any size, while the two
  // pointer kinds need the registered one.
  if (!data || !sizeOK()) return null;
  const Byte* p = static_cast<const Byte*>(data) + offset;
  switch (type) {
    case DATA_IMAGE:
    case DATA_IMAGE_PTR:
    case DATA_IMAGEPTR: {
      const MemberKind* k = KindOf(type);
      // Null until the image type has been registered with an asImage function.
      return k->asImage ? k->asImage(p) : null;
    }
    default: return null;
  }
}

Int MemberDesc::checkState(CPtr data) const {
  // Neither the text functions nor sizeOK are consulted, so the type alone selects the test.
  if (!data) return 0;
  const Byte* p = static_cast<const Byte*>(data) + offset;
  if (type == DATA_BOOL_MARK) return p[0] ? 1 : 0;
  // A pointer member (a list column of one) is tested whole: its low half
  // alone would hide the mark of an address that happens to end in 32 zero
  // bits.
  if (type == DATA_INT_MARK) return (size == 8 ? LoadUnaligned<U64>(p) != 0 : LoadUnaligned<Int>(p) != 0) ? 2 : 0;
  return 0;
}
} // namespace MV
