// Member descriptions: the data type, byte offset and size of one member of
// a record, so that generic code (list columns, property editors) can read
// and write that member of any record as text, Bool, Int, Flt or colour, and
// order records by it. A pair of text functions can replace the built-in
// conversions for members of any other kind.
#pragma once
#include "base/str.h"

namespace MV {
struct Vec2;
struct VecD2;
struct Vec;
struct VecD;
struct Vec4;
struct VecD4;
struct VecI2;
struct VecI;
struct VecI4;
struct VecB4;
struct Color;
struct Image;
struct DateTime;
struct KbSc;
template <typename T> struct Cache;
template <typename T, Cache<T>& C> struct CachePtr;
extern Cache<Image> _Images;

enum DATA_TYPE : UInt {
  DATA_NONE,      // no member: used with the text functions
  DATA_CHAR,      // Char text stored inline, `size` bytes
  DATA_CHAR_PTR,  // CChar*
  DATA_CHAR8,     // Char8 text stored inline, `size` bytes
  DATA_CHAR8_PTR, // CChar8*
  DATA_STR,       // Str
  DATA_STR8,      // Str8
  DATA_BOOL,      // Bool
  DATA_INT,       // I8, I16, I32, I64 by size
  DATA_UINT,      // U8, U16, U32, U64 by size
  DATA_REAL,      // Flt, Dbl by size
  DATA_PTR,       // a pointer
  DATA_VEC2,      // Vec2, VecD2 by size
  DATA_VEC,       // Vec, VecD
  DATA_VEC4,      // Vec4, VecD4
  DATA_VECI2,     // VecI2
  DATA_VECI,      // VecI
  DATA_VECI4,     // VecI4, VecB4
  DATA_COLOR,     // Color
  DATA_IMAGE,     // an Image stored inline
  DATA_IMAGE_PTR, // Image*
  DATA_IMAGEPTR,  // ImagePtr, a counted image-cache pointer
  DATA_DATE_TIME, // DateTime
  DATA_KBSC,      // KbSc
  DATA_BOOL_MARK, // Bool shown in list cells as a symbol
  DATA_INT_MARK,  // Int shown in list cells as a symbol
};

// Members whose types belong to the areas above the foundation (images,
// keyboard shortcuts): the owning area describes them with SetMemberKind
// where it defines the type, at static initialisation. Until then such a
// member reads as 0 or "" and ignores writes.
struct MemberKind {
  Int    size = 0;                                // the member type's size in bytes
  Str    (*asText)(CPtr member) = null;          // "" when null
  void   (*fromText)(Ptr member, const Str& text) = null; // ignored when null
  Bool   (*isSet)(CPtr member) = null;           // asBool, and asInt/asFlt as 1 or 0
  Image* (*asImage)(CPtr member) = null;
};
// DATA_IMAGE, DATA_IMAGE_PTR, DATA_IMAGEPTR and DATA_KBSC; other types are ignored.
void SetMemberKind(DATA_TYPE type, const MemberKind& kind);

// Every operation takes the record (not the member): the member is at
// record + offset. A null record reads as 0, false, "" or a zero colour,
// ignores writes and compares equal. Sizes are those of the real types; a
// numeric, vector, colour, image pointer, date or shortcut description with
// any other size reads as 0 and ignores writes.
struct MemberDesc {
  DATA_TYPE type = DATA_NONE;
  UInt      offset = 0;
  Int       size = 0;
  // When set, replace the built-in reading (asText, and asBool, asInt,
  // asFlt, asColor and compare work on its text) or writing (fromText, and
  // fromBool, fromInt, fromFlt and fromColor pass their value as text).
  Str  (*asTextFunc)(CPtr data) = null;
  void (*fromTextFunc)(Ptr data, const Str& text) = null;

  MemberDesc() {}
  MemberDesc(DATA_TYPE type, UInt offset, Int size) { set(type, offset, size); }
  MemberDesc& set(DATA_TYPE type, UInt offset, Int size); // clears the text functions
  MemberDesc& setType(DATA_TYPE type) { this->type = type; return *this; }

  // Type and size from the member's type; the offset is the member's
  // address minus `record`. With record null the member is named on a
  // record placed at address 0.
  MemberDesc& set(Bool& member, CPtr record = null);
  MemberDesc& set(I8& member, CPtr record = null);
  MemberDesc& set(I16& member, CPtr record = null);
  MemberDesc& set(I32& member, CPtr record = null);
  MemberDesc& set(I64& member, CPtr record = null);
  MemberDesc& set(U8& member, CPtr record = null);
  MemberDesc& set(U16& member, CPtr record = null);
  MemberDesc& set(U32& member, CPtr record = null);
  MemberDesc& set(U64& member, CPtr record = null);
  MemberDesc& set(Flt& member, CPtr record = null);
  MemberDesc& set(Dbl& member, CPtr record = null);
  MemberDesc& set(Ptr& member, CPtr record = null);
  MemberDesc& set(CChar*& member, CPtr record = null);
  MemberDesc& set(Char*& member, CPtr record = null);
  MemberDesc& set(CChar8*& member, CPtr record = null);
  MemberDesc& set(Char8*& member, CPtr record = null);
  MemberDesc& set(Str& member, CPtr record = null);
  MemberDesc& set(Str8& member, CPtr record = null);
  MemberDesc& set(Vec2& member, CPtr record = null);
  MemberDesc& set(VecD2& member, CPtr record = null);
  MemberDesc& set(Vec& member, CPtr record = null);
  MemberDesc& set(VecD& member, CPtr record = null);
  MemberDesc& set(Vec4& member, CPtr record = null);
  MemberDesc& set(VecD4& member, CPtr record = null);
  MemberDesc& set(VecI2& member, CPtr record = null);
  MemberDesc& set(VecI& member, CPtr record = null);
  MemberDesc& set(VecI4& member, CPtr record = null);
  MemberDesc& set(VecB4& member, CPtr record = null);
  MemberDesc& set(Color& member, CPtr record = null);
  // The image forms are defined with Image (graphics/image.cpp), the shortcut
  // form with KbSc (application/kbsc.cpp).
  MemberDesc& set(Image& member, CPtr record = null);
  MemberDesc& set(Image*& member, CPtr record = null);
  MemberDesc& set(CachePtr<Image, _Images>& member, CPtr record = null);
  MemberDesc& set(DateTime& member, CPtr record = null);
  MemberDesc& set(KbSc& member, CPtr record = null);

  // precision applies to reals: below -9 the default (3 decimals for Flt, 9
  // for Dbl); otherwise as TextReal takes it.
  Str  asText(CPtr data, Int precision = -10) const;
  void fromText(Ptr data, const Str& text) const;
  Bool asBool(CPtr data) const;
  void fromBool(Ptr data, Bool b) const;
  Int  asInt(CPtr data) const;
  void fromInt(Ptr data, Int v) const;
  Flt  asFlt(CPtr data) const;
  void fromFlt(Ptr data, Flt x) const;
  Vec4 asColor(CPtr data) const; // (r, g, b, a) in 0..1
  void fromColor(Ptr data, const Vec4& color) const;
  Int  compare(CPtr a, CPtr b) const; // -1, 0 or 1
  // DATA_IMAGE: the inline image; DATA_IMAGE_PTR, DATA_IMAGEPTR: the image
  // pointed to; else null.
  Image* asImage(CPtr data) const;
  // The symbol a list cell shows: DATA_BOOL_MARK 1 when set, DATA_INT_MARK 2
  // when not 0; else 0.
  Int checkState(CPtr data) const;

 private:
  MemberDesc& setMember(DATA_TYPE type, CPtr member, Int size, CPtr record);
  Bool sizeOK() const;
  Str  builtInText(const Byte* p, Int precision) const;
  void builtInFromText(Byte* p, const Str& text) const;
};

Bool DataTypeIsText(DATA_TYPE type);  // the six text kinds
Bool DataTypeIsImage(DATA_TYPE type); // DATA_IMAGE, DATA_IMAGE_PTR, DATA_IMAGEPTR
// Where a list column places a cell's text: -1 for Bool, numbers, pointers,
// the float vectors and shortcuts, +1 for the others.
Flt DataTypeAlign(DATA_TYPE type);

// Exactly nine decimals (TextReal(value, 9, separate)).
Str TextDbl(Dbl value, Int separate);
// Exactly three decimals (TextReal(value, 3, separate)).
Str TextFlt(Dbl value, Int separate);
} // namespace MV
