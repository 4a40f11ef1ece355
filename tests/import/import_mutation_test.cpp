/*
 * Feeds damaged OBJ, MTL and FBX block data to the importers. Random damage comes from fixed
 * seeds, so a reported case number leads back to the same input. The text cases go through files
 * in a temporary folder, because the OBJ names its MTL file, while blocks are read straight from
 * memory. The OBJ reader has to succeed on every case with valid material indexes; the block
 * reader may refuse damaged input but must accept the intact block.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "file/file.h"
#include "import/import_fbx.h"
#include "import/import_obj.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "no_techniques.h"
#include "testing/temp_dir.h"
#include "testing/watchdog.h"

using namespace MV;

namespace import_mutation_test {
// Every reader answers true or false on damaged input, under the sanitizers,
// and never hangs: truncation at every byte, seeded byte flips, and counts
// replaced by 0, -1 and 0x7FFFFFFF.
const char* const OBJ_FIXTURE =
    "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nvt 0.25 0.75\nvn 0 0 1\n"
    "usemtl a\nf 1/1/1 2/1/1 3/1/1\ng q\nf 1 2 3 4\nusemtl b\nf 1 2 5 3 4\n";
const char* const MTL_FIXTURE = "newmtl a\nKd 1 0 0\nmap_Kd t.png\nnewmtl b\nmap_bump -bm 2 n.png\n";

// Returns each proper prefix, starting with the empty string, then 300 copies with one to four
// single-bit flips. The intact text is not added.
std::vector<std::string> Mutations(const std::string& s, uint32_t seed) {
  std::vector<std::string> out;
  for (size_t n = 0; n < s.size(); n++) out.push_back(s.substr(0, n));
  std::mt19937 rng(seed);
  for (Int i = 0; i < 300; i++) {
    std::string m = s;
    // The empty check comes before the modulo by the size, which would otherwise divide by zero.
    for (Int k = 0, flips = 1 + Int(rng() % 4); k < flips && !m.empty(); k++) m[rng() % m.size()] ^= char(1 << (rng() % 8));
    out.push_back(m);
  }
  return out;
}

// Every number of the text replaced, one at a time, by each hostile value.
std::vector<std::string> NumberMutations(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size(); i++) {
    // Starts only at the first digit of a run, so each run is replaced whole. A point splits a
    // number: 0.25 is treated as 0 and 25.
    if (!(s[i] >= '0' && s[i] <= '9') || (i && s[i - 1] >= '0' && s[i - 1] <= '9')) continue;
    size_t e = i;
    while (e < s.size() && s[e] >= '0' && s[e] <= '9') e++;
    for (const char* v : {"0", "-1", "2147483647", "-2147483648", "99999999999999999999"})
      out.push_back(s.substr(0, i) + v + s.substr(e));
  }
  return out;
}

TEST(ImportMutation, ObjAndMtlTexts) {
  MVTest::TempDir dir;
  MVTest::Watchdog dog;
  Str obj(dir.file("f.obj").c_str());
  // Each pair is an OBJ text and its MTL text. Only one of them is damaged at a time, so a failure
  // points to one parser.
  std::vector<std::pair<std::string, std::string>> cases;
  for (const std::string& m : Mutations(OBJ_FIXTURE, 1)) cases.push_back({m, MTL_FIXTURE});
  for (const std::string& m : NumberMutations(OBJ_FIXTURE)) cases.push_back({m, MTL_FIXTURE});
  for (const std::string& m : Mutations(MTL_FIXTURE, 2)) cases.push_back({OBJ_FIXTURE, m});
  for (size_t i = 0; i < cases.size(); i++) {
    dog.begin("obj case " + std::to_string(i));
    ASSERT_TRUE(MVTest::WriteFile(dir.file("f.obj"), cases[i].first));
    ASSERT_TRUE(MVTest::WriteFile(dir.file("m.mtl"), cases[i].second));
    Mesh mesh;
    Memc<XMaterial> mats;
    Memc<Int> pmi;
    // Success is required even for the empty text, the very first case.
    ASSERT_TRUE(ImportOBJ(obj, &mesh, &mats, &pmi)) << i;
    ASSERT_EQ(mesh.parts.elms(), pmi.elms()) << i;
    for (Int p = 0; p < pmi.elms(); p++) ASSERT_TRUE(pmi[p] >= -1 && pmi[p] < mats.elms()) << i;
  }
}

// Writes the sections in the order the block reader expects: mesh, skeleton, animations,
// materials, then the parts' material indexes. Changing the order here would make even the intact
// block unreadable.
std::string FbxBlock() {
  File f;
  f.writeMem();
  f.cmpUIntV(0);
  Mesh m;
  m.create(1);
  m.parts[0].base.create(3, 0, 1, 0, VTX_NRM);
  m.parts[0].base.tri.ind(0).set(0, 1, 2);
  m.save(f);
  Skeleton s;
  s.bones.setNum(1);
  s.bones[0].parent = 255;
  s.save(f);
  f.putInt(1);
  f.cmpUIntV(0);
  f.putStr(u"a");
  Animation a;
  a.getBone("b").poss.setNum(1);
  a.save(f);
  f.putInt(1);
  XMaterial x;
  x.name = u"m";
  x.save(f);
  f.putInt(1);
  f.putInt(0);
  std::string b(size_t(f.size()), '\0');
  // Writing leaves the position at the end, so it has to go back before the bytes are copied out.
  f.pos(0);
  f.get(b.data(), Int(b.size()));
  return b;
}

// The engine's meshes in a block may name materials and need techniques:
// here without material or shader files, both are answered with none.
class ImportMutationFbx : public testing::Test {
 protected:
  MVTest::NoTechniques none;
};

TEST_F(ImportMutationFbx, Blocks) {
  MVTest::Watchdog dog;
  std::string block = FbxBlock();
  std::vector<std::string> cases = Mutations(block, 3);
  // Each 4-byte window set to each hostile count.
  for (size_t i = 0; i + 4 <= block.size(); i++)
    for (Int v : {0, -1, 0x7FFFFFFF}) {
      // The window moves one byte at a time, so it also covers counts that are not aligned to four
      // bytes.
      std::string m = block;
      std::memcpy(m.data() + i, &v, 4);
      cases.push_back(m);
    }
  Int ok = 0;
  for (size_t i = 0; i < cases.size(); i++) {
    dog.begin("fbx case " + std::to_string(i));
    File f(cases[i].data(), UInt(cases[i].size()));
    Mesh mesh;
    Skeleton skel;
    Memc<XAnimation> anims;
    Memc<XMaterial> mats;
    Memc<Int> pmi;
    // Either answer is fine here; the case only has to finish without a memory error.
    if (ImportFBXBlock(f, mesh, skel, anims, mats, pmi)) ok++;
  }
  File whole(block.data(), UInt(block.size()));
  Mesh mesh;
  Skeleton skel;
  Memc<XAnimation> anims;
  Memc<XMaterial> mats;
  Memc<Int> pmi;
  // Confirms that the fixture itself is valid, so refusals above come from the damage.
  EXPECT_TRUE(ImportFBXBlock(whole, mesh, skel, anims, mats, pmi));
  EXPECT_GT(ok, 0);
}
} // namespace import_mutation_test
