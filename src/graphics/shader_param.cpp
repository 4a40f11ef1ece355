#include "graphics/shader_param.h"

#include <cstring>

namespace MV {
ShaderParam* (*ShaderParamFinder)(CChar8* name) = null;

ShaderParam* FindShaderParam(CChar8* name) { return ShaderParamFinder ? ShaderParamFinder(name) : null; }

void ShaderParam::setFloats(const Flt* v, Int n) {
  Int bytes = Min(n * Int(sizeof(Flt)), Min(cpuSize, gpuSize));
  if (bytes <= 0 || !data) return;
  std::memcpy(data, v, size_t(bytes));
  if (changed) *changed = true;
}
void ShaderParam::set(Flt v) { setFloats(&v, 1); }
void ShaderParam::set(const Vec2& v) { setFloats(&v.x, 2); }
void ShaderParam::set(const Vec& v) { setFloats(&v.x, 3); }
void ShaderParam::set(const Vec4& v) { setFloats(&v.x, 4); }
} // namespace MV
