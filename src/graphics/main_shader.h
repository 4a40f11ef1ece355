// MainShaderClass: the engine's Main shader file ("Main" in the shader
// model's folder) with the handles of the constants, texture slots and
// techniques the engine draws with, looked up once at load, and the
// sampler presets kept with it. A missing technique leaves its handle null
// (callers of the optional ones test them).
#pragma once
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "graphics/shader_param.h"
#include "math/vec4.h"

namespace MV {
// The techniques, by handle name and technique name.
#define MV_MAIN_TECHS(X)                                                                                       \
  X(Draw, "Draw") X(Draw2DFlat, "Draw2DFlat") X(Draw2DCol, "Draw2DCol") X(DrawTex, "DrawTex")                  \
  X(DrawTexC, "DrawTexC") X(DrawTexHq, "DrawTexHq") X(DrawMask, "DrawMask") X(Font, "Font") X(FontH, "FontH")  \
  X(FontD, "FontD") X(FontHD, "FontHD") X(Draw3DFlat, "Draw3DFlat") X(Draw3DCol, "Draw3DCol")                  \
  X(Simple, "Simple") X(Volume0, "Volume0") X(Volume1, "Volume1") X(Volume2, "Volume2")                        \
  X(ClearSkyVel, "ClearSkyVel") X(EdgeMask, "EdgeMask") X(DownSampleDepth, "DownSampleDepth")                 \
  X(CelShade, "CelShade") X(EdgeDetect, "EdgeDetect") X(EdgeDetectA, "EdgeDetectA")                            \
  X(EdgeSoften, "EdgeSoften") X(EdgeSoftenF, "EdgeSoftenF") X(FXAA, "FXAA") X(MLAAEdge, "MLAAEdge")            \
  X(MLAABlend, "MLAABlend") X(MLAA, "MLAA") X(Outline, "Outline") X(OutlineSS, "OutlineSS")                    \
  X(ParticleDraw, "ParticleDraw") X(SunRaysPre, "SunRaysPre") X(MaxX, "MaxX") X(MaxY, "MaxY")                  \
  X(BlurX, "BlurX") X(BlurY, "BlurY") X(BlurXH, "BlurXH") X(BlurYH, "BlurYH") X(Combine, "Combine")            \
  X(CombineMS, "CombineMS") X(CombineSS, "CombineSS") X(CombineSSAlpha, "CombineSSAlpha") X(Dither, "Dither")  \
  X(ColTrans, "ColTrans") X(ColTransHB, "ColTransHB") X(ColTransHSB, "ColTransHSB") X(Fade, "Fade")            \
  X(Ripple, "Ripple") X(RippleF, "RippleF") X(Titles, "Titles") X(ColLight0, "ColLight0") X(YUV, "YUV")

// The constants the engine sets by handle.
#define MV_MAIN_PARAMS(X)                                                                                      \
  X(PixSize, "PixSize") X(MatrixCam, "MatrixCam") X(MatrixAngVelCam, "MatrixAngVelCam") X(ShdRange, "ShdRange") \
  X(ShdRangeMulAdd, "ShdRangeMulAdd") X(VertexFogMulAdd, "VertexFogMulAdd") X(VertexFogColor, "VertexFogColor") \
  X(AmbColor, "AmbColor") X(BendTime, "BendTime") X(Step, "Step") X(MatrixOC, "MatrixOC")                      \
  X(MatrixVel, "MatrixVel") X(MatrixAngVel, "MatrixAngVel") X(VtxSkinning, "VtxSkinning")                      \
  X(AllowBackFlip, "AllowBackFlip") X(Highlight, "Highlight") X(Color0, "Color[0]") X(Color1, "Color[1]")       \
  X(Coords, "Coords") X(ImgSize, "ImgSize") X(FontShadow, "FontShadow") X(FontPow, "FontPow")                  \
  X(FontShade, "FontShade") X(FontDepth, "FontDepth") X(Volume, "Volume") X(VtxNrmMulAdd, "VtxNrmMulAdd")      \
  X(Material, "Material") X(MultiMaterial0, "MultiMaterial0") X(MultiMaterial1, "MultiMaterial1")              \
  X(MultiMaterial2, "MultiMaterial2") X(MultiMaterial3, "MultiMaterial3") X(BumpAspectSteps, "BumpAspectSteps")

// The texture slots.
#define MV_MAIN_IMAGES(X)                                                                                      \
  X(Col, "Col") X(ColMS, "ColMS") X(Col1, "Col1") X(Col3, "Col3") X(Nrm, "Nrm") X(Det, "Det") X(Det1, "Det1")   \
  X(Pos, "Pos") X(Lum, "Lum") X(Fur, "Fur") X(Vol, "Vol") X(Col2, "Col2") X(Nrm1, "Nrm1") X(Nrm2, "Nrm2")      \
  X(Nrm3, "Nrm3") X(Det2, "Det2") X(Det3, "Det3") X(Mac, "Mac") X(Mac1, "Mac1") X(Mac2, "Mac2") X(Mac3, "Mac3") \
  X(Rfl, "Rfl")

struct MainShaderClass {
#define MV_HANDLE_TECH(h, name) ShaderTech* h = null;
#define MV_HANDLE_PARAM(h, name) ShaderParam* h = null;
#define MV_HANDLE_IMAGE(h, name) ShaderImage* h = null;
  MV_MAIN_TECHS(MV_HANDLE_TECH)
  MV_MAIN_PARAMS(MV_HANDLE_PARAM)
  MV_MAIN_IMAGES(MV_HANDLE_IMAGE)
#undef MV_HANDLE_TECH
#undef MV_HANDLE_PARAM
#undef MV_HANDLE_IMAGE

  // Sampler presets: wrapped on U, V and W; on U only; on V only; the
  // volume draw's ("Vol": linear, clamped on every axis).
  ShaderSampler samplerWrap, samplerWrapX, samplerWrapY, samplerVolume;

  Shader* shader() const { return _shader; }
  // "Main" from the shader model's folder ("Can't load the Main Shader"
  // when it cannot be read), the handles, and the batcher's techniques.
  void load();
  // `file` instead of the folder's (tests and tools); false when it is damaged.
  Bool load(File& file);
  void del();

  // Fills the bound target with the colour (ALPHA_OFF), as far as the
  // colour write mask lets it.
  void clear(const Vec4& color);
  // Copies the image onto the bound target over the rectangle (null: the whole screen).
  void draw(const Image* image, const Rect* rect = null);

 private:
  Shader* _shader = null;
  Shader  _own;
  void    lookUp();
};
extern MainShaderClass MainShader;
// The display loads the Main shader from the shader folder as it is created
// (a missing file ends the program) and deletes it with itself; start-up
// registers this, programs without shader files (tests) load their own.
void MainShaderHooksSet();
} // namespace MV
