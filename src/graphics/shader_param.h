// ShaderParam: one named float constant, shared by every technique of every
// shader file that reads it, kept in CPU memory in the layout of the float4
// constant registers (16 bytes each) so that sending it is a copy of
// registers. Shader files make them as they load (graphics/shader_file.h);
// the map ShaderParams finds them by name, and "Name[i]" gives a view of
// one element of an array constant, made on first request.
#pragma once
#include <cstring>

#include "base/map.h"
#include "base/mems.h"
#include "base/str.h"
#include "math/color.h"
#include "math/gpu_matrix.h"
#include "math/matrix4.h"
#include "math/vec4.h"
#include "math/vec_int.h"

namespace MV {
// One copy step from the packed CPU layout (floats as the effect declares
// them) to the register layout.
struct ShaderTranslation {
  Int cpuOffset = 0, gpuOffset = 0, size = 0; // bytes

  void set(Int cpu_offset, Int gpu_offset, Int size) { cpuOffset = cpu_offset; gpuOffset = gpu_offset; this->size = size; }
};

struct ShaderParam {
  Byte* data = null;     // gpuSize bytes in register layout
  Int   cpuSize = 0;     // bytes of the value as the shader declares it, without padding
  Int   gpuSize = 0;     // bytes in register layout; at least 16 for every constant of a file
  Int   elements = 0;    // of an array constant; 0 for one value
  Bool* changed = null;  // set whenever the value changes, until a technique sends it
  Bool  changedFlag = false; // where changed points for a constant owning its value
  // A view of one element of an array constant (or of memory someone else
  // owns): data is not freed with it; changed points at a flag kept elsewhere.
  Bool  element = false;
  Mems<ShaderTranslation> translation;          // as the reflection made it; what files store
  Mems<ShaderTranslation> translationOptimized; // by cpuOffset, neighbours merged
  Str8  name;

  ShaderParam() = default;
  ShaderParam(const ShaderParam&) = delete;
  ShaderParam& operator=(const ShaderParam&) = delete;
  ~ShaderParam();

  // Up to four floats, into the first register, without a size check.
  // (In line: the batcher sets colours for every sprite and glyph run.)
  void set(Bool b) { set(b ? 1.0f : 0.0f); }
  void set(Int i) { set(Flt(i)); }
  void set(Flt f) { setFloats(&f, 1); }
  void set(const Vec2& v) { setFloats(&v.x, 2); }
  void set(const Vec& v) { setFloats(&v.x, 3); }
  void set(const Vec4& v) { setFloats(&v.x, 4); }
  void set(const VecI2& v);
  void set(const VecI& v);
  void set(const VecI4& v);
  void set(const Color& c) { // each channel / 255, in the order Color keeps them
    const Flt k = 0.003921569f; // 1/255
    set(Vec4(c.r * k, c.g * k, c.b * k, c.a * k));
  }
  // Checked against gpuSize: what does not fit changes nothing (not even
  // the changed flag). Matrices go as GpuMatrix rows (register r holds
  // component r of each axis and of the position).
  void set(const Vec* v, Int n);     // n clamped to the registers; x, y, z of register i
  void set(const Vec4* v, Int n);    // min(gpuSize, 16 n) bytes
  void set(const Vec& v, Int i);     // x, y, z of register i
  void set(const Matrix3& m);
  void set(const Matrix& m);
  void set(const Matrix4& m);
  void set(const Matrix* m, Int n);  // n clamped to gpuSize / 48
  void set(const GpuMatrix* m, Int n); // min(gpuSize, 48 n) bytes as they are
  void set(const GpuMatrix& m, Int i); // at 48 i
  void setMatrixCam(const Matrix& a, const Matrix& b); // a * b as a GpuMatrix
  // A value in the packed CPU layout: each entry of translationOptimized
  // copied, as far as it lies within the caller's `size` bytes.
  void set(CPtr src, Int size);
  // Only when different from what the first register holds.
  void setConditional(Flt f);
  void setConditional(const Vec& v);

  // translationOptimized from translation.
  void optimize();

 private:
  void setFloats(const Flt* v, Int n) {
    if (!data) return; // named but never made by a shader file
    std::memcpy(data, v, UIntPtr(n) * sizeof(Flt));
    touched();
  }
  void touched() const { if (changed) *changed = true; }
};

Int CompareCS(const Str8& a, const Str8& b); // byte by byte

struct ShaderParamMap : Map<Str8, ShaderParam> {
  ShaderParamMap();
};
extern ShaderParamMap ShaderParams;

// The constant called `name`, or an element view "Base[i]" of an array
// constant (i below its element count); null otherwise.
ShaderParam* FindShaderParam(CChar8* name);
// As FindShaderParam; ends the program when there is none.
ShaderParam* GetShaderParam(CChar8* name);
// A finder put in front of the map (tests and tools that keep their own
// constants); null: the map alone.
extern ShaderParam* (*ShaderParamFinder)(CChar8* name);
} // namespace MV
