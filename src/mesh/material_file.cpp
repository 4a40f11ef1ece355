// "MTRL" material files: written as version 7, read in versions 0 to 7.
// Texture names are stored relative to the file's folder and looked up from
// it. The reader trusts nothing: every value must be there, every string
// must fit in what is left, and any failure leaves the default material.
// Section index: reading helpers; writing; reading; by name.
#include <cstring>

#include "base/cache_loader.h"
#include "base/enum.h"
#include "base/lang.h"
#include "base/log.h"
#include "base/mlt.h"
#include "base/path.h"
#include "file/file.h"
#include "mesh/material.h"

namespace MV {
namespace {
constexpr UInt MTRL_TAG = 0x4C52544D; // "MTRL"
constexpr UInt MTRL_VERSION = 7;
constexpr Int  OLD_NAME = 80;         // version 0's fixed name fields
constexpr UInt STR_UTF16 = 0x80000000u;

// --- reading helpers ----------------------------------------------------------------------------
// Reads that remember the first failure.
struct Reader {
  File& f;
  Bool  ok = true;

  void raw(Ptr dest, Int n) {
    if (ok && !f.get(dest, n)) ok = false;
    if (!ok) std::memset(dest, 0, size_t(n));
  }
  Byte byte() {
    Byte b;
    raw(&b, 1);
    return b;
  }
  Flt flt() {
    Flt v;
    raw(&v, 4);
    return v;
  }
  // The current form (Str or Str8): its characters must all be there.
  template <typename S> void str(S& s) {
    s.clear();
    if (!ok) return;
    const I64 at = f.pos();
    UInt c;
    raw(&c, 4);
    if (!ok) return;
    const I64 bytes = I64(c & ~STR_UTF16) * ((c & STR_UTF16) ? 2 : 1);
    if (bytes > f.left()) {
      ok = false;
      return;
    }
    f.pos(at);
    f.getStr(s);
  }
  // The old 8-bit form: a count, then that many characters and a terminator.
  void oldStr8(Str8& s) {
    s.clear();
    if (!ok) return;
    Int n;
    raw(&n, 4);
    if (!ok) return;
    if (n < 0 || I64(n) + 1 > f.left()) {
      ok = false;
      return;
    }
    Mems<Char8> t;
    t.setNum(n + 1);
    raw(t.data(), n + 1);
    t[n] = 0;
    s = t.data();
  }
  void oldStr8(Str& s) {
    Str8 t;
    oldStr8(t);
    s = t;
  }
  // Version 0's fixed field: up to its first zero.
  void name80(Str& s) {
    Char8 t[OLD_NAME + 1];
    raw(t, OLD_NAME);
    t[OLD_NAME] = 0;
    s = t;
  }
};

MATERIAL_TECHNIQUE Technique(Byte b) { return b < MATERIAL_TECH_NUM ? MATERIAL_TECHNIQUE(b) : MATERIAL_TECH_DEFAULT; }
// Version 0 numbered its techniques otherwise.
MATERIAL_TECHNIQUE OldTechnique(Byte b) {
  switch (b) {
    case 1: return MATERIAL_TECH_ALPHA_TEST;
    case 4: return MATERIAL_TECH_FUR;
    case 5: return MATERIAL_TECH_GRASS;
    default: return MATERIAL_TECH_DEFAULT;
  }
}

void PutImageName(File& f, const ImagePtr& image, CChar* path) {
  CChar* name = image ? _Images.name(image(), path) : null;
  f.putStr(name ? name : u"");
}

// The slots in the order of versions 6 and 7.
enum SLOT { BASE_0, BASE_1, DETAIL, MACRO, REFLECTION, LIGHT, SLOTS };
ImagePtr& Slot(Material& m, Int s) {
  ImagePtr* slots[SLOTS] = {&m.base_0, &m.base_1, &m.detail_map, &m.macro_map, &m.reflection_map, &m.light_map};
  return *slots[s];
}

} // namespace

// --- writing ------------------------------------------------------------------------------------
Bool Material::saveData(File& f, CChar* path) const {
  f.cmpUIntV(MTRL_VERSION);
  const MaterialParams& p = params();
  f.putFlt(p.color.x).putFlt(p.color.y).putFlt(p.color.z).putFlt(p.color.w);
  f.putFlt(p.ambient.x).putFlt(p.ambient.y).putFlt(p.ambient.z);
  f.putFlt(p.specular).putFlt(p.sss).putFlt(p.glow).putFlt(p.rough).putFlt(p.bump);
  f.putFlt(p.tex_scale).putFlt(p.det_scale).putFlt(p.det_power).putFlt(p.reflect);
  f.putBool(cull).putByte(Byte(technique));
  for (const ImagePtr* slot : {&base_0, &base_1, &detail_map, &macro_map, &reflection_map, &light_map})
    PutImageName(f, *slot, path);
  f.putStr(user_shader_name());
  f.putStr(user_type_name());
  return f.writeOK();
}

Bool Material::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  f.put("MTRL", 4);
  const Str path = GetPath(name);
  const Bool ok = saveData(f, path.is() ? path() : null);
  return f.close() && ok;
}

// --- reading ------------------------------------------------------------------------------------
Bool Material::loadData(File& f, CChar* path) {
  Material m = MaterialDefault;
  Reader   r{f};
  Str      names[SLOTS];
  const UInt version = f.decUIntV();
  Bool       user_shader_read = false, user_type_read = false;
  if (f.pos() > f.size()) r.ok = false;
  auto block = [&] {
    Flt v[16];
    r.raw(v, 64);
    m.color = Vec4(v[0], v[1], v[2], v[3]);
    m.ambient = Vec(v[4], v[5], v[6]);
    m.specular = v[7], m.sss = v[8], m.glow = v[9], m.rough = v[10], m.bump = v[11];
    m.tex_scale = v[12], m.det_scale = v[13], m.det_power = v[14], m.reflect = v[15];
  };
  auto color = [&] {
    Flt v[4];
    r.raw(v, 16);
    m.color = Vec4(v[0], v[1], v[2], v[3]);
  };
  switch (version) {
    case 0:
    case 1:
    case 2: {
      m.ambient = Vec(0, 0, 0);
      m.sss = 0;
      m.tex_scale = 1;
      r.byte();
      color();
      m.specular = r.flt();
      if (version == 2) m.sss = r.flt();
      m.glow = r.flt(), m.rough = r.flt(), m.bump = r.flt();
      m.det_scale = r.flt(), m.det_power = r.flt(), m.reflect = r.flt();
      m.cull = r.byte() != 0;
      const Byte t = r.byte();
      m.technique = version == 0 ? OldTechnique(t) : Technique(t);
      for (Int s : {BASE_0, BASE_1, DETAIL, REFLECTION}) {
        if (version == 0) r.name80(names[s]);
        else r.oldStr8(names[s]);
      }
      if (m.technique == MATERIAL_TECH_FUR) { // fur kept its length in the alpha
        m.det_power = m.color.w;
        m.color.w = 1;
      }
    } break;
    case 3: {
      m.tex_scale = 1;
      color();
      Flt a[3];
      r.raw(a, 12);
      m.ambient = Vec(a[0], a[1], a[2]);
      m.specular = r.flt(), m.sss = r.flt(), m.glow = r.flt(), m.rough = r.flt(), m.bump = r.flt();
      m.det_scale = r.flt(), m.det_power = r.flt(), m.reflect = r.flt();
      m.cull = r.byte() != 0;
      m.technique = Technique(r.byte());
      for (Int s : {BASE_0, BASE_1, DETAIL, REFLECTION, LIGHT}) r.oldStr8(names[s]);
    } break;
    case 4:
    case 5:
    case 6:
    case 7: {
      block();
      m.cull = r.byte() != 0;
      m.technique = Technique(r.byte());
      if (version <= 5)
        for (Int s : {BASE_0, BASE_1, DETAIL, REFLECTION, LIGHT}) r.str(names[s]);
      else
        for (Int s = 0; s < SLOTS; s++) r.str(names[s]);
      if (version == 5 || version == 6) {
        r.oldStr8(m.user_shader_name);
        user_shader_read = true;
      } else if (version == 7) {
        r.str(m.user_shader_name);
        r.str(m.user_type_name);
        user_shader_read = user_type_read = true;
      }
    } break;
    default: r.ok = false;
  }
  if (!r.ok) {
    reset();
    return false;
  }
  // Textures through the image cache, the file's folder searched first. A
  // name it will not give fails the load here; whoever asked for the
  // material decides whether that ends the program.
  for (Int s = 0; s < SLOTS; s++) {
    ImagePtr& slot = Slot(m, s);
    slot.clear();
    if (!names[s].is()) continue;
    if (!slot.get(names[s](), path) && _Images.mode() == CACHE_EXIT) {
      LogN(MLT("Can't load \"", LANG_POLISH, u"Nie można wczytać \"") + names[s] + "\"");
      reset();
      return false;
    }
  }
  m.user_shader = user_shader_read && MaterialUserShader ? MaterialUserShader->find(m.user_shader_name) : 0;
  m.user_type = user_type_read && MaterialUserType ? MaterialUserType->find(m.user_type_name) : 0;
  // The draw lists' bookkeeping belongs to this object, not to what it holds.
  m.draw_refs = draw_refs, m.draw_solid = draw_solid, m.draw_ambient = draw_ambient;
  m.draw_instanced = draw_instanced, m.draw_shadow = draw_shadow;
  *this = m;
  validate();
  return true;
}

// --- by name ------------------------------------------------------------------------------------
Bool Material::load(const Str& name) {
  if (ResourceLoader<Material>) return ResourceLoader<Material>(*this, name); // the tests' stand-in
  File f;
  UInt tag = 0;
  if (!f.readTry(name) || !f.get(&tag, 4) || tag != MTRL_TAG) {
    reset();
    return false;
  }
  const Str path = GetPath(name);
  return loadData(f, path.is() ? path() : null);
}
} // namespace MV
