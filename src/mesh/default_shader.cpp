/*
 * Chooses the shader technique for a mesh part from its materials, vertex flags, detail level and
 * the display settings. Derive() reduces these to a set of small digits, which each render mode
 * arranges into a technique name inside a shader file. Techniques of the plain modes are
 * remembered in per-thread tables, while the forward and blend-light sets live in shared maps that
 * build a set on its first request. The public choosers first offer the choice to a function
 * installed on the display and otherwise use the defaults here. ShaderChoiceReset() drops both
 * kinds of memory, and is needed once a remembered choice should no longer stand.
 */
#include "mesh/default_shader.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <vector>

#include "base/global_order.h"
#include "graphics/shader.h"
#include "graphics/tech_names.h"
#include "graphics/vtx_format.h"
#include "mesh/material.h"

namespace MV {
// --- options ---------------------------------------------------------------------------------------------
namespace {
constexpr Flt Eps = 0.0002f; // below this a strength or power counts as none

// Digits that go into technique names. `bend` is 0 none, 1 grass, 2 leaf, 3 leaf with point size;
// `lightMap` is 0 none, 1 on the first texture coordinates, 2 on the second. The defaults describe
// one material with no textures.
struct Options {
  Int materials = 1, textures = 0, bump = 0, detail = 0, macro = 0, reflect = 0, normal = 0, colour = 0, size = 0,
      fur = 0, grass = 0, leaf = 0, alphaTest = 0, blend = 0, skin = 0, bend = 0, tess = 0, lightMap = 0;
};

// All bits of c must be present, so a mask of two flags asks for both.
Bool Has(UInt flags, UInt c) { return (flags & c) == c; }

// A null list or a null first entry falls back to the default material, so callers can read fields
// without testing.
const Material& FirstMaterial(Material* const* materials) {
  return materials && materials[0] ? *materials[0] : MaterialDefault;
}

Int Textures(const Material& m, UInt flags) {
  if (!Has(flags, VTXC_TEX0) || !m.base_0()) return 0;
  return m.base_1() ? 2 : 1;
}

// 0 unlit, 1 flat, 2 normal mapping, 3 parallax, 4 parallax for strong bumps, 5 relief.
Int BumpLevel(const Material& m, UInt flags, Bool parallax) {
  // Without normals there is no lighting, and this 0 is what makes the forward set use one
  // technique for all lights.
  if (!Has(flags, VTXC_NORMAL)) return 0;
  if (!Has(flags, VTXC_TEX0 | VTXC_TANGENT) || D.bumpMode() == BUMP_FLAT || !m.base_0() || !m.base_1()) return 1;
  // Parallax goes by the material's bump: 0.02 gives 3 and 0.05 gives 4, while relief mode gives 5
  // for both except on SM_2. When parallax is refused, the roughness below still decides between 2
  // and 1.
  if (D.bumpMode() > BUMP_NORMAL && m.bump > Eps && parallax) {
    if (D.bumpMode() == BUMP_RELIEF && D.shaderModel() != SM_2) return 5;
    return m.bump > 0.03f ? 4 : 3;
  }
  return m.rough > Eps ? 2 : 1;
}

// True when the setting rules the effect out: NEVER in all cases, SINGLE as soon as materials are
// blended.
Bool Filtered(TEXTURE_USAGE usage, Int materials) { return usage == TEX_USE_NEVER || (usage == TEX_USE_SINGLE && materials > 1); }

// What one of the blended materials adds to the options.
[[gnu::always_inline]] inline void Take(Options& o, const Material& x, UInt flags, Int lod, Bool near, Bool forward) {
  // Each option can only rise here, so among blended materials the most demanding one decides.
  // Detail needs the near level and macro a lod above 0, so at lod 0 macro is never taken.
  const Bool tex0 = Has(flags, VTXC_TEX0);
  o.textures = Max(o.textures, Textures(x, flags));
  o.bump = Max(o.bump, BumpLevel(x, flags, near));
  if (x.detail_map() && x.det_power > Eps && x.det_scale != 0 && tex0 && near) o.detail = 1;
  if (!forward && x.macro_map() && tex0 && lod > 0) o.macro = 1;
  if (x.reflection_map() && x.reflect > Eps && tex0) o.reflect = 1;
}

// `near`: the most detailed level outside the mirrored view (parallax and
// detail allowed); `forward`: the forward-lighting set's rules.
// Inline in both choosers: the options then stay in registers, not a record
// written and read back per choice.
[[gnu::always_inline]] inline Options Derive(Material* const* materials, UInt flags, Int lod, Bool near, Bool tessellation,
                                             Bool forward) {
  Options          o;
  const Material&  m = FirstMaterial(materials);
  // With a null list the texture, bump and map options stay 0, though the vertex flags below still
  // count.
  if (materials) {
    // Blending needs vertex colours and a base texture in the second material. The third is
    // considered only after the second qualifies, and a fourth is not looked at.
    if (materials[1] && materials[1]->base_0() && Has(flags, VTXC_COLOR0)) {
      o.materials = 2;
      if (materials[2] && materials[2]->base_0()) o.materials = 3;
    }
    // The first material straight, the blended ones (rare) in a loop.
    Take(o, m, flags, lod, near, forward);
    for (Int i = 1; i < o.materials; i++) Take(o, *materials[i], flags, lod, near, forward);
    // Has to follow the material count, since a SINGLE setting depends on it.
    if (Filtered(D.texDetail(), o.materials)) o.detail = 0;
    if (Filtered(D.texReflection(), o.materials)) o.reflect = 0;
    if (!D.texMacro()) o.macro = 0;
    // Blended materials give up reflection, and strong parallax drops to the plain kind (4 to 3),
    // while relief (5) stays.
    if (o.materials > 1) {
      o.reflect = 0;
      if (o.bump == 4) o.bump = 3;
      if (forward) o.detail = 0;
    }
    if (forward) o.bump = Min(o.bump, 2);
    // A second set of texture coordinates is preferred for the light map; the first serves when
    // there is no other.
    if (o.materials == 1 && m.light_map()) o.lightMap = Has(flags, VTXC_TEX1) ? 2 : Has(flags, VTXC_TEX0) ? 1 : 0;
  }
  const Bool single = o.materials == 1;
  o.normal = Has(flags, VTXC_NORMAL);
  o.colour = Has(flags, VTXC_COLOR1);
  o.size = Has(flags, VTXC_POINT_SIZE) && single;
  o.fur = Has(flags, VTXC_NORMAL | VTXC_TEX0) && single && m.technique == MATERIAL_TECH_FUR;
  o.grass = o.normal && single && o.textures >= 1 && m.hasGrass();
  o.leaf = o.normal && Has(flags, VTXC_POSITION1) && single && o.textures >= 1 && m.hasLeaf() && D.bendLeafs();
  o.alphaTest = single && o.textures >= 1 && m.hasAlphaTest();
  // Taken from the first material alone, even when several are blended.
  o.blend = m.hasBlend();
  // Skinning gives way to grass and leaf bending, so the skin and bend digits are never both set.
  // Grass also wins over leaf when a material has both.
  o.skin = Has(flags, VTXC_BONE_INDICES | VTXC_BONE_WEIGHT) && single && !o.grass && !o.leaf;
  o.bend = o.skin ? 0 : o.grass ? 1 : o.leaf ? (o.size ? 3 : 2) : 0;
  // Comes after `bend` because bent geometry is never tessellated.
  o.tess = near && tessellation && D.shaderModel() >= SM_5 && o.bend == 0;
  return o;
}

// The technique of a shader file; both missing end the program.
ShaderTech* Tech(CChar* file, const Str8& name) { return Shaders.require(file)->getTech(name); }

// The default choice's techniques by file and digits, remembered per thread
// (shader files stay cached for the program's life, as do the sets below);
// ShaderChoiceReset forgets them.
enum TECH_FILE : Int { TF_SIMPLE, TF_EARLY_Z, TF_DEFERRED, TF_FUR, TF_AMBIENT, TF_TATTOO, TF_SET_COLOR, TF_BEHIND, TF_BLEND, TF_POSITION };
// Indexed by TECH_FILE, so both lists must keep the same order. The index also fills four bits of
// the memo key, which leaves room for 16 files.
constexpr CChar* TechFiles[] = {u"Simple", u"Early Z", u"Deferred", u"Fur", u"Ambient", u"Tattoo", u"Set Color", u"Behind", u"Blend", u"Position"};
// Raised by ShaderChoiceReset(). A thread's table is not touched from outside: it sees the new
// number at its next look-up and empties itself.
std::atomic<UInt> MemoGeneration{0};
// The techniques one thread has looked up, by key (never 0): open
// addressing, at most half full, so a look-up is a multiply, a shift and
// mostly one compare.
struct TechMemo {
  struct Slot {
    ULong       key;
    ShaderTech* tech;
  };
  // Differs from the counter's starting 0, so a new table goes through TechMiss() first.
  UInt              generation = ~0u;
  Int               used = 0, shift = 64;
  std::vector<Slot> slots; // empty or a power of two

  // The multiplication spreads the key into the top bits, and the shift keeps as many as the table
  // needs: 64 slots give shift 58 and results 0..63. Must not run on an empty table, where the
  // shift of 64 would be undefined.
  UIntPtr at(ULong key) const { return UIntPtr((key * 0x9E3779B97F4A7C15ull) >> shift); }
  const Slot* find(ULong key) const {
    if (slots.empty()) return null;
    const UIntPtr mask = slots.size() - 1;
    // Stops at the key or at a free slot, and there is always a free slot because add() keeps at
    // least half of them empty.
    for (UIntPtr i = at(key);; i = (i + 1) & mask) {
      const Slot& s = slots[i];
      if (s.key == key) return &s;
      if (!s.key) return null;
    }
  }
  void add(ULong key, ShaderTech* tech) {
    // Grows before the table would pass half full: 64 slots hold 32 entries, and the 33rd makes it
    // 128. An empty table starts at 64.
    if (2 * (used + 1) > Int(slots.size())) {
      std::vector<Slot> old;
      old.swap(slots);
      slots.assign(old.empty() ? 64 : old.size() * 2, Slot{0, null});
      shift = 64 - std::countr_zero(slots.size());
      used = 0;
      // Entries are placed anew because the shift has changed. The old ones fill at most a quarter
      // of the doubled table, so these calls do not grow it again.
      for (const Slot& s : old)
        if (s.key) add(s.key, s.tech);
    }
    const UIntPtr mask = slots.size() - 1;
    UIntPtr       i = at(key);
    while (slots[i].key) i = (i + 1) & mask;
    // No check for an equal key is made, so the caller must have looked it up first, as TechMiss()
    // does.
    slots[i] = {key, tech};
    used++;
  }
  void clear() {
    slots.clear();
    used = 0;
    shift = 64;
  }
};

// The key's digits placed when compiled (three bits each from bit 20), so
// that a memo hit builds no list and runs no loop.
template <UInt SHIFT> ULong DigitBits() { return 0; }
// Digits above 7 would lose their upper bits and share a key with another choice. As an example,
// digits 1, 2 give 1 << 20 | 2 << 23.
template <UInt SHIFT, typename... Rest> ULong DigitBits(Int d, Rest... rest) {
  return ULong(d & 7) << SHIFT | DigitBits<SHIFT + 3>(rest...);
}

// A memo's miss (or its first use in a generation): the technique by name,
// remembered. Out of line, so that a hit passes no list and saves no
// registers.
[[gnu::noinline]] ShaderTech* TechMiss(TechMemo& memo, UInt generation, ULong key, TECH_FILE file, CChar8* prefix,
                                       std::initializer_list<Int> digits) {
  // A table from an older generation is emptied before use, since its pointers belong to choices
  // made before the reset.
  if (memo.generation != generation) {
    memo.clear();
    memo.generation = generation;
  } else if (const TechMemo::Slot* s = memo.find(key)) {
    return s->tech;
  }
  ShaderTech* t = Tech(TechFiles[file], TechNameOf(prefix, digits));
  memo.add(key, t);
  return t;
}

// Inline in the chooser: the key is made from the options where they are
// (constant digits fold away) and a hit is a few loads and one compare.
template <typename... Digits>
[[gnu::always_inline]] inline ShaderTech* Tech(TECH_FILE file, CChar8* prefix, Digits... digits) {
  static_assert(sizeof...(Digits) <= 14, "the key holds 14 digits");
  // From bit 0: file, shader model, the prefix's first letter, digit count, digits. The letter
  // keeps the key from being 0, which marks a free slot. As no more than that letter is stored,
  // two prefixes of one file with equal digit counts must start differently, as "Base" and "Soft"
  // do.
  const ULong key = ULong(file) | ULong(D.shaderModel() & 15) << 4 | ULong(prefix[0]) << 8 | ULong(sizeof...(Digits)) << 16 |
                    DigitBits<20>(Int(digits)...);
  // Per thread, so it needs no lock; each instantiation of this template has a table of its own.
  thread_local TechMemo memo;
  const UInt generation = MemoGeneration.load(std::memory_order_acquire);
  if (memo.generation == generation)
    if (const TechMemo::Slot* s = memo.find(key)) return s->tech;
  return TechMiss(memo, generation, key, file, prefix, {Int(digits)...});
}

// The water reflection may use another renderer than the main view, so either one is enough to
// need these techniques.
Bool Deferred() { return Renderer.type() == RT_DEFERRED || Renderer.waterReflectionType == RT_DEFERRED; }
Bool Forward() { return Renderer.type() == RT_FORWARD || Renderer.waterReflectionType == RT_FORWARD; }
} // namespace

// --- the default choice ------------------------------------------------------------------------------------
ShaderTech* GetDefaultShader(RENDER_MODE mode, Material* materials[4], UInt flags, Int lod, Bool tessellation) {
  if (!flags || mode < RM_SIMPLE || mode > RM_SHADOW) return null;
  const Bool      near = lod == 0 && mode != RM_SOLID_M;
  const Options   o = Derive(materials, flags, lod, near, tessellation, false);
  const Material& m = FirstMaterial(materials);
  // The texture count matters to these modes just for the alpha test. Using 0 otherwise lets
  // textured and plain opaque materials share a technique.
  const Int       test_tex = o.alphaTest ? o.textures : 0;
  const Int       precision = Renderer.simplePrecision() ? 1 : 0;
  switch (mode) {
    case RM_SIMPLE:
      if (o.blend) return null;
      if (o.bend) return Tech(TF_SIMPLE, "T", o.skin, o.materials, o.textures, 1, o.alphaTest, 0, o.bend, precision, o.tess);
      if (o.normal)
        return Tech(TF_SIMPLE, "T", o.skin, o.materials, o.materials > 1 ? 1 : o.textures, 1, o.alphaTest, o.colour, 0, precision, o.tess);
      return Tech(TF_SIMPLE, "T", o.skin, 1, 0, 0, 0, o.colour, 0, precision, 0);
    case RM_EARLY_Z:
      // This technique knows skinning and nothing else, so surfaces that are bent, cut out by
      // alpha, blended or tessellated would get a depth that does not match their later drawing.
      if (o.bend || o.alphaTest || o.blend || o.tess) return null;
      return Tech(TF_EARLY_Z, "T", o.skin);
    case RM_SOLID:
    case RM_SOLID_M:
      if (!Deferred() || o.blend) return null;
      // Tested before the bend and normal cases, since a fur material also has normals and would
      // be caught there.
      if (o.fur) return Tech(TF_FUR, "Base", o.skin, o.textures > 0 ? 1 : 0);
      if (o.bend)
        return Tech(TF_DEFERRED, "T", o.skin, o.materials, o.textures, Min(o.bump, 2), o.alphaTest, 0, 0, 0, 0, o.bend, o.tess);
      if (o.normal)
        return Tech(TF_DEFERRED, "T", o.skin, o.materials, o.textures, o.bump, o.alphaTest, o.detail, o.macro, o.reflect, o.colour, 0, o.tess);
      return Tech(TF_DEFERRED, "T", o.skin, 1, 0, 0, 0, 0, 0, 0, o.colour, 0, 0);
    case RM_AMBIENT:
      // Nothing is drawn when even the strongest ambient component is at most Eps, as the pass
      // would add no visible light.
      if (o.bend || o.blend || o.materials > 1 || Max(m.ambient.x, Max(m.ambient.y, m.ambient.z)) <= Eps) return null;
      return Tech(TF_AMBIENT, "T", o.skin, o.lightMap, test_tex);
    case RM_OVERLAY: return Tech(TF_TATTOO, "T", o.skin, o.tess);
    case RM_OUTLINE:
      if (o.bend || o.blend) return null;
      return Tech(TF_SET_COLOR, "T", o.skin, test_tex, o.tess);
    case RM_BEHIND:
      if (o.bend) return null;
      return Tech(TF_BEHIND, "T", o.skin, test_tex);
    case RM_FUR:
      if (!o.fur) return null;
      return Tech(TF_FUR, "Soft", o.skin, o.size, o.textures > 0 ? 1 : 0);
    case RM_BLEND:
      // Materials with lit blending get their techniques from GetShaderBlendLight() instead.
      if (m.hasBlendLight()) return null;
      return Tech(TF_BLEND, "T", o.skin, o.colour, o.reflect, o.textures);
    case RM_SHADOW:
      // A blended material casts a shadow only if it also has an alpha test to give it a shape.
      if (m.hasBlend() && !m.hasAlphaTest()) return null;
      return Tech(TF_POSITION, "T", o.skin, test_tex, o.alphaTest && m.hasBlendLight() ? 1 : 0, o.bend, o.tess);
    default: return null;
  }
}

// --- the forward-lighting sets -------------------------------------------------------------------------
static Int CompareKeys(const Byte* a, const Byte* b, Int n) {
  Int c = std::memcmp(a, b, size_t(n));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}
// Ten bytes are compared here and seven for the blend-light key, so each of them must be filled
// before a look-up, even those a case does not use.
static Int CompareForwardKey(const ForwardTechKey& a, const ForwardTechKey& b) { return CompareKeys(a.b, b.b, 10); }
static Int CompareBlendLightKey(const BlendLightTechKey& a, const BlendLightTechKey& b) { return CompareKeys(a.b, b.b, 7); }

// "T", the key's first nine digits, the nine light digits, the last key digit.
static ShaderTech* ForwardTech(const Byte* k, std::initializer_list<Int> light, Int last) {
  // Short lists leave the remaining digits 0: {0, 0, 0, 1} becomes 000100000, the point light
  // without shadow.
  Int d[9] = {};
  Int i = 0;
  for (Int l : light) d[i++] = l;
  return Tech(u"Forward", TechNameForward(k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], k[8], d[0], d[1], d[2], d[3], d[4],
                                          d[5], d[6], d[7], d[8], last));
}

static Bool CreateForwardSet(ForwardTechSet& s, const ForwardTechKey& key, Ptr) {
  const Byte* k = key.b;
  if (k[3] == 0) { // unlit: one technique serves every light
    // `single` tells the set's user that all members are this one technique, shadowed ones
    // included.
    ShaderTech* t = ForwardTech(k, {}, 0);
    s.single = true;
    s.none = s.dir = s.point = s.pointShadow = s.sqr = s.sqrShadow = s.cone = s.coneShadow = t;
    for (ShaderTech*& d : s.dirShadow) d = t;
    return true;
  }
  s.single = false;
  s.none = ForwardTech(k, {}, k[9]);
  s.dir = ForwardTech(k, {1}, k[9]);
  s.point = ForwardTech(k, {0, 0, 0, 1}, k[9]);
  s.sqr = ForwardTech(k, {0, 0, 0, 0, 0, 1}, k[9]);
  s.cone = ForwardTech(k, {0, 0, 0, 0, 0, 0, 0, 1}, k[9]);
  // On SM_2 the shadow members are not assigned here. Otherwise the directional light has six, for
  // n = 1 to 6, stored at n - 1: n = 3 has light digits 1, 1, 3 and goes to index 2.
  if (D.shaderModel() != SM_2) {
    for (Int n = 1; n <= 6; n++) s.dirShadow[n - 1] = ForwardTech(k, {1, 1, n}, k[9]);
    s.pointShadow = ForwardTech(k, {0, 0, 0, 1, 1}, k[9]);
    s.sqrShadow = ForwardTech(k, {0, 0, 0, 0, 0, 1, 1}, k[9]);
    s.coneShadow = ForwardTech(k, {0, 0, 0, 0, 0, 0, 0, 1, 1}, k[9]);
  }
  return true;
}

static Bool CreateBlendLightSet(BlendLightTechSet& s, const BlendLightTechKey& key, Ptr) {
  const Byte* k = key.b;
  for (Int n = 0; n < 7; n++) {
    // On SM_2, or with the precision digit 0, all seven entries hold the technique for 0 splits,
    // so an index by split count still finds one.
    Int splits = D.shaderModel() != SM_2 && k[6] ? n : 0;
    s.shadow[n] = Tech(u"Blend Light", TechNameBlendLight(k[0], k[1], k[2], k[3], k[4], k[5], k[6], splits));
  }
  return true;
}

MV_GLOBAL_ORDER(GlobalOrder::TECH_MAPS) Map<ForwardTechKey, ForwardTechSet> ForwardTechs(CompareForwardKey, CreateForwardSet);
MV_GLOBAL_ORDER(GlobalOrder::TECH_MAPS) Map<BlendLightTechKey, BlendLightTechSet> BlendLightTechs(CompareBlendLightKey, CreateBlendLightSet);

void ShaderChoiceReset() {
  ForwardTechs.del();
  BlendLightTechs.del();
  // Last, after the shared maps are emptied; the release here pairs with the acquire in the memo's
  // look-up.
  MemoGeneration.fetch_add(1, std::memory_order_acq_rel);
}

ForwardTechSet* GetDefaultShaderForward(Material* materials[4], UInt flags, Int lod, Bool tessellation) {
  if (!Forward() || !flags) return null;
  const Options o = Derive(materials, flags, lod, lod == 0, tessellation, true);
  if (o.blend) return null;
  ForwardTechKey key;
  auto fill = [&](std::initializer_list<Int> digits) {
    Int i = 0;
    for (Int d : digits) key.b[i++] = Byte(d);
  };
  // Digit 8 is the bend and digit 9 tessellation, so one of the two is always 0. Bent geometry
  // also drops detail, reflection and colour, and vertices without normals keep the skin digit
  // alone.
  if (o.bend) fill({0, o.materials, o.textures, o.bump, o.alphaTest, 0, 0, 0, o.bend, 0});
  else if (o.normal) fill({o.skin, o.materials, o.textures, o.bump, o.alphaTest, o.detail, o.reflect, o.colour, 0, o.tess});
  else fill({o.skin, 1, 0, 0, 0, 0, 0, 0, 0, 0});
  return ForwardTechs(key);
}

BlendLightTechSet* GetDefaultShaderBlendLight(Material* materials[4], UInt flags) {
  if (!flags || !Has(flags, VTXC_NORMAL)) return null;
  // Only the first material of the list is read, so blended materials have no part in this choice.
  const Material& m = FirstMaterial(materials);
  const Int textures = Textures(m, flags);
  // Normal mapping (2) needs texture coordinates, tangents, both base textures and some roughness.
  // The simple renderer is then held to 1 by the next line.
  Int bump = Has(flags, VTXC_TEX0 | VTXC_TANGENT) && D.bumpMode() >= BUMP_NORMAL && m.base_0() && m.base_1() && m.rough > Eps ? 2 : 1;
  bump = Min(bump, Renderer.type() == RT_SIMPLE ? 1 : 2);
  const Int grass = textures >= 1 && m.hasGrass();
  const Int leaf = Has(flags, VTXC_POSITION1) && textures >= 1 && m.hasLeaf() && D.bendLeafs();
  const Int alpha_test = textures >= 1 && m.hasAlphaTest();
  const Int skin = Has(flags, VTXC_BONE_INDICES | VTXC_BONE_WEIGHT) && !grass && !leaf;
  const Int size = Has(flags, VTXC_POINT_SIZE);
  const Int bend = skin ? 0 : grass ? 1 : leaf ? (size ? 3 : 2) : 0;
  // Can be 0 in the simple renderer alone, where the setting decides.
  const Int precision = Renderer.type() == RT_SIMPLE ? (Renderer.simplePrecision() ? 1 : 0) : 1;
  BlendLightTechKey key;
  const Int digits[7] = {skin, Has(flags, VTXC_COLOR1), textures, bump, alpha_test, bend, precision};
  for (Int i = 0; i < 7; i++) key.b[i] = Byte(digits[i]);
  return BlendLightTechs(key);
}

// --- the choosers ----------------------------------------------------------------------------------------
ShaderTech* GetShader(RENDER_MODE mode, Material* materials[4], UInt flags, Int lod, Bool tessellation) {
  if (!flags) return null;
  // An installed function replaces the default choice completely: its result is returned as it is,
  // null included.
  if (ShaderFunc f = D.shaderFunc()) return f(mode, materials, flags, lod, tessellation);
  return GetDefaultShader(mode, materials, flags, lod, tessellation);
}
ShaderTech* GetShader(RENDER_MODE mode, Material* material, UInt flags, Int lod, Bool tessellation) {
  if (!flags) return null;
  // The list is padded to the four entries the other overload takes, and passing through that
  // overload lets an installed function serve single materials too.
  Material* materials[4] = {material, null, null, null};
  return GetShader(mode, materials, flags, lod, tessellation);
}

ForwardTechSet* GetShaderForward(Material* materials[4], UInt flags, Int lod, Bool tessellation) {
  if (!flags) return null;
  if (ShaderForwardFunc f = D.shaderForwardFunc()) return f(materials, flags, lod, tessellation);
  return GetDefaultShaderForward(materials, flags, lod, tessellation);
}
ForwardTechSet* GetShaderForward(Material* material, UInt flags, Int lod, Bool tessellation) {
  if (!flags) return null;
  Material* materials[4] = {material, null, null, null};
  return GetShaderForward(materials, flags, lod, tessellation);
}

BlendLightTechSet* GetShaderBlendLight(Material* materials[4], UInt flags, Int lod, Bool tessellation) {
  if (!flags) return null;
  if (ShaderBlendLightFunc f = D.shaderBlendLightFunc()) return f(materials, flags, lod, tessellation);
  // The default ignores detail level and tessellation, which only an installed function receives.
  return GetDefaultShaderBlendLight(materials, flags);
}
BlendLightTechSet* GetShaderBlendLight(Material* material, UInt flags, Int lod, Bool tessellation) {
  if (!flags) return null;
  Material* materials[4] = {material, null, null, null};
  return GetShaderBlendLight(materials, flags, lod, tessellation);
}
} // namespace MV
