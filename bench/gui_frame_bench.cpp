// BM_GuiFrame: one GUI frame (Gui.update() then Gui.draw() into the
// batcher) of a desktop holding 1,000 buttons with captions and 1,000 text
// labels in a grid over an 800 x 600 screen, on the Direct3D stand-in with
// its call log, draw log and reference programs off; against Dear ImGui
// building the same 1,000 buttons and labels into its draw lists (NewFrame,
// the items, Render) with no back end. "vs_imgui" is the engine's time over
// Dear ImGui's (the goal: within 1.5).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/app.h"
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
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/text.h"
#include "mvshdr/engine_shaders.h"
#include "mvshdr/shader_text.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"

#include "bench_display.h"
#include "bench_util.h"
#include "gui_bench_data.h"

using namespace MV;

namespace gui_frame_bench {
namespace PW = Platform::Win32;
namespace D9 = Platform::D3D9;

constexpr Int Columns = 20, Rows = 50, Items = Columns * Rows; // 1,000 of each
constexpr Flt CellW = 40, CellH = 12, ButtonW = 24;             // pixels

struct EngineDesktop {
  MVBench::GuiBenchEngine              engine;
  std::vector<std::unique_ptr<Button>> buttons;
  std::vector<std::unique_ptr<Text>>   texts;

  EngineDesktop() {
    const Flt px = 2 * D.h() / D.y();
    for (Int i = 0; i < Items; i++) {
      const Flt x = -D.w() + (i % Columns) * CellW * px, y = D.h() - (i / Columns) * CellH * px;
      char      label[16];
      std::snprintf(label, sizeof(label), "B%d", Int(i));
      buttons.push_back(std::make_unique<Button>());
      buttons.back()->create(Rect(x, y - CellH * px, x + ButtonW * px, y), Str(label));
      Gui += *buttons.back();
      std::snprintf(label, sizeof(label), "T%d", Int(i));
      texts.push_back(std::make_unique<Text>());
      texts.back()->create(Rect(x + ButtonW * px, y - CellH * px, x + CellW * px, y), Str(label));
      Gui += *texts.back();
    }
  }
  ~EngineDesktop() { // the widgets go before the display
    texts.clear();
    buttons.clear();
  }
  void frame() {
    Gui.update();
    Gui.draw();
    VI.end();
    DrawHeldNow(); // what the batcher holds back is drawn in the frame
  }
};

struct ImGuiDesktop {
  std::vector<std::string> buttons, labels;
  ImGuiDesktop() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(800, 600);
    io.IniFilename = nullptr;
    io.DeltaTime = 1.0f / 60;
    unsigned char* pixels;
    int            w, h;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    for (Int i = 0; i < Items; i++) {
      buttons.push_back("B" + std::to_string(i));
      labels.push_back("T" + std::to_string(i));
    }
  }
  ~ImGuiDesktop() { ImGui::DestroyContext(); }
  int frame() {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("desktop", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBackground);
    for (Int i = 0; i < Items; i++) {
      const float x = float(i % Columns) * CellW, y = float(i / Columns) * CellH;
      ImGui::SetCursorPos(ImVec2(x, y));
      ImGui::Button(buttons[size_t(i)].c_str(), ImVec2(ButtonW, CellH));
      ImGui::SetCursorPos(ImVec2(x + ButtonW, y));
      ImGui::TextUnformatted(labels[size_t(i)].c_str());
    }
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::Render();
    return ImGui::GetDrawData()->TotalVtxCount;
  }
};

void BM_GuiFrame(benchmark::State& state) {
  EngineDesktop engine;
  ImGuiDesktop  imgui;
  engine.frame(), imgui.frame(); // the first frames lay out and cache
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    engine.frame();
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(imgui.frame());
    auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    theirs += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["vs_imgui"] = theirs > 0 ? ours / theirs : 0;
  state.counters["imgui_ms"] = state.iterations() ? theirs * 1000 / double(state.iterations()) : 0;
}
MV_BENCHMARK(BM_GuiFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace gui_frame_bench
