// Meshes, levels and parts through their bindings: level 0 is the mesh
// itself, the part test reads six counts, material slots by reference and
// by counted copies, the operators that give scripts nothing back, and
// indexes outside the levels or the slots as the script's fault.
#include <gtest/gtest.h>

#include "base/cache_loader.h"
#include "bind_machine.h"
#include "math/matrix.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "mesh/mesh_overlay.h"
#include "script/script_fault.h"

namespace bind_mesh_test {
using namespace BindMachineTest;

Int MaterialRefs(const Material* m) {
  Int refs = -2;
  _Materials.lock();
  for (Int i = 0; i < _Materials.elms(); i++)
    if (&_Materials.lockedData(i) == m) refs = _Materials.lockedElm(i).refs;
  _Materials.unlock();
  return refs;
}

TEST(BindMeshTest, LevelZeroIsTheMeshAndExtraLevelsFollow) {
  Mesh mesh;
  mesh.create(2);
  BindMachine m;
  m.put<Ptr>(16, &mesh);
  m.perform("Int MV.Mesh.lods()", {BStack(64), BStackRef(16)});
  EXPECT_EQ(m.get<Int>(64), 1);
  m.put<Int>(32, 0);
  m.perform("MV.MeshLod& MV.Mesh.lod(Int)", {BStackRef(64), BStackRef(16), BStack(32)});
  EXPECT_EQ(m.get<Ptr>(64), Ptr(static_cast<MeshLod*>(&mesh)));
  // A change through the level changes the mesh.
  MeshLod& zero = *m.get<MeshLod*>(64);
  zero.parts[1].base.create(3, 0, 1, 0, 0);
  EXPECT_EQ(mesh.parts[1].base.vtxs(), 3);

  mesh.newLod();
  mesh.newLod().create(4);
  m.perform("Int MV.Mesh.lods()", {BStack(64), BStackRef(16)});
  EXPECT_EQ(m.get<Int>(64), 3);
  m.put<Int>(32, 2);
  m.perform("MV.MeshLod& MV.Mesh.lod(Int)", {BStackRef(64), BStackRef(16), BStack(32)});
  EXPECT_EQ(m.get<Ptr>(64), Ptr(&mesh.lod(2)));
  EXPECT_EQ(m.get<MeshLod*>(64)->parts.elms(), 4);
  for (Int bad : {3, -1}) {
    m.put<Int>(32, bad);
    m.put<Ptr>(64, null);
    EXPECT_THROW(m.perform("MV.MeshLod& MV.Mesh.lod(Int)", {BStackRef(64), BStackRef(16), BStack(32)}), ScriptFault)
        << bad;
    EXPECT_EQ(m.get<Ptr>(64), null);
  }
}

TEST(BindMeshTest, APartIsSomethingByAnyOfItsSixCounts) {
  const struct {
    const char* why;
    Int         vtxs, tris; // of the base
    Int         renderTris; // of the render
    Bool        is;
  } rows[] = {{"empty", 0, 0, 0, false}, {"render only", 0, 0, 2, true}, {"base only", 3, 1, 0, true}};
  for (const auto& r : rows) {
    MeshPart part;
    if (r.vtxs || r.tris) part.base.create(r.vtxs, 0, r.tris, 0, 0);
    part.render.tri_count = r.renderTris;
    BindMachine m;
    m.put<Ptr>(16, &part);
    m.perform("Bool MV.MeshPart.is()const", {BStack(64), BStackRef(16)});
    EXPECT_EQ(m.get<Bool>(64), r.is) << r.why;
    part.render.tri_count = 0;
  }
}

TEST(BindMeshTest, MaterialSlotsByReferenceAndByCountedCopies) {
  InitMaterial();
  ResourceLoader<Material> = [](Material& mt, const Str&) {
    mt.reset();
    return true;
  };
  {
    MaterialPtr mat;
    mat.get(u"bind_mesh_test.mtrl");
    ASSERT_TRUE(mat);
    Int before = MaterialRefs(mat());
    MeshPart part;
    BindMachine m;
    m.put<Ptr>(16, &part);
    // Four null pointers: no count anywhere changes.
    for (Int at : {96, 104, 112, 120}) m.make<MaterialPtr>(at);
    m.put<Int>(128, 0);
    m.perform("MV.MeshPart& MV.MeshPart.setMaterial(MV.MaterialPtr,MV.MaterialPtr,MV.MaterialPtr,MV.MaterialPtr,Int)",
              {BStackRef(64), BStackRef(16), BStack(96), BStack(104), BStack(112), BStack(120), BStack(128)});
    EXPECT_EQ(MaterialRefs(mat()), before);
    // One material in all four slots: the part now holds four references,
    // the call's own copies are given back, the script's pointers unchanged.
    for (Int at : {96, 104, 112, 120}) m.obj<MaterialPtr>(at) = mat;
    ASSERT_EQ(MaterialRefs(mat()), before + 4);
    m.perform("MV.MeshPart& MV.MeshPart.setMaterial(MV.MaterialPtr,MV.MaterialPtr,MV.MaterialPtr,MV.MaterialPtr,Int)",
              {BStackRef(64), BStackRef(16), BStack(96), BStack(104), BStack(112), BStack(120), BStack(128)});
    EXPECT_EQ(m.get<Ptr>(64), Ptr(&part));
    EXPECT_EQ(MaterialRefs(mat()), before + 4 + 4);
    for (Int at : {96, 104, 112, 120}) EXPECT_EQ(m.obj<MaterialPtr>(at)(), mat());

    // material(i): the slot itself, for 0 to 3 only.
    for (Int i = 0; i < 4; i++) {
      m.put<Int>(32, i);
      m.perform("const MV.MaterialPtr& MV.MeshPart.material(Int)const", {BStackRef(64), BStackRef(16), BStack(32)});
      EXPECT_EQ(m.get<Ptr>(64), Ptr(&part.material(i))) << i;
    }
    EXPECT_EQ(MaterialRefs(mat()), before + 8) << "a reference adds no count";
    for (Int bad : {4, -1}) {
      m.put<Int>(32, bad);
      EXPECT_THROW(m.perform("const MV.MaterialPtr& MV.MeshPart.material(Int)const",
                             {BStackRef(64), BStackRef(16), BStack(32)}),
                   ScriptFault)
          << bad;
    }
    for (Int at : {96, 104, 112, 120}) m.obj<MaterialPtr>(at).~MaterialPtr();
    part.del();
    EXPECT_EQ(MaterialRefs(mat()), before);

    // An overlay's material: its own member, whose later changes the
    // script's reference follows.
    MeshOverlay overlay;
    m.put<Ptr>(16, &overlay);
    m.perform("const MV.MaterialPtr& MV.MeshOverlay.material()const", {BStackRef(64), BStackRef(16)});
    EXPECT_EQ(m.get<Ptr>(64), Ptr(&overlay.material()));
    EXPECT_FALSE(*m.get<const MaterialPtr*>(64));
    overlay.material(mat);
    EXPECT_EQ((*m.get<const MaterialPtr*>(64))(), mat());
    EXPECT_EQ(MaterialRefs(mat()), before + 1);
    overlay.del();
  }
  ResourceLoader<Material> = nullptr;
}

// *= and += of a mesh and *= of a level: the engine's transform and add,
// with nothing stored for the script.
TEST(BindMeshTest, OperatorsTransformAndAddWithoutAResult) {
  Mesh mesh;
  mesh.create(1);
  mesh.parts[0].base.create(3, 0, 1, 0, 0);
  mesh.parts[0].base.vtx.pos(1) = Vec(1, 0, 0);
  Matrix shift(Vec(0, 2, 0), Matrix3(1));
  BindMachine m;
  m.put<Ptr>(16, &mesh);
  m.put<Ptr>(24, &shift);
  EXPECT_EQ(m.perform("void MV.Mesh.operator*=(const MV.Matrix&)", {BStackRef(16), BStackRef(24)}), 8 + 12 * 2);
  EXPECT_EQ(mesh.parts[0].base.vtx.pos(1), Vec(1, 2, 0));
  EXPECT_EQ(m.perform("void MV.MeshLod.operator*=(const MV.Matrix&)", {BStackRef(16), BStackRef(24)}), 8 + 12 * 2);
  EXPECT_EQ(mesh.parts[0].base.vtx.pos(1), Vec(1, 4, 0));

  MeshPart extra;
  extra.base.create(4, 0, 0, 1, 0);
  m.put<Ptr>(24, &extra);
  EXPECT_EQ(m.perform("void MV.Mesh.operator+=(MV.MeshPart&)", {BStackRef(16), BStackRef(24)}), 8 + 12 * 2);
  EXPECT_EQ(mesh.parts.elms(), 2);
  EXPECT_EQ(mesh.parts[1].base.quads(), 1);
  MeshBase more(3, 0, 1, 0, 0);
  m.put<Ptr>(24, &more);
  m.perform("void MV.Mesh.operator+=(MV.MeshBase&)", {BStackRef(16), BStackRef(24)});
  EXPECT_EQ(mesh.parts.elms(), 3);
}
} // namespace bind_mesh_test
