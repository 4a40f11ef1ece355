/*
 * Damages a skinned, animated COLLADA document in many ways and checks that ImportDAE either
 * refuses each copy or returns outputs whose indexes agree. Fixture builds the good text; the
 * ForEach functions derive damaged copies and pass each one, with a label, to a callback. The
 * test's callback writes the copy to one fixed path, imports it and checks the result. The
 * undamaged text must run first, because the success count and a direct import of the same file
 * are checked right after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "dae_skin_docs.h"
#include "import/import_dae.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/mutations.h"
#include "testing/temp_dir.h"
#include "testing/watchdog.h"

using namespace MV;

namespace dae_skin_anim_mutation_test {
// A skinned, animated document, one element per line so that lines can be
// dropped and doubled: joints nested three deep, a skin with inverse bind
// matrices and shared weights, and channels of every value shape.
std::string Fixture() {
  MVTest::DaeDocText d;
  d.up_axis = "Y_UP";
  d.geometries = "\n" + MVTest::DaeTriGeometry("g", "0 0 0 1 0 0 0 1 0 1 1 0", 4, "0 1 2 2 1 3") + "\n";
  // The joint names are the sids of the nodes below. The vcount 1 2 3 1 asks for 7 joint and
  // weight pairs, the 14 numbers of "v"; vertex 2 uses weights 2, 1 and 2, which is 0.25 + 0.5 +
  // 0.25 = 1.
  d.controllers = "\n" + MVTest::DaeSkinController("c", "g", {"ja", "jb", "jc"},
                                                    "1 0 0 0 0 1 0 -1 0 0 1 0 0 0 0 1\n1 0 0 0 0 1 0 -2 0 0 1 0 0 0 0 1\n" +
                                                        std::string(MVTest::DAE_IDENTITY),
                                                    "1 0.5 0.25", 3, "1 2 3 1", "0 0 1 1 2 1 0 2 1 1 2 2 2 0") +
                  "\n";
  d.animations = "\n" + MVTest::DaeChannel("m", "A/transform", "0 1", 2,
                                           std::string(MVTest::DAE_IDENTITY) + " 2 0 0 1 0 1 0 0 0 0 1 0 0 0 0 1", 16) +
                 "\n" + MVTest::DaeChannel("r", "B/RotateZ.ANGLE", "0 0.5 1", 3, "0 45 90", 1) + "\n" +
                 MVTest::DaeChannel("t", "C/translation", "0 2", 2, "0 1 0 0 3 0", 3) + "\n" +
                 MVTest::DaeChannel("s", "C/scale", "0.5 1.5", 2, "1 2", 1) + "\n" +
                 MVTest::DaeChannel("a", "Plain/transparency", "0 1", 2, "1 0", 1) + "\n";
  d.nodes = "\n<node id=\"A\" sid=\"ja\" name=\"A\" type=\"JOINT\"><translate>0 1 0</translate>\n"
            "<node id=\"B\" sid=\"jb\" name=\"B\" type=\"JOINT\"><translate>0 1 0</translate><rotate>0 0 1 0</rotate>\n"
            "<node id=\"Plain\" name=\"Plain\">\n<node id=\"C\" sid=\"jc\" name=\"C\" type=\"JOINT\"/>\n</node>\n"
            "</node>\n</node>\n<node id=\"body\" name=\"body\"><instance_controller url=\"#c\"/></node>\n"
            "<node id=\"held\"><scale>-1 1 1</scale>\n<instance_geometry url=\"#g\"/></node>\n";
  std::string text = d.text(), out;
  // One tag per line from here on.
  for (char c : text) {
    if (c == '<' && !out.empty() && out.back() != '\n') out += '\n';
    out += c;
  }
  return out;
}

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> v;
  size_t at = 0;
  while (at < s.size()) {
    size_t e = s.find('\n', at);
    if (e == std::string::npos) e = s.size();
    // Each line keeps its newline, so joining the lines gives the text back. For a last line
    // without one, the length is one too long and substr clamps it.
    v.push_back(s.substr(at, e - at + 1));
    at = e + 1;
  }
  return v;
}

// Cuts at and next to every piece of markup ("<", ">", "=", quotes), and
// at every 13th byte in between: the cuts that matter to the reader,
// without one per digit of the number lists.
void ForEachMarkupCut(const std::string& fixture, const MVTest::MutationCase& run) {
  for (size_t n = 0; n < fixture.size(); n++) {
    // The first n bytes are kept, so cuts fall both just before and just after a piece of markup;
    // n = 0 gives an empty file.
    const Bool near_markup = std::string("<>=\"").find(fixture[n]) != std::string::npos ||
                             (n && std::string("<>=\"").find(fixture[n - 1]) != std::string::npos);
    if (near_markup || n % 13 == 0) run("cut at " + std::to_string(n), fixture.substr(0, n));
  }
}

// Each line dropped, and each line doubled.
void ForEachLineDropAndDouble(const std::string& fixture, const MVTest::MutationCase& run) {
  const std::vector<std::string> lines = Lines(fixture);
  for (size_t i = 0; i < lines.size(); i++) {
    std::string drop, twice;
    for (size_t k = 0; k < lines.size(); k++) {
      if (k != i) drop += lines[k];
      twice += lines[k];
      if (k == i) twice += lines[k];
    }
    run("line " + std::to_string(i) + " dropped", drop);
    run("line " + std::to_string(i) + " doubled", twice);
  }
}

// Each attribute value, and each word of text, set in turn to hostile numbers.
void ForEachValueSwap(const std::string& s, const MVTest::MutationCase& run) {
  const char* const values[] = {"0", "-1", "1e30", "NaN", "-2147483648"};
  for (size_t at = 0; at < s.size(); at++) {
    size_t begin = std::string::npos, end = 0;
    // Takes what lies between the quotes, so references such as #g are replaced as well as counts.
    if (s[at] == '"' && at && s[at - 1] == '=') {
      begin = at + 1;
      end = s.find('"', begin);
    } else if ((s[at] >= '0' && s[at] <= '9') && at && (s[at - 1] == ' ' || s[at - 1] == '>' || s[at - 1] == '\n')) {
      // A number runs from a digit that follows a space, a tag or a newline up to the next of
      // these: in "0 0.5 1" the middle word is swapped whole.
      begin = at;
      end = s.find_first_of(" <\n", begin);
    }
    if (begin == std::string::npos || end == std::string::npos) continue;
    for (const char* v : values)
      run(std::string(v) + " at " + std::to_string(begin), s.substr(0, begin) + v + s.substr(end));
  }
}

TEST(DaeSkinAnimMutation, DamagedDocumentsAnswerWithoutCrashOrHang) {
  MVTest::TempDir  dir;
  MVTest::Watchdog dog;
  const Str        name(dir.file("m.dae").c_str());
  const std::string fixture = Fixture();
  Int ok = 0, cases = 0;
  // An ASSERT in here returns from the lambda only, so a failing case ends itself and the next one
  // still runs.
  auto run = [&](const std::string& label, const std::string& bytes) {
    dog.begin(label);
    cases++;
    ASSERT_TRUE(MVTest::WriteFile(dir.file("m.dae"), bytes));
    Mesh            mesh;
    Skeleton        skel;
    Animation       anim;
    Memc<XMaterial> mats;
    Memc<Int>       pmi;
    if (!ImportDAE(name, &mesh, &skel, &anim, &mats, &pmi)) return;
    ok++;
    ASSERT_LE(skel.bones.elms(), 255) << label;
    // Parents come before their children. No index is below 0, so bone 0 must have 255, the mark
    // for no parent.
    for (Int i = 0; i < skel.bones.elms(); i++) ASSERT_TRUE(skel.bones[i].parent == 255 || skel.bones[i].parent < i) << label;
    ASSERT_EQ(pmi.elms(), mesh.parts.elms()) << label;
    for (Int p = 0; p < mesh.parts.elms(); p++) {
      const MeshBase& b = mesh.parts[p].base;
      if (!b.vtx.matrix()) continue;
      // The bytes hold bone + 1, with 0 for no bone, so with 4 bones 0 to 4 pass. Max still lets a
      // 1 through when the skeleton is empty.
      for (Int v = 0; v < b.vtxs(); v++)
        for (Byte m : {b.vtx.matrix(v).x, b.vtx.matrix(v).y}) ASSERT_LE(m, Max(skel.bones.elms(), 1)) << label;
    }
    ASSERT_LE(anim.bones.elms(), skel.bones.elms()) << label;
  };
  run("whole", fixture);
  ASSERT_EQ(ok, 1);
  {
    Mesh      mesh;
    Skeleton  skel;
    Animation anim;
    ASSERT_TRUE(ImportDAE(name, &mesh, &skel, &anim, null, null));
    EXPECT_EQ(skel.bones.elms(), 4); // A, B, Plain (a channel target), C
    // Five channels drive four nodes; the two on C share one animation bone.
    EXPECT_EQ(anim.bones.elms(), 4);
    EXPECT_EQ(mesh.parts.elms(), 2);
  }
  ForEachMarkupCut(fixture, run);
  ForEachLineDropAndDouble(fixture, run);
  ForEachValueSwap(fixture, run);
  MVTest::ForEachByteFlip(fixture, 54, 300, run);
  // A refused document skips the checks in the callback, so a reader that refused everything would
  // pass them; more than a quarter of the cases must import.
  EXPECT_GT(ok, cases / 4);
}
} // namespace dae_skin_anim_mutation_test
