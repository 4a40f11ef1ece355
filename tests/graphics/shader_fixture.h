// Shader files for tests, written from text descriptions by the mvshdr
// tool's reader, and the global constant and slot maps emptied around each
// test. MainLike is a stand-in for the Main shader's batcher techniques,
// each with its own reference program.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "file/file.h"
#include "graphics/main_shader.h"
#include "graphics/shader.h"
#include "graphics/shader_file.h"
#include "mvshdr/shader_text.h"

namespace MVTest {
// The bytes of the file the description makes (empty, with a failure, when it is wrong).
inline std::vector<MV::Byte> ShaderFileBytes(const std::string& description) {
  MV::ShaderFile file;
  std::string    error;
  EXPECT_TRUE(MV::ShaderTextRead(description, file, error)) << error;
  MV::File f;
  f.writeMem();
  file.save(f);
  std::vector<MV::Byte> bytes(size_t(f.size()));
  f.pos(0);
  f.get(bytes.data(), MV::Int(bytes.size()));
  return bytes;
}

inline bool LoadShaderBytes(MV::Shader& shader, const std::vector<MV::Byte>& bytes, const char* name = "Test") {
  MV::File f(bytes.data(), MV::UInt(bytes.size()));
  return shader.load(f, MV::Str(name));
}

inline bool LoadShaderText(MV::Shader& shader, const std::string& description, const char* name = "Test") {
  return LoadShaderBytes(shader, ShaderFileBytes(description), name);
}

inline void ClearShaderMaps() {
  MV::ActiveTech = nullptr;
  MV::ShaderParams.del();
  MV::ShaderImages.del();
  MV::SamplerStages.count = 0;
}

inline const char* MainLikeShader() {
  // Constants at the registers the stand-in's reference programs read
  // (platform/d3d9/d3d9_ref_programs.h).
  return R"(
param Color float4[2]
default 1 1 1 1
param VtxNrmMulAdd float2
param PixSize float2
param Coords float4
param ImgSize float2
param FontShade float
param ColTransMatrix float4[3]
param Step float
param ColTransHsb float3
param Rppl float4[3]
param Ttls float4[2]
image Col
image ColMS
image Col1
image Col2
tech Draw vs ref:Draw ps ref:Draw
vs-range Coords 0 1 0
sampler 0 Col
tech Draw2DFlat vs ref:Draw2DFlat ps ref:Draw2DFlat
vs-range Coords 0 1 0
ps-range Color 0 2 0
tech Draw2DCol vs ref:Draw2DCol ps ref:Draw2DCol
vs-range Coords 0 1 0
tech DrawTex vs ref:DrawTex ps ref:DrawTex
vs-range Coords 0 1 0
sampler 0 Col
tech DrawTexC vs ref:DrawTex ps ref:DrawTexC
vs-range Coords 0 1 0
sampler 0 Col
ps-range Color 0 2 0
tech DrawTexHq vs ref:DrawTex ps ref:DrawTexHq
vs-range Coords 0 1 0
sampler 0 Col
ps-range Color 0 2 0
ps-range ImgSize 2 1 0
tech DrawMask vs ref:DrawMask ps ref:DrawMask
vs-range Coords 0 1 0
sampler 0 Col
sampler 1 Col1
ps-range Color 0 2 0
tech Font vs ref:Font ps ref:Font
vs-range Coords 0 1 0
sampler 0 Col
ps-range Color 0 2 0
ps-range FontShade 3 1 0
tech YUV vs ref:YUV ps ref:YUV
vs-range Coords 0 1 0
sampler 0 Col
sampler 1 Col1
sampler 2 Col2
tech ColTrans vs ref:DrawTex ps ref:ColTrans
vs-range Coords 0 1 0
sampler 0 Col
ps-range ColTransMatrix 4 3 0
ps-range Step 7 1 0
tech ColTransHB vs ref:DrawTex ps ref:ColTransHB
sampler 0 Col
tech ColTransHSB vs ref:DrawTex ps ref:ColTransHSB
sampler 0 Col
tech Fade vs ref:DrawTex ps ref:Fade
sampler 0 Col
sampler 1 Col1
tech Ripple vs ref:DrawTex ps ref:Ripple
sampler 0 Col
tech RippleF vs ref:DrawTex ps ref:RippleF
sampler 0 Col
tech Titles vs ref:DrawTex ps ref:Titles
sampler 0 Col
tech Wave vs ref:DrawTex ps ref:Wave
sampler 0 Col
tech RadialBlur vs ref:DrawTex ps ref:RadialBlur
sampler 0 Col
tech Draw3DFlat vs ref:Draw3DFlat ps ref:Draw3DFlat
ps-range Color 0 1 0
tech Draw3DCol vs ref:Draw3DCol ps ref:Draw3DCol
tech Simple vs ref:Simple ps ref:Simple
tech Full vs ref:Full ps ref:Full
tech PosNrm vs ref:PosNrm ps ref:PosNrm
tech Frame vs ref:Frame ps ref:Frame
)";
}
// The Main-like fixture loaded as the engine's Main shader.
inline bool LoadMainLikeShader() {
  std::vector<MV::Byte> bytes = ShaderFileBytes(MainLikeShader());
  MV::File              f(bytes.data(), MV::UInt(bytes.size()));
  return MV::MainShader.load(f);
}
} // namespace MVTest
