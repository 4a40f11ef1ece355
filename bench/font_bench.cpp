// Fonts and the technique choice.
//
// BM_FontMakeCreate/<threads>: FontMake + Font::create of 500 glyphs (Latin,
// Latin-1, Latin Extended-A and Cyrillic) of the Arial stand-in at size 32
// with the default shadow (blur 1 pixel) and L8A8 pages (the reference
// compresses nothing), on 1 or all
// cores, against rendering the same glyphs with FreeType and a separable
// box blur of the same radius over each. "vs_freetype" is the engine's time
// over the reference's (the goal: within 2 on one core); "scaling" is the
// one-core time over this run's times the cores used (the goal: at least 0.7).
//
// BM_TextDraw: 100000 glyphs drawn as 1000 lines of text through VI with the
// stand-ins' logs off (no technique bound: the batching alone), against
// filling the same glyph quads into a std::vector. "vs_vector" (goal: within 3);
// "vs_vector_cpu" the same from the thread's processor time, which other
// work on a busy machine does not inflate.
//
// BM_GetShader: GetShader of a deferred technique whose shader file is cached,
// against a std::map lookup of the technique by its name. "vs_map" (goal:
// within 1.5).
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "base/cpu.h"
#include "file/data_path.h"
#include "file/file.h"
#include "graphics/display.h"
#include "graphics/font.h"
#include "graphics/shader.h"
#include "graphics/shader_file.h"
#include "graphics/tech_names.h"
#include "graphics/vtx_format.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/text_ds.h"
#include "mesh/default_shader.h"
#include "mesh/material.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9_effect.h"
#include "platform/win32/api_log.h"
#include "platform/win32/cpu.h"
#include "platform/win32/win32_gdi_font.h"

#include "bench_display.h"
#include "bench_util.h"

using namespace MV;

namespace {
namespace PW = Platform::Win32;
namespace D9 = Platform::D3D9;

Str FontBenchChars() {
  Str s;
  for (Int c = 0x21; c <= 0x7E; c++) s += Char(c);
  for (Int c = 0xA1; c <= 0x17F && s.length() < 500; c++) s += Char(c);
  for (Int c = 0x410; c <= 0x4FF && s.length() < 500; c++) s += Char(c);
  return s;
}

// FreeType at the cell height FontMake asks for, and a box blur of radius r
// along x and then y of each glyph's coverage.
double FreeTypeReference(const Str& chars, Int size, Int r) {
  FT_Library lib;
  FT_Face    face;
  FT_Init_FreeType(&lib);
  FT_New_Face(lib, PW::Harness::FontFileFor(u"Arial", 400).c_str(), 0, &face);
  const FT_Long extent = face->ascender - face->descender;
  FT_Set_Pixel_Sizes(face, 0, FT_UInt((Long(size) * face->units_per_EM + extent / 2) / extent));
  std::vector<float> a, b;
  auto t0 = std::chrono::steady_clock::now();
  for (Int i = 0; i < chars.length(); i++) {
    if (FT_Load_Char(face, chars[i], FT_LOAD_RENDER)) continue;
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int w = int(bm.width) + 2 * r, h = int(bm.rows) + 2 * r;
    a.assign(size_t(w) * size_t(h), 0);
    b.assign(a.size(), 0);
    for (unsigned y = 0; y < bm.rows; y++)
      for (unsigned x = 0; x < bm.width; x++) a[size_t(y + r) * w + x + r] = bm.buffer[y * bm.pitch + x] / 255.0f;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        float s = 0;
        for (int k = -r; k <= r; k++) s += x + k >= 0 && x + k < w ? a[size_t(y) * w + x + k] : 0;
        b[size_t(y) * w + x] = s / float(2 * r + 1);
      }
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        float s = 0;
        for (int k = -r; k <= r; k++) s += y + k >= 0 && y + k < h ? b[size_t(y + k) * w + x] : 0;
        a[size_t(y) * w + x] = s / float(2 * r + 1);
      }
    benchmark::DoNotOptimize(a.data());
  }
  auto t1 = std::chrono::steady_clock::now();
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return std::chrono::duration<double>(t1 - t0).count();
}

double MakeAndCreate(const Str& chars, double* make = nullptr) {
  auto  t0 = std::chrono::steady_clock::now();
  Image strip;
  auto  font = std::make_unique<Font>();
  if (!FontMake(strip, u"Arial", chars, 32, false)) MVBench::Fail();
  auto t1 = std::chrono::steady_clock::now();
  FontCreateParams p;
  p.imageType = IMAGE_L8A8; // the reference compresses nothing either
  if (!font->create(strip, chars, false, p)) MVBench::Fail();
  if (make) *make = std::chrono::duration<double>(t1 - t0).count();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_FontMakeCreate(benchmark::State& state) {
  MVBench::BenchDisplay display(false, [] { VtxIndBuf::registerHooks(); });
  const Str  chars = FontBenchChars();
  const Int  all = Int(std::thread::hardware_concurrency() ? std::thread::hardware_concurrency() : 1);
  const Int  threads = state.range(0) ? all : 1;
  PW::Harness::SetAffinityMask(1);
  Cpu.detect();
  double one = MakeAndCreate(chars); // one core, for the scaling
  PW::Harness::SetAffinityMask(threads >= 64 ? ~0ull : (1ull << threads) - 1);
  Cpu.detect();
  double engine = 0, reference = 0, make = 0;
  for (auto _ : state) {
    double m = 0, e = MakeAndCreate(chars, &m);
    engine += e;
    make += m;
    reference += FreeTypeReference(chars, 32, 1);
    state.SetIterationTime(e);
  }
  state.counters["cores"] = double(Cpu.cores());
  PW::Harness::SetAffinityMask(std::nullopt);
  Cpu.detect();
  const double per_run = engine / double(state.iterations());
  state.counters["vs_freetype"] = engine / reference;
  state.counters["make_share"] = make / engine;
  state.counters["scaling"] = state.range(0) ? one / (per_run * double(threads)) : 1.0;
  state.SetItemsProcessed(state.iterations() * chars.length());
}
MV_BENCHMARK(BM_FontMakeCreate)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// --- text drawing ---------------------------------------------------------------------------------
void BM_TextDraw(benchmark::State& state) {
  MVBench::BenchDisplay display(false, [] { VtxIndBuf::registerHooks(); });
  D9::Harness::SetDrawLogging(false);
  auto font = std::make_unique<Font>();
  font->fontHeight = 16;
  font->padLeft = font->padTop = 1;
  font->padRight = font->padBottom = 2;
  font->glyphs.setNum(95);
  for (Int i = 0; i < 95; i++) {
    FontGlyph& g = font->glyphs[i];
    g.chr = UShort(0x20 + i);
    g.width = Byte(6 + i % 5);
    for (Int j = 0; j < 8; j++) g.bands[j] = {Byte(j % 3), Byte((i + j) % 4)};
    g.texRect[0] = (i % 10) * 0.1f, g.texRect[1] = (i / 10) * 0.1f, g.texRect[2] = g.texRect[0] + 0.1f, g.texRect[3] = g.texRect[1] + 0.1f;
  }
  font->images.setNum(1);
  font->images[0].createTry(256, 256, 1, IMAGE_L8A8, IMAGE_SOFT, 1);
  font->setRemap();
  TextDS ds;
  ds.font = font.get();
  ds.align.set(1, -1);
  std::string line8;
  for (Int i = 0; i < 100; i++) line8 += char(0x21 + (i * 7) % 94);
  const Int lines = 1000;
  std::vector<Vtx2DFont> vtx;
  double drawn = 0, filled = 0, drawn_cpu = 0, filled_cpu = 0;
  auto   cpu = [] {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  };
  for (auto _ : state) {
    const double c0 = cpu();
    auto t0 = std::chrono::steady_clock::now();
    for (Int l = 0; l < lines; l++) D.text(ds, -1.3f, 1 - (l % 20) * 0.1f, line8.c_str());
    DrawHeldNow(); // the lines the batcher holds back are drawn inside the timing
    auto t1 = std::chrono::steady_clock::now();
    const double c1 = cpu();
    vtx.clear();
    const Flt sx = ds.scale.x / 16, qh = ds.scale.y + 3 * ds.scale.y / 16;
    for (Int l = 0; l < lines; l++) {
      Flt x = -1.3f, y = 1 - (l % 20) * 0.1f;
      for (char c : line8) {
        const FontGlyph& g = font->glyphs[c - 0x20];
        Flt              w = (g.width + 3) * sx;
        vtx.push_back({Vec2(x, y), Vec2(g.texRect[0], g.texRect[1]), 3.5f});
        vtx.push_back({Vec2(x + w, y), Vec2(g.texRect[2], g.texRect[1]), 3.5f});
        vtx.push_back({Vec2(x + w, y - qh), Vec2(g.texRect[2], g.texRect[3]), -1.5f});
        vtx.push_back({Vec2(x, y - qh), Vec2(g.texRect[0], g.texRect[3]), -1.5f});
        x += g.width * sx + ds.space.x * ds.scale.x;
      }
    }
    benchmark::DoNotOptimize(vtx.data());
    auto t2 = std::chrono::steady_clock::now();
    const double c2 = cpu();
    drawn_cpu += c1 - c0;
    filled_cpu += c2 - c1;
    drawn += std::chrono::duration<double>(t1 - t0).count();
    filled += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  D9::Harness::SetDrawLogging(true);
  state.counters["vs_vector"] = filled > 0 ? drawn / filled : 0;
  state.counters["vs_vector_cpu"] = filled_cpu > 0 ? drawn_cpu / filled_cpu : 0;
  state.SetItemsProcessed(state.iterations() * lines * Int(line8.size()));
}
MV_BENCHMARK(BM_TextDraw)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- technique choice --------------------------------------------------------------------------------
void BM_GetShader(benchmark::State& state) {
  MVBench::BenchDisplay display(false);
  const std::string dir = MVBench::RemoveAtExit(std::filesystem::temp_directory_path().string() + "/mv-bench-shaders-" +
                                                std::to_string(getpid()));
  std::filesystem::create_directories(dir + "/Shader/3");
  // The file holds every single-material technique the choice can make for
  // this material (textures, bump level and alpha test follow the display's
  // settings), among others of other names: a technique the choice asks for
  // and the file lacks ends the program.
  ShaderFile file;
  file.vs.New() = MVBench::ReferenceCodeBytes("Simple");
  file.ps.New() = MVBench::ReferenceCodeBytes("Simple");
  auto add = [&](const Str8& tech_name) {
    ShaderFileTech& t = file.techs.New();
    t.name = tech_name;
    t.vs = t.ps = 0;
  };
  for (Int i = 0; i < 40; i++) add(TechNameDeferred(1, i / 10, i % 10, 0, 0, 0, 0, 0, 0, 0, 0));
  for (Int textures = 0; textures <= 2; textures++)
    for (Int bump = 0; bump <= 5; bump++)
      for (Int alpha_test = 0; alpha_test <= 1; alpha_test++)
        add(TechNameDeferred(0, 1, textures, bump, alpha_test, 0, 0, 0, 0, 0, 0));
  File out;
  out.writeMem();
  file.save(out);
  std::string bytes(size_t(out.size()), '\0');
  out.pos(0);
  out.get(bytes.data(), Int(bytes.size()));
  std::ofstream(dir + "/Shader/3/Deferred", std::ios::binary) << bytes;
  const Str saved = DataPath();
  DataPath(Str((dir + "/").c_str()));
  UInt    mode = _Images.mode(CACHE_ALL_DUMMY);
  ImagePtr tex;
  tex.get(u"tex");
  _Images.mode(mode);
  Material m;
  m.base_0 = m.base_1 = tex;
  m.bump = 0;
  Material* materials[4] = {&m, null, null, null};
  const UInt flags = VTXC_POSITION | VTXC_NORMAL | VTXC_TANGENT | VTXC_TEX0;
  auto restore = [&] {
    tex = ImagePtr();
    ShaderChoiceReset();
    Shaders.del();
    DataPath(saved);
  };
  ShaderTech* chosen = GetShader(RM_SOLID, materials, flags, 0, false);
  if (!chosen) {
    restore();
    state.SkipWithError("the deferred renderer chose no technique");
    return;
  }
  std::map<std::string, ShaderTech*> by_name;
  Shader* shader = Shaders.require(u"Deferred");
  for (Int i = 0; i < shader->techniques.elms(); i++) by_name[shader->techniques[i].name()] = &shader->techniques[i];
  const Int n = 100000;
  double    engine = 0, reference = 0;
  const std::string key = chosen->name();
  if (!by_name.count(key)) {
    restore();
    state.SkipWithError("the chosen technique is not in the file");
    return;
  }
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (Int i = 0; i < n; i++) benchmark::DoNotOptimize(GetShader(RM_SOLID, materials, flags, 0, false));
    auto t1 = std::chrono::steady_clock::now();
    for (Int i = 0; i < n; i++) benchmark::DoNotOptimize(by_name.find(key)->second);
    auto t2 = std::chrono::steady_clock::now();
    engine += std::chrono::duration<double>(t1 - t0).count();
    reference += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["vs_map"] = reference > 0 ? engine / reference : 0;
  state.SetItemsProcessed(state.iterations() * n);
  restore();
}
MV_BENCHMARK(BM_GetShader)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
