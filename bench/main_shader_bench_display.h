// A benchmark display with the engine's Main shader loaded and the renderer
// in its blend mode, the stand-ins' call and draw logs and reference
// programs off, for benchmarks that draw through the batcher.
#pragma once
#include <string>

#include "bench_display.h"
#include "file/file.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/shader_file.h"
#include "graphics/vtx_ind_buf.h"
#include "mvshdr/engine_shaders.h"
#include "mvshdr/shader_text.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"

namespace MVBench {
struct MainShaderBenchDisplay {
  BenchDisplay display{true, [] {
                         MV::VtxIndBuf::registerHooks();
                         MV::RendererHooksSet();
                       }};
  MainShaderBenchDisplay() {
    using namespace MV;
    Platform::Win32::SetLogging(false);
    Platform::D3D9::Harness::SetDrawLogging(false);
    Platform::D3D9::Harness::SetReferencePrograms(false);
    ShaderFile  file;
    std::string error;
    ShaderTextRead(EngineMainText(), file, error);
    File out;
    out.writeMem();
    file.save(out);
    out.pos(0);
    MainShader.load(out);
    Renderer.mode(RM_BLEND);
  }
  ~MainShaderBenchDisplay() {
    using namespace MV;
    Renderer.mode(RM_SIMPLE);
    Platform::D3D9::Harness::SetReferencePrograms(true);
    Platform::D3D9::Harness::SetDrawLogging(true);
    Platform::Win32::SetLogging(true);
    MainShader.del();
  }
};
} // namespace MVBench
