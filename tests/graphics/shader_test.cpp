// Shader constants in register layout, element views, texture slots and
// samplers, compiled shader files (written by the mvshdr reader) with their
// checks, and techniques on the stand-in device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "base/memory.h"
#include "graphics/shader.h"
#include "graphics/shader_file.h"
#include "platform/d3d9/d3d9_buffers.h"
#include "platform/win32/api_log.h"
#include "shader_fixture.h"
#include "testing/fuzz_regression.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"
#include "file/data_path.h"

using namespace MV;

namespace shader_test {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

// A constant of `bytes` register bytes owning its memory, filled with 7s.
struct OwnParam {
  ShaderParam p;
  // The 7s are a marker: a float that still reads 7 was not written by the setter under test.
  explicit OwnParam(Int bytes) {
    AllocZero(p.data, bytes);
    for (Int i = 0; i < bytes / 4; i++) reinterpret_cast<Flt*>(p.data)[i] = 7;
    // The flag is reached through a pointer because views of array elements share the flag of
    // their array. Here it points at the parameter's own flag.
    p.changed = &p.changedFlag;
    *p.changed = false;
    // Equal sizes mean no register padding. Tests of packed records lower cpuSize afterwards.
    p.cpuSize = p.gpuSize = bytes;
  }
  // Indexes floats, not registers: float i is component i % 4 of register i / 4. The index is not
  // checked.
  Flt f(Int i) const { return reinterpret_cast<const Flt*>(p.data)[i]; }
};

TEST(ShaderParamSet, SmallValuesGoToTheFirstRegister) {
  OwnParam c(16);
  // Bytes 0 to 255 become 0 to 1, so 128 arrives as 128 / 255 = 0.50196.
  c.p.set(Color(255, 0, 128, 255));
  EXPECT_TRUE(*c.p.changed);
  EXPECT_FLOAT_EQ(c.f(0), 1);
  EXPECT_FLOAT_EQ(c.f(1), 0);
  EXPECT_NEAR(c.f(2), 0.50196f, 1e-5);
  EXPECT_FLOAT_EQ(c.f(3), 1);
  c.p.set(true);
  EXPECT_EQ(c.f(0), 1);
  // The integer is converted to a float of the same value; its bits are not copied.
  c.p.set(Int(-3));
  EXPECT_EQ(c.f(0), -3);
  c.p.set(VecI(1, 2, 3));
  EXPECT_EQ(c.f(2), 3);
  EXPECT_EQ(c.f(3), 1); // untouched
  // Two floats are written, so the third still holds the 3 of the VecI before.
  c.p.set(Vec2(5, 6));
  EXPECT_EQ(c.f(1), 6);
  EXPECT_EQ(c.f(2), 3);
}

TEST(ShaderParamSet, LargeValuesAreCheckedAgainstTheRegisters) {
  // Two registers. The affine matrix and the 3x3 matrix need three, the 4x4 matrix needs four, and
  // index 2 is one past the end. Each setter must leave the data and the flag alone instead of
  // writing a part.
  OwnParam small(32);
  small.p.set(Matrix(MatrixIdentity));
  small.p.set(Matrix3(MatrixIdentity));
  small.p.set(Matrix4(MatrixIdentity));
  small.p.set(Vec(1, 2, 3), 2);
  EXPECT_FALSE(*small.p.changed); // nothing fitted
  EXPECT_EQ(small.f(0), 7);

  OwnParam regs(64);
  Vec v[10];
  for (Int i = 0; i < 10; i++) v[i].set(Flt(i), Flt(10 + i), Flt(20 + i));
  // Ten vectors for four registers: unlike a single matrix, an array is cut to what fits. Register
  // 3 gets v[3] = (3, 13, 23), which are floats 12 to 14.
  regs.p.set(v, 10); // four registers
  EXPECT_TRUE(*regs.p.changed);
  EXPECT_EQ(regs.f(12), 3);
  EXPECT_EQ(regs.f(14), 23);
  EXPECT_EQ(regs.f(15), 7); // each register's fourth float stays
  Vec4 w[2] = {Vec4(1, 2, 3, 4), Vec4(5, 6, 7, 8)};
  regs.p.set(w, 2);
  EXPECT_EQ(regs.f(7), 8);
  EXPECT_EQ(regs.f(8), 2); // register 2 untouched: (2, 12, 22) from above

  Matrix m(Vec(1, 2, 3));
  // The axes are chosen so that the transposed matrix reads 1 to 9 in register order, with the
  // position (1, 2, 3) in the fourth floats.
  m.x.set(1, 4, 7);
  m.y.set(2, 5, 8);
  m.z.set(3, 6, 9);
  OwnParam g(48);
  g.p.set(m); // register r: component r of x, y, z and the position
  const Flt want[12] = {1, 2, 3, 1, 4, 5, 6, 2, 7, 8, 9, 3};
  for (Int i = 0; i < 12; i++) EXPECT_EQ(g.f(i), want[i]) << i;
  OwnParam g3(48);
  // The cast picks the overload without a position, so the fourth float of each register is not
  // written.
  g3.p.set(static_cast<const Matrix3&>(m));
  EXPECT_EQ(g3.f(4), 4);
  EXPECT_EQ(g3.f(7), 7); // the fourth float stays
  Matrix4 m4;
  m4.x.set(1, 2, 3, 4);
  m4.y.set(5, 6, 7, 8);
  m4.z.set(9, 10, 11, 12);
  m4.pos.set(13, 14, 15, 16);
  OwnParam g4(64);
  // Also transposed: register 0 collects the x components 1, 5, 9 and 13, and the w of the
  // position ends in float 15.
  g4.p.set(m4);
  EXPECT_EQ(g4.f(0), 1);
  EXPECT_EQ(g4.f(1), 5);
  EXPECT_EQ(g4.f(3), 13);
  EXPECT_EQ(g4.f(15), 16);

  // Room for two matrices of 48 bytes and one spare register, so that the third matrix would fit
  // in part but not whole.
  OwnParam bones(96 + 16);
  Matrix ms[3] = {m, m, m};
  ms[2].pos.set(-1, -2, -3);
  bones.p.set(ms, 3); // two fit
  // Float 12 starts the second matrix; three further is the x of its position.
  EXPECT_EQ(bones.f(12 + 3), 1);
  EXPECT_EQ(bones.f(24), 7); // the third is not written
  GpuMatrix gm(m);
  OwnParam gpu(96);
  // The index counts whole matrices of three registers: index 1 starts at byte 48, which is float
  // 12, and leaves the first matrix alone.
  gpu.p.set(gm, 1);
  EXPECT_EQ(gpu.f(12), 1);
  EXPECT_EQ(gpu.f(0), 7);
  *gpu.p.changed = false;
  gpu.p.set(gm, 2); // beyond
  EXPECT_FALSE(*gpu.p.changed);
  // With an identity as second matrix the product is m itself, so float 3 is again the x of its
  // position.
  gpu.p.setMatrixCam(m, Matrix(MatrixIdentity));
  EXPECT_EQ(gpu.f(3), 1);
}

TEST(ShaderParamSet, ConditionalSettersMarkOnlyChanges) {
  OwnParam c(16);
  // The constant is full of 7s, so writing 7 changes nothing and must not cause an upload.
  c.p.setConditional(7.0f);
  EXPECT_FALSE(*c.p.changed);
  c.p.setConditional(Vec(7, 7, 7));
  EXPECT_FALSE(*c.p.changed);
  // One differing component of three is enough to mark the constant.
  c.p.setConditional(Vec(7, 7, 8));
  EXPECT_TRUE(*c.p.changed);
  EXPECT_EQ(c.f(2), 8);
}

TEST(ShaderParamSet, RawValuesFollowTheTranslationWithinTheCallersRecord) {
  OwnParam c(64);
  c.p.cpuSize = 48;
  // A float3[4]: packed 12 bytes apart, one register each (given unsorted).
  c.p.translation.setNum(4);
  // The arguments are the offset in the caller's record, the offset in the registers, and the
  // size, all in bytes.
  c.p.translation[0].set(24, 32, 12);
  c.p.translation[1].set(0, 0, 12);
  c.p.translation[2].set(36, 48, 12);
  c.p.translation[3].set(12, 16, 12);
  c.p.optimize();
  // Nothing merges: packed elements follow each other 12 bytes apart, but their registers lie 16
  // apart.
  ASSERT_EQ(c.p.translationOptimized.elms(), 4);
  EXPECT_EQ(c.p.translationOptimized[1].cpuOffset, 12);
  Flt src[12];
  for (Int i = 0; i < 12; i++) src[i] = Flt(100 + i);
  c.p.set(src, 48);
  // Element 1 starts at src[3] = 103 and lands in float 4. The last source float, 111, is the
  // third of register 3, float 14, and float 15 is padding.
  EXPECT_EQ(c.f(4), 103);
  EXPECT_EQ(c.f(14), 111);
  EXPECT_EQ(c.f(15), 7);
  // A short record: only what it holds is read.
  OwnParam d(64);
  d.p.cpuSize = 48;
  d.p.translation = c.p.translation;
  d.p.optimize();
  // 20 bytes are 12 for the first element and 8 of the second, so src[4] = 104 is the last float
  // copied and float 6 keeps its 7.
  d.p.set(src, 20); // the first entry and two floats of the second
  EXPECT_EQ(d.f(2), 102);
  EXPECT_EQ(d.f(5), 104);
  EXPECT_EQ(d.f(6), 7);
  // Neighbours in both layouts merge.
  OwnParam e(32);
  e.p.translation.setNum(2);
  // The second half is given first; the two touch in both layouts only once they are sorted.
  e.p.translation[0].set(16, 16, 16);
  e.p.translation[1].set(0, 0, 16);
  e.p.optimize();
  ASSERT_EQ(e.p.translationOptimized.elms(), 1);
  EXPECT_EQ(e.p.translationOptimized[0].size, 32);
  EXPECT_EQ(e.p.translation.elms(), 2); // the full list stays
}

// The optimized list: by cpuOffset (equal ones in their order), and each run
// of entries continuing their predecessor in both layouts as one.
TEST(ShaderParamSet, OptimizedTranslationSortsAndMergesRuns) {
  struct Case {
    // Each entry reads {cpuOffset, gpuOffset, size}.
    std::vector<ShaderTranslation> in, out;
  } cases[] = {
      {{}, {}},
      {{{0, 0, 12}}, {{0, 0, 12}}},
      // a run of three, then one that continues in the CPU layout only
      {{{0, 0, 4}, {4, 4, 4}, {8, 8, 8}, {16, 32, 4}}, {{0, 0, 16}, {16, 32, 4}}},
      // given out of order, merged once sorted
      {{{8, 8, 4}, {0, 0, 8}, {12, 12, 4}}, {{0, 0, 16}}},
      // equal cpuOffsets keep their order; neither continues the other
      {{{4, 20, 4}, {0, 0, 4}, {4, 16, 4}}, {{0, 0, 4}, {4, 20, 4}, {4, 16, 4}}},
      {{{4, 4, 4}, {0, 16, 4}}, {{0, 16, 4}, {4, 4, 4}}},
  };
  for (size_t i = 0; i < std::size(cases); i++) {
    // A fresh constant for each case, so no case sees the entries of the one before.
    OwnParam c(64);
    // A longer list left from before is replaced, not kept in part.
    c.p.translationOptimized.setNum(5);
    c.p.translation.setNum(Int(cases[i].in.size()));
    for (size_t k = 0; k < cases[i].in.size(); k++) c.p.translation[Int(k)] = cases[i].in[k];
    c.p.optimize();
    ASSERT_EQ(c.p.translationOptimized.elms(), Int(cases[i].out.size())) << i;
    for (size_t k = 0; k < cases[i].out.size(); k++) {
      const ShaderTranslation &got = c.p.translationOptimized[Int(k)], &want = cases[i].out[k];
      EXPECT_EQ(got.cpuOffset, want.cpuOffset) << i << " " << k;
      EXPECT_EQ(got.gpuOffset, want.gpuOffset) << i << " " << k;
      EXPECT_EQ(got.size, want.size) << i << " " << k;
    }
    ASSERT_EQ(c.p.translation.elms(), Int(cases[i].in.size())) << i; // the full list stays as it was
    for (size_t k = 0; k < cases[i].in.size(); k++) EXPECT_EQ(c.p.translation[Int(k)].cpuOffset, cases[i].in[k].cpuOffset);
  }
}

// --- files -------------------------------------------------------------------------------------------
class ShaderFiles : public testing::Test {
 protected:
  // The maps are global. Leftovers would show up in the snapshots and could clash with constants
  // of the same name.
  void SetUp() override { MVTest::ClearShaderMaps(); }
  void TearDown() override { MVTest::ClearShaderMaps(); }

  // Names and data of the maps, to compare before and after.
  static std::string Snapshot() {
    std::string out;
    // Held locked during the walk because the entries are read by index from the live map.
    ShaderParams.lock();
    for (Int i = 0; i < ShaderParams.elms(); i++) {
      const ShaderParam& p = ShaderParams.lockedData(i);
      out += std::string(p.name()) + ":" + std::to_string(p.gpuSize) + ":";
      // Appended with an explicit length, since register data is full of zero bytes that would end
      // a C string.
      if (p.data) out.append(reinterpret_cast<const char*>(p.data), size_t(p.gpuSize));
      out += ";";
    }
    ShaderParams.unlock();
    ShaderImages.lock();
    for (Int i = 0; i < ShaderImages.elms(); i++) out += std::string(ShaderImages.lockedData(i).name()) + ",";
    ShaderImages.unlock();
    return out;
  }
};

// Technique B comes before A to show the sorting, and both use the pixel program "ref:Ps" to show
// sharing. "vs-range Arr 1 2 16" sends two registers to register 1 from byte 16 of Arr, thus from
// its second element. Stage 257 is Direct3D 9's first vertex texture sampler.
const char* const ONE = R"(
param Shared float4
default 1 2 3 4
param Arr float3[4]
image Tex
tech B vs ref:VsB ps ref:Ps
vs-range Shared 0 1 0
ps-range Arr 2 4 0
sampler 0 Tex
sampler 257 Tex
tech A vs ref:VsA ps ref:Ps
vs-range Arr 1 2 16
)";

TEST_F(ShaderFiles, ArraysAreStoredAsTheirFirstElement) {
  std::vector<Byte> bytes = MVTest::ShaderFileBytes("param Arr float3[4]\n");
  // "SHDR", reserved, version, count, name "Arr", cpu 48, gpu 64, elements 4, strides and k.
  ASSERT_GE(bytes.size(), 44u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 4), "SHDR");
  // Numbers are little endian. The version is a single byte, the counts and sizes take four bytes
  // each, and the last three values two each: 16 bytes from element to element in registers, 12 in
  // the caller's record, then 1.
  const Byte head[] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 'A', 'r', 'r', 48, 0, 0, 0, 64, 0, 0, 0, 4, 0, 0, 0,
                       16, 0, 12, 0, 1, 0};
  EXPECT_EQ(std::memcmp(bytes.data() + 4, head, sizeof(head)), 0);
  Shader s;
  ASSERT_TRUE(MVTest::LoadShaderBytes(s, bytes));
  ShaderParam* p = FindShaderParam("Arr");
  ASSERT_NE(p, nullptr);
  // The file holds only one element's layout; the loader repeats it with the strides, so element 3
  // is at 3 x 12 = 36 and 3 x 16 = 48.
  ASSERT_EQ(p->translation.elms(), 4);
  EXPECT_EQ(p->translation[3].cpuOffset, 36);
  EXPECT_EQ(p->translation[3].gpuOffset, 48);
  EXPECT_EQ(p->elements, 4);
  EXPECT_TRUE(*p->changed); // new constants start changed
  ASSERT_EQ(p->gpuSize, 64);
  for (Int i = 0; i < 64; i++) ASSERT_EQ(p->data[i], 0) << i; // no default: zero
}

TEST_F(ShaderFiles, FilesShareConstantsAndTechniquesAreFoundByName) {
  Shader one, two;
  ASSERT_TRUE(MVTest::LoadShaderText(one, ONE));
  ShaderParam* shared = FindShaderParam("Shared");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(reinterpret_cast<const Flt*>(shared->data)[2], 3);
  // The layout of Shared agrees with the loaded one, so the file is accepted, but its default of
  // 9s must not overwrite a constant already in use.
  ASSERT_TRUE(MVTest::LoadShaderText(two, "param Shared float4\ndefault 9 9 9 9\ntech Z vs ref:Z ps ref:Z\nps-range Shared 0 1 0\n"));
  EXPECT_EQ(FindShaderParam("Shared"), shared);
  EXPECT_EQ(reinterpret_cast<const Flt*>(shared->data)[2], 3); // the first file's value
  // Techniques in name order; identical programs stored once.
  ASSERT_EQ(one.techniques.elms(), 2);
  EXPECT_EQ(std::string(one.techniques[0].name()), "A");
  EXPECT_EQ(one.pixelShaders.elms(), 1);
  EXPECT_EQ(one.vertexShaders.elms(), 2);
  ASSERT_EQ(one.techniques[1].images.elms(), 2);
  EXPECT_EQ(one.techniques[1].images[1].stage, 257);
  EXPECT_EQ(one.techniques[1].images[1].image, FindShaderImage("Tex"));
  ASSERT_EQ(one.techniques[0].vsConstants.elms(), 1);
  // The range points straight into the constant's data at its byte offset and shares the
  // constant's flag, so setting Arr is seen by the technique without a copy.
  EXPECT_EQ(one.techniques[0].vsConstants[0].data, FindShaderParam("Arr")->data + 16);
  EXPECT_EQ(one.techniques[0].vsConstants[0].changed, FindShaderParam("Arr")->changed);
}

TEST_F(ShaderFiles, ElementViewsAreMadeOnceForIndexesInRange) {
  Shader s;
  ASSERT_TRUE(MVTest::LoadShaderText(s, ONE));
  ShaderParam* arr = FindShaderParam("Arr");
  // The first request for an element creates its view, and the next one returns the same object,
  // so pointers to views can be kept.
  ShaderParam* e1 = FindShaderParam("Arr[1]");
  ASSERT_NE(e1, nullptr);
  EXPECT_EQ(FindShaderParam("Arr[1]"), e1);
  EXPECT_TRUE(e1->element);
  EXPECT_EQ(e1->data, arr->data + 16);
  EXPECT_EQ(e1->changed, arr->changed);
  EXPECT_EQ(e1->cpuSize, 12);
  // A single element has no following register to pad up to, so 12 bytes are enough where the
  // array counts 16.
  EXPECT_EQ(e1->gpuSize, 12);
  ASSERT_EQ(e1->translation.elms(), 1);
  // The offsets are counted from the element's own start, not from that of the array.
  EXPECT_EQ(e1->translation[0].cpuOffset, 0);
  EXPECT_EQ(e1->translation[0].gpuOffset, 0);
  *arr->changed = false;
  // Writing through the view lands in the array and raises the array's flag; the y component is
  // float 5, the second of register 1.
  e1->set(Vec(5, 6, 7));
  EXPECT_TRUE(*arr->changed);
  EXPECT_EQ(reinterpret_cast<const Flt*>(arr->data)[5], 6);
  // One past the end, a negative index, an index on a constant that is no array, and unknown names
  // all give null instead of ending the program.
  for (const char* none : {"Arr[4]", "Arr[-1]", "Shared[0]", "Nothing[0]", "Nothing"})
    EXPECT_EQ(FindShaderParam(none), nullptr) << none;
  // Base names of any length.
  std::string longName(300, 'L');
  ASSERT_TRUE(MVTest::LoadShaderText(s, "param " + longName + " float2[3]\n"));
  ShaderParam* e2 = FindShaderParam((longName + "[2]").c_str());
  ASSERT_NE(e2, nullptr);
  // Each float2 takes a whole register, so element 2 starts at 2 x 16 = 32 bytes.
  EXPECT_EQ(e2->data, FindShaderParam(longName.c_str())->data + 32);
}

TEST_F(ShaderFiles, UnknownNamesEndTheProgramThroughTheGetters) {
  // The getters treat a missing name as fatal; the Find functions return null, as the last line
  // shows.
  EXPECT_EXIT(GetShaderParam("Missing"), testing::ExitedWithCode(255), "Shader Param \"Missing\" not found\\.");
  EXPECT_EXIT(GetShaderImage("Gone"), testing::ExitedWithCode(255), "Shader Image \"Gone\" not found\\.");
  EXPECT_EQ(FindShaderImage("Gone"), nullptr);
}

TEST_F(ShaderFiles, ALayoutConflictBetweenFilesEndsTheProgram) {
  Shader one, two;
  ASSERT_TRUE(MVTest::LoadShaderText(one, ONE, "One"));
  // A conflict with a constant that other shaders may already use is fatal, while a conflict
  // inside one file only fails that file's load, as in the next test.
  EXPECT_EXIT(MVTest::LoadShaderText(two, "param Shared float3\n", "Two"), testing::ExitedWithCode(255),
              "Shader Param \"Shared\"\nfrom Shader File \"Two\"\nAlready exists in Shader Constants Map but with "
              "different parameters");
}

TEST_F(ShaderFiles, DamagedFilesLeaveTheMapsAsTheyWere) {
  Shader base;
  ASSERT_TRUE(MVTest::LoadShaderText(base, "param Known float4\nimage Old\n"));
  const std::string before = Snapshot();
  // The text reader accepts these descriptions, so it is the loader that must refuse them. Most
  // are just over a limit: the entry "0 8 12" ends at 8 + 12 = 20 of 16 bytes, and pixel registers
  // 223 + 2 reach 225 of 224.
  struct Row { const char* what; std::string text; } rows[] = {
      {"gpu size under 16", "param X cpu 4 gpu 8\ntr 0 0 4\n"},
      {"gpu size not whole registers", "param X cpu 4 gpu 20\ntr 0 0 4\n"},
      {"entry beyond the cpu size", "param X cpu 4 gpu 16\ntr 4 0 4\n"},
      {"entry beyond the gpu size", "param X cpu 16 gpu 16\ntr 0 8 12\n"},
      {"negative offset", "param X cpu 16 gpu 16\ntr -4 0 4\n"},
      {"array strides beyond the size", "param X cpu 32 gpu 16 elements 2\ntr 0 0 16\ntr 16 16 16\n"},
      {"sampler stage 16", "param X float4\ntech T vs ref:A ps ref:B\nsampler 16 Tex\n"},
      {"sampler stage 256", "param X float4\ntech T vs ref:A ps ref:B\nsampler 256 Tex\n"},
      {"vertex registers beyond 256", "param X float4\ntech T vs ref:A ps ref:B\nvs-range X 256 1 0\n"},
      {"pixel registers beyond 224", "param X float4[2]\ntech T vs ref:A ps ref:B\nps-range X 223 2 0\n"},
      {"range beyond its constant", "param X float4\ntech T vs ref:A ps ref:B\nvs-range X 0 1 16\n"},
      {"range of no constant", "param X float4\ntech T vs ref:A ps ref:B\nvs-range Y 0 1 0\n"},
      {"empty range", "param X float4\ntech T vs ref:A ps ref:B\nvs-range X 0 0 0\n"},
      {"a constant twice with two layouts", "param X float4\nparam X float2\n"},
  };
  for (const Row& r : rows) {
    std::vector<Byte> bytes = MVTest::ShaderFileBytes(r.text);
    Shader s;
    EXPECT_FALSE(MVTest::LoadShaderBytes(s, bytes)) << r.what;
    EXPECT_EQ(s.techniques.elms(), 0) << r.what;
    // A refused file must leave neither its constants nor its images behind, even if the fault
    // comes late in the file.
    EXPECT_EQ(Snapshot(), before) << r.what;
  }
  // Byte damage of a good file: reserved word, version, default flag, code size and end token, indexes.
  std::vector<Byte> good = MVTest::ShaderFileBytes("param X float4\ndefault 1\ntech T vs ref:A ps ref:B\nvs-range X 0 1 0\n");
  {
    Shader s;
    // Shows that the bytes load when undamaged, so the refusals below are due to the damage.
    // Loading adds X to the maps, so they are emptied and the base file loaded again to match the
    // earlier snapshot.
    ASSERT_TRUE(MVTest::LoadShaderBytes(s, good));
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadShaderText(base, "param Known float4\nimage Old\n"));
  }
  auto find = [&](const std::vector<Byte>& hay, const char* needle) {
    auto it = std::search(hay.begin(), hay.end(), needle, needle + std::strlen(needle));
    return size_t(it - hay.begin());
  };
  // X is the only constant and its name is one character. From it the default flag is reached by
  // skipping that character, 12 bytes of sizes, 4 more, and one translation entry of 12. The four
  // bytes before the code hold its size.
  const size_t x = find(good, "X"), code = find(good, "ref:A");
  struct Damage { const char* what; size_t at; std::vector<Byte> put; } damages[] = {
      {"reserved 1", 4, {1}},
      {"version 1", 8, {1}},
      {"default flag 2", x + 1 + 12 + 4 + 12, {2}},
      {"code size beyond the file", code - 4, {0xFF, 0xFF, 0, 0}},
      {"code size not whole words", code - 4, {7, 0, 0, 0}},
      {"code without its end token", code + 4, {'x'}},
  };
  for (const Damage& d : damages) {
    std::vector<Byte> bytes = good;
    // Told apart by its label because its position depends on the code size in the file; the
    // offset and byte in its row are not used.
    if (d.what == std::string("code without its end token")) {
      // The last word of the first program is its end token.
      size_t size = bytes[code - 4];
      // The size was read from its lowest byte alone, which is enough for programs shorter than
      // 256 bytes.
      bytes[code + size - 4] = 0xEE;
    } else {
      std::copy(d.put.begin(), d.put.end(), bytes.begin() + ptrdiff_t(d.at));
    }
    Shader s;
    EXPECT_FALSE(MVTest::LoadShaderBytes(s, bytes)) << d.what;
    EXPECT_EQ(Snapshot(), before) << d.what;
  }
  // Every truncation.
  for (size_t n = 0; n < good.size(); n++) {
    // Prefixes of every length from 0 to one byte short of the whole file, so the end of data
    // falls inside each field once.
    std::vector<Byte> cut(good.begin(), good.begin() + ptrdiff_t(n));
    Shader s;
    EXPECT_FALSE(MVTest::LoadShaderBytes(s, cut)) << n;
    ASSERT_EQ(Snapshot(), before) << n;
  }
}

TEST_F(ShaderFiles, AFilesConstantsTogetherHaveABound) {
  // 17 constants of 1 MiB in a file of a few hundred bytes would expand to more than 16 MiB.
  std::string text;
  // Each constant is cheap in the file, with one entry of 16 bytes, yet asks for 1048576 bytes of
  // registers.
  for (Int i = 0; i < 17; i++) text += "param P" + std::to_string(i) + " cpu 16 gpu 1048576\ntr 0 0 16\n";
  std::vector<Byte> bytes = MVTest::ShaderFileBytes(text);
  EXPECT_LT(bytes.size(), 1000u);
  Shader s;
  EXPECT_FALSE(MVTest::LoadShaderBytes(s, bytes));
  // Not even the constants within the bound may have entered the map.
  EXPECT_EQ(ShaderParams.elms(), 0);
  // Cuts off the last constant. The 16 left add up to exactly 16 MiB and load, so the bound itself
  // is still allowed.
  text.resize(text.rfind("param P16"));
  EXPECT_TRUE(MVTest::LoadShaderText(s, text));
  EXPECT_EQ(ShaderParams.elms(), 16);
}

// mvshdr writes only files the engine loads: descriptions it would refuse
// (the fuzzer's among them) are named with their reason.
TEST_F(ShaderFiles, DescriptionsTheEngineWouldRefuseAreNamed) {
  struct Row {
    std::string text;
    const char* reason;
  } rows[] = {
      {MVTest::FuzzRegression("shader_text/gpu-size-not-16.txt"), "multiple of 16"},
      {MVTest::FuzzRegression("shader_text/elements-without-entries.txt"), "translation entries each"},
      {"param X cpu 16 gpu 16\ntr 8 0 12\n", "outside the constant's bytes"},
      {"param X float4\nparam X float2\n", "given twice"},
      {"param X float4\ntech T vs ref:A ps ref:B\nvs-range X 0 1 16\n", "engine would refuse"},
  };
  for (const Row& r : rows) {
    ShaderFile  f;
    std::string error;
    // Reading succeeds because the text is well formed; the reason comes from the second check,
    // ShaderTextLoads.
    ASSERT_TRUE(ShaderTextRead(r.text, f, error)) << r.text << error;
    EXPECT_FALSE(ShaderTextLoads(f, error)) << r.text;
    EXPECT_NE(error.find(r.reason), std::string::npos) << r.text << ": " << error;
  }
  ShaderFile  f;
  std::string error;
  // The counterpart that must pass. Y has two elements 4 bytes apart in the record and 16 in
  // registers. The range of "Other", which this text does not declare, is no reason for refusal
  // here.
  ASSERT_TRUE(ShaderTextRead(std::string("param X float4\nparam Y cpu 8 gpu 32 elements 2\ntr 0 0 4\ntr 4 16 4\n") +
                                 "tech T vs ref:A ps ref:B\nvs-range X 0 1 0\nvs-range Other 0 1 0\n",
                             f, error))
      << error;
  EXPECT_TRUE(ShaderTextLoads(f, error)) << error;
  // The length 17 is given because a string made from the bare literal would stop at the NUL and
  // lose the part under test.
  EXPECT_FALSE(ShaderTextRead(std::string("param A\0B float4\n", 17), f, error));
  EXPECT_NE(error.find("NUL"), std::string::npos) << error;
}

TEST_F(ShaderFiles, TechniqueIndexesOutsideTheListsAreRefused) {
  ShaderFile f;
  std::string error;
  ASSERT_TRUE(ShaderTextRead("tech T vs ref:A ps ref:B\n", f, error));
  // The file has one program of each kind, so 0 is the only valid index; these are its two
  // neighbours.
  for (Int bad : {-1, 1}) {
    f.techs[0].vs = bad;
    File out;
    out.writeMem();
    // Saving writes the bad index without complaint, so the refusal below is the loader's own.
    ASSERT_TRUE(f.save(out));
    out.pos(0);
    Shader s;
    EXPECT_FALSE(s.load(out, "T")) << bad;
  }
}

// Names are written as text ending at the first NUL: a name holding one would be
// written back as another name (here "" beside a constant already called "").
TEST_F(ShaderFiles, NamesHoldingNulAreRefused) {
  const std::string text = "param Q float4\nparam R float4\nimage P\ntech T vs ref:A ps ref:B\nsampler 0 S\n";
  const std::vector<Byte> good = MVTest::ShaderFileBytes(text);
  {
    File f(good.data(), UInt(good.size()));
    ShaderFile file;
    // The untouched bytes are readable, so each refusal below comes from the changed byte.
    ASSERT_TRUE(file.read(f));
  }
  // One name of each kind: a constant, an image, a technique and a sampler's image.
  for (const char* name : {"Q", "P", "T", "S"}) {
    // Searching for the length word together with the letter avoids hitting the same letter
    // elsewhere in the file.
    std::vector<Byte> bytes = good;
    // Each name is one character long: its length word 1, then the character.
    const Byte stored[] = {1, 0, 0, 0, Byte(name[0])};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(stored), std::end(stored));
    ASSERT_NE(at, bytes.end()) << name;
    // Only the character changes. The stored length stays 1, so the name is a single NUL and not
    // an empty string.
    at[4] = 0;
    File f(bytes.data(), UInt(bytes.size()));
    ShaderFile file;
    EXPECT_FALSE(file.read(f)) << name;
    EXPECT_EQ(file.params.elms(), 0) << name;
  }
}

// --- techniques on the device ------------------------------------------------------------------------------
class ShaderTechs : public MVTest::StandInDisplayTest {
 protected:
  Shader s;
  void SetUp() override {
    StandInDisplayTest::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadShaderText(s, ONE, "One"));
  }
  // The techniques point into the constants' data, so the shader goes before the maps are emptied,
  // and both go while the device still exists.
  void TearDown() override {
    s.del();
    MVTest::ClearShaderMaps();
    StandInDisplayTest::TearDown();
  }
};

TEST_F(ShaderTechs, BeginBindsEverythingAndCommitSendsWhatChanged) {
  ShaderTech* b = s.findTech("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(s.firstTech(), &s.techniques[0]);
  ShaderParam* shared = FindShaderParam("Shared");
  ShaderParam* arr = FindShaderParam("Arr");
  arr->set(Vec4(1, 2, 3, 4));
  b->begin();
  EXPECT_EQ(ActiveTech, b);
  EXPECT_EQ(D9::Harness::BoundProgram(D3D, false), "ref:VsB");
  EXPECT_EQ(D9::Harness::BoundProgram(D3D, true), "ref:Ps");
  // Beginning a technique sends its constants and clears their flags, so a commit straight after
  // has nothing to send.
  EXPECT_FALSE(*shared->changed);
  EXPECT_FALSE(*arr->changed);
  float r[16];
  ASSERT_EQ(D3D->GetVertexShaderConstantF(0, r, 1), D9::D3D_OK);
  EXPECT_EQ(r[3], 4);
  // "ps-range Arr 2 4 0" puts the array in pixel registers 2 to 5, so its first element is read
  // back from register 2.
  ASSERT_EQ(D3D->GetPixelShaderConstantF(2, r, 4), D9::D3D_OK);
  EXPECT_EQ(r[2], 3);
  // A constant read by both shaders reaches both; the flag clears once.
  ShaderTech* a = s.findTech("A");
  ASSERT_NE(a, nullptr);
  // Drops the calls made by begin, so that the counts below belong to the commit alone.
  PW::Log().clear();
  arr->set(Vec4(8, 8, 8, 8));
  b->commit();
  EXPECT_EQ(PW::Log().records("IDirect3DDevice9_SetVertexShaderConstantF").size(), 0u); // Shared did not change
  EXPECT_EQ(PW::Log().records("IDirect3DDevice9_SetPixelShaderConstantF").size(), 1u);
  EXPECT_FALSE(*arr->changed);
  ASSERT_EQ(D3D->GetPixelShaderConstantF(2, r, 1), D9::D3D_OK);
  EXPECT_EQ(r[0], 8);
}

TEST_F(ShaderTechs, TexturesAndSamplerOverrides) {
  Image img;
  img.create(4, 4, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE);
  ShaderImage* tex = FindShaderImage("Tex");
  tex->set(img);
  ShaderSampler clamp;
  clamp.filterMin = clamp.filterMag = D9::D3DTEXF_LINEAR;
  clamp.addressU = clamp.addressV = clamp.addressW = D9::D3DTADDRESS_CLAMP;
  // The image keeps a pointer to this local sampler, so it has to be reset before the test ends.
  tex->sampler = &clamp;
  ShaderTech* b = s.findTech("B");
  ASSERT_NE(b, nullptr);
  b->begin();
  EXPECT_EQ(D9::Harness::BoundTexture(D3D, 0), img.baseTexture());
  EXPECT_EQ(D9::Harness::BoundTexture(D3D, D9::D3DVERTEXTEXTURESAMPLER0), img.baseTexture());
  // Both stages now differ from the display's settings and are remembered, so that restoreAll
  // knows which ones to reset.
  EXPECT_EQ(SamplerStages.count, 2);
  auto state = [](UInt stage, D9::D3DSAMPLERSTATETYPE t) {
    // The states lie in one flat table: pixel stages 0 to 15 come first, then the stages from
    // D3DDMAPSAMPLER on. Stage 257 is therefore row 16 + 257 - 256 = 17.
    UInt i = stage < 16 ? stage : 16 + stage - D9::D3DDMAPSAMPLER;
    return D9::Harness::SamplerStates(D3D)[i * D9::SAMPLER_STATES + t];
  };
  EXPECT_EQ(state(0, D9::D3DSAMP_ADDRESSU), D9::D3DTADDRESS_CLAMP);
  EXPECT_EQ(state(257, D9::D3DSAMP_MINFILTER), D9::D3DTEXF_LINEAR);
  ShaderSampler::restoreAll();
  EXPECT_EQ(SamplerStages.count, 0);
  // Restoring means going back to the display's current settings, not to the values found before
  // the override.
  EXPECT_EQ(state(0, D9::D3DSAMP_ADDRESSU), D.samplerAddress);
  EXPECT_EQ(state(257, D9::D3DSAMP_MIPFILTER), D.samplerMipFilter);
  // A missing image must unbind the stage; otherwise the technique would go on sampling the
  // previous texture.
  tex->image = nullptr;
  b->setTextures();
  EXPECT_EQ(D9::Harness::BoundTexture(D3D, 0), nullptr);
  tex->sampler = nullptr;
  img.del();
}

TEST_F(ShaderTechs, TheCacheLoadsFromTheFolderOfTheShaderModel) {
  MVTest::TempDir dir;
  ASSERT_EQ(D.shaderModel(), SM_3);
  // The folder under "Shader" is named after the model, 3 for SM_3, which is why the model is
  // asserted first.
  ASSERT_EQ(system(("mkdir -p " + dir.file("Shader/3")).c_str()), 0);
  std::vector<Byte> bytes = MVTest::ShaderFileBytes("param Cached float4\ntech C vs ref:C ps ref:C\n");
  ASSERT_TRUE(MVTest::WriteFile(dir.file("Shader/3/Cached"), std::string(bytes.begin(), bytes.end())));
  const Str saved = DataPath();
  DataPath(Str((dir.path() + "/").c_str()));
  Shader* cached = Shaders.get(u"Cached");
  // Put back before the assertions, as a failing ASSERT would leave the global path at a folder
  // about to vanish.
  DataPath(saved);
  ASSERT_NE(cached, nullptr);
  EXPECT_NE(FindShaderParam("Cached"), nullptr);
  EXPECT_NE(cached->findTech("C"), nullptr);
  EXPECT_EQ(std::string(Str8(Shaders.name(cached))()), "Cached");
  EXPECT_EQ(Shaders.get(u"Missing"), nullptr);
  // The fixture deletes only its own shader, so the cached one has to go here, before the maps and
  // the device do.
  Shaders.del();
}

TEST_F(ShaderTechs, TechniquesWithoutDeviceShadersAreNotGiven) {
  // An empty name means no technique and gives null even from getTech, which ends the program for
  // a name it cannot find.
  EXPECT_EQ(s.getTech(""), nullptr);
  EXPECT_EQ(s.findTech(""), nullptr);
  EXPECT_EQ(FindTech(nullptr, "A"), nullptr);
  EXPECT_EQ(FirstTech(nullptr), nullptr);
  // The fixture only loaded the file; the device shaders are made when a technique is first asked
  // for, so this failure hits the vertex program of A.
  PW::FailNext("CreateVertexShader");
  EXPECT_EQ(s.findTech("A"), nullptr); // its vertex shader could not be made
  EXPECT_EXIT(s.getTech("Missing"), testing::ExitedWithCode(255),
              "Error accessing ShaderTech \"Missing\" in Shader \"\"\\.\nTechnique not found in shader\\.");
  // The failure concerns A alone: B has its own vertex program and can still be made.
  EXPECT_NE(s.findTech("B"), nullptr);
}
} // namespace shader_test
