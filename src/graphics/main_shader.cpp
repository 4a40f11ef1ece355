// The Main shader: loading, resolving its handles in the listed order, the
// render-target slots, the sampler presets and the drawing helpers.
// Section index: presets; loading; single handles; tables; helpers.
#include "graphics/main_shader.h"

#include "base/exit.h"
#include "file/file.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/effect_groups.h"
#include "graphics/renderer.h"
#include "graphics/vtx_ind_buf.h"
#include "graphics/world_hooks.h"
#include "platform/d3d9/d3d9_types.h"

namespace MV {
MainShaderClass MainShader;
namespace D9 = Platform::D3D9;

// --- presets ----------------------------------------------------------------------------------------
namespace {
constexpr UInt PT = D9::D3DTEXF_POINT, LN = D9::D3DTEXF_LINEAR, WR = D9::D3DTADDRESS_WRAP, CL = D9::D3DTADDRESS_CLAMP;
} // namespace
// Valid before the Main shader loads too (the batcher's wrap modes use theirs at any time).
ShaderSampler SamplerShadowMap{LN, LN, CL, CL, CL}, SamplerClouds{LN, LN, WR, WR, WR},
    SamplerVtxIndBufWrapY{LN, LN, CL, WR, CL}, SamplerVtxIndBufWrapX{LN, LN, WR, CL, CL},
    SamplerVtxIndBufWrap{LN, LN, WR, WR, WR}, SamplerPoint{PT, PT, CL, CL, CL};

namespace {
// Minification and magnification share one filter; the sampler's other fields, if it has any, keep
// their values.
void Preset(ShaderSampler& s, UInt filter, UInt u, UInt v, UInt w) {
  s.filterMin = s.filterMag = filter;
  s.addressU = u;
  s.addressV = v;
  s.addressW = w;
}

// Writes the same values as the initializers above, in place, so each load undoes a change made to
// a preset meanwhile, and pointers such as ShdMap->sampler stay valid.
void AssignPresets() {
  Preset(SamplerShadowMap, LN, CL, CL, CL);
  Preset(SamplerClouds, LN, WR, WR, WR);
  Preset(SamplerVtxIndBufWrapY, LN, CL, WR, CL); // wrapped on V only, as the batcher's wrapY asks
  Preset(SamplerVtxIndBufWrapX, LN, WR, CL, CL);
  Preset(SamplerVtxIndBufWrap, LN, WR, WR, WR);
  Preset(SamplerPoint, PT, CL, CL, CL);
}

// Every entry of a table of any rank back to null.
inline void NullAll(ShaderTech*& t) { t = null; }
// Each call peels off one rank and recurses until the element is a single ShaderTech*, where the
// overload above stores the null.
template <typename T, size_t N> void NullAll(T (&table)[N]) {
  for (T& e : table) NullAll(e);
}
// Tables are listed by hand here, unlike the macro lists of single handles. A table added to
// getTables must be added here too, or its entries would still point at released techniques after
// del().
void NullTables(MainShaderClass& m) {
  NullAll(m.FogBox);
  NullAll(m.FogHgt);
  NullAll(m.FogBall);
  NullAll(m.AntiAlias);
  NullAll(m.BlurX);
  NullAll(m.BlurY);
  NullAll(m.LinearizeDepthRAWZ);
  NullAll(m.LinearizeDepth);
  NullAll(m.RebuildDepth);
  NullAll(m.SkyTF);
  NullAll(m.SkyT);
  NullAll(m.SkyAF);
  NullAll(m.SkyA);
  NullAll(m.ShdDir);
  NullAll(m.ShdPnt);
  NullAll(m.ShdCone);
  NullAll(m.ShdBlur);
  NullAll(m.LightDir);
  NullAll(m.LightPnt);
  NullAll(m.LightSqr);
  NullAll(m.LightCone);
  NullAll(m.ColLight);
  NullAll(m.ParticleTex);
  NullAll(m.BloomDS);
  NullAll(m.Bloom);
}

// The letter when the index is 1, nothing when it is 0.
inline CChar8* F(Int index, CChar8* letter) { return index ? letter : ""; }
// A number index in decimal.
inline Str8 N(Int n) {
  Str8 s;
  s += I32(n);
  return s;
}
} // namespace

// --- loading ------------------------------------------------------------------------------------------
Bool MainShaderClass::load() {
  // Clearing first also matters for entries the fill never writes, such as row 0 of SkyT and
  // ShdDir: they are null because del() made them so.
  del();
  path = ShaderFolder();
  if (!Shader::load(Str(u"Main"))) Exit(u"Can't load the Main Shader");
  resolve();
  return true;
}

// Unlike the overload above, a failed load is reported to the caller. The handles are then still
// null from del() and _loaded is false, so nothing has been handed to the batcher.
Bool MainShaderClass::load(File& f) {
  del();
  path = ShaderFolder();
  if (!Shader::load(f, Str(u"Main"))) return false;
  resolve();
  return true;
}

// Shared end of both loads, run once the effect itself is loaded. The handles are looked up first
// because the batcher is given this object and the Font handle at the end.
void MainShaderClass::resolve() {
  _loaded = true;
  getTechniques();
  linkImages();
  AssignPresets();
  VI.setDefaultTechs(this);
  VI.setDefaultTech(VI_2D_FONT, Font); // the device's font technique, whichever name it has
}

// Safe to repeat: the batcher is detached only if a load had completed, and the rest just nulls
// handles again. Both load() overloads start with it.
void MainShaderClass::del() {
  if (_loaded) VI.setDefaultTechs(null);
  _loaded = false;
  // Nothing may reach the released techniques, nor constants of a map emptied later.
#define MV_NULL_HANDLE(h, name) h = null;
  MV_MAIN_IMAGES(MV_NULL_HANDLE)
  MV_MAIN_PARAMS(MV_NULL_HANDLE)
  MV_MAIN_SHADOW_PARAMS(MV_NULL_HANDLE)
  MV_MAIN_LAST_PARAMS(MV_NULL_HANDLE)
  MV_MAIN_TECHS(MV_NULL_HANDLE)
  MV_MAIN_TECHS_AFTER_FONT(MV_NULL_HANDLE)
  MV_MAIN_OPTIONAL_TECHS(MV_NULL_HANDLE)
  MV_MAIN_AA_TECHS(MV_NULL_HANDLE)
#undef MV_NULL_HANDLE
  Font = FontD = null;
  // The indexed parameters are not part of the macro lists, so they need loops of their own.
  for (ShaderParam*& p : ShdStep) p = null;
  for (ShaderParam*& p : ShdMatrix6) p = null;
  NullTables(*this);
  // The handles are nulled before this releases what they pointed to, and the shader cache is
  // emptied last of the two.
  Shader::del();
  Shaders.del();
  // The groups' files went with the cache: a display made again loads them afresh.
  EffectGroupsReset();
}

// The hook can ignore the result of load(), since the overload without a file has no false return.
void MainShaderHooksSet() {
  GraphicsDisplayHooks.mainShaderLoad = [] { MainShader.load(); };
  GraphicsDisplayHooks.mainShaderDel = [] { MainShader.del(); };
}

// --- single handles -----------------------------------------------------------------------------------
void MainShaderClass::getTechniques() {
// Image slots come from the shared ShaderImages cache by name, not from this effect alone. The
// sampler lines below dereference three of them untested, so ShdMap, ShdMap1 and Pos must stay in
// the image list.
#define MV_GET_IMAGE(h, name) h = ShaderImages.get(Str8(name));
  MV_MAIN_IMAGES(MV_GET_IMAGE)
#undef MV_GET_IMAGE
  ShdMap->sampler = &SamplerShadowMap;
  ShdMap1->sampler = &SamplerShadowMap;
  Pos->sampler = &SamplerPoint;

// The test compares the address of the handle, not its value, so it holds for the one list entry
// that is VtxNrmMulAdd, and the value is set right after that handle is looked up.
#define MV_GET_PARAM(h, name)                                 \
  h = GetShaderParam(name);                                   \
  if (&h == &VtxNrmMulAdd) SetVtxNrmMulAdd(true); // byte-packed normals
  MV_MAIN_PARAMS(MV_GET_PARAM)
  for (Int i = 5; i >= 0; i--) ShdStep[i] = GetShaderParam((Str8("ShdStep[") + I32(i) + "]")());
  // Array elements are looked up by their full indexed name, from "ShdStep[5]" down to
  // "ShdStep[0]"; the lists are split so that these loops keep their place in the order.
  MV_MAIN_SHADOW_PARAMS(MV_GET_PARAM)
  for (Int i = 5; i >= 0; i--) ShdMatrix6[i] = GetShaderParam((Str8("ShdMatrix6[") + I32(i) + "]")());
  MV_MAIN_LAST_PARAMS(MV_GET_PARAM)
#undef MV_GET_PARAM

#define MV_GET_TECH(h, name) h = getTech(name);
  MV_MAIN_TECHS(MV_GET_TECH)
  if (D.nullRef()) {
    // Either pair of names fills the same two handles, so Font and FontD can be used without
    // asking which pair was chosen.
    Font = getTech("Font");
    FontD = getTech("FontD");
  } else {
    Font = getTech("FontH");
    FontD = getTech("FontHD");
  }
  MV_MAIN_TECHS_AFTER_FONT(MV_GET_TECH)
#undef MV_GET_TECH
#define MV_FIND_TECH(h, name) h = findTech(name);
  MV_MAIN_OPTIONAL_TECHS(MV_FIND_TECH)
  if (D.shaderModel() != SM_2) {
    MV_MAIN_AA_TECHS(MV_FIND_TECH)
  } else {
    // These lookups are skipped on shader model 2, so the AntiAlias entries 3 to 6 copied from the
    // handles below are null there.
    FXAA = MLAAEdge = MLAABlend = MLAA = null;
  }
#undef MV_FIND_TECH

  CChar8* fog[3] = {"FogBox", "FogHgt", "FogBall"};
  // The rows point into the member tables, so the loop writes the members directly. Slot 0 takes
  // the bare name and slots 1 and 2 the suffixes 0 and 1: FogBox[2] is "FogBox1".
  ShaderTech** rows[3] = {FogBox, FogHgt, FogBall};
  for (Int r = 0; r < 3; r++) {
    rows[r][0] = findTech(fog[r]);
    rows[r][1] = findTech(Str8(fog[r]) + "0");
    rows[r][2] = findTech(Str8(fog[r]) + "1");
  }
  // Copies of handles, so this must come after the lookups above. Entry 2 has no technique and is
  // null on every shader model.
  ShaderTech* aa[7] = {EdgeSoften, EdgeSoftenF, null, FXAA, MLAAEdge, MLAABlend, MLAA};
  for (Int i = 0; i < 7; i++) AntiAlias[i] = aa[i];

  getTables();
}

// --- tables -------------------------------------------------------------------------------------------
// Each table is filled from its last entry to its first, so a missing
// required entry is reported by its highest index.
void MainShaderClass::getTables() {
  // A flag index of 1 adds its letter and 0 adds nothing: BlurX[1] is "BlurXH", BlurX[0] is
  // "BlurX".
  for (Int h = 1; h >= 0; h--) BlurX[h] = getTech(Str8("BlurX") + F(h, "H"));
  for (Int h = 1; h >= 0; h--) BlurY[h] = getTech(Str8("BlurY") + F(h, "H"));
  for (Int p = 1; p >= 0; p--) LinearizeDepthRAWZ[p] = findTech(Str8("LinearizeDepthRAWZ") + F(p, "P"));
  // Flag letters come before the number: LinearizeDepth[1][2] is "LinearizeDepthP2".
  for (Int p = 1; p >= 0; p--)
    for (Int k = 2; k >= 0; k--) LinearizeDepth[p][k] = findTech(Str8("LinearizeDepth") + F(p, "P") + N(k));
  for (Int p = 1; p >= 0; p--) RebuildDepth[p] = findTech(Str8("RebuildDepth") + F(p, "P"));
  // The first index starts at 1, as in the names, so row 0 stays null: SkyTF[2][1] is "SkyTF2C".
  for (Int n = 2; n >= 1; n--)
    for (Int c = 1; c >= 0; c--) SkyTF[n][c] = findTech(Str8("SkyTF") + N(n) + F(c, "C"));
  for (Int n = 2; n >= 1; n--)
    for (Int k = 2; k >= 0; k--) SkyT[n][k] = findTech(Str8("SkyT") + N(n) + N(k));
  for (Int v = 1; v >= 0; v--)
    for (Int s = 1; s >= 0; s--)
      for (Int c = 1; c >= 0; c--) SkyAF[v][s][c] = findTech(Str8("SkyAF") + F(v, "V") + F(s, "S") + F(c, "C"));
  // Unset flags leave no gap in the name: SkyA[1][0][1][2] is "SkyAVD2".
  for (Int v = 1; v >= 0; v--)
    for (Int s = 1; s >= 0; s--)
      for (Int d = 1; d >= 0; d--)
        for (Int k = 2; k >= 0; k--)
          SkyA[v][s][d][k] = findTech(Str8("SkyA") + F(v, "V") + F(s, "S") + F(d, "D") + N(k));
  // The last index does not change the name: both entries share one technique, so ShdDir[6][1][0]
  // and ShdDir[6][1][1] are both "ShdDir6C". The first index is the split count, 1 to 6.
  for (Int n = 6; n >= 1; n--)
    for (Int c = 1; c >= 0; c--) ShdDir[n][c][0] = ShdDir[n][c][1] = findTech(Str8("ShdDir") + N(n) + F(c, "C"));
  ShdPnt[0] = ShdPnt[1] = findTech("ShdPnt");
  ShdCone[0] = ShdCone[1] = findTech("ShdCone");
  for (Int h = 1; h >= 0; h--)
    for (Int w = 1; w >= 0; w--) ShdBlur[h][w] = getTech(Str8("ShdBlur") + F(h, "H") + F(w, "W"));
  CChar8* light[3] = {"LightDir", "LightPnt", "LightSqr"};
  // The three tables have the same shape, so one loop fills them through pointers to their first
  // rows. The indices are shadow, multisampling and water, as the deferred pass uses them:
  // LightPnt[1][0][1] is "LightPntSW".
  ShaderTech* (*lights[3])[2][2] = {LightDir, LightPnt, LightSqr};
  for (Int l = 0; l < 3; l++)
    for (Int s = 1; s >= 0; s--)
      for (Int m = 1; m >= 0; m--)
        for (Int w = 1; w >= 0; w--) lights[l][s][m][w] = findTech(Str8(light[l]) + F(s, "S") + F(m, "M") + F(w, "W"));
  // The cone has one more index, for a projected image, between shadow and multisampling:
  // LightCone[1][1][0][0] is "LightConeSI".
  for (Int s = 1; s >= 0; s--)
    for (Int i = 1; i >= 0; i--)
      for (Int m = 1; m >= 0; m--)
        for (Int w = 1; w >= 0; w--)
          LightCone[s][i][m][w] = findTech(Str8("LightCone") + F(s, "S") + F(i, "I") + F(m, "M") + F(w, "W"));
  for (Int k = 2; k >= 0; k--)
    for (Int c = 1; c >= 0; c--) ColLight[k][c] = findTech(Str8("ColLight") + N(k) + F(c, "C"));
  // The third index picks a whole suffix instead of a digit: ParticleTex[1][0][2] is
  // "ParticleTexPAA".
  CChar8* alpha[3] = {"", "A", "AA"};
  for (Int p = 1; p >= 0; p--)
    for (Int s = 1; s >= 0; s--)
      for (Int a = 2; a >= 0; a--) ParticleTex[p][s][a] = getTech(Str8("ParticleTex") + F(p, "P") + F(s, "S") + alpha[a]);
  // The first flag goes before "DS" and the others after it: BloomDS[1][0][1] is "BloomGDSH".
  for (Int g = 1; g >= 0; g--)
    for (Int c = 1; c >= 0; c--)
      for (Int h = 1; h >= 0; h--) BloomDS[g][c][h] = getTech(Str8("Bloom") + F(g, "G") + "DS" + F(c, "C") + F(h, "H"));
  for (Int d = 1; d >= 0; d--) Bloom[d] = getTech(Str8("Bloom") + F(d, "D"));
}

// --- render-target slots ----------------------------------------------------------------------------------
void MainShaderClass::linkImages() {
  RendererClass& r = Renderer;
  auto link = [](CChar8* name, const Image* image) {
    // A name with no slot is skipped, so a shader that lacks one of these images still loads.
    if (ShaderImage* slot = FindShaderImage(name)) slot->set(image);
  };
  // This is the usual binding of "Pos"; the deferred water pass swaps in the water's positions and
  // then sets this one back.
  link("Pos", &r.pos);
  link("NrmMS", &r.nrm);
  link("LumMS", &r.lum);
  link("PosMS", &r.posMS);
  link("DepthMS", &r.ds);
  // Below shader model 3 depth cannot be sampled: the shadow maps are read
  // from the renderer's F32 cube of distances instead.
  link("ShdMap", D.shaderModel() >= SM_3 ? &r.shadowMap : &r.shadowMapCol);
}

// --- helpers ----------------------------------------------------------------------------------------------
void MainShaderClass::clear(const Vec4& color, const Rect* rect) {
  // Does nothing while the technique is null, as after del(). The clear is an ordinary draw, so it
  // needs the target bound beforehand.
  if (!SetCol) return;
  Color0->set(color);
  SetCol->draw(null, rect);
}

void MainShaderClass::draw(const Image* image, const Rect* rect) {
  if (Draw) Draw->draw(image, rect);
}

void MainShaderClass::draw(const Image* image, const Color& color, const Rect* rect) {
  if (!DrawC) return;
  Color0->set(color);
  // Both colours are written on each call, before the draw; without this line the draw would use
  // whatever Color1 was last set to.
  Color1->set(Vec4(0, 0, 0, 0));
  DrawC->draw(image, rect);
}
} // namespace MV
