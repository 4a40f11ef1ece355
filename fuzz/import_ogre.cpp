// OGRE XML scenes: the first byte picks which of the four files the rest
// replaces (0 the scene, 1 the mesh file, 2 the skeleton file, 3 the
// material script); the others are small valid files. Any bytes give true
// or false, every part names only vertexes it holds, every part has a
// material index of the list, and skeleton parents precede their children.
#include <cstring>
#include <string>

#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "import/import_ogre.h"
#include "imported_mesh_check.h"
#include "skeleton_check.h"

namespace {
// Entity "f" sits in node "b", which has no transform of its own and is nested in "a", which
// moves, turns and scales by 2. Both entities name the same m.mesh, so one file is used under two
// nodes.
const char* const SCENE =
    "<scene><externals><item type=\"material\"><file name=\"m.material\"/></item></externals><nodes>"
    "<node name=\"a\"><position x=\"1\" y=\"2\" z=\"3\"/><rotation qx=\"0\" qy=\"0.7\" qz=\"0\" qw=\"0.7\"/>"
    "<scale x=\"2\" y=\"2\" z=\"2\"/><entity name=\"e\" meshFile=\"m.mesh\"/>"
    "<node name=\"b\"><entity name=\"f\" meshFile=\"m.mesh\"/></node></node></nodes></scene>";
// The first submesh uses the shared vertices and the material "red"; the second has its own
// geometry and names no material. That second one declares 3 vertices but lists one, and declares
// 2 faces but lists one, whose indexes 1 and 2 fit only the declared vertex count.
const char* const MESH =
    "<mesh><skeletonlink name=\"m.skeleton\"/><sharedgeometry vertexcount=\"3\"><vertexbuffer positions=\"true\" "
    "normals=\"true\" texture_coords=\"1\"><vertex><position x=\"0\" y=\"0\" z=\"0\"/><normal x=\"0\" y=\"0\" z=\"1\"/>"
    "<texcoord u=\"0\" v=\"1\"/></vertex><vertex><position x=\"1\" y=\"0\" z=\"0\"/></vertex><vertex><position x=\"0\" "
    "y=\"1\" z=\"0\"/></vertex></vertexbuffer></sharedgeometry><submeshes><submesh material=\"red\" "
    "usesharedvertices=\"true\"><faces count=\"1\"><face v1=\"0\" v2=\"1\" v3=\"2\"/></faces></submesh><submesh "
    "usesharedvertices=\"false\"><geometry vertexcount=\"3\"><vertexbuffer><vertex><position x=\"5\"/></vertex>"
    "</vertexbuffer></geometry><boneassignments><vertexboneassignment vertexindex=\"0\" boneindex=\"1\" "
    "weight=\"1\"/></boneassignments><faces count=\"2\"><face v1=\"0\" v2=\"1\" v3=\"2\"/></faces></submesh>"
    "</submeshes><boneassignments><vertexboneassignment vertexindex=\"1\" boneindex=\"0\" weight=\"0.5\"/>"
    "</boneassignments></mesh>";
// Ids 0 and 1 are the bone indexes the mesh's assignments use, while the hierarchy links the bones
// by name.
const char* const SKELETON =
    "<skeleton><bones><bone id=\"0\" name=\"r\"><position x=\"0\" y=\"1\" z=\"0\"/><rotation angle=\"1\"><axis "
    "x=\"0\" y=\"1\" z=\"0\"/></rotation></bone><bone id=\"1\" name=\"c\"/></bones><bonehierarchy><boneparent "
    "bone=\"c\" parent=\"r\"/></bonehierarchy></skeleton>";
const char* const MATERIAL =
    "material red\n{\n technique\n {\n  pass\n  {\n   diffuse 1 0 0 1\n   texture_unit\n   {\n    texture a.png\n"
    "   }\n  }\n }\n}\n";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  // Same order as texts, since pick and the loop index both; the scene must stay first.
  const char* const names[] = {"s.scene", "m.mesh.xml", "m.skeleton.xml", "m.material"};
  const char* const texts[] = {SCENE, MESH, SKELETON, MATERIAL};
  // For example, a first byte of 6 picks 2, the skeleton; empty input picks the scene.
  const int         pick = size ? data[0] % 4 : 0;
  std::string       scene;
  for (int i = 0; i < 4; i++) {
    // Empty input has no selector byte to skip, and size - 1 would wrap around, so it writes an
    // empty scene.
    std::string path = i == pick ? MVFuzz::WriteScratch(names[i], size ? data + 1 : data, size ? size - 1 : 0)
                                 : MVFuzz::WriteScratch(names[i], texts[i], std::strlen(texts[i]));
    // Only the scene's path goes to the importer; the other three are reached through names inside
    // the files.
    if (!i) scene = path;
  }
  Mesh             mesh;
  Skeleton         skeleton;
  Memc<XAnimation> animations;
  Memc<XMaterial>  materials;
  Memc<Int>        indexes;
  Bool ok = ImportOgre(MVFuzz::EngineName(scene), &mesh, &skeleton, &animations, &materials, &indexes);
  // A bad mesh, skeleton or material script must not fail the import; only a replaced scene may.
  FUZZ_CHECK(ok || pick == 0);
  FUZZ_CHECK(animations.elms() == 0);
  // These checks also run after a false, so a failed import must leave its outputs consistent too.
  MVFuzz::CheckPartMaterials(mesh, materials, indexes);
  MVFuzz::CheckPartFaces(mesh);
  MVFuzz::CheckParentsFirst(skeleton);
  return 0;
}
