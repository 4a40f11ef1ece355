// The compile step on the stand-in's effect compiler, fed with fake
// reflections: the layouts of arrays, matrices and structures, shared byte
// code, merged register ranges, the written file read back by the loader,
// the messages, the include handler and the structural faults.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "file/data_path.h"
#include "graphics/shader_compile.h"
#include "platform/d3d9/d3dx9_effect.h"
#include "platform/utf.h"
#include "shader_fixture.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace shader_compile_test {
namespace D9 = Platform::D3D9;
namespace H = Platform::D3D9::Harness;

// The length comes from the Str rather than from a search for a terminator, and a null character
// pointer is replaced by u"", so an empty Str gives an empty text that the EXPECT lines can
// compare and print.
std::string U8(const Str& s) { return Platform::ToUtf8(std::u16string_view(s() ? s() : u"", size_t(s.length()))); }

// Describes a parameter as the effect declares it. Class, type and row count keep the defaults of
// FakeParameter, so a test wanting a matrix, a scalar or an integer changes them afterwards. The
// value is packed without register padding: a float3[4] takes 12 floats, not 16.
H::FakeParameter Vector(const char* name, D9::UINT columns, D9::UINT elements = 0, std::vector<float> value = {}) {
  H::FakeParameter p;
  p.name = name;
  p.columns = columns;
  p.elements = elements;
  p.value = std::move(value);
  return p;
}
// The other half of a reflection: where a compiled program expects a constant, as first register
// and number of registers. It is matched with a parameter by name, so a name without a parameter
// is a fault, which the "Q" row below relies on.
H::FakeConstant Float4(const char* name, D9::UINT reg, D9::UINT count, D9::DWORD cls = D9::D3DXPC_VECTOR,
                       D9::UINT columns = 4) {
  H::FakeConstant c;
  c.name = name;
  c.reg = reg;
  c.count = count;
  c.cls = cls;
  c.columns = columns;
  return c;
}

// Fake effects are registered under a source path, which ShaderCompileTry then receives as if it
// were a file. That registry and the engine's shader maps outlive a single test, hence the
// clearing on both sides.
class ShaderCompileTest : public MVTest::StandInDisplayTest {
 protected:
  MVTest::TempDir dir;
  Str             dest;

  // A constant left from an earlier test could share a name with one of this test's but have
  // another layout, and loading such a file ends the program.
  void SetUp() override {
    StandInDisplayTest::SetUp();
    MVTest::ClearShaderMaps();
    H::ClearFakeEffects();
    dest = Str(Platform::ToUtf16(dir.file("out.shdr")).c_str());
  }
  void TearDown() override {
    H::ClearFakeEffects();
    MVTest::ClearShaderMaps();
    StandInDisplayTest::TearDown();
  }

  // An effect of one technique "T" whose vertex shader reads `constants`.
  static H::FakeEffect OneTechnique(std::vector<H::FakeParameter> params, std::vector<H::FakeConstant> constants) {
    H::FakeEffect e;
    e.parameters = std::move(params);
    H::FakeTechnique t;
    t.name = "T";
    // The braces nest as one pass holding two programs: the vertex program with code "V" and the
    // given constants, then the pixel program "P" that reads none.
    t.passes.push_back({{"V", std::move(constants)}, {"P", {}}});
    e.techniques.push_back(t);
    return e;
  }
};

TEST_F(ShaderCompileTest, LayoutsSharedCodeAndMergedRangesReadBack) {
  H::FakeEffect e;
  // Three rows of three columns, with the values listed row by row. The class has to be set by
  // hand because Vector leaves it at the default.
  H::FakeParameter m = Vector("M", 3);
  m.cls = D9::D3DXPC_MATRIX_COLUMNS;
  m.rows = 3;
  m.value = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  H::FakeParameter s;
  s.name = "S";
  s.cls = D9::D3DXPC_STRUCT;
  // A float and a float2 are 4 + 8 = 12 bytes for the caller, but each member starts a register of
  // its own, so the structure takes 32 bytes on the GPU side.
  s.members = {Vector("a", 1), Vector("b", 2)};
  s.members[0].cls = D9::D3DXPC_SCALAR;
  H::FakeParameter tex;
  tex.name = "Tex";
  tex.cls = D9::D3DXPC_OBJECT;
  tex.type = D9::D3DXPT_SAMPLER;
  // A string is an object like the sampler but has no use in a shader; it must be passed over
  // without becoming a constant.
  H::FakeParameter text = tex;
  text.name = "Text";
  text.type = D9::D3DXPT_STRING;
  e.parameters = {Vector("Arr", 3, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), m, s, tex, text};
  H::FakeConstant sc;
  sc.name = "S";
  sc.cls = D9::D3DXPC_STRUCT;
  sc.reg = 7;
  sc.count = 2;
  sc.members = {Float4("a", 7, 1, D9::D3DXPC_SCALAR), Float4("b", 8, 1)};
  H::FakeConstant sampler;
  sampler.name = "Tex";
  sampler.set = D9::D3DXRS_SAMPLER;
  sampler.reg = 2;
  // The constants are listed at registers 4, 7 and 0 on purpose: the technique read back must hold
  // them in register order.
  H::FakeProgram vs{"VS1", {Float4("M", 4, 3, D9::D3DXPC_MATRIX_COLUMNS, 3), sc, Float4("Arr", 0, 4)}};
  vs.constants[2].elements = 4;
  // The pixel program reads Arr at register 10 while the vertex program has it at 0, so the
  // register belongs to the range of each program and not to the constant.
  H::FakeProgram ps1{"PS1", {sampler}}, ps2{"PS2", {Float4("Arr", 10, 4)}};
  e.techniques = {H::FakeTechnique{"Z", {{vs, ps1}}}, H::FakeTechnique{"A", {{vs, ps2}}}};
  H::SetFakeEffect(u"fx/Main.fx", e);

  Memc<ShaderMacro> macros;
  macros.New().set("FOO", "1");
  Str messages;
  ASSERT_TRUE(ShaderCompileTry(u"fx/Main.fx", dest, SM_3, &macros, &messages)) << U8(messages);
  EXPECT_FALSE(messages.is());
  // The fake effect records the macros it was compiled with: the caller's come first, and the
  // model's is added behind them.
  const H::FakeEffect* ran = H::FakeEffectOf(u"fx/Main.fx");
  ASSERT_EQ(ran->macros.size(), 2u);
  EXPECT_EQ(ran->macros[0], "FOO=1");
  EXPECT_EQ(ran->macros[1], "MODEL=SM_3");

  Shader shader;
  File   f;
  ASSERT_TRUE(f.readStdTry(dest));
  ASSERT_TRUE(shader.load(f, u"out.shdr"));
  ShaderParam* arr = FindShaderParam("Arr");
  ASSERT_NE(arr, nullptr);
  // Four float3 elements are 4 x 12 = 48 bytes packed and 4 x 16 = 64 in registers. The last
  // element therefore moves from byte 36 to byte 48.
  EXPECT_EQ(arr->cpuSize, 48);
  EXPECT_EQ(arr->gpuSize, 64);
  EXPECT_EQ(arr->elements, 4);
  ASSERT_EQ(arr->translation.elms(), 4);
  EXPECT_EQ(arr->translation[3].cpuOffset, 36);
  EXPECT_EQ(arr->translation[3].gpuOffset, 48);
  EXPECT_EQ(reinterpret_cast<const Flt*>(arr->data)[4], 4); // element 1 in register 1
  ShaderParam* mat = FindShaderParam("M");
  ASSERT_NE(mat, nullptr);
  // Storing by columns transposes the matrix, so neighbours in the source are not neighbours in
  // the registers and each of the nine floats needs its own entry.
  EXPECT_EQ(mat->translation.elms(), 9);
  EXPECT_EQ(mat->cpuSize, 36);
  EXPECT_EQ(mat->gpuSize, 48);
  // Column i in register i: element (row j, column i) at cpu 4 (3j + i).
  const Flt* md = reinterpret_cast<const Flt*>(mat->data);
  // The source rows are (1 2 3), (4 5 6), (7 8 9). Register 0 gets the first column 1, 4, 7; float
  // 4 opens the second column with 2; float 10 is the third float of register 2, which is 9.
  EXPECT_EQ(md[0], 1);
  EXPECT_EQ(md[1], 4);
  EXPECT_EQ(md[4], 2);
  EXPECT_EQ(md[10], 9);
  ShaderParam* st = FindShaderParam("S");
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->cpuSize, 12);
  EXPECT_EQ(st->gpuSize, 32);
  EXPECT_EQ(FindShaderParam("Text"), nullptr);
  EXPECT_NE(FindShaderImage("Tex"), nullptr);

  EXPECT_EQ(shader.vertexShaders.elms(), 1); // identical code stored once
  EXPECT_EQ(shader.pixelShaders.elms(), 2);
  ASSERT_EQ(shader.techniques.elms(), 2);
  EXPECT_EQ(std::string(shader.techniques[0].name()), "A");
  // Techniques are read back in name order, so "Z" is second although the effect lists it first.
  ShaderTech& z = shader.techniques[1];
  ASSERT_EQ(z.vsConstants.elms(), 3);
  EXPECT_EQ(z.vsConstants[0].reg, 0);
  EXPECT_EQ(z.vsConstants[0].count, 4);
  EXPECT_EQ(z.vsConstants[1].param, mat); // not merged with Arr: another constant
  EXPECT_EQ(z.vsConstants[2].reg, 7);
  EXPECT_EQ(z.vsConstants[2].count, 2); // the structure's members merged
  EXPECT_EQ(z.vsConstants[2].data, st->data);
  ASSERT_EQ(z.images.elms(), 1);
  EXPECT_EQ(z.images[0].stage, 2);
  ASSERT_EQ(shader.techniques[0].psConstants.elms(), 1);
  EXPECT_EQ(shader.techniques[0].psConstants[0].reg, 10);
  // The techniques run on the device.
  ShaderTech* t = shader.findTech("Z");
  ASSERT_NE(t, nullptr);
  // Beginning the technique uploads its constants: register 4 holds the first column of M, whose
  // second float is 4.
  t->begin();
  float r[4];
  D3D->GetVertexShaderConstantF(4, r, 1);
  EXPECT_EQ(r[1], 4);
  // The technique ranges point into the data of the global constants, so the shader goes before
  // TearDown empties the maps.
  shader.del();
}

TEST_F(ShaderCompileTest, MessagesAndModels) {
  // Starts with a text so that the exact comparison below also shows that old messages are
  // replaced, not extended.
  Str messages = u"old";
  EXPECT_FALSE(ShaderCompileTry(u"fx/Real.fx", dest, SM_3, nullptr, &messages));
  EXPECT_EQ(U8(messages),
            "HLSL compilation is not available on this platform");
  H::FakeEffect bad = OneTechnique({}, {});
  bad.compiles = false;
  bad.errors = "fx/Bad.fx(3): error X1\nfx/Bad.fx(4): error X2\n";
  H::SetFakeEffect(u"fx/Bad.fx", bad);
  EXPECT_FALSE(ShaderCompileTry(u"fx/Bad.fx", dest, SM_2, nullptr, &messages));
  EXPECT_EQ(U8(messages),
            "fx/Bad.fx(3): error X1\r\nfx/Bad.fx(4): error X2\r\n");
  // Here the code compiles and only the making of the effect fails. The message is searched for
  // rather than compared whole, since other text may stand around it.
  H::FakeEffect noEffect = OneTechnique({}, {});
  noEffect.creates = false;
  H::SetFakeEffect(u"fx/NoEffect.fx", noEffect);
  EXPECT_FALSE(ShaderCompileTry(u"fx/NoEffect.fx", dest, SM_3, nullptr, &messages));
  std::string m = U8(messages);
  EXPECT_NE(m.find("\nCompilation succeeded but creating effect (D3DXCreateEffect) failed.\n"), std::string::npos) << m;
  // Only models 2 and 3 compile; the compiler is not asked for others.
  H::SetFakeEffect(u"fx/Good.fx", OneTechnique({Vector("C", 4)}, {Float4("C", 0, 1)}));
  for (SHADER_MODEL model : {SM_UNKNOWN, SM_GL, SM_4, SM_5}) EXPECT_FALSE(ShaderCompileTry(u"fx/Good.fx", dest, model));
  // A run would have recorded at least the MODEL macro, so an empty list proves that the compiler
  // was not reached.
  EXPECT_TRUE(H::FakeEffectOf(u"fx/Good.fx")->macros.empty());
  EXPECT_TRUE(ShaderCompileTry(u"fx/Good.fx", dest, SM_2));
  EXPECT_EQ(H::FakeEffectOf(u"fx/Good.fx")->macros.back(), "MODEL=SM_2");
}

TEST_F(ShaderCompileTest, ShaderCompileEndsTheProgramWithItsMessage) {
  // EXPECT_EXIT runs the statement in a child process and matches its error output against a
  // regular expression, which is why the plus signs and dots of the messages are escaped.
  EXPECT_EXIT(ShaderCompile(u"fx/A.fx", dest, SM_GL), testing::ExitedWithCode(255),
              "Can't compile OpenGL Shaders when not using OpenGL engine version");
  EXPECT_EXIT(ShaderCompile(u"fx/A.fx", dest, SM_4_1), testing::ExitedWithCode(255),
              "Can't compile DX10\\+ Shaders when not using DX10\\+ engine version");
  EXPECT_EXIT(ShaderCompile(u"fx/A.fx", u"out/A.shdr", SM_3), testing::ExitedWithCode(255),
              "Error compiling shader\n\"fx/A.fx\"\nto file\n\"out/A.shdr\"\\.\n\nCompilation Messages:\nHLSL "
              "compilation is not available on this platform");
}

TEST_F(ShaderCompileTest, StructuralFaultsEndTheProgram) {
  H::FakeParameter rows2 = Vector("X", 4);
  rows2.rows = 2;
  H::FakeParameter ints = Vector("X", 4);
  ints.type = D9::D3DXPT_INT;
  H::FakeParameter rows5 = Vector("X", 4);
  rows5.cls = D9::D3DXPC_MATRIX_ROWS;
  rows5.rows = 5;
  // Copied from the case before, with the rows brought back to 4 so that the row check passes and
  // the column check is the one that fires.
  H::FakeParameter cols5 = rows5;
  cols5.rows = 4;
  cols5.columns = 5;
  H::FakeParameter odd = Vector("X", 4);
  odd.cls = 9;
  // A float4 has 4 x 4 = 16 bytes; a reported size of 20 contradicts its own rows and columns.
  H::FakeParameter sized = Vector("X", 4);
  sized.bytes = 20;
  // Without members the structure adds up to zero bytes, less than the one register a constant
  // needs.
  H::FakeParameter empty;
  empty.name = "X";
  empty.cls = D9::D3DXPC_STRUCT;
  H::FakeConstant twice = Float4("X", 0, 1);
  twice.descriptions = 2;
  H::FakeConstant boolean = Float4("X", 0, 1);
  boolean.set = D9::D3DXRS_BOOL;
  // The class is refused here in a program's constant table. As a parameter it is recognized, or
  // rows5 could not get as far as the row count.
  H::FakeConstant byRows = Float4("X", 0, 1, D9::D3DXPC_MATRIX_ROWS);
  struct Row {
    // Used as a regular expression and also as the label of a failing row.
    const char*   message;
    H::FakeEffect effect;
  } rows[] = {
      {"Shader parameter \"X\" listed more than once", OneTechnique({Vector("X", 4), Vector("X", 2)}, {})},
      {"Shader Param Rows!=1", OneTechnique({rows2}, {})},
      {"Unhandled Shader Parameter Type for \"X\"", OneTechnique({ints}, {})},
      {"Shader Param Matrix Rows>4", OneTechnique({rows5}, {})},
      {"Shader Param Matrix Cols>4", OneTechnique({cols5}, {})},
      {"Unrecognized Shader Parameter Class", OneTechnique({odd}, {})},
      {"Incorrect Shader Param Size\nPlease contact Developer", OneTechnique({sized}, {})},
      {"Shader Param Size < SIZE\\(Vec4\\)", OneTechnique({empty}, {})},
      {"Technique \"T\" uses \"Q\" parameter which was not found in the parameter list\\.",
       OneTechnique({Vector("X", 4)}, {Float4("Q", 0, 1)})},
      {"count!=1", OneTechnique({Vector("X", 4)}, {twice})},
      {"Shader Param \"X\"is of unsupported type\\.\nPlease change to float based\\.", OneTechnique({Vector("X", 4)}, {boolean})},
      {"Unrecognized Shader Parameter Class", OneTechnique({Vector("X", 4)}, {byRows})},
  };
  for (const Row& r : rows) {
    // Registering under the same path again replaces the effect of the previous row.
    H::SetFakeEffect(u"fx/F.fx", r.effect);
    EXPECT_EXIT(ShaderCompileTry(u"fx/F.fx", dest, SM_3), testing::ExitedWithCode(255), r.message) << r.message;
  }
  H::FakeEffect passes = OneTechnique({}, {});
  passes.techniques[0].passes.push_back(passes.techniques[0].passes[0]);
  H::SetFakeEffect(u"fx/F.fx", passes);
  EXPECT_EXIT(ShaderCompileTry(u"fx/F.fx", dest, SM_3), testing::ExitedWithCode(255), "Technique pass count!=1");
}

TEST_F(ShaderCompileTest, IncludesResolveAgainstTheIncludingFilesFolder) {
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  ASSERT_TRUE(MVTest::WriteFile(dir.file("sub/a.fxh"), "A in sub"));
  ASSERT_TRUE(MVTest::WriteFile(dir.file("sub/b.fxh"), "B in sub"));
  // Both folders have a b.fxh with different text, so the content received tells which folder was
  // searched.
  ASSERT_TRUE(MVTest::WriteFile(dir.file("b.fxh"), "B at the top"));
  const Str saved = DataPath();
  DataPath(Str(Platform::ToUtf16(dir.path() + "/").c_str()));
  H::FakeEffect e = OneTechnique({}, {});
  // "x>y" asks for y from inside x. The names use backslashes as in HLSL sources written on
  // Windows, and must still find files under forward slashes.
  e.includes = {"sub\\a.fxh", "sub\\a.fxh>b.fxh", "sub\\a.fxh>missing.fxh"};
  H::SetFakeEffect(u"fx/I.fx", e);
  ShaderCompileTry(u"fx/I.fx", dest, SM_3);
  // The data path is global, so it is put back before the first ASSERT, which could leave the test
  // early.
  DataPath(saved);
  const H::FakeEffect* ran = H::FakeEffectOf(u"fx/I.fx");
  ASSERT_EQ(ran->included.size(), 3u);
  EXPECT_EQ(ran->included[0], "A in sub");
  EXPECT_EQ(ran->included[1], "B in sub"); // from the folder of the file that includes it
  EXPECT_EQ(ran->included[2], "<failed>");
}
} // namespace shader_compile_test
