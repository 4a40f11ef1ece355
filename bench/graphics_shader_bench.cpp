// The batcher, shader file loading and constant setting.
//
// BM_BatcherColouredQuads: 100000 coloured quads (4 vertices and 6 indices
// each) through VI with a technique, drawn on the Direct3D stand-in with
// its call log and draw log off, against filling std::vectors with the same
// vertices and indices. "vs_vector" is the batcher's time over the vectors'
// (the goal: within 3).
//
// BM_ShaderFileLoad: a shader file of 500 constants (float4s and arrays,
// with defaults) loaded from memory into emptied maps, against reading the
// same bytes from a File into a buffer. "vs_read" is the load's time over the
// read's. BM_ShaderFileLoadDisk: the same with the file opened from the
// disk in both loops. A loader must also keep every constant under its name
// with its layout and default, which no read of bytes does: "vs_named_map" is
// the load's time over the floor of that, the same read followed by a
// std::unordered_map of the 500 constants (name, sizes, translation entries
// and default copied from the already decoded file, so no decoding at all).
//
// BM_ShaderParamMatrixCommit: ShaderParam::set of a Matrix4 and the commit
// of a technique that reads it in four vertex registers, against a memcpy of
// 64 bytes. "vs_memcpy" is the set and commit's time over the memcpy's (the
// goal: within 4).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/app.h"
#include "file/file.h"
#include "graphics/display.h"
#include "graphics/shader.h"
#include "graphics/shader_file.h"
#include "graphics/vtx_ind_buf.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9_effect.h"
#include "platform/win32/api_log.h"
#include "platform/win32/window.h"

#include "bench_display.h"
#include "bench_util.h"

using namespace MV;

namespace {
namespace PW = Platform::Win32;
namespace D9 = Platform::D3D9;

// A display on the stand-ins with the batcher's buffers; logs off.
struct ShaderBenchDisplay {
  MVBench::BenchDisplay display{false, VtxIndBuf::registerHooks};
  ShaderBenchDisplay() { D9::Harness::SetDrawLogging(false); }
  ~ShaderBenchDisplay() {
    D9::Harness::SetDrawLogging(true);
    PW::SetLogging(true);
    VI.setDefaultTechs(nullptr);
  }
};

// A shader file written from its description.
std::vector<Byte> ShaderBytes(const ShaderFile& file) {
  File f;
  f.writeMem();
  file.save(f);
  std::vector<Byte> bytes(size_t(f.size()));
  f.pos(0);
  f.get(bytes.data(), Int(bytes.size()));
  return bytes;
}

// One technique "T" drawing with `constant` (a float4x4) in vertex registers 0..3.
ShaderFile OneTechnique(Int constants) {
  ShaderFile file;
  for (Int i = 0; i < constants; i++) {
    ShaderFileParam& p = file.params.New();
    p.name = Str8("C") + i;
    Int n = i % 4 ? 1 : 4; // every fourth an array of four registers
    p.cpuSize = 16 * n;
    p.gpuSize = 16 * n;
    p.elements = n > 1 ? n : 0;
    p.translation.setNum(n);
    for (Int e = 0; e < n; e++) p.translation[e].set(16 * e, 16 * e, 16);
    p.value.setNum(p.gpuSize);
    for (Int b = 0; b < p.gpuSize; b++) p.value[b] = Byte(b + i);
  }
  file.vs.New() = MVBench::ReferenceCodeBytes("V");
  file.ps.New() = MVBench::ReferenceCodeBytes("P");
  ShaderFileTech& t = file.techs.New();
  t.name = "T";
  t.vs = t.ps = 0;
  ShaderFileRange& r = t.vsRanges.New();
  r.param = "C0";
  r.reg = 0;
  r.count = 4;
  return file;
}

// A shader of OneTechnique(1) loaded over the display, into emptied
// parameter maps that are emptied again at the end.
struct OneTechniqueShader {
  ShaderBenchDisplay display;
  std::vector<Byte>  bytes;
  Shader             shader;
  ShaderTech*        tech = nullptr;
  OneTechniqueShader() {
    ShaderParams.del();
    bytes = ShaderBytes(OneTechnique(1));
    File f(bytes.data(), UInt(bytes.size()));
    shader.load(f, u"bench");
    tech = shader.findTech("T");
  }
  ~OneTechniqueShader() {
    shader.del();
    ShaderParams.del();
  }
};

void BM_BatcherColouredQuads(benchmark::State& state) {
  OneTechniqueShader loaded;
  ShaderTech*        tech = loaded.tech;
  const Int quads = 100000;
  double batcher = 0, vectors = 0;
  std::vector<Vtx2DCol> vtx;
  std::vector<UShort>   ind;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    VI.shader(tech);
    for (Int i = 0; i < quads; i++) {
      Flt x = Flt(i % 100) * 0.01f, y = Flt(i / 100) * 0.001f;
      VI.rect(Color(Byte(i), Byte(i >> 8), 255, 255), Rect(x, y, x + 0.01f, y + 0.001f));
    }
    VI.end();
    DrawHeldNow(); // the batch the batcher holds back is drawn inside the timing
    auto t1 = std::chrono::steady_clock::now();
    vtx.clear();
    ind.clear();
    for (Int i = 0; i < quads; i++) {
      Flt   x = Flt(i % 100) * 0.01f, y = Flt(i / 100) * 0.001f;
      Color c(Byte(i), Byte(i >> 8), 255, 255);
      UShort f0 = UShort(vtx.size());
      vtx.push_back(Vtx2DCol{Vec2(x, y + 0.001f), c});
      vtx.push_back(Vtx2DCol{Vec2(x + 0.01f, y + 0.001f), c});
      vtx.push_back(Vtx2DCol{Vec2(x + 0.01f, y), c});
      vtx.push_back(Vtx2DCol{Vec2(x, y), c});
      for (UShort k : {UShort(0), UShort(1), UShort(3), UShort(3), UShort(1), UShort(2)}) ind.push_back(UShort(f0 + k));
    }
    benchmark::DoNotOptimize(vtx.data());
    benchmark::DoNotOptimize(ind.data());
    auto t2 = std::chrono::steady_clock::now();
    batcher += std::chrono::duration<double>(t1 - t0).count();
    vectors += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["vs_vector"] = vectors > 0 ? batcher / vectors : 0;
  state.SetItemsProcessed(state.iterations() * quads);
}
MV_BENCHMARK(BM_BatcherColouredQuads)->UseManualTime()->Unit(benchmark::kMillisecond);

// A constant as a plain loader keeps it: the floor's map value.
struct PlainConstant {
  Int                            cpuSize, gpuSize, elements;
  std::vector<ShaderTranslation> translation;
  std::vector<Byte>              value;
};

// Each iteration times loading a shader, into emptied maps, from the file
// `open` opens against reading the same file's bytes into `copy`, and against
// that read followed by a named map of the constants of `decoded`; counters
// "vs_read" and "vs_named_map" are the load's time over those.
template <typename Open>
void LoadAgainstRead(benchmark::State& state, std::vector<Byte>& copy, const ShaderFile& decoded, Open open) {
  double load = 0, read = 0, named = 0;
  for (auto _ : state) {
    ShaderParams.del();
    ShaderImages.del();
    auto   t0 = std::chrono::steady_clock::now();
    Shader shader;
    File   f;
    open(f);
    benchmark::DoNotOptimize(shader.load(f, u"bench"));
    auto t1 = std::chrono::steady_clock::now();
    File g;
    open(g);
    benchmark::DoNotOptimize(g.get(copy.data(), Int(copy.size())));
    benchmark::ClobberMemory();
    auto t2 = std::chrono::steady_clock::now();
    {
      File h;
      open(h);
      benchmark::DoNotOptimize(h.get(copy.data(), Int(copy.size())));
      std::unordered_map<std::string, PlainConstant> map;
      map.reserve(size_t(decoded.params.elms()));
      for (Int i = 0; i < decoded.params.elms(); i++) {
        const ShaderFileParam& p = decoded.params[i];
        PlainConstant&         c = map[std::string(p.name(), size_t(p.name.length()))];
        c.cpuSize = p.cpuSize;
        c.gpuSize = p.gpuSize;
        c.elements = p.elements;
        c.translation.assign(p.translation.data(), p.translation.data() + p.translation.elms());
        c.value.assign(p.value.data(), p.value.data() + p.value.elms());
      }
      benchmark::DoNotOptimize(map);
      benchmark::ClobberMemory();
      auto t3 = std::chrono::steady_clock::now();
      named += std::chrono::duration<double>(t3 - t2).count();
    } // the map's freeing is not timed, as the loaded shader's is not
    load += std::chrono::duration<double>(t1 - t0).count();
    read += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  ShaderParams.del();
  state.counters["vs_read"] = read > 0 ? load / read : 0;
  state.counters["vs_named_map"] = named > 0 ? load / named : 0;
}

void BM_ShaderFileLoad(benchmark::State& state) {
  const ShaderFile  file = OneTechnique(500);
  std::vector<Byte> bytes = ShaderBytes(file);
  std::vector<Byte> copy(bytes.size());
  LoadAgainstRead(state, copy, file, [&](File& f) { f.readMem(bytes.data(), UInt(bytes.size())); });
  state.counters["bytes"] = double(bytes.size());
}
MV_BENCHMARK(BM_ShaderFileLoad)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ShaderFileLoadDisk(benchmark::State& state) {
  const ShaderFile  file = OneTechnique(500);
  std::vector<Byte> bytes = ShaderBytes(file);
  std::vector<Byte> copy(bytes.size());
  // A name of this process: runs side by side neither share nor remove it.
  const std::string disk = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv_bench_500") + ".shdr");
  const Str         path = Str(disk.c_str());
  {
    File out;
    out.writeTry(path);
    out.put(bytes.data(), Int(bytes.size()));
    if (!out.close()) MVBench::Fail();
  }
  LoadAgainstRead(state, copy, file, [&](File& f) { f.readStdTry(path); });
}
MV_BENCHMARK(BM_ShaderFileLoadDisk)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ShaderParamMatrixCommit(benchmark::State& state) {
  OneTechniqueShader loaded;
  ShaderTech*        tech = loaded.tech;
  ShaderParam*       p = FindShaderParam("C0");
  tech->begin();
  Matrix4 m;
  m.x.set(1, 2, 3, 4);
  m.y.set(5, 6, 7, 8);
  m.z.set(9, 10, 11, 12);
  m.pos.set(13, 14, 15, 16);
  const Int n = 100000;
  Byte      dest[64];
  double    engine = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (Int i = 0; i < n; i++) {
      m.pos.w = Flt(i);
      p->set(m);
      tech->commit();
    }
    auto t1 = std::chrono::steady_clock::now();
    for (Int i = 0; i < n; i++) {
      m.pos.w = Flt(i);
      std::memcpy(dest, &m, 64);
      benchmark::DoNotOptimize(dest);
      benchmark::ClobberMemory();
    }
    auto t2 = std::chrono::steady_clock::now();
    engine += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["vs_memcpy"] = plain > 0 ? engine / plain : 0;
  state.SetItemsProcessed(state.iterations() * n);
}
MV_BENCHMARK(BM_ShaderParamMatrixCommit)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
