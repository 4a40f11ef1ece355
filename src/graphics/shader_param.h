// ShaderParam: one named float constant, shared by every shader that reads
// it, kept in CPU memory in the layout of the float4 constant registers (16
// bytes each) so that sending it is a copy of registers. The shader runtime
// makes them as it loads shader files and finds them by name; until it
// registers its finder no constant exists and FindShaderParam gives null.
#pragma once
#include "base/str.h"
#include "math/vec4.h"

namespace MV {
struct ShaderParam {
  Byte* data = null;     // gpuSize bytes in register layout
  Int   cpuSize = 0;     // bytes of the value as the shader declares it, without padding
  Int   gpuSize = 0;     // bytes in register layout
  Int   elements = 0;    // of an array constant; 0 for one value
  Bool* changed = null;  // set whenever the value changes, until it is sent
  Bool  element = false; // a view of one element of an array constant
  Str8  name;

  // The value's floats into the first register, as many as cpuSize takes;
  // marks the constant changed.
  void set(Flt v);
  void set(const Vec2& v);
  void set(const Vec& v);
  void set(const Vec4& v);

 private:
  void setFloats(const Flt* v, Int n);
};

// The constant called `name` among those of the loaded shaders, or null.
ShaderParam* FindShaderParam(CChar8* name);
// Registered by the shader runtime; null answers null.
extern ShaderParam* (*ShaderParamFinder)(CChar8* name);
} // namespace MV
