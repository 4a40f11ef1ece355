// The D3DX stand-in's X files: loading the hierarchy of a 200k-triangle
// text file (ten frames of 100 x 100 quads split into triangles, with
// texture coordinates and two materials) against assimp reading the same
// file ("vs_assimp"), and posing 100 animated frames with SetTrackPosition
// and AdvanceTime against a hand-written scale-rotation-translation
// evaluation of the same keys ("vs_hand"). Logging is off; times are the
// thread's CPU time.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_util.h"
#include "temp_files.h"
#include "platform/d3d9/d3dx_animation.h"
#include "platform/d3d9/d3dx_xfile.h"
#include "platform/utf.h"
#include "platform/win32/api_log.h"
#include "platform/win32/window.h"

namespace {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;
// Generates two X files on first use and times the engine's loader and animation controller on
// them beside assimp and a hand-written evaluator. The grid file feeds both loaders. KeysOf
// supplies the keys for the animated file and for the hand evaluator, and PoseTime gives both the
// same sequence of times, so the two sides compute comparable poses. The file paths and the device
// are function-local statics, built once and shared by the benchmarks that ask for them. The
// allocator creates and frees what the loader returns.
constexpr int GRIDS = 10, N = 100, FRAMES = 100, KEYS = 10;

std::string Folder() {
  static const std::string folder = MVBench::MakeTempFolder("mv-xfile-bench");
  return folder;
}

// Writes text to the bench folder's file `name`; its path.
std::string WriteBenchFile(const char* name, const std::string& text) {
  const std::string file = Folder() + "/" + name;
  MVBench::WriteWholeFile(file, text);
  return file;
}

const std::string& GridFile() {
  static std::string path = [] {
    std::string x = "xof 0303txt 0032\n";
    char        line[160];
    for (int g = 0; g < GRIDS; g++) {
      x += "Frame G" + std::to_string(g) + " {\n Mesh {\n  " + std::to_string((N + 1) * (N + 1)) + ";\n";
      for (int y = 0; y <= N; y++)
        for (int i = 0; i <= N; i++) {
          // Each grid is N + 1 points wide and shifted by that much, so grid 0 spans x 0 to 100
          // and grid 1 starts at 101 without overlapping.
          std::snprintf(line, sizeof line, "  %d.0;%d.0;%.4f;,\n", i + g * (N + 1), y,
                        0.1 * std::sin(0.3 * (i + g)) * std::cos(0.2 * y));
          x += line;
        }
      x += "  " + std::to_string(2 * N * N) + ";\n";
      for (int y = 0; y < N; y++)
        for (int i = 0; i < N; i++) {
          // Rows are N + 1 vertices apart. The first quad has a = 0, b = 1, c = 101, d = 102 and
          // gives triangles 0,1,102 and 0,102,101, which share the diagonal a-d and wind the same
          // way.
          const int a = y * (N + 1) + i, b = a + 1, c = a + N + 1, d = c + 1;
          std::snprintf(line, sizeof line, "  3;%d,%d,%d;,\n  3;%d,%d,%d;,\n", a, b, d, a, d, c);
          x += line;
        }
      x += "  MeshTextureCoords {\n   " + std::to_string((N + 1) * (N + 1)) + ";\n";
      for (int y = 0; y <= N; y++)
        for (int i = 0; i <= N; i++) {
          std::snprintf(line, sizeof line, "   %.4f;%.4f;,\n", double(i) / N, double(y) / N);
          x += line;
        }
      x += "  }\n  MeshMaterialList {\n   2;\n   " + std::to_string(2 * N * N) + ";\n";
      // The first 10,000 faces take material 0 and the other 10,000 material 1, so every mesh uses
      // both.
      for (int f = 0; f < 2 * N * N; f++) x += f < N * N ? "   0,\n" : "   1,\n";
      x += "   Material { 1.0;0.0;0.0;1.0;; 8.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
           "   Material { 0.0;0.0;1.0;1.0;; 8.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n  }\n }\n}\n";
    }
    return WriteBenchFile("grid.x", x);
  }();
  return path;
}

// Key k of frame f: turning about an axis of its own, moving and scaling.
struct Keys {
  float time[KEYS], q[KEYS][4], t[KEYS][3], s[KEYS][3]; // q as x, y, z, w
};
// The axis is (1,1,1) scaled to unit length by h, which keeps each quaternion at length 1. The
// frame number shifts the angle by 0.01 radians and sets the y translation. For f = 0 and i = 1
// the angle is 0.3, so x, y and z are about 0.0863 and w is about 0.9888.
Keys KeysOf(int f) {
  Keys k;
  for (int i = 0; i < KEYS; i++) {
    const double a = 0.3 * i + 0.01 * f, h = std::sqrt(1.0 / 3);
    k.time[i] = float(i * 480);
    k.q[i][0] = float(h * std::sin(a / 2)), k.q[i][1] = float(h * std::sin(a / 2)),
    k.q[i][2] = float(h * std::sin(a / 2)), k.q[i][3] = float(std::cos(a / 2));
    k.t[i][0] = float(i), k.t[i][1] = float(f), k.t[i][2] = 0.5f * float(i);
    k.s[i][0] = k.s[i][1] = k.s[i][2] = 1.0f + 0.1f * float(i);
  }
  return k;
}

const std::string& AnimatedFile() {
  static std::string path = [] {
    // The frames and the animation set grow in separate strings because one loop writes both,
    // while the set has to follow the closing brace of Root.
    std::string x = "xof 0303txt 0032\nFrame Root {\n", sets = "AnimationSet Move {\n";
    char        v[200];
    for (int f = 0; f < FRAMES; f++) {
      x += " Frame F" + std::to_string(f) + " { }\n";
      const Keys k = KeysOf(f);
      // Key type 0 is rotation, 1 scale and 2 position. The literal 10 is the number of keys that
      // follow and has to change together with KEYS.
      std::string r = "  AnimationKey { 0; 10;\n", t = "  AnimationKey { 2; 10;\n", s = "  AnimationKey { 1; 10;\n";
      for (int i = 0; i < KEYS; i++) {
        const char* end = i + 1 < KEYS ? ";;,\n" : ";;;\n";
        // X files store a rotation key with w first, whereas Keys holds it last, hence index 3
        // before 0, 1 and 2.
        std::snprintf(v, sizeof v, "   %d;4;%.7f,%.7f,%.7f,%.7f%s", int(k.time[i]), k.q[i][3], k.q[i][0], k.q[i][1],
                      k.q[i][2], end);
        r += v;
        std::snprintf(v, sizeof v, "   %d;3;%.7f,%.7f,%.7f%s", int(k.time[i]), k.t[i][0], k.t[i][1], k.t[i][2], end);
        t += v;
        std::snprintf(v, sizeof v, "   %d;3;%.7f,%.7f,%.7f%s", int(k.time[i]), k.s[i][0], k.s[i][1], k.s[i][2], end);
        s += v;
      }
      sets += " Animation {\n  { F" + std::to_string(f) + " }\n" + r + "  }\n" + t + "  }\n" + s + "  }\n }\n";
    }
    x += "}\n" + sets + "}\n";
    return WriteBenchFile("animated.x", x);
  }();
  return path;
}

// Names are copied into arrays owned by the frame or container, so each Destroy method frees
// exactly what its Create method allocated.
class Allocator final : public D9::ID3DXAllocateHierarchy {
 public:
  D9::HRESULT CreateFrame(const char* name, D9::D3DXFRAME** out) override {
    auto* f = new D9::D3DXFRAME{};
    f->Name = new char[std::strlen(name) + 1];
    std::strcpy(f->Name, name);
    *out = f;
    return D9::D3D_OK;
  }
  D9::HRESULT CreateMeshContainer(const char* name, const D9::D3DXMESHDATA* data, const D9::D3DXMATERIAL*,
                                  const D9::D3DXEFFECTINSTANCE*, D9::DWORD, const D9::DWORD*, D9::ID3DXSkinInfo*,
                                  D9::D3DXMESHCONTAINER** out) override {
    auto* c = new D9::D3DXMESHCONTAINER{};
    c->Name = new char[std::strlen(name) + 1];
    std::strcpy(c->Name, name);
    c->MeshData = *data;
    // The copied MeshData shares the mesh pointer, so the container takes a reference of its own,
    // which DestroyMeshContainer gives back. Materials, effects, adjacency and skin data are not
    // kept.
    data->pMesh->AddRef();
    *out = c;
    return D9::D3D_OK;
  }
  D9::HRESULT DestroyFrame(D9::D3DXFRAME* f) override {
    delete[] f->Name;
    delete f;
    return D9::D3D_OK;
  }
  D9::HRESULT DestroyMeshContainer(D9::D3DXMESHCONTAINER* c) override {
    c->MeshData.pMesh->Release();
    delete[] c->Name;
    delete c;
    return D9::D3D_OK;
  }
};

// A stand-in device for the benchmarks' whole run.
D9::IDirect3DDevice9* Device() {
  static D9::IDirect3DDevice9* device = [] {
    PW::SetLogging(false);
    PW::WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PW::DefWindowProcW;
    wc.lpszClassName = u"XFileBench";
    PW::RegisterClassExW(&wc);
    PW::HWND window = PW::CreateWindowExW(0, u"XFileBench", u"", PW::WS_POPUP, 0, 0, 64, 32, nullptr, nullptr, nullptr,
                                          nullptr);
    D9::IDirect3D9*             d3d = D9::Direct3DCreate9(D9::D3D_SDK_VERSION);
    D9::D3DPRESENT_PARAMETERS   pp{};
    pp.BackBufferWidth = 64, pp.BackBufferHeight = 32, pp.BackBufferFormat = D9::D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1, pp.SwapEffect = D9::D3DSWAPEFFECT_DISCARD, pp.hDeviceWindow = window, pp.Windowed = 1;
    D9::IDirect3DDevice9* dev = nullptr;
    // The null test comes first so that a failed Direct3DCreate9 is never dereferenced; a negative
    // HRESULT means failure.
    if (!d3d || d3d->CreateDevice(0, D9::D3DDEVTYPE_HAL, window, D9::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev) < 0)
      MVBench::Fail();
    return dev;
  }();
  return device;
}

void XFileLoadHierarchy(benchmark::State& state) {
  // Fetching the path and the device before the loop keeps file generation and window creation out
  // of the measurement.
  const std::u16string file = Platform::ToUtf16(GridFile());
  Allocator            alloc;
  D9::IDirect3DDevice9* dev = Device();
  double                seconds = 0;
  for (auto _ : state) {
    const double   start = MVBench::ThreadSeconds();
    D9::D3DXFRAME* root = nullptr;
    if (D9::D3DXLoadMeshHierarchyFromXW(file.c_str(), D9::D3DXMESH_SYSTEMMEM, dev, &alloc, nullptr, &root, nullptr) < 0)
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(root);
    // The hierarchy is freed inside the timed span, so cpu_s covers loading and teardown, and
    // memory doesn't grow with the iterations.
    D9::D3DXFrameDestroy(root, &alloc);
    seconds += MVBench::ThreadSeconds() - start;
  }
  state.counters["cpu_s"] = seconds / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * GRIDS * 2 * N * N);
}
MV_BENCHMARK(XFileLoadHierarchy)->Unit(benchmark::kMillisecond);

void XFileLoadHierarchy_vs_assimp(benchmark::State& state) {
  const std::string& file = GridFile();
  double             seconds = 0;
  for (auto _ : state) {
    const double     start = MVBench::ThreadSeconds();
    // The importer owns the scene it returns, so a new one per iteration forces a complete read
    // and frees the previous result. Flags of 0 ask for no post-processing.
    Assimp::Importer importer;
    const aiScene*   scene = importer.ReadFile(file, 0);
    if (!scene || scene->mNumMeshes != 2 * GRIDS) state.SkipWithError("assimp failed"); // one per material
    benchmark::DoNotOptimize(scene);
    seconds += MVBench::ThreadSeconds() - start;
  }
  state.counters["cpu_s"] = seconds / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * GRIDS * 2 * N * N);
}
MV_BENCHMARK(XFileLoadHierarchy_vs_assimp)->Unit(benchmark::kMillisecond);

// Track times spread over the keys, the same for both sides.
constexpr int POSES = 64;
// The result is in seconds, at 4800 ticks each. Position 32 gives 0.225 s, or 1080 ticks; the
// last, 63, gives 2126.25 ticks, between keys 4 and 5.
double PoseTime(int i) { return 4.5 * 480 / 4800 * double(i) / POSES; }

void XFileAdvanceTime(benchmark::State& state) {
  const std::u16string           file = Platform::ToUtf16(AnimatedFile());
  Allocator                      alloc;
  D9::D3DXFRAME*                 root = nullptr;
  D9::ID3DXAnimationController* controller = nullptr;
  if (D9::D3DXLoadMeshHierarchyFromXW(file.c_str(), D9::D3DXMESH_SYSTEMMEM, Device(), &alloc, nullptr, &root,
                                      &controller) < 0 ||
      !controller) {
    state.SkipWithError("load failed");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    // The position is set absolutely and time is then advanced by 0, which evaluates the pose at
    // that position without moving past it.
    controller->SetTrackPosition(0, PoseTime(i++ % POSES));
    controller->AdvanceTime(0, nullptr);
    benchmark::DoNotOptimize(root->pFrameFirstChild->TransformationMatrix.m[3][0]);
  }
  state.SetItemsProcessed(state.iterations() * FRAMES);
  // The controller goes before the frames, since it writes its results into their transformation
  // matrices.
  controller->Release();
  D9::D3DXFrameDestroy(root, &alloc);
}
MV_BENCHMARK(XFileAdvanceTime);

// The same keys evaluated by hand: find the key pair, lerp, slerp, compose.
void XFileAdvanceTime_vs_hand(benchmark::State& state) {
  std::vector<Keys>  keys;
  for (int f = 0; f < FRAMES; f++) keys.push_back(KeysOf(f));
  std::vector<float> out(size_t(FRAMES) * 16);
  int                i = 0;
  for (auto _ : state) {
    const float t = float(PoseTime(i++ % POSES) * 4800);
    for (int f = 0; f < FRAMES; f++) {
      const Keys& k = keys[size_t(f)];
      // The scan stops at the last key not later than t. At 1080 ticks that is key 2 (960), with
      // key 3 (1440) as its partner and u = 120 / 480 = 0.25.
      int         a = 0;
      while (a + 1 < KEYS && k.time[a + 1] <= t) a++;
      // At or past the last key b equals a, and u is then set to 0 instead of dividing by a zero
      // interval.
      const int   b = std::min(a + 1, KEYS - 1);
      const float u = b == a ? 0 : (t - k.time[a]) / (k.time[b] - k.time[a]);
      float       q[4], d = 0;
      for (int c = 0; c < 4; c++) d += k.q[a][c] * k.q[b][c];
      // A quaternion and its negative are the same rotation, so flipping one when the dot product
      // is negative takes the shorter arc.
      const float sign = d < 0 ? -1.0f : 1.0f;
      d *= sign;
      float wa = 1 - u, wb = u;
      // Near-parallel quaternions keep the linear weights, because sin(angle) approaches 0 in the
      // divisor. Neighbouring keys here are 0.3 radians apart, giving a dot product of about
      // 0.9888, so the slerp branch runs whenever a and b differ.
      if (d < 0.9995f) {
        const float angle = std::acos(d), s = std::sin(angle);
        wa = std::sin(wa * angle) / s, wb = std::sin(wb * angle) / s;
      }
      float n = 0;
      for (int c = 0; c < 4; c++) q[c] = wa * k.q[a][c] + wb * sign * k.q[b][c], n += q[c] * q[c];
      // Linear weights leave the blend slightly shorter than 1, and the matrix formula below needs
      // a unit quaternion.
      n = std::sqrt(n);
      for (float& c : q) c /= n;
      float s[3], tr[3];
      for (int c = 0; c < 3; c++)
        s[c] = k.s[a][c] + (k.s[b][c] - k.s[a][c]) * u, tr[c] = k.t[a][c] + (k.t[b][c] - k.t[a][c]) * u;
      const float x = q[0], y = q[1], z = q[2], w = q[3];
      float*      m = &out[size_t(f) * 16];
      // The rotation is laid out for row vectors, as Direct3D does. Scaling whole rows therefore
      // applies scale before rotation, and the translation goes into elements 12 to 14.
      const float r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y),
                          2 * (x * y - w * z),     1 - 2 * (x * x + z * z), 2 * (y * z + w * x),
                          2 * (x * z + w * y),     2 * (y * z - w * x),     1 - 2 * (x * x + y * y)};
      for (int row = 0; row < 3; row++) {
        for (int c = 0; c < 3; c++) m[row * 4 + c] = s[row] * r[row * 3 + c];
        m[row * 4 + 3] = 0;
      }
      m[12] = tr[0], m[13] = tr[1], m[14] = tr[2], m[15] = 1;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * FRAMES);
}
MV_BENCHMARK(XFileAdvanceTime_vs_hand);
} // namespace
