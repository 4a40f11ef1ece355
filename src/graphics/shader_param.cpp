#include "graphics/shader_param.h"

#include <algorithm>
#include <cstring>

#include "base/exit.h"
#include "base/global_order.h"
#include "base/memory.h"
#include "base/text_scan.h"

namespace MV {
ShaderParam* (*ShaderParamFinder)(CChar8* name) = null;

ShaderParam::~ShaderParam() {
  if (!element) Free(data);
}

// --- setters ------------------------------------------------------------------------------
void ShaderParam::set(const VecI2& v) { set(Vec2(Flt(v.x), Flt(v.y))); }
void ShaderParam::set(const VecI& v) { set(Vec(Flt(v.x), Flt(v.y), Flt(v.z))); }
void ShaderParam::set(const VecI4& v) { set(Vec4(Flt(v.x), Flt(v.y), Flt(v.z), Flt(v.w))); }
void ShaderParam::set(const Vec* v, Int n) {
  n = Min(n, gpuSize / 16);
  if (n <= 0) return;
  Flt* f = reinterpret_cast<Flt*>(data);
  for (Int i = 0; i < n; i++) std::memcpy(f + 4 * i, &v[i].x, 12);
  touched();
}
void ShaderParam::set(const Vec4* v, Int n) {
  Long bytes = std::min<Long>(gpuSize, 16 * Long(Max(n, 0))) & ~3;
  if (bytes <= 0) return;
  std::memcpy(data, v, UIntPtr(bytes));
  touched();
}
void ShaderParam::set(const Vec& v, Int i) {
  if (i < 0 || Long(gpuSize) < 16 * (Long(i) + 1)) return;
  std::memcpy(data + 16 * i, &v.x, 12);
  touched();
}
void ShaderParam::set(const Matrix3& m) {
  if (gpuSize < 48) return;
  Flt* f = reinterpret_cast<Flt*>(data);
  for (Int r = 0; r < 3; r++) {
    f[4 * r] = m.x[r];
    f[4 * r + 1] = m.y[r];
    f[4 * r + 2] = m.z[r];
  }
  touched();
}
void ShaderParam::set(const Matrix& m) {
  if (gpuSize < 48) return;
  GpuMatrix g(m);
  std::memcpy(data, &g, 48);
  touched();
}
void ShaderParam::set(const Matrix4& m) {
  if (gpuSize < 64) return;
  Flt* f = reinterpret_cast<Flt*>(data);
  for (Int r = 0; r < 4; r++) {
    f[4 * r] = m.x[r];
    f[4 * r + 1] = m.y[r];
    f[4 * r + 2] = m.z[r];
    f[4 * r + 3] = m.pos[r];
  }
  touched();
}
void ShaderParam::set(const Matrix* m, Int n) {
  n = Min(n, gpuSize / 48);
  if (n <= 0) return;
  for (Int i = 0; i < n; i++) {
    GpuMatrix g(m[i]);
    std::memcpy(data + 48 * i, &g, 48);
  }
  touched();
}
void ShaderParam::set(const GpuMatrix* m, Int n) {
  Long bytes = std::min<Long>(gpuSize, 48 * Long(Max(n, 0)));
  if (bytes <= 0) return;
  std::memcpy(data, m, UIntPtr(bytes));
  touched();
}
void ShaderParam::set(const GpuMatrix& m, Int i) {
  if (i < 0 || Long(gpuSize) < 48 * (Long(i) + 1)) return;
  std::memcpy(data + 48 * i, &m, 48);
  touched();
}
void ShaderParam::setMatrixCam(const Matrix& a, const Matrix& b) {
  if (gpuSize < 48) return;
  GpuMatrix g;
  g.mul(a, b);
  std::memcpy(data, &g, 48);
  touched();
}

void ShaderParam::set(CPtr src, Int size) {
  const Byte* s = static_cast<const Byte*>(src);
  for (Int i = 0; i < translationOptimized.elms(); i++) {
    const ShaderTranslation& t = translationOptimized[i];
    // Whole words, within the caller's record (the entries lie within
    // gpuSize: shader files are checked as they load).
    Long n = (Long(t.size) + 3) & ~Long(3);
    n = std::min<Long>(n, Long(size) - t.cpuOffset);
    if (n > 0) std::memcpy(data + t.gpuOffset, s + t.cpuOffset, UIntPtr(n));
  }
  touched();
}

void ShaderParam::setConditional(Flt f) {
  if (!data || !std::memcmp(data, &f, 4)) return;
  std::memcpy(data, &f, 4);
  touched();
}
void ShaderParam::setConditional(const Vec& v) {
  if (!data || !std::memcmp(data, &v.x, 12)) return;
  std::memcpy(data, &v.x, 12);
  touched();
}

void ShaderParam::optimize() {
  const ShaderTranslation* src = translation.data();
  const Int                n = translation.elms();
  // By cpuOffset, equal ones kept in order (a stable sort); the files' own
  // order is already that nearly always, which needs no sorted copy.
  auto                    by_cpu = [](const ShaderTranslation& a, const ShaderTranslation& b) { return a.cpuOffset < b.cpuOffset; };
  Mems<ShaderTranslation> sorted;
  if (!std::is_sorted(src, src + n, by_cpu)) {
    sorted = translation;
    std::stable_sort(sorted.data(), sorted.data() + n, by_cpu);
    src = sorted.data();
  }
  // An entry that continues its predecessor (as that was read) in both
  // layouts joins it: each run of such entries becomes one. Counted first,
  // so that the result is made in one block.
  auto continues = [&](Int i) {
    return src[i - 1].cpuOffset + src[i - 1].size == src[i].cpuOffset &&
           src[i - 1].gpuOffset + src[i - 1].size == src[i].gpuOffset;
  };
  Int kept = n;
  for (Int i = 1; i < n; i++)
    if (continues(i)) kept--;
  translationOptimized.setNum(kept);
  ShaderTranslation* out = translationOptimized.data();
  for (Int i = 0, o = -1; i < n; i++) {
    if (o >= 0 && continues(i)) out[o].size += src[i].size;
    else out[++o] = src[i];
  }
}

// --- the map ------------------------------------------------------------------------------
Int CompareCS(const Str8& a, const Str8& b) {
  Int n = Min(a.length(), b.length());
  if (n) {
    if (Int c = std::memcmp(a(), b(), UIntPtr(n))) return c < 0 ? -1 : 1;
  }
  return a.length() < b.length() ? -1 : a.length() > b.length() ? 1 : 0;
}

static Bool NameParam(ShaderParam& p, const Str8& key, Ptr) {
  p.name = key;
  return true;
}
// The map's own order: shorter names first, then byte by byte. Only the
// search sees it, and most compares end at the lengths.
static Int CompareKey(const Str8& a, const Str8& b) {
  const Int n = a.length();
  if (n != b.length()) return n < b.length() ? -1 : 1;
  const Char8 *p = a(), *q = b();
  for (Int i = 0; i < n; i++)
    if (p[i] != q[i]) return Byte(p[i]) < Byte(q[i]) ? -1 : 1;
  return 0;
}
ShaderParamMap::ShaderParamMap() : Map<Str8, ShaderParam>(CompareKey, NameParam) {}
MV_GLOBAL_ORDER(GlobalOrder::SHADER_PARAMS) ShaderParamMap ShaderParams;

// Holds a map's lock for a scope.
struct MapLock {
  const _Map& map;
  explicit MapLock(const _Map& m) : map(m) { map.lock(); }
  ~MapLock() { map.unlock(); }
};

// The view of element i of p, set up once (under the map's lock).
static void SetUpElement(ShaderParam& view, const ShaderParam& p, Int i) {
  if (view.element) return;
  view.element = true;
  view.elements = 0;
  view.cpuSize = p.cpuSize / p.elements;
  view.data = p.data;
  view.changed = p.changed;
  if (p.translation.elms() % p.elements) Exit("Shader Mod");
  Int k = p.translation.elms() / p.elements;
  view.translation.setNum(k);
  for (Int e = 0; e < k; e++) view.translation[e] = p.translation[i * k + e];
  if (k) {
    Int gpu = view.translation[0].gpuOffset, cpu = view.translation[0].cpuOffset;
    view.data += gpu;
    for (Int e = 0; e < k; e++) {
      view.translation[e].gpuOffset -= gpu;
      view.translation[e].cpuOffset -= cpu;
    }
  }
  view.optimize();
  view.gpuSize = 0;
  for (Int e = 0; e < view.translationOptimized.elms(); e++) {
    const ShaderTranslation& t = view.translationOptimized[e];
    view.gpuSize = Max(view.gpuSize, t.gpuOffset + t.size);
  }
}

ShaderParam* FindShaderParam(CChar8* name) {
  if (ShaderParamFinder)
    if (ShaderParam* p = ShaderParamFinder(name)) return p;
  if (!name) return null;
  // The key's buffer is kept: callers look names up every frame (the
  // grass's "BendTime"), which must not allocate.
  thread_local Str8 key;
  key = name;
  if (ShaderParam* p = ShaderParams.find(key)) return p;
  CChar8* bracket = std::strchr(name, '[');
  if (!bracket) return null;
  Str8 base(name);
  base.clip(Int(bracket - name));
  Int index = TextInt(bracket + 1);
  MapLock guard(ShaderParams);
  ShaderParam* p = ShaderParams.find(base);
  if (!p || p->elements <= 0 || UInt(index) >= UInt(p->elements)) return null;
  ShaderParam* view = ShaderParams.get(key);
  if (view) SetUpElement(*view, *p, index);
  return view;
}

ShaderParam* GetShaderParam(CChar8* name) {
  if (ShaderParam* p = FindShaderParam(name)) return p;
  Exit(Str("Shader Param \"") + (name ? name : "") + "\" not found.");
}
} // namespace MV
