// The element arrays of editable mesh data through their bindings: every
// indexed accessor designates the engine's own element, an index outside
// the group or a component the mesh lacks is the script's fault before any
// memory is read, and the counts read the counts only.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bind_machine.h"
#include "mesh/mesh.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"
#include "script/script_fault.h"

namespace bind_mesh_element_test {
using namespace BindMachineTest;

// A mesh holding some components of each group and lacking the others.
constexpr UInt HELD = VTX_POS | VTX_TEX1 | VTX_COLOR | VTX_MATRIX | VTX_FLAG | VTX_DUP | EDGE_IND | EDGE_FLAG |
                      TRI_IND | TRI_NRM | TRI_ADJ_EDGE | QUAD_IND | QUAD_ID;
// The four counts all differ, so an accessor that checks its index against the wrong group's count
// is caught: index 4 is valid for a vertex but not for a triangle.
constexpr Int VTXS = 5, EDGES = 3, TRIS = 4, QUADS = 2;

// One row of the accessor table. The group number is the key that Group and Count both switch on,
// so the three must agree.
struct Accessor {
  const char* text;
  Int         group; // 0 vtx, 1 edge, 2 tri, 3 quad
  std::function<Ptr(const MeshBase&, Int)> engine; // the engine's own element, null when the component is absent
};

// The null test comes first because adding an index to a missing array would give an address that
// looks like an element.
template <typename T> Ptr At(T* array, Int i) { return array ? Ptr(array + i) : null; }

// Builds a row whose function calls the engine's own array getter: group vtx with component pos
// becomes At(m.vtx.pos(), i). The captureless lambda needs the mesh passed in on each call.
#define MV_ELM(text, group, g, c) {text, group, [](const MeshBase& m, Int i) { return At(m.g.c(), i); }}
// The table is a function-local static, so it is built once, on first use, and the returned
// reference stays valid for the whole run.
const std::vector<Accessor>& Accessors() {
  static const std::vector<Accessor> rows = {
      MV_ELM("MV.Vec& MV.MeshVtxs.pos(Int)", 0, vtx, pos),
      MV_ELM("MV.Vec& MV.MeshVtxs.nrm(Int)", 0, vtx, nrm),
      MV_ELM("MV.Vec& MV.MeshVtxs.tan(Int)", 0, vtx, tan),
      MV_ELM("MV.Vec& MV.MeshVtxs.bin(Int)", 0, vtx, bin),
      MV_ELM("MV.Vec& MV.MeshVtxs.hlp(Int)", 0, vtx, hlp),
      MV_ELM("MV.Vec2& MV.MeshVtxs.tex0(Int)", 0, vtx, tex0),
      MV_ELM("MV.Vec2& MV.MeshVtxs.tex1(Int)", 0, vtx, tex1),
      MV_ELM("MV.Vec2& MV.MeshVtxs.tex2(Int)", 0, vtx, tex2),
      MV_ELM("MV.Color& MV.MeshVtxs.color(Int)", 0, vtx, color),
      MV_ELM("MV.VecB4& MV.MeshVtxs.material(Int)", 0, vtx, material),
      MV_ELM("MV.VecB4& MV.MeshVtxs.matrix(Int)", 0, vtx, matrix),
      MV_ELM("Flt& MV.MeshVtxs.blend(Int)", 0, vtx, blend),
      MV_ELM("Flt& MV.MeshVtxs.size(Int)", 0, vtx, size),
      MV_ELM("Byte& MV.MeshVtxs.flag(Int)", 0, vtx, flag),
      MV_ELM("Int& MV.MeshVtxs.dup(Int)", 0, vtx, dup),
      MV_ELM("MV.VecI2& MV.MeshEdges.ind(Int)", 1, edge, ind),
      MV_ELM("MV.VecI2& MV.MeshEdges.adjFace(Int)", 1, edge, adjFace),
      MV_ELM("MV.Vec& MV.MeshEdges.nrm(Int)", 1, edge, nrm),
      MV_ELM("Byte& MV.MeshEdges.flag(Int)", 1, edge, flag),
      MV_ELM("MV.VecI2& MV.MeshEdges.id(Int)", 1, edge, id),
      MV_ELM("MV.VecI& MV.MeshTris.ind(Int)", 2, tri, ind),
      MV_ELM("MV.VecI& MV.MeshTris.adjFace(Int)", 2, tri, adjFace),
      MV_ELM("MV.VecI& MV.MeshTris.adjEdge(Int)", 2, tri, adjEdge),
      MV_ELM("MV.Vec& MV.MeshTris.nrm(Int)", 2, tri, nrm),
      MV_ELM("Byte& MV.MeshTris.flag(Int)", 2, tri, flag),
      MV_ELM("MV.VecI2& MV.MeshTris.id(Int)", 2, tri, id),
      MV_ELM("MV.VecI4& MV.MeshQuads.ind(Int)", 3, quad, ind),
      MV_ELM("MV.VecI4& MV.MeshQuads.adjFace(Int)", 3, quad, adjFace),
      MV_ELM("MV.VecI4& MV.MeshQuads.adjEdge(Int)", 3, quad, adjEdge),
      MV_ELM("MV.Vec& MV.MeshQuads.nrm(Int)", 3, quad, nrm),
      MV_ELM("Byte& MV.MeshQuads.flag(Int)", 3, quad, flag),
      MV_ELM("MV.VecI2& MV.MeshQuads.id(Int)", 3, quad, id),
  };
  return rows;
}
#undef MV_ELM

// Gives the address of the group inside the mesh, which is what the bound accessors take as their
// object; they never see the mesh itself here. Any number other than 0 to 2 means the quads.
Ptr Group(MeshBase& m, Int g) {
  switch (g) {
    case 0: return &m.vtx;
    case 1: return &m.edge;
    case 2: return &m.tri;
    default: return &m.quad;
  }
}
Int Count(const MeshBase& m, Int g) { return g == 0 ? m.vtxs() : g == 1 ? m.edges() : g == 2 ? m.tris() : m.quads(); }

TEST(BindMeshElementTest, IndexedAccessorsDesignateTheEnginesElementOrFault) {
  MeshBase mesh(VTXS, EDGES, TRIS, QUADS, HELD);
  Int held = 0, absent = 0;
  for (const Accessor& a : Accessors()) {
    SCOPED_TRACE(a.text);
    BindMachine m;
    // The pointer is into mesh, so mesh must outlive the machine's calls; it is made once, outside
    // the loop.
    m.put<Ptr>(16, Group(mesh, a.group));
    Int n = Count(mesh, a.group);
    // Element 0 doubles as the presence test: every group here has at least two elements, so null
    // can only mean that the component is absent.
    if (a.engine(mesh, 0)) {
      held++;
      // The two ends of the valid range; for the five vertices these are 0 and 4.
      for (Int i : {0, n - 1}) {
        m.put<Int>(32, i);
        m.put<Ptr>(64, null);
        // The number returned by perform is checked too: 8 plus 12 for each of the three operands,
        // 44 here. The calls with two operands elsewhere in these tests expect 8 + 12 * 2.
        EXPECT_EQ(m.perform(a.text, {BStackRef(64), BStackRef(16), BStack(32)}), 8 + 12 * 3);
        EXPECT_EQ(m.get<Ptr>(64), a.engine(mesh, i)) << i;
      }
    } else absent++;
    // Outside the group, and any index of an absent component: the fault,
    // with the result slot untouched.
    std::vector<Int> bad = {-1, n, 0x7FFFFFFF};
    // For a component the mesh lacks even index 0 has to fault, though it is within the group's
    // count.
    if (!a.engine(mesh, 0)) bad.push_back(0);
    for (Int i : bad) {
      m.put<Int>(32, i);
      // Null is stored before each call, so finding it afterwards shows that the faulting call
      // left no address behind.
      m.put<Ptr>(64, null);
      EXPECT_THROW(m.perform(a.text, {BStackRef(64), BStackRef(16), BStack(32)}), ScriptFault) << i;
      EXPECT_EQ(m.get<Ptr>(64), null);
    }
  }
  // HELD names 13 components and the table has 32 rows, leaving 19 absent. The tallies fail if a
  // row is lost or a component is wrongly present, which the loop alone would accept.
  EXPECT_EQ(held, 13);
  EXPECT_EQ(absent, 19);
}

// Writing through the reference a script holds changes the mesh's vertex.
TEST(BindMeshElementTest, WritingThroughAPositionChangesTheVertex) {
  // The flag is 0, yet the test relies on the position array being there for its three vertices.
  MeshBase mesh(3, 0, 1, 0, 0);
  BindMachine m;
  m.put<Ptr>(16, &mesh.vtx);
  // Index 2 is the last of the three vertices.
  m.put<Int>(32, 2);
  m.perform("MV.Vec& MV.MeshVtxs.pos(Int)", {BStackRef(64), BStackRef(16), BStack(32)});
  *m.get<Vec*>(64) = Vec(7, 8, 9);
  EXPECT_EQ(mesh.vtx.pos(2), Vec(7, 8, 9));
}

TEST(BindMeshElementTest, ArrayGettersGiveThePointerOrNull) {
  MeshBase mesh(VTXS, EDGES, TRIS, QUADS, HELD);
  // The expected pointers are taken from the mesh when the table is built, so the mesh must not be
  // created again while the rows are in use.
  const struct {
    const char* text;
    Int         group;
    Ptr         expected;
  } rows[] = {
      {"MV.Vec* MV.MeshVtxs.pos()", 0, mesh.vtx.pos()},       {"MV.Vec* MV.MeshVtxs.tan()", 0, null},
      {"MV.Vec2* MV.MeshVtxs.tex0()", 0, null},               {"MV.VecB4* MV.MeshVtxs.material()", 0, null},
      {"Flt* MV.MeshVtxs.blend()", 0, null},                  {"MV.VecI2* MV.MeshEdges.ind()", 1, mesh.edge.ind()},
      {"Byte* MV.MeshEdges.flag()", 1, mesh.edge.flag()},     {"MV.VecI2* MV.MeshEdges.id()", 1, null},
      {"MV.VecI* MV.MeshTris.adjEdge()", 2, mesh.tri.adjEdge()}, {"MV.Vec* MV.MeshTris.nrm()", 2, mesh.tri.nrm()},
      {"Byte* MV.MeshTris.flag()", 2, null},                  {"MV.VecI2* MV.MeshQuads.id()", 3, mesh.quad.id()},
      {"MV.VecI4* MV.MeshQuads.adjEdge()", 3, null},          {"MV.Vec* MV.MeshQuads.nrm()", 3, null},
  };
  for (const auto& r : rows) {
    BindMachine m;
    m.put<Ptr>(16, Group(mesh, r.group));
    // All eight bytes are made non-zero, so an absent array passes only if the getter really
    // writes a null.
    m.fill(64, 8, 0xEE);
    // A pointer returned by value is written into the slot itself, hence BStack(64); the reference
    // results above use BStackRef(64).
    m.perform(r.text, {BStack(64), BStackRef(16)});
    EXPECT_EQ(m.get<Ptr>(64), r.expected) << r.text;
  }
}

TEST(BindMeshElementTest, CountsReadTheCountsOnly) {
  // A quad counts as one face but two triangles: 5 triangles and 3 quads give 8 faces and 5 + 2 *
  // 3 = 11 triangles. The row with edges alone shows that a mesh can exist with no faces.
  const struct {
    Int vtxs, edges, tris, quads;
    Bool is;
    Int faces, trisTotal;
  } rows[] = {{0, 0, 0, 0, false, 0, 0}, {0, 0, 5, 3, true, 8, 11}, {0, 2, 0, 0, true, 0, 0}, {4, 0, 0, 1, true, 1, 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.vtxs << " " << r.edges << " " << r.tris << " " << r.quads);
    MeshBase mesh(r.vtxs, r.edges, r.tris, r.quads, 0);
    BindMachine m;
    m.put<Ptr>(16, &mesh);
    m.perform("Bool MV.MeshBase.is()const", {BStack(64), BStackRef(16)});
    EXPECT_EQ(m.get<Bool>(64), r.is);
    m.perform("Int MV.MeshBase.faces()const", {BStack(64), BStackRef(16)});
    EXPECT_EQ(m.get<Int>(64), r.faces);
    m.perform("Int MV.MeshBase.trisTotal()const", {BStack(64), BStackRef(16)});
    EXPECT_EQ(m.get<Int>(64), r.trisTotal);
    // The last two calls take the triangle group instead of the mesh, so the object slot has to be
    // changed first.
    m.put<Ptr>(16, &mesh.tri);
    m.perform("Int MV.Elms(const MV.MeshTris&)", {BStack(64), BStackRef(16)});
    EXPECT_EQ(m.get<Int>(64), r.tris);
    m.perform("Int MV.MeshTris.elms()const", {BStack(64), BStackRef(16)});
    EXPECT_EQ(m.get<Int>(64), r.tris);
  }
}

// Constructors build a zeroed record in place, then create; += and = take
// every component the source holds.
TEST(BindMeshElementTest, ConstructorsAndOperatorsCreateAndAddWithEveryFlag) {
  // Mixes vertex and triangle components so that the flag comparisons below cover more than one
  // group.
  MeshBase src(4, 0, 2, 0, VTX_POS | VTX_COLOR | VTX_TEX2 | TRI_NRM);
  // Marks the last vertex, so that its place can be followed through the copy and the addition.
  src.vtx.pos(3) = Vec(1, 2, 3);
  BindMachine m;
  m.fill(64, sizeof(MeshBase), 0xEE); // garbage the constructor must not read
  m.perform("MV.MeshBase MV.MeshBase.MeshBase()", {BStack(64)});
  // This reference is used for three objects built one after another at slot 64. Each must be
  // destroyed before the bytes are filled again, or what it owns is lost.
  MeshBase& made = m.obj<MeshBase>(64);
  EXPECT_FALSE(made.is());
  EXPECT_EQ(made.vtx.pos(), nullptr);
  EXPECT_EQ(made.quad.id(), nullptr);

  m.put<Ptr>(16, &made);
  m.put<Ptr>(24, &src);
  // The result goes to slot 400, well past the record that starts at 64; the record may take at
  // most 336 bytes before the two overlap.
  m.perform("MV.MeshBase& MV.MeshBase.operator=(MV.MeshBase&)", {BStackRef(400), BStackRef(16), BStackRef(24)});
  EXPECT_EQ(m.get<Ptr>(400), Ptr(&made));
  EXPECT_EQ(made.flag(), src.flag());
  EXPECT_EQ(made.vtx.pos(3), Vec(1, 2, 3));
  m.perform("MV.MeshBase& MV.MeshBase.operator+=(MV.MeshBase&)", {BStackRef(400), BStackRef(16), BStackRef(24)});
  // The source is appended to its own copy: 4 + 4 vertices and 2 + 2 triangles. The marked vertex
  // 3 of the second copy therefore lands at 4 + 3 = 7.
  EXPECT_EQ(made.vtxs(), 8);
  EXPECT_EQ(made.tris(), 4);
  EXPECT_EQ(made.flag(), src.flag());
  EXPECT_EQ(made.vtx.pos(7), Vec(1, 2, 3));
  m.perform("void MV.MeshBase.~MeshBase()", {BStack(64)});
  EXPECT_FALSE(made.is());

  m.fill(64, sizeof(MeshBase), 0xEE);
  // Four different counts in the order vertices, edges, triangles, quads, so swapped arguments
  // would show in the checks.
  m.put<Int>(32, 3);
  m.put<Int>(36, 1);
  m.put<Int>(40, 0);
  m.put<Int>(44, 2);
  m.put<UInt>(48, VTX_NRM);
  m.perform("MV.MeshBase MV.MeshBase.MeshBase(Int,Int,Int,Int,UInt)",
            {BStack(64), BStack(32), BStack(36), BStack(40), BStack(44), BStack(48)});
  EXPECT_EQ(made.vtxs(), 3);
  EXPECT_EQ(made.edges(), 1);
  EXPECT_EQ(made.quads(), 2);
  EXPECT_NE(made.vtx.nrm(), nullptr);
  made.~MeshBase();

  // From a level and a flag: as a zeroed record given create(level, flag,
  // false), the parts joined without ids.
  Mesh level;
  // Two parts with different contents: joined they have 3 + 4 = 7 vertices, and one triangle plus
  // one quad make 2 faces.
  level.create(2);
  level.parts[0].base.create(3, 0, 1, 0, VTX_COLOR);
  level.parts[1].base.create(4, 0, 0, 1, 0);
  MeshBase expected;
  // The engine's own create with the same level and flag serves as the measure for the flag the
  // constructor must produce.
  expected.create(level, VTX_POS | TRI_IND | QUAD_IND, false);
  // The cast has to happen while the type is still known: the slot keeps a bare address, and the
  // binding expects that of the MeshLod part of the mesh.
  m.put<Ptr>(24, static_cast<MeshLod*>(&level));
  m.put<UInt>(48, VTX_POS | TRI_IND | QUAD_IND);
  m.fill(64, sizeof(MeshBase), 0xEE);
  m.perform("MV.MeshBase MV.MeshBase.MeshBase(MV.MeshLod&,UInt)", {BStack(64), BStackRef(24), BStack(48)});
  EXPECT_EQ(made.vtxs(), 7);
  EXPECT_EQ(made.faces(), 2);
  EXPECT_EQ(made.flag(), expected.flag());
  // No ids were asked for, so the joined triangles must not carry an array saying which part they
  // came from.
  EXPECT_EQ(made.tri.id(), nullptr);
  made.~MeshBase();
  // Slot 24 still points to the level, but the next constructor reads a MeshBase from it; slot 48
  // keeps its flag.
  m.put<Ptr>(24, &src);

  // A null storage address builds nothing.
  EXPECT_EQ(m.perform("MV.MeshBase MV.MeshBase.MeshBase(MV.MeshBase&,UInt)", {BResult(), BStackRef(24), BStack(48)}),
            8 + 12 * 3);
}

TEST(BindMeshElementTest, RenderCountsAndOtherRecordsGetters) {
  BindMachine m;
  m.perform("MV.MeshRender MV.MeshRender.MeshRender()", {BStack(64)});
  MeshRender& r = m.obj<MeshRender>(64);
  // The render was built in the frame at 64; the methods reach it through this stored address,
  // while the constructor and destructor take the slot directly.
  m.put<Ptr>(16, &r);
  m.perform("Bool MV.MeshRender.is()const", {BStack(32), BStackRef(16)});
  EXPECT_FALSE(m.get<Bool>(32));
  r.tri_count = 2; // triangles without vertices: still a render
  m.perform("Int MV.MeshRender.tris()const", {BStack(32), BStackRef(16)});
  EXPECT_EQ(m.get<Int>(32), 2);
  m.perform("Int MV.MeshRender.vtxs()const", {BStack(32), BStackRef(16)});
  EXPECT_EQ(m.get<Int>(32), 0);
  m.perform("Bool MV.MeshRender.is()const", {BStack(32), BStackRef(16)});
  EXPECT_TRUE(m.get<Bool>(32));
  m.perform("void MV.MeshRender.~MeshRender()", {BStack(64)});

  // The one-text translation gives its argument back, null included.
  for (CChar* text : {static_cast<CChar*>(null), static_cast<CChar*>(u"word")}) {
    // The pointer itself is the argument, and the check compares addresses, so a copy of the same
    // word would not pass.
    m.put<CChar*>(16, text);
    m.perform("CChar* MV.MLTC(CChar*)", {BStack(32), BStack(16)});
    EXPECT_EQ(m.get<CChar*>(32), text);
  }
  // A container that never held elements: its first element is its null data.
  Memc<Int>& c = m.make<Memc<Int>>(96);
  m.put<Ptr>(16, &c);
  m.perform("Ptr MV._Memc.first()const", {BStack(32), BStackRef(16)});
  EXPECT_EQ(m.get<Ptr>(32), null);
  // Adding an element gives the container memory, so the same call must now return its data
  // address instead of null.
  c.New() = 5;
  m.perform("Ptr MV._Memc.first()const", {BStack(32), BStackRef(16)});
  EXPECT_EQ(m.get<Ptr>(32), Ptr(c.data()));
  // The container was built in the frame by make and now owns memory, so it is destroyed by hand.
  c.~Memc<Int>();
}
} // namespace bind_mesh_element_test
