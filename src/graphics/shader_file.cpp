// Reading and writing the compiled shader file. Section index: helpers;
// reading; checking; writing.
#include "graphics/shader_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "file/file.h"
#include "platform/d3d9/d3d9_pipeline.h"

namespace MV {
namespace {
constexpr UInt STR_WIDE = 0x80000000u;
// The fewest bytes a constant and a technique take in a file.
constexpr Int  MIN_PARAM_BYTES = 4 + 12 + 4 + 1, MIN_TECH_BYTES = 4 + 8 + 4 + 8;
constexpr Int  VS_REGISTERS = Int(Platform::D3D9::VERTEX_CONSTANTS), PS_REGISTERS = Int(Platform::D3D9::PIXEL_CONSTANTS);

// --- helpers ---------------------------------------------------------------------------------
// Reads an Int only when 4 bytes are left.
Bool GetInt(File& f, Int& v) {
  if (f.left() < 4) return false;
  v = f.getInt();
  return true;
}
Bool GetCount(File& f, Int& v) { return GetInt(f, v) && v >= 0; }

// A string whose characters are all there. Names are written as text that
// ends at its first NUL, so a name holding one could not be written back as
// it was read (two names could even become one): such a file is damaged.
template <typename S> Bool GetName(File& f, S& s) {
  if (f.left() < 4) return false;
  I64  at = f.pos();
  UInt c = f.getUInt();
  I64  bytes = I64(c & ~STR_WIDE) * ((c & STR_WIDE) ? 2 : 1);
  if (bytes > f.left()) return false;
  f.pos(at);
  f.getStr(s);
  for (Int i = 0; i < s.length(); i++)
    if (!s[i]) return false;
  return true;
}

// n entries read into the first n of t, which is made n * copies long (the
// others for the caller to fill).
Bool GetEntries(File& f, Mems<ShaderTranslation>& t, Int n, Int copies = 1) {
  if (n < 0 || I64(n) * 12 > f.left()) return false;
  t.setNum(n * copies);
  for (Int i = 0; i < n; i++) {
    t[i].cpuOffset = f.getInt();
    t[i].gpuOffset = f.getInt();
    t[i].size = f.getInt();
  }
  return true;
}

Bool GetRanges(File& f, Memc<ShaderFileRange>& ranges) {
  Int n;
  if (!GetCount(f, n)) return false;
  for (Int i = 0; i < n; i++) {
    ShaderFileRange& r = ranges.New();
    if (!GetName(f, r.param) || f.left() < 12) return false;
    r.reg = f.getInt();
    r.count = f.getInt();
    r.offset = f.getInt();
  }
  return true;
}

Bool GetCodes(File& f, Memc<Mems<Byte>>& codes) {
  Int n;
  if (!GetCount(f, n)) return false;
  for (Int i = 0; i < n; i++) {
    Int size;
    if (!GetInt(f, size)) return false;
    if (size < 0) size = 0;
    if (size > f.left()) return false;
    Mems<Byte>& code = codes.New();
    code.setNum(size);
    if (!f.get(code.data(), size)) return false;
    // The device reads code up to its end token: it must end with one.
    if (size) {
      UInt last;
      if (size % 4) return false;
      std::memcpy(&last, code.data() + size - 4, 4);
      if (last != Platform::D3D9::SHADER_END_TOKEN) return false;
    }
  }
  return true;
}

Long Words(Int size) { return (Long(size) + 3) & ~Long(3); }

// --- checking ---------------------------------------------------------------------------------
Bool ParamOK(const ShaderFileParam& p) {
  if (p.cpuSize <= 0 || p.cpuSize > SHADER_MAX_PARAM_BYTES) return false;
  if (p.gpuSize < 16 || p.gpuSize % 16 || p.gpuSize > SHADER_MAX_PARAM_BYTES) return false;
  if (p.elements < 0) return false;
  if (p.translation.elms() > p.gpuSize / 4) return false;
  for (Int i = 0; i < p.translation.elms(); i++) {
    const ShaderTranslation& t = p.translation[i];
    if (t.cpuOffset < 0 || t.gpuOffset < 0 || t.size < 0) return false;
    if (t.cpuOffset + Words(t.size) > p.cpuSize || t.gpuOffset + Words(t.size) > p.gpuSize) return false;
  }
  return true;
}

// The file's constants by name, in an open-addressed table of their
// indexes: a name twice is damage, and every range of every technique (a
// file holds hundreds) finds its constant here.
class ParamIndex {
 public:
  explicit ParamIndex(const Memc<ShaderFileParam>& params) : _params(params) {
    size_t n = 16;
    while (n < size_t(params.elms()) * 2) n *= 2;
    _slots.assign(n, -1);
  }
  // False when a constant of that name is there already.
  Bool add(Int i) {
    for (size_t at = slotOf(_params[i].name);; at = (at + 1) & (_slots.size() - 1)) {
      if (_slots[at] < 0) {
        _slots[at] = i;
        return true;
      }
      if (Same(_params[_slots[at]].name, _params[i].name)) return false;
    }
  }
  const ShaderFileParam* find(const Str8& name) const {
    for (size_t at = slotOf(name);; at = (at + 1) & (_slots.size() - 1)) {
      if (_slots[at] < 0) return null;
      if (Same(_params[_slots[at]].name, name)) return &_params[_slots[at]];
    }
  }

 private:
  const Memc<ShaderFileParam>& _params;
  std::vector<Int>             _slots; // -1: empty; at most half used

  static Bool Same(const Str8& a, const Str8& b) {
    return a.length() == b.length() && (!a.length() || !std::memcmp(a(), b(), UIntPtr(a.length())));
  }
  size_t slotOf(const Str8& name) const {
    UInt h = 2166136261u; // FNV-1a
    for (Int i = 0; i < name.length(); i++) h = (h ^ Byte(name[i])) * 16777619u;
    return size_t(h) & (_slots.size() - 1);
  }
};

Bool RangesOK(const Memc<ShaderFileRange>& ranges, Int registers, const ParamIndex& by_name,
              const ShaderParam* (*known)(const Str8&)) {
  for (Int i = 0; i < ranges.elms(); i++) {
    const ShaderFileRange& r = ranges[i];
    if (r.reg < 0 || r.count <= 0 || Long(r.reg) + r.count > registers || r.offset < 0) return false;
    Int gpu = -1;
    if (const ShaderFileParam* p = by_name.find(r.param)) gpu = p->gpuSize;
    if (gpu < 0 && known)
      if (const ShaderParam* k = known(r.param))
        if (k->cpuSize) gpu = k->gpuSize;
    if (gpu < 0 || Long(r.offset) + 16 * Long(r.count) > gpu) return false;
  }
  return true;
}

Bool StageOK(Int stage) { return (stage >= 0 && stage <= 15) || (stage >= 257 && stage <= 260); }
} // namespace

ShaderFile& ShaderFile::del() {
  params.del();
  images.del();
  vs.del();
  ps.del();
  techs.del();
  return *this;
}

// --- reading -------------------------------------------------------------------------------------
Bool ShaderFile::read(File& f, const ShaderParam* (*known)(const Str8& name)) {
  del();
  Bool ok = [&] {
    char tag[4];
    if (f.left() < 8 || !f.get(tag, 4) || std::memcmp(tag, "SHDR", 4) || f.getUInt() != 0) return false;
    if (f.left() < 1 || f.decUIntV() != 0) return false;
    Int  n;
    Long total = 0; // register bytes of all constants: bounds what a small file can make expand
    // Every constant takes at least its name's count, its three sizes, its
    // entry count and its default flag: a count the bytes left cannot hold
    // is damage, and the others are made in one block.
    if (!GetCount(f, n) || I64(n) * MIN_PARAM_BYTES > f.left()) return false;
    params.setNum(n);
    for (Int i = 0; i < n; i++) {
      ShaderFileParam& p = params[i];
      if (!GetName(f, p.name) || !GetInt(f, p.cpuSize) || !GetInt(f, p.gpuSize) || !GetInt(f, p.elements)) return false;
      if (p.gpuSize < 16 || p.gpuSize % 16 || p.gpuSize > SHADER_MAX_PARAM_BYTES || p.elements < 0) return false;
      if ((total += p.gpuSize) > SHADER_MAX_FILE_PARAM_BYTES) return false;
      if (p.elements <= 1) {
        Int count;
        if (!GetCount(f, count) || !GetEntries(f, p.translation, count)) return false;
      } else {
        // The first element's entries, repeated at the strides for the others.
        if (f.left() < 6) return false;
        Int gpu_stride = f.getUShort(), cpu_stride = f.getUShort(), k = f.getUShort();
        if (k < 1 || Long(k) * p.elements > p.gpuSize / 4) return false;
        if (!GetEntries(f, p.translation, k, p.elements)) return false;
        ShaderTranslation* t = p.translation.data();
        for (Int e = 1; e < p.elements; e++)
          for (Int j = 0; j < k; j++) {
            Long cpu = t[j].cpuOffset + Long(e) * cpu_stride, gpu = t[j].gpuOffset + Long(e) * gpu_stride;
            if (cpu > SHADER_MAX_PARAM_BYTES || gpu > SHADER_MAX_PARAM_BYTES) return false; // checked in full below
            t[e * k + j].set(Int(cpu), Int(gpu), t[j].size);
          }
      }
      if (f.left() < 1) return false;
      Byte has = f.getByte();
      if (has > 1) return false;
      if (has) {
        if (p.gpuSize > f.left()) return false;
        p.value.setNum(p.gpuSize);
        f.get(p.value.data(), p.gpuSize);
      }
      if (!ParamOK(p)) return false;
    }
    // A name twice in one file is damage, not a conflict between files.
    ParamIndex by_name(params);
    for (Int i = 0; i < params.elms(); i++)
      if (!by_name.add(i)) return false;
    if (!GetCount(f, n)) return false;
    for (Int i = 0; i < n; i++)
      if (!GetName(f, images.New())) return false;
    if (!GetCodes(f, vs) || !GetCodes(f, ps)) return false;
    if (!GetCount(f, n) || I64(n) * MIN_TECH_BYTES > f.left()) return false;
    techs.setNum(n);
    for (Int i = 0; i < n; i++) {
      ShaderFileTech& t = techs[i];
      if (!GetName(f, t.name) || !GetInt(f, t.vs) || !GetInt(f, t.ps)) return false;
      if (t.vs < 0 || t.vs >= vs.elms() || t.ps < 0 || t.ps >= ps.elms()) return false;
      Int images_n;
      if (!GetCount(f, images_n)) return false;
      for (Int j = 0; j < images_n; j++) {
        ShaderFileImage& image = t.images.New();
        if (!GetInt(f, image.stage) || !StageOK(image.stage) || !GetName(f, image.name)) return false;
      }
      if (!GetRanges(f, t.vsRanges) || !GetRanges(f, t.psRanges)) return false;
      if (!RangesOK(t.vsRanges, VS_REGISTERS, by_name, known) || !RangesOK(t.psRanges, PS_REGISTERS, by_name, known))
        return false;
    }
    // Found by binary search: keep them in name order whatever the writer did.
    techs.sort([](const ShaderFileTech& a, const ShaderFileTech& b) { return CompareCS(a.name, b.name); });
    return true;
  }();
  if (!ok) del();
  return ok;
}

// --- writing -------------------------------------------------------------------------------------
Bool ShaderFile::save(File& f) const {
  f.put("SHDR", 4);
  f.putUInt(0);
  f.cmpUIntV(0);
  f.putInt(params.elms());
  for (Int i = 0; i < params.elms(); i++) {
    const ShaderFileParam& p = params[i];
    f.putStr(p.name()).putInt(p.cpuSize).putInt(p.gpuSize).putInt(p.elements);
    const Mems<ShaderTranslation>& t = p.translation;
    if (p.elements <= 1) {
      f.putInt(t.elms());
      for (Int j = 0; j < t.elms(); j++) f.putInt(t[j].cpuOffset).putInt(t[j].gpuOffset).putInt(t[j].size);
    } else {
      Int k = t.elms() / p.elements;
      Int gpu_stride = k < t.elms() ? t[k].gpuOffset - t[0].gpuOffset : 0;
      Int cpu_stride = k < t.elms() ? t[k].cpuOffset - t[0].cpuOffset : 0;
      f.putUShort(UShort(gpu_stride)).putUShort(UShort(cpu_stride)).putUShort(UShort(k));
      for (Int j = 0; j < k; j++) f.putInt(t[j].cpuOffset).putInt(t[j].gpuOffset).putInt(t[j].size);
    }
    Bool has = false;
    for (Int j = 0; j < p.value.elms() && !has; j++) has = p.value[j] != 0;
    f.putByte(has ? 1 : 0);
    if (has) {
      f.put(p.value.data(), Min(p.value.elms(), p.gpuSize));
      if (p.value.elms() < p.gpuSize) f.put(null, p.gpuSize - p.value.elms());
    }
  }
  f.putInt(images.elms());
  for (Int i = 0; i < images.elms(); i++) f.putStr(images[i]());
  for (const Memc<Mems<Byte>>* codes : {&vs, &ps}) {
    f.putInt(codes->elms());
    for (Int i = 0; i < codes->elms(); i++) {
      f.putInt((*codes)[i].elms());
      f.put((*codes)[i].data(), (*codes)[i].elms());
    }
  }
  Memc<const ShaderFileTech*> order;
  for (Int i = 0; i < techs.elms(); i++) order.New() = &techs[i];
  std::stable_sort(order.data(), order.data() + order.elms(),
                   [](const ShaderFileTech* a, const ShaderFileTech* b) { return CompareCS(a->name, b->name) < 0; });
  f.putInt(techs.elms());
  for (Int i = 0; i < order.elms(); i++) {
    const ShaderFileTech& t = *order[i];
    f.putStr(t.name()).putInt(t.vs).putInt(t.ps);
    f.putInt(t.images.elms());
    for (Int j = 0; j < t.images.elms(); j++) f.putInt(t.images[j].stage).putStr(t.images[j].name());
    for (const Memc<ShaderFileRange>* ranges : {&t.vsRanges, &t.psRanges}) {
      f.putInt(ranges->elms());
      for (Int j = 0; j < ranges->elms(); j++) {
        const ShaderFileRange& r = (*ranges)[j];
        f.putStr(r.param()).putInt(r.reg).putInt(r.count).putInt(r.offset);
      }
    }
  }
  return f.writeOK();
}
} // namespace MV
