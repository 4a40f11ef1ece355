// Shared by the GUI benchmarks: the skin's images and a fixed-pitch
// default font written to a folder made for the run, the tool's complete
// Main shader as the game loads it, and a quiet display with both.
#pragma once
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "file/data_path.h"
#include "file/file.h"
#include "file/fs.h"
#include "graphics/display.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/shader_file.h"
#include "graphics/vtx_ind_buf.h"
#include "mvshdr/engine_shaders.h"
#include "mvshdr/shader_text.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"

#include "bench_display.h"
#include "bench_util.h"

namespace MVBench {
// The skin's images (4 x 2 opaque white) and a fixed-pitch default font,
// in a folder made for the run, which becomes the data path.
inline std::string WriteGuiData() {
  using namespace MV;
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/mv-gui-bench-XXXXXX";
  if (!mkdtemp(dir.data())) return std::string();
  RemoveAtExit(dir);
  const Str root(dir.c_str());
  FCreateDirs(root + u"/Gui");
  FCreateDirs(root + u"/font");
  Image img;
  img.createTry(4, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1);
  if (img.lock()) {
    for (Int y = 0; y < 2; y++)
      for (Int x = 0; x < 4; x++) img.color(x, y, Color(255, 255, 255, 255));
    img.unlock();
  }
  static const char* const names[] = {
      "button",    "checkbox0", "checkbox1",  "checkbox2",     "progress0",        "progress1",
      "list_column", "menu",    "cmenu",      "desc",          "slidebar",         "slider0",
      "slider1",   "shadow",    "win_bar",    "win_back",      "win_minimize",     "win_maximize",
      "win_close", "drag",      "resize_x",   "resize_y",      "resize_ru",        "resize_rd",
      "resize_column", "shape_check", "shape_arrow_down", "shape_arrow_left", "shape_arrow_right",
      "shape_arrow_up"};
  for (const char* n : names) img.save(root + u"/Gui/" + Str(n) + u".gfx");
  Font font;
  font.fontHeight = 13;
  const Int n = 127 - 32;
  font.glyphs.setNum(n);
  for (Int i = 0; i < n; i++) {
    FontGlyph& g = font.glyphs[i];
    g.chr = UShort(32 + i);
    g.width = 7;
    g.texRect[0] = Flt(i) / n, g.texRect[1] = 0, g.texRect[2] = Flt(i + 1) / n, g.texRect[3] = 1;
  }
  font.images.setNum(1);
  font.images[0].createTry(8, 8, 1, IMAGE_L8A8, IMAGE_SOFT, 1);
  font.setRemap();
  font.save(root + u"/font/Arial.font");
  return dir;
}

// The tool's complete Main shader, as the game loads it.
inline std::vector<MV::Byte> MainShaderBytes() {
  using namespace MV;
  ShaderFile  file;
  std::string error;
  if (!ShaderTextRead(EngineMainText(), file, error)) return {};
  File out;
  out.writeMem();
  file.save(out);
  std::vector<Byte> bytes(size_t(out.size()));
  out.pos(0);
  out.get(bytes.data(), Int(bytes.size()));
  return bytes;
}

// A display with the renderer's hooks, the GUI data as the data path and the
// Main shader loaded; logging and the reference rasteriser are off while it
// lives, so frames cost what the engine's own work costs.
struct GuiBenchEngine {
  std::string                   dir = WriteGuiData();
  std::unique_ptr<BenchDisplay> display;

  GuiBenchEngine() {
    using namespace MV;
    DataPath(Str(dir.c_str()));
    display = std::make_unique<BenchDisplay>(false, [] {
      VtxIndBuf::registerHooks();
      RendererHooksSet();
    });
    Platform::Win32::SetLogging(false);
    Platform::D3D9::Harness::SetDrawLogging(false);
    Platform::D3D9::Harness::SetReferencePrograms(false);
    const std::vector<Byte> bytes = MainShaderBytes();
    File                    f(bytes.data(), UInt(bytes.size()));
    MainShader.load(f);
    D.coordsUpdate();
  }
  ~GuiBenchEngine() {
    using namespace MV;
    MainShader.del();
    Platform::D3D9::Harness::SetReferencePrograms(true);
    Platform::D3D9::Harness::SetDrawLogging(true);
    Platform::Win32::SetLogging(true);
    display.reset();
    DataPath(Str());
  }
};
} // namespace MVBench
