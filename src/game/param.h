// Param: one named, typed value of an object template (the per-object
// settings a level designer attaches: "animation", "color", "angle" ...).
// It holds one of nine kinds, reads its value as any other kind, converts
// it, and has a versioned file form. It refers to an Enum of the Enums cache
// without owning it. The template that keeps a sorted list of these comes
// with the game objects.
#pragma once
#include <cstring>

#include "base/enum.h"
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

  void save(File& f) const; // version 2
  Bool load(File& f);       // versions 0 to 2
};
static_assert(sizeof(Param::value) == 16);
} // namespace MV
