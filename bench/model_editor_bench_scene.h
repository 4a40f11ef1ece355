// What the model editor's view benchmarks share: the engine's default
// material shader files written into a fresh temporary folder that is the
// data path while the benchmark runs, with the Main shader loaded and the
// stand-in's draw log off; and the four views' cameras around one point.
#pragma once
#include <filesystem>
#include <string>

#include "edit/asset/model_editor.h"
#include "file/data_path.h"
#include "game_data_parts.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/shader.h"
#include "mesh/default_shader.h"
#include "mvshdr/engine_shaders.h"
#include "platform/d3d9/d3d9.h"

namespace MVBench {
struct ModelEditorShaders {
  bool        ok = false;
  std::string error;

  // `name`: the temporary folder's. On failure `ok` is false with `error`.
  explicit ModelEditorShaders(const char* name)
      : _folder((std::filesystem::temp_directory_path() / name).string()) {
    using namespace MV;
    Platform::D3D9::Harness::SetDrawLogging(false);
    std::filesystem::remove_all(_folder);
    MVGameData::Out out;
    out.folder = _folder;
    EngineShaderOptions o;
    o.model = D.shaderModel();
    if (D.shaderModel() != SM_3 || !MVGameData::WriteMaterialShaders(out) || !EngineShadersWrite(_folder, o, error)) {
      error = "shader files: " + out.error + error;
      return;
    }
    _saved = DataPath();
    DataPath(Str(_folder.c_str()));
    MainShader.load();
    ok = true;
  }
  ~ModelEditorShaders() {
    using namespace MV;
    if (ok) {
      MainShader.del();
      ShaderChoiceReset(); // the choice remembers techniques of the files deleted here
      Shaders.del();
      DataPath(_saved);
    }
    Platform::D3D9::Harness::SetDrawLogging(true);
    std::filesystem::remove_all(_folder);
  }

 private:
  std::string _folder;
  MV::Str     _saved;
};

// The model editor's four views, each a quarter of the display, looking at
// `at` from `dist` at the pitch `pitch`, turned 0.7 radians apart.
inline void ModelEditorFourViews(const MV::Vec& at, MV::Flt pitch, MV::Flt dist) {
  using namespace MV;
  for (Int i = 0; i < 4; i++) {
    Edit::Viewport4::View& v = Edit::ME.view[i];
    const Flt x = D.w() * (i & 1 ? 0 : -1), y = D.h() * (i & 2 ? 0 : 1);
    v.rect = Rect(x, y - D.h(), x + D.w(), y);
    v.from = 0.05f, v.range = 100, v.fov = DegToRad(70), v.fovMode = FOV_Y;
    v.camera.setSpherical(at, Flt(i) * 0.7f, pitch, 0, dist);
  }
}
} // namespace MVBench
