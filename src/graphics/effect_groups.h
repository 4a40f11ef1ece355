// The effect groups: eight small effect files beside the Main shader, each
// loaded through the shader cache the first time its feature is used and
// held with its constant and technique handles. Each record starts with its
// Shader pointer (null until loaded). A file that cannot be loaded is
// handled by the cache: it ends the program, or, with the cache in a
// no-exit mode, leaves the group unloaded so that the next use tries again.
// Table indexes work as in the Main shader's tables (main_shader.h).
#pragma once
#include "graphics/shader.h"
#include "graphics/shader_param.h"

namespace MV {
// "Ambient Occlusion": AO[q][j][n] "AO" + 0..3 + J + N, AOBlur[k] "AOBlur" + 0..2.
struct AmbientOcclusionFxClass {
  Shader*      shader = null;
  ShaderParam *NrmSize = null, *PixMul = null;
  ShaderTech * AO[4][2][2] = {}, *AOBlur[3] = {};
  // Loads on first use; true when the group is loaded.
  Bool load();
};
// "Layered Clouds": constants "CL[0]".."CL[3]", Clouds[n][b][m] "Clouds" + 1..4 + B + M.
struct LayeredCloudsFxClass {
  Shader*      shader = null;
  ShaderParam* CL[4] = {};
  ShaderTech*  Clouds[5][2][2] = {};
  Bool         load();
};
// "Volumetric Clouds": the shader only.
struct VolumetricCloudsFxClass {
  Shader* shader = null;
  Bool    load();
};
// "Volumetric Lights": VolDir[n][c] "VolDir" + 1..6 + C, then the other light kinds and the two blends.
struct VolumetricLightsFxClass {
  Shader*      shader = null;
  ShaderParam* Light_point_range = null;
  ShaderTech * VolDir[7][2] = {}, *VolPnt = null, *VolSqr = null, *VolCone = null, *Volumetric = null,
             *VolumetricA = null;
  Bool load();
};
// "Hdr": HdrDS0[c][w] "HdrDS0" + C + W, "HdrDS1", "HdrUpdate", "Hdr".
struct HdrFxClass {
  Shader*     shader = null;
  ShaderTech *HdrDS0[2][2] = {}, *HdrDS1 = null, *HdrUpdate = null, *Hdr = null;
  Bool        load();
};
// "Motion Blur", optional: MBlurConvert[h][c], Overlap[axis][h] ("OverlapX"/"OverlapY" + H),
// LeakRemove[h][c], MBlur[h][c][d].
struct MotionBlurFxClass {
  Shader*     shader = null;
  ShaderTech *MtnExplosion = null, *MBlurConvert[2][2] = {}, *Overlap[2][2] = {}, *LeakRemove[2][2] = {},
             *MBlur[2][2][2] = {};
  Bool load();
};
// "Depth of Field", optional: DofDS[c][h] "DofDS" + H + C, then the copy, blurs and the final draws.
struct DepthOfFieldFxClass {
  Shader*     shader = null;
  ShaderTech *DofDS[2][2] = {}, *DofCopy = null, *DofBX = null, *DofBY = null, *Dof = null, *DofD = null,
             *DofBXH = null, *DofBYH = null;
  Bool load();
};
// "Water": the three surfaces, their light tables [n][s] base + "L" + 0..6 + S
// (under shader model 2 every row is the lake's row 0, and the ocean is the
// lake), and the optional Apply[r][m] and Under[r].
struct WaterFxClass {
  Shader*     shader = null;
  ShaderTech *Ocean = null, *Lake = null, *River = null;
  ShaderTech *OceanL[7][2] = {}, *LakeL[7][2] = {}, *RiverL[7][2] = {};
  ShaderTech *Apply[2][2] = {}, *Under[2] = {};
  Bool        load();
};

extern AmbientOcclusionFxClass AmbientOcclusionFx;
extern LayeredCloudsFxClass    LayeredCloudsFx;
extern VolumetricCloudsFxClass VolumetricCloudsFx;
extern VolumetricLightsFxClass VolumetricLightsFx;
extern HdrFxClass              HdrFx;
extern MotionBlurFxClass       MotionBlurFx;
extern DepthOfFieldFxClass     DepthOfFieldFx;
extern WaterFxClass            WaterFx;

// Every group back to unloaded with null handles; the Main shader's del
// calls it once the cache that held their files is emptied.
void EffectGroupsReset();
} // namespace MV
