// Shader files for tests, written from text descriptions by the mvshdr
// tool's reader, and the global constant and slot maps emptied around each
// test. MainLike is the tool's complete Main shader with a few techniques
// of the tests' own.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "file/file.h"
#include "graphics/main_shader.h"
#include "graphics/shader.h"
#include "graphics/shader_file.h"
#include "mvshdr/engine_shaders.h"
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

// A complete Main shader for the model, with the tests' own techniques
// (the video's YUV, two screen effects and three 3D vertex layouts).
inline std::string MainLikeShader(MV::SHADER_MODEL model = MV::SM_3) {
  MV::EngineShaderOptions o;
  o.model = model;
  o.extra = R"(
tech YUV vs ref:YUV ps ref:YUV
vs-range Coords 0 1 0
sampler 0 Col
sampler 1 Col1
sampler 2 Col2
tech Wave vs ref:DrawTex ps ref:Wave
sampler 0 Col
tech RadialBlur vs ref:DrawTex ps ref:RadialBlur
sampler 0 Col
tech Full vs ref:Full ps ref:Full
tech PosNrm vs ref:PosNrm ps ref:PosNrm
tech Frame vs ref:Frame ps ref:Frame
)";
  return MV::EngineMainText(o);
}
// The Main-like fixture loaded as the engine's Main shader.
inline bool LoadMainLikeShader() {
  std::vector<MV::Byte> bytes = ShaderFileBytes(MainLikeShader());
  MV::File              f(bytes.data(), MV::UInt(bytes.size()));
  return MV::MainShader.load(f);
}
} // namespace MVTest
