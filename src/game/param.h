// Param: one named, typed value of an object template (the per-object
// settings a level designer attaches: "animation", "color", "angle" ...).
// It holds one of nine kinds, reads its value as any other kind, converts
// it, and has a versioned file form, an older fixed-width form and a total
// order. It refers to an Enum of the Enums cache without owning it. The
// template that keeps a sorted list of these is Game::ObjParams.
#pragma once
#include <cstring>

#include "base/enum.h"
#include "base/memc.h"
#include "base/str.h"
#include "math/color.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"

namespace MV {
struct File;

enum PARAM_TYPE : Int {
  PARAM_BOOL,
  PARAM_INT,
  PARAM_FLT,
  PARAM_STR,   // the value is the text
  PARAM_ENUM,  // the text names an element of the enumeration
  PARAM_VEC2,
  PARAM_VEC,
  PARAM_VEC4,
  PARAM_COLOR, // r, g, b, a
  PARAM_NUM,
};

struct Param {
  PARAM_TYPE type = PARAM_BOOL; // any number beyond PARAM_COLOR is no kind: it reads as zero and does not load
  Enum*      enumType = null;   // of the Enums cache while PARAM_ENUM, null otherwise
  Str        name;              // matched without regard to case
  union {
    Bool  b;
    Int   i;
    Flt   f;
    Vec2  v2;
    Vec   v;
    Vec4  v4;
    Color c;
    Byte  bytes[16];
  } value;
  Str text; // the value of PARAM_STR, the element name of PARAM_ENUM

  Param() { std::memset(&value, 0, sizeof(value)); }

  Bool  asBool() const;
  Int   asInt() const;
  Flt   asFlt() const;
  Vec2  asVec2() const;
  Vec   asVec() const;
  Vec4  asVec4() const;
  Color asColor() const;
  Str   asText() const;
  Int   asEnum() const; // the element the text names; -1 unless PARAM_ENUM with an enumeration

  Param& clearValue(); // zero value bytes of the kind (the texts emptied); kind, enum and name stay
  Param& changeType(PARAM_TYPE type, Enum* enum_type);

  // The versioned form. A version above 2 resets the parameter; a kind the
  // version cannot hold, a value cut short and an enumeration file the
  // Enums cache cannot give fail (the parameter is then partly read).
  void save(File& f) const; // version 2
  Bool load(File& f);       // versions 0 to 2
  // The fixed-width form of the oldest templates: kind byte, the name in 40
  // bytes, for an enumeration its file name in 256 bytes, then the value
  // (Bool 1 byte, Int and Flt 4, a text in 256 bytes; the later kinds have
  // none). A field ends at its first zero, or at its width without one.
  // False for no kind (above PARAM_COLOR), a missing enumeration file, and
  // data cut short.
  Bool loadOld(File& f);
};
static_assert(sizeof(Param::value) == 16);

// The order templates keep their parameters in: the names without case
// first, then the kind numbers, then the values of the kind (texts without
// case; enumerations by their texts when they share one, else by the
// enumerations' names, one with an enumeration after one without).
Int Compare(const Param& a, const Param& b);

// The list form: an Int32 count, then each parameter's versioned form.
// Loading empties the list, refuses a negative count or one beyond the
// bytes left before making anything, sizes the list and reads in order:
// the first parameter that fails fails the list (the list keeps its count,
// the parameters after it stay fresh).
void SaveParams(File& f, const Memc<Param>& params);
Bool LoadParams(File& f, Memc<Param>& params);
} // namespace MV
