// Graphics bindings against the same calls made directly in C++: blocks of
// 64 binding instructions from the binding table, dispatched as the
// machine's run loop dispatches them, on the Direct3D stand-in with the
// Main shader (its call and draw logs off).
//
// BM_BindDisplayDrawRect: 10^5 static DisplayDraw.rect calls (no object
// operand) against Rect::draw on the same rectangles; BM_BindImageDraw:
// 10^5 Image.draw(Rect) calls against img.draw. The drawing dominates: the
// goal is a ratio of at most 1.1.
// BM_BindDisplayGetter: 10^6 Display getter calls through the global D
// against reading the getter directly: the wrapper's overhead per call
// ("ns_overhead") is to stay within 3 ns.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_display.h"
#include "bench_util.h"
#include "file/file.h"
#include "graphics/display.h"
#include "graphics/image.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/shader_file.h"
#include "graphics/vtx_ind_buf.h"
#include "mvshdr/engine_shaders.h"
#include "mvshdr/shader_text.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"
#include "script_bind_harness.h"

namespace {
using namespace MV;
using MVBench::BindBlock;
using MVBench::BindStack;
using MVBench::BindStackRef;
namespace PW = Platform::Win32;
namespace D9 = Platform::D3D9;

constexpr Int GB_CALLS = MVBench::BIND_BLOCK_CALLS;
constexpr Int GB_SETS = 8;
constexpr Int GB_DRAW_ROUNDS = 1563;    // 64 x 1563 = 100,032 draws an iteration
constexpr Int GB_GETTER_ROUNDS = 15625; // 64 x 15625 = 1,000,000 calls an iteration

// Offsets: the object pointer, colours, rectangles, results.
constexpr Int GB_OBJ = 0, GB_COLOR = 16, GB_RECT = 64, GB_RESULT = 256;

// The display with the batcher's buffers, the renderer's hooks and the
// tool's Main shader, as 2D drawing runs at start-up.
struct GraphicsBindDisplay {
  MVBench::BenchDisplay display{true, [] {
                                  VtxIndBuf::registerHooks();
                                  RendererHooksSet();
                                }};
  GraphicsBindDisplay() {
    PW::SetLogging(false);
    D9::Harness::SetDrawLogging(false);
    D9::Harness::SetReferencePrograms(false);
    ShaderFile  file;
    std::string error;
    if (ShaderTextRead(EngineMainText(), file, error)) {
      File out;
      out.writeMem();
      file.save(out);
      out.pos(0);
      MainShader.load(out);
    }
    D.coordsUpdate();
  }
  ~GraphicsBindDisplay() {
    VI.end();
    D9::Harness::SetReferencePrograms(true);
    D9::Harness::SetDrawLogging(true);
    PW::SetLogging(true);
    MainShader.del();
  }
};

Rect SetRect(Int k) {
  Flt x = Flt(k) * 0.1f - 0.4f, y = Flt(k) * 0.05f - 0.2f;
  return Rect(x, y, x + 0.08f, y + 0.04f);
}

void BM_BindDisplayDrawRect(benchmark::State& state) {
  GraphicsBindDisplay g;
  BindBlock           b(1024);
  for (Int k = 0; k < GB_SETS; k++) b.put(GB_RECT + 16 * k, SetRect(k));
  b.put(GB_COLOR, Color(255, 128, 64, 255));
  for (Int i = 0; i < GB_CALLS; i++)
    b.add("void MV.DisplayDraw.rect(const MV.Color&,const MV.Rect&)", {BindStack(GB_COLOR), BindStack(GB_RECT + 16 * (i % GB_SETS))});
  MVBench::CompareBindBlock(state, b, GB_DRAW_ROUNDS, nullptr, [&] {
    for (Int i = 0; i < GB_CALLS; i++) b.obj<Rect>(GB_RECT + 16 * (i % GB_SETS)).draw(b.obj<Color>(GB_COLOR), true);
  });
}

void BM_BindImageDraw(benchmark::State& state) {
  GraphicsBindDisplay g;
  Image               img;
  img.create2DTry(8, 8, IMAGE_B8G8R8A8);
  BindBlock b(1024);
  b.put<Image*>(GB_OBJ, &img);
  for (Int k = 0; k < GB_SETS; k++) b.put(GB_RECT + 16 * k, SetRect(k));
  for (Int i = 0; i < GB_CALLS; i++)
    b.add("void MV.Image.draw(const MV.Rect&)const", {BindStackRef(GB_OBJ), BindStack(GB_RECT + 16 * (i % GB_SETS))});
  MVBench::CompareBindBlock(state, b, GB_DRAW_ROUNDS, nullptr, [&] {
    for (Int i = 0; i < GB_CALLS; i++) b.obj<Image*>(GB_OBJ)->draw(b.obj<Rect>(GB_RECT + 16 * (i % GB_SETS)));
  });
  VI.end();
  img.del();
}

// Four getters of four widths, cycling, each result stored in its own slot.
void BM_BindDisplayGetter(benchmark::State& state) {
  BindBlock b(1024);
  b.put<Display*>(GB_OBJ, &D);
  static const char* texts[4] = {"Flt MV.Display.gamma()const", "Bool MV.Display.hdr()const",
                                 "Int MV.Display.shadowMapSize()const", "Byte MV.Display.shadowSoft()const"};
  for (Int i = 0; i < GB_CALLS; i++) b.add(texts[i % 4], {BindStack(GB_RESULT + 8 * (i % GB_SETS)), BindStackRef(GB_OBJ)});
  MVBench::CompareBindBlock(state, b, GB_GETTER_ROUNDS, "ns_overhead", [&] {
    for (Int i = 0; i < GB_CALLS; i += 4) {
      Display& d = *b.obj<Display*>(GB_OBJ);
      b.put<Flt>(GB_RESULT + 8 * (i % GB_SETS), d.gamma());
      b.put<Bool>(GB_RESULT + 8 * ((i + 1) % GB_SETS), d.hdr());
      b.put<Int>(GB_RESULT + 8 * ((i + 2) % GB_SETS), d.shadowMapSize());
      b.put<Byte>(GB_RESULT + 8 * ((i + 3) % GB_SETS), d.shadowSoft());
      benchmark::ClobberMemory();
    }
  });
}
} // namespace

MV_BENCHMARK(BM_BindDisplayDrawRect)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindImageDraw)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindDisplayGetter)->UseManualTime()->Iterations(10);
