// COLLADA documents damaged every way the loops know: cut at every byte,
// random bytes changed, every number and attribute value made hostile, every
// element dropped or doubled. Each answers true or false under the
// sanitizers, and a watchdog turns a hang into a failure.
#include <gtest/gtest.h>

#include <string>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "import/import_dae.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/mutations.h"
#include "testing/temp_dir.h"
#include "testing/watchdog.h"
#include "testing/xml_mutations.h"

using namespace MV;

namespace import_dae_mutation_test {
// One small document that touches many readers at once: unit and axis, an escaped image path, the
// chain from material to effect to texture, three kinds of primitive list, a joint, and a nested
// node with a mirroring scale and a matrix. The damage loops rerun the import for each change they
// make, so each byte added here adds imports to the test.
const char* const FIXTURE =
    "<?xml version=\"1.0\"?><COLLADA><asset><unit meter=\"0.5\"/><up_axis>Y_UP</up_axis></asset>"
    "<library_images><image id=\"i\"><init_from>./t%20x.png</init_from></image></library_images>"
    "<library_materials><material id=\"m\" name=\"m\"><instance_effect url=\"#e\"/></material></library_materials>"
    "<library_effects><effect id=\"e\"><profile_COMMON><newparam sid=\"s\"><surface><init_from>i</init_from></surface>"
    "</newparam><technique><blinn><diffuse><texture texture=\"s\"/></diffuse></blinn></technique></profile_COMMON>"
    "</effect></library_effects>"
    "<library_geometries><geometry id=\"g\" name=\"n\"><mesh>"
    "<source id=\"p\"><float_array>0 0 0 1 0 0 1 1 0 0 1 0</float_array><technique_common><accessor stride=\"3\"/>"
    "</technique_common></source>"
    "<source id=\"u\"><float_array>0 0 1 0 1 1</float_array><technique_common><accessor stride=\"2\"/>"
    "</technique_common></source>"
    "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>"
    "<triangles material=\"A\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
    "<input semantic=\"TEXCOORD\" source=\"#u\" offset=\"1\" set=\"0\"/><p>0 0 1 1 2 2</p></triangles>"
    "<polylist material=\"A\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><vcount>4</vcount>"
    "<p>0 1 2 3</p></polylist>"
    "<polygons><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>3 2 1</p></polygons></mesh></geometry>"
    "</library_geometries>"
    "<library_visual_scenes><visual_scene id=\"s\"><node id=\"j\" type=\"JOINT\"><translate>1 2 3</translate>"
    "<rotate>0 0 1 30</rotate><node id=\"k\"><scale>1 -1 1</scale><matrix>1 0 0 1 0 1 0 0 0 0 1 0 0 0 0 1</matrix>"
    "<instance_geometry url=\"#g\"><bind_material><technique_common><instance_material symbol=\"A\" target=\"#m\"/>"
    "</technique_common></bind_material></instance_geometry></node></node></visual_scene></library_visual_scenes>"
    "</COLLADA>";

TEST(ImportDAEMutation, DamagedDocumentsGiveAnAnswer) {
  MVTest::TempDir  dir;
  MVTest::Watchdog dog;
  // The path stays the same for the whole test; each damaged copy overwrites the file before it is
  // read.
  const Str        name(dir.file("m.dae").c_str());
  Int              cases = 0, read = 0;
  // Runs once for each damaged copy. A failing ASSERT returns from this lambda alone, so the loops
  // carry on with the next copy.
  auto             run = [&](const std::string& label, const std::string& bytes) {
    dog.begin(label);
    ASSERT_TRUE(MVTest::WriteFile(dir.file("m.dae"), bytes));
    // Fresh outputs for each copy, so that nothing left from an earlier successful read can
    // satisfy the checks below.
    Mesh            mesh;
    Skeleton        skel;
    Animation       anim;
    Memc<XMaterial> mats;
    Memc<Int>       pmi;
    const Bool      ok = ImportDAE(name, &mesh, &skel, &anim, &mats, &pmi);
    // Counted once the import has answered, whatever the answer; read counts the successes among
    // them.
    cases++;
    if (!ok) return;
    read++;
    ASSERT_EQ(pmi.elms(), mesh.parts.elms()) << label;
    // -1 stands for a part without a material, and anything else must index mats. With one
    // material in the list, the valid values are -1 and 0.
    for (Int i = 0; i < pmi.elms(); i++) ASSERT_TRUE(pmi[i] >= -1 && pmi[i] < mats.elms()) << label;
    for (Int i = 0; i < mesh.parts.elms(); i++) {
      const MeshBase& b = mesh.parts[i].base;
      // The casts to unsigned turn a negative corner index into a huge number, so the single
      // comparison checks both ends of the range.
      for (Int t = 0; t < b.tris(); t++)
        for (Int k = 0; k < 3; k++) ASSERT_LT(UInt(b.tri.ind(t)[k]), UInt(b.vtxs())) << label;
    }
  };
  MVTest::ForEachTruncation(FIXTURE, run);
  MVTest::ForEachByteFlip(FIXTURE, 54, 400, run);
  MVTest::ForEachNumberSwap(FIXTURE, run);
  MVTest::ForEachAttributeValue(FIXTURE, run);
  MVTest::ForEachElementDropAndDouble(FIXTURE, run);
  // Guards the checks above against passing idly: if the importer refused each copy, run would
  // return before looking at a mesh.
  EXPECT_GT(read, cases / 2) << "most damaged copies still hold a COLLADA element";
}
} // namespace import_dae_mutation_test
