// MainShaderClass: the engine's Main shader ("Main" in the shader model's
// folder) with every texture slot, constant and technique the engine draws
// with, resolved once when it loads, the sampler presets, and three small
// drawing helpers. A missing constant or required technique ends the
// program; a missing optional technique leaves its handle null and the
// feature that uses it is skipped.
//
// Technique tables are indexed outermost first; a flag index adds its
// letter to the name when it is 1, a number index adds its decimal value.
// Tables indexed by a count that starts at 1 (light counts, shadow splits)
// use the count itself as the index, and their entry 0 stays null.
#pragma once
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "graphics/shader_param.h"
#include "math/vec4.h"

namespace MV {
struct Color;

// The texture slots, in lookup order. Slot lookups never fail: a slot is
// made on first use.
#define MV_MAIN_IMAGES(X)                                                                                      \
  X(Col, "Col") X(Col1, "Col1") X(Col2, "Col2") X(Col3, "Col3") X(Nrm, "Nrm") X(Nrm1, "Nrm1") X(Nrm2, "Nrm2")  \
  X(Nrm3, "Nrm3") X(Det, "Det") X(Det1, "Det1") X(Det2, "Det2") X(Det3, "Det3") X(Mac, "Mac") X(Mac1, "Mac1")   \
  X(Mac2, "Mac2") X(Mac3, "Mac3") X(Rfl, "Rfl") X(Lum, "Lum") X(ShdMap, "ShdMap") X(ShdMap1, "ShdMap1")         \
  X(Fur, "Fur") X(Pos, "Pos") X(ColMS, "ColMS") X(NrmMS, "NrmMS") X(LumMS, "LumMS") X(PosMS, "PosMS")           \
  X(DepthMS, "DepthMS") X(Cub, "Cub") X(Vol, "Vol") X(Vol1, "Vol1")

// The constants, in lookup order, up to the shadow steps (ShdStep), then
// the shadow constants up to the six-face matrices (ShdMatrix6), then the
// rest. Every one must exist.
#define MV_MAIN_PARAMS(X)                                                                                      \
  X(PixSize, "PixSize") X(ImgSize, "ImgSize") X(RTSizeI, "RTSizeI") X(Coords, "Coords")                        \
  X(Viewport, "Viewport") X(PixelOffset, "PixelOffset") X(MatrixAngVelCam, "MatrixAngVelCam")                  \
  X(MatrixAngVel, "MatrixAngVel") X(MatrixVel, "MatrixVel") X(MatrixOC, "MatrixOC") X(MatrixVel0, "MatrixVel[0]") \
  X(MatrixOC0, "MatrixOC[0]") X(MatrixCam, "MatrixCam") X(MatrixProj, "MatrixProj") X(ClipPlane, "ClipPlane")  \
  X(Material, "Material") X(MultiMaterial0, "MultiMaterial0") X(MultiMaterial1, "MultiMaterial1")              \
  X(MultiMaterial2, "MultiMaterial2") X(MultiMaterial3, "MultiMaterial3") X(Light_dir, "Light_dir")            \
  X(Light_point, "Light_point") X(Light_sqr, "Light_sqr") X(Light_cone, "Light_cone") X(AmbColor, "AmbColor")   \
  X(Step, "Step") X(Color0, "Color[0]") X(Color1, "Color[1]") X(Color2, "Color[2]") X(Color3, "Color[3]")       \
  X(Highlight, "Highlight") X(BehindBias, "BehindBias") X(AllowBackFlip, "AllowBackFlip")                      \
  X(VtxSkinning, "VtxSkinning") X(VtxHeightmap, "VtxHeightmap") X(VtxNrmMulAdd, "VtxNrmMulAdd")                \
  X(FontShadow, "FontShadow") X(FontPow, "FontPow") X(FontShade, "FontShade") X(FontDepth, "FontDepth")        \
  X(LightMapScale, "LightMapScale") X(LightMapColAdd, "LightMapColAdd") X(LightMapSpecular, "LightMapSpecular") \
  X(BendTime, "BendTime") X(BumpAspectSteps, "BumpAspectSteps") X(Volume, "Volume") X(Sun, "Sun")              \
  X(SkyDnsExp, "SkyDnsExp") X(SkyHorExp, "SkyHorExp") X(SkyBoxBlend, "SkyBoxBlend") X(SkyHorCol, "SkyHorCol")  \
  X(SkySkyCol, "SkySkyCol") X(SkyStarOrn, "SkyStarOrn") X(SkyFracMulAdd, "SkyFracMulAdd")                      \
  X(SkyDnsMulAdd, "SkyDnsMulAdd") X(SkySunHighlight, "SkySunHighlight") X(SkySunPos, "SkySunPos")              \
  X(FogColor_Density, "FogColor_Density") X(LocalFogColor_Density, "LocalFogColor_Density")                    \
  X(LocalFogInside, "LocalFogInside") X(VertexFogMulAdd, "VertexFogMulAdd") X(VertexFogColor, "VertexFogColor")
#define MV_MAIN_SHADOW_PARAMS(X)                                                                               \
  X(ShdStencilVec, "ShdStencilVec") X(ShdStencilRange, "ShdStencilRange") X(ShdJitterDir, "ShdJitterDir")      \
  X(ShdJitter, "ShdJitter") X(ShdRange, "ShdRange") X(ShdRangeMulAdd, "ShdRangeMulAdd")                        \
  X(ShdOpacity, "ShdOpacity") X(ShdMatrix, "ShdMatrix") X(ShdMatrix4, "ShdMatrix4")
#define MV_MAIN_LAST_PARAMS(X) X(ParticleFrames, "ParticleFrames") X(DecalParams, "DecalParams") X(OverlayParams, "OverlayParams")

// The required single techniques before the font pair, and after it.
#define MV_MAIN_TECHS(X)                                                                                       \
  X(Draw2DFlat, "Draw2DFlat") X(Draw3DFlat, "Draw3DFlat") X(Draw2DCol, "Draw2DCol") X(Draw3DCol, "Draw3DCol")  \
  X(DrawTex, "DrawTex") X(DrawTexC, "DrawTexC") X(DrawMask, "DrawMask")
#define MV_MAIN_TECHS_AFTER_FONT(X)                                                                            \
  X(Laser, "Laser") X(LaserN, "LaserN") X(Simple, "Simple") X(SetCol, "SetCol") X(Draw, "Draw") X(DrawC, "DrawC") \
  X(Blend, "Blend") X(MaxX, "MaxX") X(MaxY, "MaxY") X(ColTrans, "ColTrans") X(ColTransHB, "ColTransHB")        \
  X(ColTransHSB, "ColTransHSB") X(Ripple, "Ripple") X(RippleF, "RippleF") X(Titles, "Titles") X(Fade, "Fade")  \
  X(EdgeMask, "EdgeMask") X(ClearSkyVel, "ClearSkyVel") X(Combine, "Combine") X(CombineSS, "CombineSS")        \
  X(CombineSSAlpha, "CombineSSAlpha") X(SunRaysPre, "SunRaysPre") X(SunRaysH, "SunRaysH") X(SunRays, "SunRays") \
  X(Fog, "Fog") X(ShdStencilDir, "ShdStencilDir") X(ShdStencilDirS, "ShdStencilDirS")                          \
  X(ShdStencilPnt, "ShdStencilPnt") X(ShdStencilPntS, "ShdStencilPntS") X(ParticleDraw, "ParticleDraw")        \
  X(Bilb, "Bilb") X(Decal, "Decal") X(DecalN, "DecalN") X(DecalP, "DecalP")
// The optional single techniques; the last four only when the shader model is not 2.
#define MV_MAIN_OPTIONAL_TECHS(X)                                                                              \
  X(DrawTexX, "DrawTexX") X(DrawTexZ, "DrawTexZ") X(DrawTexW, "DrawTexW") X(DrawTexNrm, "DrawTexNrm")          \
  X(DrawTexHq, "DrawTexHq") X(DrawMs1, "DrawMs1") X(DrawMsAvg, "DrawMsAvg") X(DrawMsPs, "DrawMsPs")            \
  X(Outline, "Outline") X(OutlineSS, "OutlineSS") X(CelShade, "CelShade") X(EdgeDetect, "EdgeDetect")          \
  X(EdgeDetectA, "EdgeDetectA") X(DownSampleDepth, "DownSampleDepth") X(Dither, "Dither")                      \
  X(CombineMS, "CombineMS") X(Fog1, "Fog1") X(Volume0, "Volume0") X(Volume1, "Volume1") X(Volume2, "Volume2")  \
  X(EdgeSoften, "EdgeSoften") X(EdgeSoftenF, "EdgeSoftenF")
#define MV_MAIN_AA_TECHS(X) X(FXAA, "FXAA") X(MLAAEdge, "MLAAEdge") X(MLAABlend, "MLAABlend") X(MLAA, "MLAA")

// Sampler presets {min, mag filter, address U, V, W}, assigned when the
// Main shader loads: the shadow maps' (also water and volumes), the
// clouds', the batcher's three wrap modes and the point-sampled one of "Pos".
extern ShaderSampler SamplerShadowMap, SamplerClouds, SamplerVtxIndBufWrapY, SamplerVtxIndBufWrapX,
    SamplerVtxIndBufWrap, SamplerPoint;

struct MainShaderClass : Shader {
#define MV_HANDLE_TECH(h, name) ShaderTech* h = null;
#define MV_HANDLE_PARAM(h, name) ShaderParam* h = null;
#define MV_HANDLE_IMAGE(h, name) ShaderImage* h = null;
  MV_MAIN_IMAGES(MV_HANDLE_IMAGE)
  MV_MAIN_PARAMS(MV_HANDLE_PARAM)
  ShaderParam* ShdStep[6] = {}; // "ShdStep[i]"
  MV_MAIN_SHADOW_PARAMS(MV_HANDLE_PARAM)
  ShaderParam* ShdMatrix6[6] = {}; // "ShdMatrix6[i]"
  MV_MAIN_LAST_PARAMS(MV_HANDLE_PARAM)

  MV_MAIN_TECHS(MV_HANDLE_TECH)
  // "FontH" and "FontHD" on a hardware device, "Font" and "FontD" on the null reference device.
  ShaderTech* Font = null;
  ShaderTech* FontD = null;
  MV_MAIN_TECHS_AFTER_FONT(MV_HANDLE_TECH)
  MV_MAIN_OPTIONAL_TECHS(MV_HANDLE_TECH)
  MV_MAIN_AA_TECHS(MV_HANDLE_TECH)
#undef MV_HANDLE_TECH
#undef MV_HANDLE_PARAM
#undef MV_HANDLE_IMAGE

  // Fog volumes, optional: "FogBox", "FogBox0", "FogBox1", and the same for "FogHgt" and "FogBall".
  ShaderTech *FogBox[3] = {}, *FogHgt[3] = {}, *FogBall[3] = {};
  // Anti-aliasing by edge-soften mode: EdgeSoften, EdgeSoftenF, a slot left
  // null, FXAA, MLAAEdge, MLAABlend, MLAA.
  ShaderTech* AntiAlias[7] = {};

  // The tables (optional ones may hold nulls).
  ShaderTech *BlurX[2] = {}, *BlurY[2] = {};                 // "BlurX"/"BlurY" + H
  ShaderTech* LinearizeDepthRAWZ[2] = {};                    // + P, optional
  ShaderTech* LinearizeDepth[2][3] = {};                     // + P + 0..2, optional
  ShaderTech* RebuildDepth[2] = {};                          // + P, optional
  ShaderTech* SkyTF[3][2] = {};                              // + 1..2 + C, optional
  ShaderTech* SkyT[3][3] = {};                               // + 1..2 + 0..2, optional
  ShaderTech* SkyAF[2][2][2] = {};                           // + V + S + C, optional
  ShaderTech* SkyA[2][2][2][3] = {};                         // + V + S + D + 0..2, optional
  ShaderTech* ShdDir[7][2][2] = {};                          // + 1..6 + C; both [x] alike, optional
  ShaderTech *ShdPnt[2] = {}, *ShdCone[2] = {};              // both entries alike, optional
  ShaderTech* ShdBlur[2][2] = {};                            // + H + W
  ShaderTech *LightDir[2][2][2] = {}, *LightPnt[2][2][2] = {}, *LightSqr[2][2][2] = {}; // + S + M + W, optional
  ShaderTech* LightCone[2][2][2][2] = {};                    // + S + I + M + W, optional
  ShaderTech* ColLight[3][2] = {};                           // + 0..2 + C, optional
  ShaderTech* ParticleTex[2][2][3] = {};                     // + P + S + ("", A, AA)
  ShaderTech* BloomDS[2][2][2] = {};                         // "Bloom" + G + "DS" + C + H
  ShaderTech* Bloom[2] = {};                                 // + D

  Str path; // the shader model's folder, as the effect files are read from it

  // Whether the Main shader is loaded (null when not), for the forms that
  // take a Shader pointer.
  Shader* shader() { return _loaded ? this : null; }

  // "Main" from the shader model's folder: "Can't load the Main Shader"
  // when it cannot be read; then every handle, the render targets' slots
  // and the sampler presets. Always true.
  Bool load();
  // The same from a file's contents (tests and tools): false, with nothing
  // resolved, when the file is damaged; missing entries end the program as above.
  Bool load(File& f);
  // Resolves every slot, constant and technique in the listed order.
  void getTechniques();
  // Points the slots that show render targets at the renderer's targets.
  void linkImages();
  // Releases the Main shader and the whole shader cache (the effect groups' files with it).
  void del();

  // "Color[0]" = color and "SetCol" over rect (null: the whole target), no image.
  void clear(const Vec4& color, const Rect* rect = null);
  // The image with "Draw" over rect (null: the whole target).
  void draw(const Image* image, const Rect* rect = null);
  // "Color[0]" = color, "Color[1]" = (0, 0, 0, 0), the image with "DrawC".
  void draw(const Image* image, const Color& color, const Rect* rect = null);

 private:
  Bool _loaded = false;
  void resolve();
  void getTables();
};
extern MainShaderClass MainShader;
// The display loads the Main shader from the shader folder as it is created
// (a missing file ends the program) and deletes it with itself; start-up
// registers this, programs without shader files (tests) load their own.
void MainShaderHooksSet();
} // namespace MV
