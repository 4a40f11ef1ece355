// Index:
//   reading as a kind   asBool ... asEnum
//   changing            clearValue, changeType
//   order               Compare
//   files               save, load (versions 0, 1, 2), loadOld, the list form
#include "game/param.h"

#include "base/text_compare.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "file/file.h"
#include "math/scalar.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"

namespace MV {
namespace {
// An unset string becomes an empty literal here, so the scanners and putStr are handed a
// terminated text in either case.
CChar* TextOf(const Str& s) { return s.is() ? s() : u""; }

// v * 255 rounded halves away from zero, clamped to a byte.
Byte ColorByte(Flt v) {
  // For example 0.5 gives 127.5 and so 128, while 2.0 gives 510 and is cut to 255, and any
  // negative result becomes 0.
  Int r = Round(Dbl(v) * 255);
  return Byte(r < 0 ? 0 : r > 255 ? 255 : r);
}
// The inverse of ColorByte: 128 becomes about 0.502, which ColorByte turns back into 128, so a
// color survives the way through a real vector.
Flt ByteReal(Byte b) { return b / 255.0f; }

// Zero of either sign counts as zero; a NaN does not.
Bool AnySet(const Flt* f, Int n) {
  for (Int i = 0; i < n; i++)
    if (f[i] != 0 || f[i] != f[i]) return true;
  return false;
}

Str RealText(Flt f) { return TextReal(f, -6); }
} // namespace

// --- reading as a kind --------------------------------------------------------------------
Bool Param::asBool() const {
  switch (type) {
    case PARAM_BOOL: return value.bytes[0] != 0;
    case PARAM_INT: return value.i != 0;
    case PARAM_FLT: return value.f != 0 || value.f != value.f;
    // Only the first character decides: "0" and "0.5" read as false, "no" reads as true.
    case PARAM_STR: return text.is() && text[0] != u'0';
    // AnySet walks on from x, so this and the next two cases need the components to lie next to
    // each other as plain floats.
    case PARAM_VEC2: return AnySet(&value.v2.x, 2);
    case PARAM_VEC: return AnySet(&value.v.x, 3);
    case PARAM_VEC4: return AnySet(&value.v4.x, 4);
    case PARAM_COLOR: return value.c.r || value.c.g || value.c.b || value.c.a;
    // PARAM_ENUM ends here too, as in the number, vector and color readers below: an element name
    // has no value of its own there. Only asText and asEnum make use of it.
    default: return false;
  }
}

Int Param::asInt() const {
  switch (type) {
    case PARAM_BOOL: return value.bytes[0] ? 1 : 0;
    case PARAM_INT: return value.i;
    case PARAM_FLT: return Round(value.f);
    case PARAM_STR: return TextInt(TextOf(text));
    case PARAM_VEC2: return Round(value.v2.x);
    case PARAM_VEC: return Round(value.v.x);
    case PARAM_VEC4: return Round(value.v4.x);
    // A vector or color gives its first component. Red stays on the byte scale here but is scaled
    // in asFlt: red 200 reads as 200 here and as about 0.784 there.
    case PARAM_COLOR: return value.c.r;
    default: return 0;
  }
}

Flt Param::asFlt() const {
  switch (type) {
    case PARAM_BOOL: return value.bytes[0] ? 1.0f : 0.0f;
    case PARAM_INT: return Flt(value.i);
    case PARAM_FLT: return value.f;
    case PARAM_STR: return TextFlt(TextOf(text));
    case PARAM_VEC2: return value.v2.x;
    case PARAM_VEC: return value.v.x;
    case PARAM_VEC4: return value.v4.x;
    case PARAM_COLOR: return ByteReal(value.c.r);
    default: return 0;
  }
}

Vec2 Param::asVec2() const {
  switch (type) {
    case PARAM_BOOL:
    case PARAM_INT:
    case PARAM_FLT: {
      // One number fills every component, so Int 3 reads as (3, 3) and a true Bool as (1, 1). The
      // wider readers below do the same.
      Flt x = asFlt();
      return Vec2(x, x);
    }
    case PARAM_STR: return TextVec2(TextOf(text));
    case PARAM_VEC2: return value.v2;
    case PARAM_VEC: return Vec2(value.v.x, value.v.y);
    case PARAM_VEC4: return Vec2(value.v4.x, value.v4.y);
    case PARAM_COLOR: return Vec2(ByteReal(value.c.r), ByteReal(value.c.g));
    default: return Vec2(0, 0);
  }
}

Vec Param::asVec() const {
  switch (type) {
    case PARAM_BOOL:
    case PARAM_INT:
    case PARAM_FLT: {
      Flt x = asFlt();
      return Vec(x, x, x);
    }
    case PARAM_STR: return TextVec(TextOf(text));
    // Between vectors the components are matched by position: missing ones become 0 and surplus
    // ones are dropped, so Vec2 (1, 2) reads as (1, 2, 0).
    case PARAM_VEC2: return Vec(value.v2.x, value.v2.y, 0);
    case PARAM_VEC: return value.v;
    case PARAM_VEC4: return Vec(value.v4.x, value.v4.y, value.v4.z);
    case PARAM_COLOR: return Vec(ByteReal(value.c.r), ByteReal(value.c.g), ByteReal(value.c.b));
    default: return Vec(0, 0, 0);
  }
}

Vec4 Param::asVec4() const {
  switch (type) {
    case PARAM_BOOL:
    case PARAM_INT:
    case PARAM_FLT: {
      Flt x = asFlt();
      return Vec4(x, x, x, x);
    }
    case PARAM_STR: return TextVec4(TextOf(text));
    case PARAM_VEC2: return Vec4(value.v2.x, value.v2.y, 0, 0);
    case PARAM_VEC: return Vec4(value.v.x, value.v.y, value.v.z, 0);
    case PARAM_VEC4: return value.v4;
    case PARAM_COLOR:
      return Vec4(ByteReal(value.c.r), ByteReal(value.c.g), ByteReal(value.c.b), ByteReal(value.c.a));
    default: return Vec4(0, 0, 0, 0);
  }
}

Color Param::asColor() const {
  switch (type) {
    case PARAM_BOOL: return value.bytes[0] ? Color(255, 255, 255, 255) : Color(0, 0, 0, 0);
    case PARAM_INT: {
      Byte b = Byte(value.i); // the low 8 bits, not clamped
      return Color(b, b, b, 255);
    }
    case PARAM_FLT: {
      // Unlike the Int case this clamps: Flt 300 gives 255, where Int 300 keeps its low 8 bits and
      // gives 44.
      Byte b = ColorByte(value.f);
      return Color(b, b, b, 255);
    }
    case PARAM_STR: return TextColor(TextOf(text));
    // Numbers and vectors without a fourth component come out opaque, with alpha 255. A Vec4
    // brings its own alpha in w.
    case PARAM_VEC2: return Color(ColorByte(value.v2.x), ColorByte(value.v2.y), 0, 255);
    case PARAM_VEC: return Color(ColorByte(value.v.x), ColorByte(value.v.y), ColorByte(value.v.z), 255);
    case PARAM_VEC4:
      return Color(ColorByte(value.v4.x), ColorByte(value.v4.y), ColorByte(value.v4.z), ColorByte(value.v4.w));
    case PARAM_COLOR: return value.c;
    default: return Color(0, 0, 0, 0);
  }
}

Str Param::asText() const {
  switch (type) {
    case PARAM_BOOL: return value.bytes[0] ? Str(u"1") : Str(u"0");
    case PARAM_INT: return TextInt(value.i);
    case PARAM_FLT: return RealText(value.f);
    case PARAM_STR:
    case PARAM_ENUM: return text;
    case PARAM_VEC2: return RealText(value.v2.x) + u", " + RealText(value.v2.y);
    case PARAM_VEC: return RealText(value.v.x) + u", " + RealText(value.v.y) + u", " + RealText(value.v.z);
    case PARAM_VEC4:
      return RealText(value.v4.x) + u", " + RealText(value.v4.y) + u", " + RealText(value.v4.z) + u", " +
             RealText(value.v4.w);
    // Colors are written as whole numbers from 0 to 255, not as the 0 to 1 reals that asVec4
    // gives: opaque red is "255, 0, 0, 255".
    case PARAM_COLOR:
      return TextInt(Int(value.c.r)) + u", " + TextInt(Int(value.c.g)) + u", " + TextInt(Int(value.c.b)) + u", " +
             TextInt(Int(value.c.a));
    default: return Str();
  }
}

Int Param::asEnum() const {
  // The element number is not stored; the text is looked up at each call. An empty text gives -1
  // without a search.
  if (type != PARAM_ENUM || !enumType || !text.is()) return -1;
  return enumType->find(Str8(text));
}

// --- changing ------------------------------------------------------------------------------------
Param& Param::clearValue() {
  switch (type) {
    case PARAM_STR:
    case PARAM_ENUM: text.clear(); break;
    case PARAM_BOOL: value.bytes[0] = 0; break;
    case PARAM_INT:
    case PARAM_FLT:
    // Just the bytes that the kind uses are zeroed. What a wider kind left in the rest of the
    // union stays, which the readers of this kind do not look at.
    case PARAM_COLOR: std::memset(value.bytes, 0, 4); break;
    case PARAM_VEC2: std::memset(value.bytes, 0, sizeof(Vec2)); break;
    case PARAM_VEC: std::memset(value.bytes, 0, sizeof(Vec)); break;
    case PARAM_VEC4: std::memset(value.bytes, 0, sizeof(Vec4)); break;
    default: break;
  }
  return *this;
}

Param& Param::changeType(PARAM_TYPE to, Enum* enum_type) {
  // A parameter that is already PARAM_ENUM goes on when the enumeration differs, and then keeps
  // its text under the new one.
  if (to == type && (to != PARAM_ENUM || enum_type == enumType)) return *this;
  switch (to) {
    // The readers go by the old type, so type must not change before the switch is done. Each
    // returns its result by value before the shared bytes are overwritten: Flt 2.6 is read as a
    // real, rounded to 3 and then stored as an Int.
    case PARAM_BOOL: value.b = asBool(); break;
    case PARAM_INT: value.i = asInt(); break;
    case PARAM_FLT: value.f = asFlt(); break;
    case PARAM_VEC2: value.v2 = asVec2(); break;
    case PARAM_VEC: value.v = asVec(); break;
    case PARAM_VEC4: value.v4 = asVec4(); break;
    case PARAM_COLOR: value.c = asColor(); break;
    case PARAM_STR:
      // An element name stays; a value that is not set gives no text.
      if (type == PARAM_ENUM || type == PARAM_STR) break;
      // Int 7 becomes "7", but Int 0 and a Vec of zeros become an empty text, not "0". A number
      // that is no kind also ends with an empty text.
      if (UInt(type) < PARAM_NUM && asBool()) text = asText();
      else text.clear();
      break;
    case PARAM_ENUM:
      enumType = enum_type;
      if (type != PARAM_STR && type != PARAM_ENUM) text.clear(); // a number names no element
      break;
    default: break; // no kind: the value is left
  }
  type = to;
  if (type != PARAM_ENUM) enumType = null;
  return *this;
}

// --- order -------------------------------------------------------------------------------------
namespace {
// Compares instead of subtracting, because the difference of two distant values, such as
// 2000000000 and -2000000000, does not fit an Int.
Int Order(Int a, Int b) { return a < b ? -1 : a > b ? 1 : 0; }
} // namespace

Int Compare(const Param& a, const Param& b) {
  if (Int c = Compare(a.name(), b.name())) return c;
  // Past this line both sides have the same kind, so the switch can read the same union member
  // from each.
  if (a.type != b.type) return a.type < b.type ? -1 : 1;
  switch (a.type) {
    // The bytes are ordered as numbers, so two true values stored as 1 and 2 are not equal.
    case PARAM_BOOL: return Order(a.value.bytes[0], b.value.bytes[0]);
    case PARAM_INT: return Order(a.value.i, b.value.i);
    case PARAM_FLT: return Sign(a.value.f - b.value.f);
    case PARAM_STR: return Compare(a.text(), b.text());
    case PARAM_ENUM:
      if (a.enumType && b.enumType) {
        if (a.enumType == b.enumType) return Compare(a.text(), b.text());
        return Compare(a.enumType->name, b.enumType->name);
      }
      if (a.enumType) return 1;
      if (b.enumType) return -1;
      return Compare(a.text(), b.text());
    case PARAM_VEC2: return Compare(a.value.v2, b.value.v2);
    case PARAM_VEC: return Compare(a.value.v, b.value.v);
    case PARAM_VEC4: return Compare(a.value.v4, b.value.v4);
    case PARAM_COLOR: return Compare(a.value.c, b.value.c);
    default: return 0;
  }
}

// --- files --------------------------------------------------------------------------------------
namespace {
// The bytes of a kind's value in version 2; 0 for the texts and no kind.
Int ValueSize(Int type) {
  // Both save and load take their sizes from here, and load does so for the older versions too.
  // Changing an entry changes the file form and breaks the reading of files already written.
  switch (type) {
    case PARAM_BOOL: return 1;
    case PARAM_INT:
    case PARAM_FLT:
    case PARAM_COLOR: return 4;
    case PARAM_VEC2: return 8;
    case PARAM_VEC: return 12;
    case PARAM_VEC4: return 16;
    default: return 0;
  }
}

// A zero-terminated 8-bit field of `size` bytes.
Bool GetField8(File& f, Int size, Str& out) {
  // One byte more than the widest field, so the terminator fits even when all 256 bytes are
  // characters.
  Char8 buf[257];
  // The full width is read whatever the text's length, which leaves the file at the next field.
  if (size > 256 || !f.get(buf, size)) return false;
  buf[size] = 0;
  out = buf;
  return true;
}

// The enumeration a file names: none for an empty name; a name the cache
// cannot give fails the load instead of ending the program.
Bool FindEnum(const Str& file, Enum*& out) {
  // Cleared first, so an empty name never leaves an earlier enumeration in place.
  out = null;
  if (!file.is()) return true;
  out = Enums.get(file());
  return out != null;
}
} // namespace

void Param::save(File& f) const {
  f.cmpUIntV(2);
  f.putByte(Byte(type));
  if (type == PARAM_ENUM) {
    // With no enumeration, or one the cache has no name for, an empty name is written. FindEnum
    // accepts that as none, so the parameter still loads.
    CChar* enumName = enumType ? Enums.name(enumType) : null;
    f.putStr(enumName ? enumName : u"");
  }
  f.putStr(TextOf(name));
  if (type == PARAM_STR || type == PARAM_ENUM) f.putStr(TextOf(text));
  else if (Int size = ValueSize(type)) f.put(value.bytes, size);
}

Bool Param::load(File& f) {
  UInt version = f.decUIntV();
  if (version > 2) {
    *this = Param();
    return false;
  }
  Int kind = f.getByte();
  type = PARAM_TYPE(kind);
  // The parameter may have been in use before. Without this a pointer from its former kind would
  // stay, as only the PARAM_ENUM branch below sets it.
  enumType = null;
  Str enumFile;
  // Versions 0 and 1 know only the first five kinds.
  if (version < 2 && kind > PARAM_ENUM) return false;
  if (version == 2 && kind >= PARAM_NUM) return false;
  // The three versions differ in how a string is stored; version 0 has 8-bit characters, which are
  // widened through Str8.
  auto getText = [&](Str& s) {
    if (version == 2) f.getStr(s);
    else if (version == 1) f._getStr(s);
    else {
      Str8 s8;
      f._getStr8(s8);
      s = s8;
    }
  };
  if (kind == PARAM_ENUM) {
    getText(enumFile);
    // This leaves the file in the middle of the parameter, so nothing after it can be read in
    // step. LoadParams therefore gives up at the first failure.
    if (!FindEnum(enumFile, enumType)) return false;
  }
  getText(name);
  // All 16 bytes are cleared because a narrow kind fills only its own: an Int read over a former
  // Vec4 would otherwise keep 12 old bytes.
  std::memset(value.bytes, 0, sizeof(value.bytes));
  if (kind == PARAM_STR || kind == PARAM_ENUM) {
    if (version == 0) {
      // In version 0 the name is a counted string but the text value is a fixed field of 256
      // bytes.
      if (!GetField8(f, 256, text)) return false;
    } else {
      getText(text);
    }
  } else if (!f.get(value.bytes, ValueSize(kind))) {
    return false;
  }
  return true;
}

Bool Param::loadOld(File& f) {
  *this = Param();
  Byte kind;
  // When the data ends here the type is still PARAM_BOOL from the reset, so ObjParams::loadBody
  // does not take this failure for an unknown kind.
  if (!f.get(&kind, 1)) return false;
  // Stored before the check on purpose of the caller: ObjParams::loadBody looks at type after a
  // failure, refuses the whole object when it is no kind, and passes over other failures.
  type = PARAM_TYPE(kind);
  if (kind >= PARAM_NUM) return false; // no kind: refused before anything else is read
  // Here the name comes before the enumeration's file name; the versioned form has them the other
  // way round.
  if (!GetField8(f, 40, name)) return false;
  if (kind == PARAM_ENUM) {
    Str enumFile;
    if (!GetField8(f, 256, enumFile) || !FindEnum(enumFile, enumType)) return false;
  }
  switch (kind) {
    case PARAM_BOOL: return f.get(value.bytes, 1);
    case PARAM_INT:
    case PARAM_FLT: return f.get(value.bytes, 4);
    case PARAM_STR:
    case PARAM_ENUM: return GetField8(f, 256, text);
    default: return true; // the later kinds had no value in this form
  }
}

// --- the list form ---------------------------------------------------------------------------
void SaveParams(File& f, const Memc<Param>& params) {
  f.putInt(params.elms());
  for (Int i = 0; i < params.elms(); i++) params[i].save(f);
}

Bool LoadParams(File& f, Memc<Param>& params) {
  // Emptying first makes setNum build fresh parameters. Param::load does not clear the text of a
  // number kind, so a reused element would carry its old one along.
  params.clear();
  Int n;
  // Every parameter takes at least a byte: a larger count is damage, refused
  // before anything is made.
  if (!f.get(&n, 4) || n < 0 || n > f.left()) return false;
  // The count is now at most the number of bytes left, which bounds what a damaged file can make
  // this allocate. A count of 0 gives an empty list and succeeds.
  params.setNum(n);
  for (Int i = 0; i < n; i++)
    if (!params[i].load(f)) return false;
  // The parameters stand in file order; nothing here sorts them or checks them against Compare.
  return true;
}
} // namespace MV
