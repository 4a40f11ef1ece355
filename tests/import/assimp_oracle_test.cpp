/*
 * Builds small model files in a temporary directory, reads each with our importer and with assimp,
 * and compares summaries that do not depend on how either splits or orders the data. OBJ, 3DS,
 * ASE, COLLADA and MS3D go through Summaries, keyed by material name, with our axis conversion
 * undone first. X and B3D go through XSummary, which covers the whole scene with node transforms
 * applied and adds bone names and rotation key counts. Positions must be sorted and freed of near
 * duplicates before two lists are compared index by index.
 */
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "import/import_3ds.h"
#include "import/import_ase.h"
#include "import/import_b3d.h"
#include "import/import_dae.h"
#include "import/import_ms3d.h"
#include "import/import_obj.h"
#include "import/import_x.h"
#include "animation/animation.h"
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/b3d_bytes.h"
#include "testing/chunk_bytes.h"
#include "testing/ms3d_bytes.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"
#include "testing/x_files.h"

using namespace MV;

namespace assimp_oracle_test {
// Per material name: the triangle count and the sorted set of positions the
// triangles use, in the file's axes.
struct Summary {
  // Counts triangles after splitting, so a quad adds 2.
  Int                               tris = 0;
  std::vector<std::array<Dbl, 3>>   positions;
};
using Summaries = std::map<std::string, Summary>;

// Has to run once all parts are added, since several parts can feed one material. Sorting puts
// equal points side by side, which std::unique needs, and gives both readers the same order for
// ExpectSame.
void Finish(Summaries& s) {
  for (auto& [name, sum] : s) {
    std::sort(sum.positions.begin(), sum.positions.end());
    auto near = [](const std::array<Dbl, 3>& a, const std::array<Dbl, 3>& b) {
      return std::fabs(a[0] - b[0]) <= 1e-5 && std::fabs(a[1] - b[1]) <= 1e-5 && std::fabs(a[2] - b[2]) <= 1e-5;
    };
    sum.positions.erase(std::unique(sum.positions.begin(), sum.positions.end(), near), sum.positions.end());
  }
}

// Mesh vertices are taken as stored, without node transforms, so this suits only fixtures whose
// meshes need no placing. On a failed read it records a test failure and returns an empty map.
Summaries ByAssimp(const std::string& file) {
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(file, aiProcess_Triangulate);
  Summaries s;
  EXPECT_TRUE(scene) << importer.GetErrorString();
  if (!scene) return s;
  for (unsigned m = 0; m < scene->mNumMeshes; m++) {
    const aiMesh* mesh = scene->mMeshes[m];
    aiString name;
    scene->mMaterials[mesh->mMaterialIndex]->Get(AI_MATKEY_NAME, name);
    // Meshes that share a material name add up in one entry, however the reader split them.
    Summary& sum = s[name.C_Str()];
    for (unsigned f = 0; f < mesh->mNumFaces; f++) {
      // Triangulation leaves points and lines as they are, so they are skipped here.
      if (mesh->mFaces[f].mNumIndices != 3) continue;
      sum.tris++;
      for (unsigned c = 0; c < 3; c++) {
        // Goes through the face indices, so a vertex that no triangle uses does not count. ByOurs
        // does the same.
        const aiVector3D& p = mesh->mVertices[mesh->mFaces[f].mIndices[c]];
        sum.positions.push_back({p.x, p.y, p.z});
      }
    }
  }
  Finish(s);
  return s;
}

// Ours, with the reader's axis conversion undone by `undo`; parts without a
// material are assimp's default material.
Vec UndoMirrorX(const Vec& p) { return Vec(-p.x, p.y, p.z); }
// Entry i of `pmi` belongs to mesh part i and indexes `mats`; a negative entry means no material
// and falls back to `default_material`. That name has to be the one assimp uses for the format, or
// the map keys will not match.
Summaries ByOurs(const Mesh& mesh, const Memc<XMaterial>& mats, const Memc<Int>& pmi, Vec (*undo)(const Vec&),
                 const char* default_material = "DefaultMaterial") {
  Summaries s;
  for (Int i = 0; i < mesh.parts.elms(); i++) {
    const MeshBase& b = mesh.parts[i].base;
    // An empty part would add a material with no triangles and upset the size check in ExpectSame.
    if (!b.faces()) continue;
    std::string name = pmi[i] >= 0 ? std::string(Str8(mats[pmi[i]].name)()) : std::string(default_material);
    Summary& sum = s[name];
    // Includes the quads as triangles, to match assimp's triangulated count.
    sum.tris += b.trisTotal();
    auto add = [&](Int v) {
      Vec p = undo(b.vtx.pos(v));
      sum.positions.push_back({p.x, p.y, p.z});
    };
    for (Int t = 0; t < b.tris(); t++)
      for (Int c = 0; c < 3; c++) add(b.tri.ind(t)[c]);
    // All four corners are added, which gives the same point set as the two triangles of a split
    // quad, whichever diagonal is used.
    for (Int q = 0; q < b.quads(); q++)
      for (Int c = 0; c < 4; c++) add(b.quad.ind(q)[c]);
  }
  Finish(s);
  return s;
}

// Equal sizes plus every name of `theirs` found in `ours` means the names are the same on both
// sides. An ASSERT that fails leaves only this function, not the calling test.
void ExpectSame(const Summaries& ours, const Summaries& theirs) {
  ASSERT_EQ(ours.size(), theirs.size());
  for (const auto& [name, sum] : theirs) {
    auto it = ours.find(name);
    ASSERT_NE(it, ours.end()) << name;
    EXPECT_EQ(it->second.tris, sum.tris) << name;
    ASSERT_EQ(it->second.positions.size(), sum.positions.size()) << name;
    for (size_t i = 0; i < sum.positions.size(); i++)
      for (Int k = 0; k < 3; k++) EXPECT_NEAR(it->second.positions[i][k], sum.positions[i][k], 1e-5) << name;
  }
}

TEST(AssimpOracle, ObjTrianglesAndPositionsPerMaterial) {
  MVTest::TempDir dir;
  MVTest::WriteFile(dir.file("o.mtl"), "newmtl stone\nKd 0.5 0.5 0.5\nnewmtl wood\nKd 0.6 0.4 0.2\nnewmtl clay\n");
  std::string obj = "mtllib o.mtl\n";
  // A small terrain of quads, a pentagon and loose triangles over three materials.
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 4; x++)
      obj += "v " + std::to_string(x * 0.5) + " " + std::to_string((x * y) % 3 * 0.125) + " " + std::to_string(y * 0.5) + "\n";
  // One normal and three texture coordinates serve the grid faces; the later faces give positions
  // only.
  obj += "vt 0 0\nvt 1 0\nvt 1 1\nvn 0 1 0\n";
  obj += "g ground\nusemtl stone\n";
  for (Int y = 0; y < 3; y++)
    for (Int x = 0; x < 3; x++) {
      // OBJ indices start at 1 and the grid is four points wide: x = 1, y = 2 gives a = 10 and the
      // quad 10, 11, 15, 14.
      Int a = y * 4 + x + 1;
      obj += "f " + std::to_string(a) + "/1/1 " + std::to_string(a + 1) + "/2/1 " + std::to_string(a + 5) + "/3/1 " +
             std::to_string(a + 4) + "/2/1\n";
    }
  // The grid took indices 1 to 16, so these five points are 17 to 21.
  obj += "v 5 0 0\nv 6 0 0\nv 6.5 1 0\nv 5.5 2 0\nv 4.5 1 0\n";
  obj += "g roof\nusemtl wood\nf 17 18 19 20 21\nf 17 18 19\n";
  // Stone returns in a second group, so its triangles must be summed over two groups. The last
  // face also mixes a roof point with two grid points.
  obj += "g loose\nusemtl clay\nf 1 2 5\nf 2 6 5\ng more\nusemtl stone\nf 17 1 2\n";
  MVTest::WriteFile(dir.file("o.obj"), obj);

  Mesh mesh;
  Memc<XMaterial> mats;
  Memc<Int> pmi;
  ASSERT_TRUE(ImportOBJ(Str(dir.file("o.obj").c_str()), &mesh, &mats, &pmi));
  Summaries ours = ByOurs(mesh, mats, pmi, UndoMirrorX);
  // Nine quads make 18 triangles, plus the single one in group "more".
  EXPECT_EQ(ours["stone"].tris, 19);
  ExpectSame(ours, ByAssimp(dir.file("o.obj")));
}
// The Z-up readers' (x, y, z) -> (-x, z, -y), undone.
Vec UndoZUp(const Vec& p) { return Vec(-p.x, -p.z, p.y); }

TEST(AssimpOracle, ThreeDSTrianglesAndPositionsPerMaterial) {
  using MVTest::Chunk;
  using MVTest::ChunkBytes;
  // A 16-bit count, then three floats per vertex.
  auto vertices = [](const std::vector<Vec>& v) {
    ChunkBytes b;
    b.u16(uint16_t(v.size()));
    for (const Vec& p : v) b.f32s({p.x, p.y, p.z});
    return Chunk(0x4110, b);
  };
  // Each face is three vertex indices and a fourth 16-bit value, left 0. The material groups go
  // inside the same chunk, after the face list.
  auto faces = [](const std::vector<VecI>& f, const ChunkBytes& groups) {
    ChunkBytes b;
    b.u16(uint16_t(f.size()));
    for (const VecI& t : f) b.u16s({uint16_t(t.x), uint16_t(t.y), uint16_t(t.z), 0});
    return Chunk(0x4120, b + groups);
  };
  // A group names a material and lists the faces that use it, by their index in the face list of
  // the same object.
  auto group = [](const char* material, const std::vector<uint16_t>& list) {
    ChunkBytes b;
    b.text(material).u16(uint16_t(list.size()));
    for (uint16_t f : list) b.u16(f);
    return Chunk(0x4130, b);
  };
  auto material = [](const char* name, uint8_t r) {
    return Chunk(0xAFFF, Chunk(0xA000, ChunkBytes().text(name)) + Chunk(0xA020, Chunk(0x0011, ChunkBytes().u8(r).u8(9).u8(9))));
  };
  auto object = [](const char* name, const ChunkBytes& body) { return Chunk(0x4000, ChunkBytes().text(name) + Chunk(0x4100, body)); };
  // Object A: two stone faces, one wood face, one in no group; object B: no groups at all.
  const std::vector<Vec> a = {Vec(0, 0, 0), Vec(1, 0, 0.5f), Vec(1, 2, 0), Vec(0, 1, 0.25f), Vec(2, 0, 1), Vec(2, 3, 0)};
  // Faces 0 and 1 are Stone and face 2 is Wood; face 3 is in no list and must end up in the
  // default material.
  ChunkBytes body_a = vertices(a) + faces({VecI(0, 1, 2), VecI(0, 2, 3), VecI(1, 4, 5), VecI(1, 5, 2)},
                                          group("Stone", {0, 1}) + group("Wood", {2}));
  ChunkBytes body_b = vertices({Vec(5, 0, 0), Vec(6, 0, 1), Vec(6, 1, 2)}) + faces({VecI(0, 1, 2)}, {});
  ChunkBytes file = Chunk(0x4D4D, Chunk(0x3D3D, material("Stone", 100) + material("Wood", 200) + object("A", body_a) +
                                                    object("B", body_b)));
  MVTest::TempDir dir;
  ASSERT_TRUE(MVTest::WriteFile(dir.file("m.3ds"), file.bytes));

  Mesh            mesh;
  Memc<XMaterial> mats;
  Memc<Int>       pmi;
  ASSERT_TRUE(Import3DS(Str(dir.file("m.3ds").c_str()), &mesh, &mats, &pmi));
  // The fallback name differs from the other formats because it has to equal the one assimp
  // reports for 3DS faces without a material.
  Summaries ours = ByOurs(mesh, mats, pmi, UndoZUp, "%%%DEFAULT");
  EXPECT_EQ(ours["Stone"].tris, 2);
  // Face 3 of object A and the only face of object B.
  EXPECT_EQ(ours["%%%DEFAULT"].tris, 2);
  ExpectSame(ours, ByAssimp(dir.file("m.3ds")));
}

TEST(AssimpOracle, AseTrianglesAndPositionsPerMaterial) {
  // The transform rows are the identity with no offset, so the vertex numbers are the final
  // positions. `nv` and `nf` must match the number of lines passed in `vertices` and `faces`.
  auto geom = [](const char* name, const std::string& vertices, const std::string& faces, Int nv, Int nf, Int ref) {
    return std::string("*GEOMOBJECT {\n\t*NODE_NAME \"") + name + "\"\n\t*NODE_TM {\n\t\t*NODE_NAME \"" + name +
           "\"\n\t\t*TM_ROW0 1.0\t0.0\t0.0\n\t\t*TM_ROW1 0.0\t1.0\t0.0\n\t\t*TM_ROW2 0.0\t0.0\t1.0\n"
           "\t\t*TM_ROW3 0.0\t0.0\t0.0\n\t}\n\t*MESH {\n\t\t*TIMEVALUE 0\n\t\t*MESH_NUMVERTEX " + std::to_string(nv) +
           "\n\t\t*MESH_NUMFACES " + std::to_string(nf) + "\n\t\t*MESH_VERTEX_LIST {\n" + vertices +
           "\t\t}\n\t\t*MESH_FACE_LIST {\n" + faces + "\t\t}\n\t}\n\t*MATERIAL_REF " + std::to_string(ref) + "\n}\n";
  };
  // `id` picks a submaterial of the material that the object refers to.
  auto face = [](Int i, Int a, Int b, Int c, Int id) {
    return "\t\t\t*MESH_FACE " + std::to_string(i) + ":    A: " + std::to_string(a) + " B: " + std::to_string(b) +
           " C: " + std::to_string(c) + " AB: 1 BC: 1 CA: 0\t *MESH_SMOOTHING 1 \t*MESH_MTLID " + std::to_string(id) + "\n";
  };
  std::string text =
      "*3DSMAX_ASCIIEXPORT\t200\n*MATERIAL_LIST {\n\t*MATERIAL_COUNT 2\n"
      "\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"Multi\"\n\t\t*NUMSUBMTLS 2\n"
      "\t\t*SUBMATERIAL 0 {\n\t\t\t*MATERIAL_NAME \"Red\"\n\t\t}\n\t\t*SUBMATERIAL 1 {\n\t\t\t*MATERIAL_NAME \"Blue\"\n\t\t}\n\t}\n"
      "\t*MATERIAL 1 {\n\t\t*MATERIAL_NAME \"Plain\"\n\t}\n}\n";
  // Refers to material 0, so ids 0, 1 and 1 give one Red triangle and two Blue ones.
  text += geom("Box",
               "\t\t\t*MESH_VERTEX 0\t0.0\t0.0\t0.0\n\t\t\t*MESH_VERTEX 1\t1.0\t0.0\t0.5\n"
               "\t\t\t*MESH_VERTEX 2\t1.0\t2.0\t0.0\n\t\t\t*MESH_VERTEX 3\t0.0\t1.0\t0.5\n"
               "\t\t\t*MESH_VERTEX 4\t2.0\t0.0\t0.25\n",
               face(0, 0, 1, 2, 0) + face(1, 0, 2, 3, 1) + face(2, 1, 4, 2, 1), 5, 3, 0);
  // Refers to material 1, which has no submaterials, so its triangle counts under "Plain".
  text += geom("Other", "\t\t\t*MESH_VERTEX 0\t5.0\t0.0\t0.0\n\t\t\t*MESH_VERTEX 1\t6.0\t0.0\t0.0\n"
                        "\t\t\t*MESH_VERTEX 2\t6.0\t1.0\t3.0\n",
               face(0, 0, 1, 2, 0), 3, 1, 1);
  MVTest::TempDir dir;
  ASSERT_TRUE(MVTest::WriteFile(dir.file("m.ase"), text));

  Mesh            mesh;
  Memc<XMaterial> mats;
  Memc<Int>       pmi;
  ASSERT_TRUE(ImportASE(Str(dir.file("m.ase").c_str()), &mesh, &mats, &pmi));
  Summaries ours = ByOurs(mesh, mats, pmi, UndoZUp);
  EXPECT_EQ(ours["Blue"].tris, 2);
  ExpectSame(ours, ByAssimp(dir.file("m.ase")));
}

// X files: assimp places every mesh by its nodes and turns the file
// right-handed (z negated); ImportX keeps the file's axes. Triangles, the
// placed positions, bone names and each animated bone's rotation key count
// must agree.
struct XSummary {
  Int                             tris = 0;
  std::vector<std::array<Dbl, 3>> positions;
  std::set<std::string>           bones;
  std::map<std::string, Int>      rotation_keys; // per animated bone
};

// Carries the product of the transforms down the tree and appends to `s`. It leaves the positions
// unsorted, so the caller has to sort them before calling Unique. The B3D test calls it directly
// as well.
void XByAssimpNode(const aiScene* scene, const aiNode* node, const aiMatrix4x4& parent, XSummary& s) {
  const aiMatrix4x4 global = parent * node->mTransformation;
  for (unsigned i = 0; i < node->mNumMeshes; i++) {
    const aiMesh* mesh = scene->mMeshes[node->mMeshes[i]];
    for (unsigned f = 0; f < mesh->mNumFaces; f++) s.tris += mesh->mFaces[f].mNumIndices == 3;
    for (unsigned v = 0; v < mesh->mNumVertices; v++) {
      const aiVector3D p = global * mesh->mVertices[v];
      // Negating z brings assimp's right-handed point back to the file's axes, so (1, 2, -3)
      // becomes (1, 2, 3).
      s.positions.push_back({p.x, p.y, -p.z});
    }
    for (unsigned b = 0; b < mesh->mNumBones; b++) s.bones.insert(mesh->mBones[b]->mName.C_Str());
  }
  for (unsigned c = 0; c < node->mNumChildren; c++) XByAssimpNode(scene, node->mChildren[c], global, s);
}

// Copies names and counts out of the scene, which the local importer frees on return. If the read
// fails the summary stays empty and the caller's comparisons fail too.
XSummary XByAssimp(const std::string& file) {
  Assimp::Importer importer;
  const aiScene*   scene = importer.ReadFile(file, aiProcess_Triangulate);
  XSummary         s;
  EXPECT_TRUE(scene) << importer.GetErrorString();
  if (!scene) return s;
  XByAssimpNode(scene, scene->mRootNode, aiMatrix4x4(), s);
  for (unsigned a = 0; a < scene->mNumAnimations; a++)
    for (unsigned c = 0; c < scene->mAnimations[a]->mNumChannels; c++) {
      const aiNodeAnim* ch = scene->mAnimations[a]->mChannels[c];
      // Adds up over all animations. Every channel gets an entry, even one with no rotation keys,
      // so a track known to just one reader shows up as a difference.
      s.rotation_keys[ch->mNodeName.C_Str()] += Int(ch->mNumRotationKeys);
    }
  std::sort(s.positions.begin(), s.positions.end());
  return s;
}

// Counts only the triangle lists of the parts, not quads. Vertices are used as stored, since the
// importer's mesh is expected to be placed already.
XSummary XByOurs(const Mesh& mesh, const Skeleton& skel, const Memc<XAnimation>& anims) {
  XSummary s;
  for (Int i = 0; i < mesh.parts.elms(); i++) {
    const MeshBase& b = mesh.parts[i].base;
    s.tris += b.tris();
    for (Int v = 0; v < b.vtxs(); v++) s.positions.push_back({b.vtx.pos(v).x, b.vtx.pos(v).y, b.vtx.pos(v).z});
  }
  for (Int i = 0; i < skel.bones.elms(); i++) s.bones.insert(skel.bones[i].name);
  for (Int a = 0; a < anims.elms(); a++)
    for (Int b = 0; b < anims[a].anim.bones.elms(); b++)
      s.rotation_keys[anims[a].anim.bones[b].name] += anims[a].anim.bones[b].orns.elms();
  std::sort(s.positions.begin(), s.positions.end());
  return s;
}

// Position sets: both sorted, duplicates removed within 1e-5.
std::vector<std::array<Dbl, 3>> Unique(std::vector<std::array<Dbl, 3>> p) {
  // Same test as in Finish. The list comes in by value, so the caller's summary keeps its full
  // list.
  auto near = [](const std::array<Dbl, 3>& a, const std::array<Dbl, 3>& b) {
    return std::fabs(a[0] - b[0]) <= 1e-5 && std::fabs(a[1] - b[1]) <= 1e-5 && std::fabs(a[2] - b[2]) <= 1e-5;
  };
  p.erase(std::unique(p.begin(), p.end(), near), p.end());
  return p;
}

class AssimpOracleX : public testing::Test {
 protected:
  // Declared before `dir`, so it is constructed first and destroyed last; gtest makes a new pair
  // for each test.
  MVTest::StandInDisplay display;
  MVTest::TempDir        dir;
};

TEST_F(AssimpOracleX, PositionsTrianglesBonesAndKeyCounts) {
  // Each row carries its expected triangle count, so the check does not rest on the two readers
  // agreeing alone.
  const struct {
    const char* name;
    const char* text;
    Int         tris;
  } files[] = {{"cube", MVTest::X_CUBE, 12}, {"strip", MVTest::X_SKINNED_STRIP, 2}};
  for (const auto& f : files) {
    // The same file name is overwritten on each pass, so both readers must be done with it before
    // the next one.
    ASSERT_TRUE(MVTest::WriteFile(dir.file("m.x"), f.text));
    Mesh             mesh;
    Skeleton         skel;
    Memc<XAnimation> anims;
    ASSERT_TRUE(ImportX(Str(dir.file("m.x").c_str()), &mesh, &skel, &anims, nullptr, nullptr)) << f.name;
    const XSummary ours = XByOurs(mesh, skel, anims), theirs = XByAssimp(dir.file("m.x"));
    EXPECT_EQ(ours.tris, f.tris) << f.name;
    EXPECT_EQ(ours.tris, theirs.tris) << f.name;
    EXPECT_EQ(ours.bones, theirs.bones) << f.name;
    EXPECT_EQ(ours.rotation_keys, theirs.rotation_keys) << f.name;
    const auto a = Unique(ours.positions), b = Unique(theirs.positions);
    // Guards the shared index below. A failure ends the whole test, so a later row would not run.
    ASSERT_EQ(a.size(), b.size()) << f.name;
    for (size_t i = 0; i < a.size(); i++)
      for (size_t k = 0; k < 3; k++) EXPECT_NEAR(a[i][k], b[i][k], 1e-5) << f.name << " " << i;
  }
}

TEST(AssimpOracle, DaeTrianglesAndPositionsPerMaterial) {
  // Triangles, a polylist of a quad and a pentagon, and polygons over two
  // materials; normals at their own offset; one geometry without a binding.
  auto source = [](const std::string& id, const std::string& floats, int count, const std::string& params) {
    // One float per letter of `params`: "XYZ" gives a stride of 3, and 12 points give an array
    // count of 36.
    const int stride = int(params.size());
    std::string text = "<source id=\"" + id + "\"><float_array id=\"" + id + "-a\" count=\"" + std::to_string(count * stride) +
                       "\">" + floats + "</float_array><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
                       std::to_string(count) + "\" stride=\"" + std::to_string(stride) + "\">";
    for (char p : params) text += std::string("<param name=\"") + p + "\" type=\"float\"/>";
    return text + "</accessor></technique_common></source>";
  };
  std::string positions;
  // Four points per row and three rows: i = 7 gives (1.5, 0.75, 1).
  for (Int i = 0; i < 12; i++)
    positions += std::to_string(i % 4 * 0.5) + " " + std::to_string(i / 4 * 0.75) + " " + std::to_string((i * 7) % 5 * 0.25) + " ";
  // Two offsets make the index lists run in pairs of position and normal, so "0 0 1 0 5 0" is the
  // triangle 0, 1, 5 with normal 0 throughout.
  const std::string inputs = "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><input semantic=\"NORMAL\" source=\"#n\" offset=\"1\"/>";
  // The primitives name the symbols R and G, which bind_material maps to the materials "red" and
  // "green". The summaries are keyed by those material names, so the binding has to be followed
  // for them to match.
  const std::string text =
      "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
      "<asset><unit meter=\"1\"/><up_axis>Y_UP</up_axis></asset>"
      "<library_effects><effect id=\"e1\"><profile_COMMON><technique sid=\"c\"><phong><diffuse><color>1 0 0 1</color></diffuse></phong></technique></profile_COMMON></effect>"
      "<effect id=\"e2\"><profile_COMMON><technique sid=\"c\"><blinn><diffuse><color>0 1 0 1</color></diffuse></blinn></technique></profile_COMMON></effect></library_effects>"
      "<library_materials><material id=\"red\" name=\"red\"><instance_effect url=\"#e1\"/></material>"
      "<material id=\"green\" name=\"green\"><instance_effect url=\"#e2\"/></material></library_materials>"
      "<library_geometries><geometry id=\"g\" name=\"g\"><mesh>" + source("p", positions, 12, "XYZ") + source("n", "0 0 1 0 1 0", 2, "XYZ") +
      "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>"
      "<triangles material=\"R\" count=\"2\">" + inputs + "<p>0 0 1 0 5 0  0 0 5 0 4 1</p></triangles>"
      "<polylist material=\"G\" count=\"2\">" + inputs + "<vcount>4 5</vcount><p>1 0 2 0 6 0 5 0  2 1 3 1 7 1 11 1 10 1</p></polylist>"
      "<polygons material=\"R\" count=\"1\">" + inputs + "<p>8 0 9 0 10 0 6 0</p></polygons>"
      "</mesh></geometry></library_geometries>"
      "<library_visual_scenes><visual_scene id=\"s\"><node id=\"n\" name=\"n\"><instance_geometry url=\"#g\"><bind_material><technique_common>"
      "<instance_material symbol=\"R\" target=\"#red\"/><instance_material symbol=\"G\" target=\"#green\"/>"
      "</technique_common></bind_material></instance_geometry></node></visual_scene></library_visual_scenes>"
      "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>\n";
  MVTest::TempDir dir;
  ASSERT_TRUE(MVTest::WriteFile(dir.file("m.dae"), text));

  Mesh            mesh;
  Memc<XMaterial> mats;
  Memc<Int>       pmi;
  ASSERT_TRUE(ImportDAE(Str(dir.file("m.dae").c_str()), &mesh, null, null, &mats, &pmi));
  Summaries ours = ByOurs(mesh, mats, pmi, UndoMirrorX);
  // Two plain triangles plus the quad in <polygons>, which splits in two.
  EXPECT_EQ(ours["red"].tris, 4);
  // The quad gives 2 and the pentagon 3.
  EXPECT_EQ(ours["green"].tris, 5);
  ExpectSame(ours, ByAssimp(dir.file("m.dae")));
}

// B3D files: summed up as X files are, with position keys too.
TEST(AssimpOracle, B3dTrianglesPositionsBonesAndKeyCounts) {
  // A root placed and turned about y holding a skinned mesh of two triangle
  // lists; a bone chain below it with keys; a plain node beside it.
  std::vector<float> vertices;
  for (int i = 0; i < 6; i++) vertices.insert(vertices.end(), {float(i % 3), float(i / 3), 0.25f * float(i)});
  const std::string mesh = MVTest::B3dMeshChunk(MVTest::B3dVrtsChunk(0, 0, 0, vertices) + MVTest::B3dTrisChunk(0, {0, 1, 4, 0, 4, 3}) +
                                        MVTest::B3dTrisChunk(0, {1, 2, 5}));
  // Seven numbers per key: three for the position, then a quaternion with w first. 0.8 and 0.6
  // keep the middle one at unit length.
  const std::string hand = MVTest::B3dNodeChunk("hand", {0, 1, 0}, {1, 1, 1}, {1, 0, 0, 0},
                                        MVTest::B3dBoneChunk({{2, 1}, {5, 1}}) +
                                            MVTest::B3dKeysChunk(5, {{1, {0, 1, 0, 1, 0, 0, 0}}, {5, {0, 1, 0, 0.8f, 0.6f, 0, 0}}, {9, {0, 1, 0, 1, 0, 0, 0}}}));
  const std::string arm = MVTest::B3dNodeChunk("arm", {1, 0, 0}, {1, 1, 1}, {1, 0, 0, 0},
                                       MVTest::B3dBoneChunk({{0, 1}, {1, 0.5f}, {3, 1}, {4, 1}}) +
                                           MVTest::B3dKeysChunk(5, {{1, {1, 0, 0, 1, 0, 0, 0}}, {9, {1, 0.5f, 0, 0.6f, 0, 0, 0.8f}}}) + hand);
  const std::string other = MVTest::B3dNodeChunk("other", {0, 0, 5}, {1, 1, 1}, {1, 0, 0, 0},
                                         MVTest::B3dMeshChunk(MVTest::B3dVrtsChunk(0, 0, 0, {0, 0, 0, 1, 0, 0, 0, 1, 0}) +
                                                      MVTest::B3dTrisChunk(0, {0, 1, 2})));
  // Mesh, bones and the plain node all hang below this node, so its offset and turn apply to every
  // vertex compared.
  const std::string root =
      MVTest::B3dNodeChunk("root", {2, 1, -3}, {1, 1, 1}, {0.8f, 0, 0.6f, 0}, mesh + arm + other + MVTest::B3dAnimChunk(10, 25));
  const std::string file = MVTest::B3dFile(MVTest::B3dTexsChunk({{"skin.png", 0}}) +
                                   MVTest::B3dBrusChunk(1, {{"skin", {1, 1, 1, 1}, 0, 0, {0}}}) + root);
  MVTest::TempDir dir;
  ASSERT_TRUE(MVTest::WriteFile(dir.file("m.b3d"), file));

  Mesh             mesh_out;
  Skeleton         skel;
  Memc<XAnimation> anims;
  // The animation is stored inside an XAnimation so that XByOurs can be used unchanged.
  ASSERT_TRUE(ImportB3D(Str(dir.file("m.b3d").c_str()), &mesh_out, &skel, &anims.New().anim, nullptr, nullptr));
  // assimp turns B3D files right-handed as it does X files.
  const XSummary   ours = XByOurs(mesh_out, skel, anims);
  XSummary         theirs;
  Assimp::Importer importer;
  const aiScene*   scene = importer.ReadFile(dir.file("m.b3d"), 0);
  ASSERT_TRUE(scene) << importer.GetErrorString();
  // Walks the scene here instead of calling XByAssimp, because that would count rotation keys for
  // every channel and not just for bones.
  XByAssimpNode(scene, scene->mRootNode, aiMatrix4x4(), theirs);
  // assimp gives every animated node both kinds of keys, one rest key where
  // the file has none: the fixture's bones have both.
  std::map<std::string, Int> their_rotations, their_positions, our_positions;
  for (unsigned a = 0; a < scene->mNumAnimations; a++)
    for (unsigned c = 0; c < scene->mAnimations[a]->mNumChannels; c++) {
      const aiNodeAnim* ch = scene->mAnimations[a]->mChannels[c];
      // Depends on the bone names filled in by the walk above.
      if (!theirs.bones.count(ch->mNodeName.C_Str())) continue;
      their_rotations[ch->mNodeName.C_Str()] += Int(ch->mNumRotationKeys);
      their_positions[ch->mNodeName.C_Str()] += Int(ch->mNumPositionKeys);
    }
  for (Int b = 0; b < anims[0].anim.bones.elms(); b++)
    our_positions[anims[0].anim.bones[b].name] += anims[0].anim.bones[b].poss.elms();
  EXPECT_EQ(ours.tris, 4);
  EXPECT_EQ(ours.tris, theirs.tris);
  EXPECT_EQ(ours.bones, (std::set<std::string>{"arm", "hand"}));
  EXPECT_EQ(ours.bones, theirs.bones);
  // Fixed numbers from the key lists above, checked before the comparison with assimp.
  EXPECT_EQ(ours.rotation_keys, (std::map<std::string, Int>{{"arm", 2}, {"hand", 3}}));
  EXPECT_EQ(ours.rotation_keys, their_rotations);
  EXPECT_EQ(our_positions, their_positions);
  std::vector<std::array<Dbl, 3>> a = ours.positions, b = theirs.positions;
  // XByOurs has sorted its positions already; XByAssimpNode has not, and Unique relies on sorted
  // input.
  std::sort(b.begin(), b.end());
  a = Unique(a), b = Unique(b);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); i++)
    for (size_t k = 0; k < 3; k++) EXPECT_NEAR(a[i][k], b[i][k], 1e-4) << i;
}

// MS3D: assimp reads the same skinned, animated file. Triangles and the
// positions per material (ours mirrored back), the bone names and each
// joint's key counts must agree. Every animated joint has keys of both
// kinds: assimp gives a joint a rest key of a kind it lacks.
TEST(AssimpOracle, Ms3dTrianglesPositionsBonesAndKeys) {
  MVTest::Ms3dModel m;
  // Each row of three vertices belongs to one joint: i = 5 gives the point (2, 1, 0.25) on joint
  // 1, "Mid".
  for (Int i = 0; i < 9; i++) m.vertices.push_back({{Flt(i % 3), Flt(i / 3), 0.25f * Flt(i % 2)}, int8_t(i / 3)});
  for (uint16_t y = 0; y < 2; y++)
    for (uint16_t x = 0; x < 2; x++) {
      // Lower corner of a cell in the three-wide grid. Two triangles per cell make eight: x = 0, y
      // = 1 gives a = 3 and the triangles 3, 4, 7 and 3, 7, 6.
      const uint16_t a = uint16_t(y * 3 + x);
      m.triangles.push_back({{a, uint16_t(a + 1), uint16_t(a + 4)}});
      m.triangles.push_back({{a, uint16_t(a + 4), uint16_t(a + 3)}});
    }
  // Each group lists triangle indices and then its material. Material 0 is used by two groups, so
  // both readers' parts have to be summed by name.
  m.groups = {{"low", {0, 1, 2, 3}, 0}, {"high", {4, 5, 6}, 1}, {"again", {7}, 0}};
  m.materials.resize(2);
  m.materials[0].name = "stone";
  m.materials[1].name = "wood";
  // Joints name their parent as text. The numbers of rotation and position keys differ within each
  // joint (3 and 2, 2 and 1, 1 and 3), so swapping the two kinds would show.
  MVTest::Ms3dJointRec root, mid, tip;
  root.name = "Root";
  root.rotation[2] = 0.4f;
  root.rotations = {{0, {0, 0, 0}}, {0.5f, {0, 0, 0.3f}}, {1, {0.1f, 0, 0}}};
  root.positions = {{0, {0, 0, 0}}, {1, {0, 0.5f, 0}}};
  mid.name = "Mid";
  mid.parent = "Root";
  mid.position[1] = 1;
  mid.rotations = {{0, {0, 0, 0.2f}}, {1, {0, 0, -0.2f}}};
  mid.positions = {{0.5f, {0, 0.1f, 0}}};
  tip.name = "Tip";
  tip.parent = "Mid";
  tip.position[1] = 1;
  tip.rotations = {{0.75f, {0.3f, 0, 0}}};
  tip.positions = {{0.25f, {0.1f, 0, 0}}, {0.5f, {0.2f, 0, 0}}, {1, {0, 0, 0}}};
  m.joints = {root, mid, tip};
  MVTest::TempDir dir;
  ASSERT_TRUE(MVTest::WriteFile(dir.file("m.ms3d"), m.bytes()));

  Mesh            mesh;
  Skeleton        skel;
  Animation       anim;
  Memc<XMaterial> mats;
  Memc<Int>       pmi;
  ASSERT_TRUE(ImportMS3D(Str(dir.file("m.ms3d").c_str()), &mesh, &skel, &anim, &mats, &pmi));
  Summaries ours = ByOurs(mesh, mats, pmi, UndoMirrorX);
  // Four triangles from "low" and one from "again".
  EXPECT_EQ(ours["stone"].tris, 5);
  ExpectSame(ours, ByAssimp(dir.file("m.ms3d")));

  // Read a second time because ByAssimp returns only its summary and its scene is gone.
  // Triangulation is not needed for names and key counts.
  Assimp::Importer importer;
  const aiScene*   scene = importer.ReadFile(dir.file("m.ms3d"), 0);
  ASSERT_TRUE(scene) << importer.GetErrorString();
  std::set<std::string> their_bones, our_bones;
  for (unsigned i = 0; i < scene->mNumMeshes; i++)
    for (unsigned b = 0; b < scene->mMeshes[i]->mNumBones; b++) their_bones.insert(scene->mMeshes[i]->mBones[b]->mName.C_Str());
  for (Int i = 0; i < skel.bones.elms(); i++) our_bones.insert(skel.bones[i].name);
  EXPECT_EQ(our_bones, their_bones);
  std::map<std::string, std::array<Int, 2>> their_keys, our_keys; // rotation and position keys per joint
  // Must hold before mAnimations[0] is read below.
  ASSERT_EQ(scene->mNumAnimations, 1u);
  for (unsigned c = 0; c < scene->mAnimations[0]->mNumChannels; c++) {
    const aiNodeAnim* ch = scene->mAnimations[0]->mChannels[c];
    // Channels with no rotation or position keys get no entry, so only animated joints are
    // compared.
    if (ch->mNumRotationKeys + ch->mNumPositionKeys)
      their_keys[ch->mNodeName.C_Str()] = {Int(ch->mNumRotationKeys), Int(ch->mNumPositionKeys)};
  }
  for (Int b = 0; b < anim.bones.elms(); b++) our_keys[anim.bones[b].name] = {anim.bones[b].orns.elms(), anim.bones[b].poss.elms()};
  EXPECT_EQ(our_keys, their_keys);
}
} // namespace assimp_oracle_test
