// Loading the effect groups on first use and resolving their handles.
// Tables are filled from their last entry to their first, as the Main
// shader's are, so a missing required entry is reported by its highest index.
#include "graphics/effect_groups.h"

#include "graphics/display.h"

namespace MV {
// Every field of these records starts as a null constant, so they are ready before any dynamic
// initialisation and need no place in the global order.
AmbientOcclusionFxClass AmbientOcclusionFx;
LayeredCloudsFxClass    LayeredCloudsFx;
VolumetricCloudsFxClass VolumetricCloudsFx;
VolumetricLightsFxClass VolumetricLightsFx;
HdrFxClass              HdrFx;
MotionBlurFxClass       MotionBlurFx;
DepthOfFieldFxClass     DepthOfFieldFx;
WaterFxClass            WaterFx;

namespace {
// A zero index adds nothing to the name, so entry 0 of a switch is the technique without that
// letter.
inline CChar8* F(Int index, CChar8* letter) { return index ? letter : ""; }
inline Str8    N(Int n) {
  Str8 s;
  s += I32(n);
  return s;
}
// The group's file from the cache; null when it cannot be loaded (and the cache does not end the program).
Shader* Require(CChar* file) { return Shaders.require(file); }
} // namespace

// The shader pointer doubles as the loaded flag. It is set last, after the handles, so a failed
// Require leaves the record unloaded and the next call tries again. The other groups with handles
// follow the same pattern.
Bool AmbientOcclusionFxClass::load() {
  if (shader) return true;
  Shader* s = Require(u"Ambient Occlusion");
  if (!s) return false;
  // Constants are looked up by name alone, not through s, so this has to follow the Require that
  // brings the file in.
  NrmSize = GetShaderParam("NrmSize");
  PixMul = GetShaderParam("PixMul");
  // The names run from "AO3JN", "AO3J", "AO3N" and "AO3" down to "AO0".
  for (Int q = 3; q >= 0; q--)
    for (Int j = 1; j >= 0; j--)
      for (Int n = 1; n >= 0; n--) AO[q][j][n] = s->getTech(Str8("AO") + N(q) + F(j, "J") + F(n, "N"));
  for (Int k = 2; k >= 0; k--) AOBlur[k] = s->getTech(Str8("AOBlur") + N(k));
  shader = s;
  return true;
}

Bool LayeredCloudsFxClass::load() {
  if (shader) return true;
  Shader* s = Require(u"Layered Clouds");
  if (!s) return false;
  for (Int i = 0; i < 4; i++) CL[i] = GetShaderParam((Str8("CL[") + I32(i) + "]")());
  // The first index is the number in the name itself, from 1 to 4, so row 0 stays null and must
  // not be drawn with.
  for (Int n = 4; n >= 1; n--)
    for (Int b = 1; b >= 0; b--)
      for (Int m = 1; m >= 0; m--) Clouds[n][b][m] = s->getTech(Str8("Clouds") + N(n) + F(b, "B") + F(m, "M"));
  shader = s;
  return true;
}

Bool VolumetricCloudsFxClass::load() {
  if (shader) return true;
  // With no handles to resolve, the result can go straight into the flag: null simply means not
  // loaded yet.
  shader = Require(u"Volumetric Clouds");
  return shader != null;
}

Bool VolumetricLightsFxClass::load() {
  if (shader) return true;
  Shader* s = Require(u"Volumetric Lights");
  if (!s) return false;
  Light_point_range = GetShaderParam("Light_point_range");
  // Row 0 stays null here as well, since the names start at "VolDir1". The first one asked for is
  // "VolDir6C".
  for (Int n = 6; n >= 1; n--)
    for (Int c = 1; c >= 0; c--) VolDir[n][c] = s->getTech(Str8("VolDir") + N(n) + F(c, "C"));
  VolPnt = s->getTech("VolPnt");
  VolSqr = s->getTech("VolSqr");
  VolCone = s->getTech("VolCone");
  Volumetric = s->getTech("Volumetric");
  VolumetricA = s->getTech("VolumetricA");
  shader = s;
  return true;
}

Bool HdrFxClass::load() {
  if (shader) return true;
  Shader* s = Require(u"Hdr");
  if (!s) return false;
  // In order, the names are "HdrDS0CW", "HdrDS0C", "HdrDS0W" and "HdrDS0".
  for (Int c = 1; c >= 0; c--)
    for (Int w = 1; w >= 0; w--) HdrDS0[c][w] = s->getTech(Str8("HdrDS0") + F(c, "C") + F(w, "W"));
  HdrDS1 = s->getTech("HdrDS1");
  HdrUpdate = s->getTech("HdrUpdate");
  Hdr = s->getTech("Hdr");
  shader = s;
  return true;
}

Bool MotionBlurFxClass::load() {
  if (shader) return true;
  Shader* s = Require(u"Motion Blur");
  if (!s) return false;
  // This group is optional and uses findTech throughout. None of the results is checked, so a true
  // return means that the file is loaded, not that each technique exists; test a handle before
  // drawing with it.
  MtnExplosion = s->findTech("MtnExplosion");
  for (Int h = 1; h >= 0; h--)
    for (Int c = 1; c >= 0; c--) MBlurConvert[h][c] = s->findTech(Str8("MBlurConvert") + F(h, "H") + F(c, "C"));
  // The first index picks the axis, 0 for X and 1 for Y, and the second adds the "H":
  // Overlap[1][1] is "OverlapYH".
  CChar8* axis[2] = {"OverlapX", "OverlapY"};
  for (Int a = 1; a >= 0; a--)
    for (Int h = 1; h >= 0; h--) Overlap[a][h] = s->findTech(Str8(axis[a]) + F(h, "H"));
  for (Int h = 1; h >= 0; h--)
    for (Int c = 1; c >= 0; c--) LeakRemove[h][c] = s->findTech(Str8("LeakRemove") + F(h, "H") + F(c, "C"));
  for (Int h = 1; h >= 0; h--)
    for (Int c = 1; c >= 0; c--)
      for (Int d = 1; d >= 0; d--) MBlur[h][c][d] = s->findTech(Str8("MBlur") + F(h, "H") + F(c, "C") + F(d, "D"));
  shader = s;
  return true;
}

// As with motion blur, the techniques are optional, and true says only that the file is loaded.
Bool DepthOfFieldFxClass::load() {
  if (shader) return true;
  Shader* s = Require(u"Depth of Field");
  if (!s) return false;
  // The outer index adds "C", the inner "H", and "H" comes first in the name.
  for (Int c = 1; c >= 0; c--)
    for (Int h = 1; h >= 0; h--) DofDS[c][h] = s->findTech(Str8("DofDS") + F(h, "H") + F(c, "C"));
  DofCopy = s->findTech("DofCopy");
  DofBX = s->findTech("DofBX");
  DofBY = s->findTech("DofBY");
  Dof = s->findTech("Dof");
  DofD = s->findTech("DofD");
  DofBXH = s->findTech("DofBXH");
  DofBYH = s->findTech("DofBYH");
  shader = s;
  return true;
}

Bool WaterFxClass::load() {
  if (shader) return true;
  Shader* s = Require(u"Water");
  if (!s) return false;
  // Shader model 2 draws every water body as a lake without lights.
  const Bool sm2 = D.shaderModel() == SM_2;
  if (sm2) {
    // Both handles point to the same technique, so code that draws an ocean needs no case of its
    // own for shader model 2.
    Ocean = Lake = s->getTech("Lake");
  } else {
    Ocean = s->getTech("Ocean");
    Lake = s->getTech("Lake");
  }
  River = s->getTech("River");
  CChar8* base[3] = {"Ocean", "Lake", "River"};
  // Each element points to the first row of a [7][2] table, so writing rows[b][n][sh] fills
  // OceanL, LakeL or RiverL in place. The three entries must stay in the order of base.
  ShaderTech*(*rows[3])[2] = {OceanL, LakeL, RiverL};
  // Normally the names run from "OceanL6S" to "RiverL0". Under shader model 2 the number is always
  // 0, so all seven rows of a table hold the same pair: "LakeL0S" and "LakeL0" for ocean and lake,
  // "RiverL0S" and "RiverL0" for the river. A light count can therefore index the table under
  // either model.
  for (Int b = 0; b < 3; b++)
    for (Int n = 6; n >= 0; n--)
      for (Int sh = 1; sh >= 0; sh--)
        rows[b][n][sh] = s->getTech(Str8(sm2 && b == 0 ? "Lake" : base[b]) + "L" + N(sm2 ? 0 : n) + F(sh, "S"));
  // Apply and Under go through findTech, unlike the surfaces above, because they are optional;
  // their handles need a test before use.
  for (Int r = 1; r >= 0; r--)
    for (Int m = 1; m >= 0; m--) Apply[r][m] = s->findTech(Str8("Apply") + F(r, "R") + F(m, "M"));
  for (Int r = 1; r >= 0; r--) Under[r] = s->findTech(Str8("Under") + F(r, "R"));
  shader = s;
  return true;
}

// Assigning a fresh record only drops the pointers and frees nothing. Clearing shader is what
// makes the next load() fetch the file and resolve the handles again; a record left out here would
// keep its old handles and report itself loaded. A new group needs a line here too.
void EffectGroupsReset() {
  AmbientOcclusionFx = AmbientOcclusionFxClass();
  LayeredCloudsFx = LayeredCloudsFxClass();
  VolumetricCloudsFx = VolumetricCloudsFxClass();
  VolumetricLightsFx = VolumetricLightsFxClass();
  HdrFx = HdrFxClass();
  MotionBlurFx = MotionBlurFxClass();
  DepthOfFieldFx = DepthOfFieldFxClass();
  WaterFx = WaterFxClass();
}
} // namespace MV
