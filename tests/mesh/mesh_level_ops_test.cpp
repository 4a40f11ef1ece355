/*
 * Checks operations that work on whole detail levels, meshes and mesh groups: joining, hiding,
 * transforming, material sorting, splitting and the like. Many parts are small triangles built by
 * Tri, whose x coordinate carries a number chosen by the test, so a vertex found afterwards tells
 * which part it came from and in what order parts were merged. Similar operations run from tables
 * of function pointers, each row on a freshly built object because the operations change it. The
 * fixture installs a material loader and switches on the recording of level choices, which the
 * traversal-order tests read back from ChosenLods.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/cache_loader.h"
#include "math/matrix3.h"
#include "mesh/mesh.h"
#include "mesh/mesh_group.h"
#include "testing/lod_choice.h"
#include "testing/mesh_fixtures.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_level_ops_test {
using MVTest::BlankMaterial;
using MVTest::ChosenLods;

// Installs shared hooks around each test. The base display is set up first and torn down last, so
// the loader and the recording are active only while it is there; left set, they would carry over
// into later tests.
class LevelOps : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    MVTest::StandInDisplayTest::SetUp();
    MVTest::NoteLodChoices(true);
    ResourceLoader<Material> = BlankMaterial;
  }
  void TearDown() override {
    ResourceLoader<Material> = nullptr;
    MVTest::NoteLodChoices(false);
    MVTest::StandInDisplayTest::TearDown();
  }
};

Matrix3 Axes(const Vec& x, const Vec& y, const Vec& z) {
  Matrix3 m;
  m.x = x;
  m.y = y;
  m.z = z;
  return m;
}

// A triangle at x = k with normals and zero texture coordinates, its part named `name`.
void Tri(MeshPart& p, Int k, const char* name) {
  // The counts are vertices, edges, triangles and quads, in that order; the flags add normals and
  // texture coordinates to the positions.
  p.base.create(3, 0, 1, 0, VTX_NRM | VTX_TEX0);
  for (Int i = 0; i < 3; i++) {
    // Gives (k,0,0), (k,1,1), (k,2,0): all three vertices share x = k, which is how later checks
    // recognise the part, while z keeps the points off one line so the triangle has an area.
    p.base.vtx.pos(i) = Vec(Flt(k), Flt(i), Flt(i % 2));
    p.base.vtx.nrm(i) = Vec(0, 0, 1);
    p.base.vtx.tex0(i) = Vec2(0, 0);
  }
  p.base.tri.ind(0) = VecI(0, 1, 2);
  std::snprintf(p.name, sizeof p.name, "%s", name);
}

// Lists part names in part order, so a single comparison checks the number of parts, their names
// and their sequence. Case is kept, which lets a test tell whether "A" or "a" gave a joined part
// its name.
std::vector<std::string> Names(const MeshLod& lod) {
  std::vector<std::string> n;
  for (Int i = 0; i < lod.parts.elms(); i++) n.push_back(lod.parts[i].name);
  return n;
}

TEST_F(LevelOps, JoinAllMergesEverythingOrGroupsByMaterialsAndNames) {
  MaterialPtr m1 = Materials(u"one.mtrl"), m2 = Materials(u"two.mtrl");
  // A, B, C; A and C share all four slots.
  auto build = [&](MeshLod& lod) {
    lod.create(3);
    // An arbitrary nonzero distance, there to show that a join leaves the level's distance alone.
    lod.dist2 = 7;
    Tri(lod.parts[0], 0, "A");
    Tri(lod.parts[1], 1, "b");
    Tri(lod.parts[2], 2, "a");
    lod.parts[0].setMaterial(m1);
    lod.parts[1].setMaterial(m2);
    lod.parts[2].setMaterial(m1);
    // Only the last part gets this scale, so the joined part's tex_scale reveals whose settings
    // survived.
    lod.parts[2].tex_scale = 3;
  };
  MeshLod lod;
  build(lod);
  lod.joinAll(false, false);
  ASSERT_EQ(lod.parts.elms(), 1);
  EXPECT_STREQ(lod.parts[0].name, "A");
  EXPECT_EQ(lod.parts[0].material(0)(), m1());
  // Three triangles of three vertices each. Vertex 8 is the last one of part 2, so x = 2 there
  // proves that the parts were appended in index order.
  EXPECT_EQ(lod.parts[0].base.vtxs(), 9);
  EXPECT_EQ(lod.parts[0].base.tris(), 3);
  EXPECT_EQ(lod.parts[0].base.vtx.pos(8).x, 2); // parts in order
  EXPECT_EQ(lod.dist2, 7);

  build(lod);
  lod.joinAll(true, false);
  // Groups come out in the order of their last members, counted from the end: part 2 takes in part
  // 0 and leads, then part 1 follows. The group keeps the name of its highest part, hence "a" and
  // not "A", although the elements of the lower part come first.
  ASSERT_EQ(Names(lod), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(lod.parts[0].base.vtxs(), 6);
  EXPECT_EQ(lod.parts[0].base.vtx.pos(0).x, 0); // A's elements first
  EXPECT_EQ(lod.parts[0].base.vtx.pos(3).x, 2);
  EXPECT_EQ(lod.parts[0].tex_scale, 3);         // C's settings
  // The triangle of part 2 was (0,1,2) on its own; its indices move up by the 3 vertices of part 0
  // that now precede it.
  EXPECT_EQ(lod.parts[0].base.tri.ind(1), VecI(3, 4, 5));
  EXPECT_FALSE(lod.parts[0].render.is());

  build(lod);
  lod.joinAll(false, true); // names "A" and "a" meet, case ignored
  ASSERT_EQ(Names(lod), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(lod.parts[0].base.vtxs(), 6);

  build(lod);
  lod.parts[1].setMaterial(m1);
  lod.joinAll(true, true); // materials all equal, names split the groups
  ASSERT_EQ(Names(lod), (std::vector<std::string>{"a", "b"}));

  // At most one part: nothing.
  for (Int n : {0, 1}) {
    // Zero and one are both below what a join needs. Both modes are chained on the same level, so
    // neither the whole join nor the grouping may alter the count or the geometry.
    MeshLod small;
    small.create(n);
    if (n) Tri(small.parts[0], 5, "only");
    small.joinAll(false, false).joinAll(true, true);
    EXPECT_EQ(small.parts.elms(), n);
    if (n) {
      EXPECT_EQ(small.parts[0].base.vtx.pos(0).x, 5);
    }
  }
}

TEST_F(LevelOps, JoinAllGroupingDropsRenderOnlyPartsWhileTheWholeJoinKeepsThem) {
  auto build = [](MeshLod& lod) {
    lod.create(2);
    Tri(lod.parts[0], 0, "p");
    Tri(lod.parts[1], 4, "p");
    // The render has to be made before the base is deleted, because it is built from the base.
    // What remains is a part with geometry in its render only.
    lod.parts[1].setRender().delBase();
  };
  MeshLod lod;
  build(lod);
  lod.joinAll(true, true);
  ASSERT_EQ(lod.parts.elms(), 1);
  // Both parts have the same name and no materials, so they would share a group, yet only the 3
  // vertices of part 0 arrive: a part without a base adds nothing here.
  EXPECT_EQ(lod.parts[0].base.vtxs(), 3);
  build(lod);
  lod.joinAll(false, false);
  ASSERT_EQ(lod.parts.elms(), 1);
  EXPECT_EQ(lod.parts[0].base.vtxs(), 6);
  Box box;
  ASSERT_TRUE(lod.parts[0].base.getBox(box));
  // x = 4 exists only in part 1, whose base was deleted, so the whole join must have recovered
  // these vertices from the render.
  EXPECT_EQ(box.max.x, 4);
}

TEST_F(LevelOps, JoinTakesTheHigherIndexIntoTheLowerAndIgnoresBadIndexes) {
  // Each row holds two indexes and the number of parts expected afterwards, starting from 3.
  // Swapping the arguments gives the same result; equal, negative or too large indexes leave the
  // mesh as it was.
  struct Row { Int a, b, parts; } rows[] = {{2, 0, 2}, {0, 2, 2}, {1, 1, 3}, {-1, 0, 3}, {0, 5, 3}, {0, -2, 3}};
  for (const Row& r : rows) {
    Mesh m;
    m.create(3);
    for (Int k = 0; k < 3; k++) Tri(m.parts[k], k, "p");
    m.join(r.a, r.b);
    ASSERT_EQ(m.parts.elms(), r.parts) << r.a << "," << r.b;
    if (r.parts == 2) {
      // The pair 0 and 2 becomes part 0, with the vertices of part 2 starting at index 3, and the
      // untouched part 1 keeps its place.
      EXPECT_EQ(m.parts[0].base.vtxs(), 6);
      EXPECT_EQ(m.parts[0].base.vtx.pos(3).x, 2);
      EXPECT_EQ(m.parts[1].base.vtx.pos(0).x, 1);
    }
  }
}

TEST_F(LevelOps, HidingByNameIgnoresCaseOnEveryLevel) {
  Mesh m;
  m.create(3);
  Tri(m.parts[0], 0, "Door");
  Tri(m.parts[1], 1, "window");
  Tri(m.parts[2], 2, "DOOR");
  // The second bit is there to show that hiding and showing change MSHP_HIDDEN alone and leave
  // other flags standing.
  m.parts[1].flag = MSHP_HIDDEN | MSHP_NO_PHYS_BODY;
  MeshLod& far = m.newLod();
  far.create(1);
  Tri(far.parts[0], 0, "door");
  m.hide("door");
  EXPECT_EQ(m.parts[0].flag, MSHP_HIDDEN);
  EXPECT_EQ(m.parts[1].flag, MSHP_HIDDEN | MSHP_NO_PHYS_BODY);
  EXPECT_EQ(m.parts[2].flag, MSHP_HIDDEN);
  EXPECT_EQ(m.lod(1).parts[0].flag, MSHP_HIDDEN);
  // The list form takes a count. A name that matches no part is simply passed over, and parts not
  // listed stay hidden.
  CChar8* names[] = {"WINDOW", "nothing"};
  m.show(names, 2);
  EXPECT_EQ(m.parts[1].flag, MSHP_NO_PHYS_BODY);
  EXPECT_EQ(m.parts[0].flag, MSHP_HIDDEN);
  // Called on a level, show and hideAll stop at that level; called on the mesh, they reach all of
  // its levels.
  m.lod(1).show("Door");
  EXPECT_EQ(m.lod(1).parts[0].flag, 0);
  EXPECT_EQ(m.parts[0].flag, MSHP_HIDDEN);
  m.showAll();
  EXPECT_EQ(m.parts[2].flag, 0);
  m.lod(1).hideAll();
  EXPECT_EQ(m.lod(1).parts[0].flag, MSHP_HIDDEN);
  EXPECT_EQ(m.parts[0].flag, 0);
}

TEST_F(LevelOps, ScalesAndTransformsCarryTheDistanceAndTextureScale) {
  // Both values start at 1. The squared distance grows with the square of the largest absolute
  // scale and tex_scale is divided by that scale: (2,-3,1) gives 3, so 9 and 1/3; axes of lengths
  // 1, 2 and 4 give 16 and 1/4. A zero matrix brings the distance to 0 but leaves tex_scale at 1,
  // avoiding a division by zero. Moving changes neither, and scaleDist changes the distance only.
  struct Row {
    const char* what;
    void (*op)(MeshLod&);
    Flt dist2, tex_scale;
  } rows[] = {
      {"scale (2,-3,1)", [](MeshLod& l) { l.scale(Vec(2, -3, 1)); }, 9, 1.0f / 3},
      {"scaleMove (-4,1,1)", [](MeshLod& l) { l.scaleMove(Vec(-4, 1, 1), Vec(5, 5, 5)); }, 16, 0.25f},
      {"transform axes 1,2,4", [](MeshLod& l) { l.transform(Axes(Vec(0, 1, 0), Vec(0, 0, 2), Vec(4, 0, 0))); }, 16,
       0.25f},
      {"transform by zero", [](MeshLod& l) { l.exclude(VTX_NRM).transform(Matrix3(0.0f)); }, 0, 1},
      {"move", [](MeshLod& l) { l.move(Vec(3, 3, 3)); }, 1, 1},
      {"scaleDist 3", [](MeshLod& l) { l.scaleDist(3); }, 9, 1},
  };
  for (const Row& r : rows) {
    MeshLod lod;
    lod.create(2);
    lod.dist2 = 1;
    for (Int k = 0; k < 2; k++) {
      Tri(lod.parts[k], k, "p");
      lod.parts[k].tex_scale = 1;
    }
    r.op(lod);
    EXPECT_FLOAT_EQ(lod.dist2, r.dist2) << r.what;
    for (Int k = 0; k < 2; k++) EXPECT_FLOAT_EQ(lod.parts[k].tex_scale, r.tex_scale) << r.what;
  }
}

TEST_F(LevelOps, MeshTransformsReachEveryLevelAndLeaveRendersForTheCaller) {
  Mesh m;
  m.create(1);
  Tri(m.parts[0], 1, "p");
  m.parts[0].setRender();
  MeshLod& far = m.newLod();
  far.create(1);
  Tri(far.parts[0], 1, "p");
  far.dist2 = 100;
  // The box is computed once, at x = 1, before the transform. Finding 2 in it later shows that the
  // transform carries the box along without another setBox call.
  m.setBox();
  m.transform(Matrix3(2.0f));
  // Doubling the size doubles the distance, so its square goes from 100 to 400.
  EXPECT_EQ(m.lod(1).dist2, 400);
  EXPECT_EQ(m.lod(1).parts[0].base.vtx.pos(0).x, 2);
  EXPECT_EQ(m.parts[0].base.vtx.pos(0).x, 2);
  Box rb;
  ASSERT_TRUE(m.parts[0].render.getBox(rb));
  EXPECT_EQ(rb.min.x, 1); // rebuilt only when the caller asks
  EXPECT_EQ(m.box.min.x, 2);
  m.mirrorX();
  EXPECT_EQ(m.lod(1).parts[0].base.vtx.pos(0).x, -2);
  m.scale(Vec(1, -0.5f, 1));
  EXPECT_EQ(m.lod(1).dist2, 400); // the largest component is 1
  // Each step still has a largest component of 1, so the distance stays put, even though z shrinks
  // to a quarter over the two calls.
  m.scale(Vec(1, 1, 0.5f)).scale(Vec(1, 1, 0.5f));
  EXPECT_EQ(m.lod(1).dist2, 400);
  // With all components at 0.5 the squared distance takes the factor 0.25: 400 becomes 100.
  m.scale(Vec(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(m.lod(1).dist2, 100);
}

TEST_F(LevelOps, MeshFormsVisitEveryLevelLastFirst) {
  // The op runs on the mesh and done is then tested on each part of each level, so a level or part
  // that was skipped fails by name. The setNormals row removes the normals first, as Tri already
  // provides them. The weld distance of 10 exceeds the longest side of the triangle, 2, so its
  // three vertices collapse into one.
  struct Row {
    const char* what;
    void (*op)(Mesh&);
    bool (*done)(const MeshPart&);
  } rows[] = {
      {"delBase", [](Mesh& m) { m.delBase(); }, [](const MeshPart& p) { return !p.base.is(); }},
      {"setRender", [](Mesh& m) { m.setRender(); }, [](const MeshPart& p) { return p.render.tris() == 1; }},
      {"reverse", [](Mesh& m) { m.reverse(); }, [](const MeshPart& p) { return p.base.tri.ind(0) == VecI(2, 1, 0); }},
      {"exclude", [](Mesh& m) { m.exclude(VTX_NRM); }, [](const MeshPart& p) { return !p.base.vtx.nrm(); }},
      {"texMove", [](Mesh& m) { m.texMove(Vec2(1, 0)); }, [](const MeshPart& p) { return p.base.vtx.tex0(0).x == 1; }},
      {"keepOnly", [](Mesh& m) { m.keepOnly(VTX_POS | TRI_IND); },
       [](const MeshPart& p) { return p.base.flag() == (VTX_POS | TRI_IND); }},
      {"setNormals", [](Mesh& m) { m.exclude(VTX_NRM).setNormals(); }, [](const MeshPart& p) { return !!p.base.vtx.nrm(); }},
      {"setAdjacencies", [](Mesh& m) { m.setAdjacencies(); }, [](const MeshPart& p) { return !!p.base.tri.adjFace(); }},
      {"setVtxDup", [](Mesh& m) { m.setVtxDup(); }, [](const MeshPart& p) { return !!p.base.vtx.dup(); }},
      {"joinAll", [](Mesh& m) { m.joinAll(false, false); }, [](const MeshPart& p) { return p.base.vtxs() == 6; }},
      {"weldVtx", [](Mesh& m) { m.weldVtx(VTX_POS, 10, false); }, [](const MeshPart& p) { return p.base.vtxs() == 1; }},
      {"hideAll", [](Mesh& m) { m.hideAll(); }, [](const MeshPart& p) { return p.flag == MSHP_HIDDEN; }},
  };
  for (const Row& r : rows) {
    Mesh m;
    // Three levels with two parts each. The second part matters for joinAll, which must end with 3
    // + 3 = 6 vertices in the part that is left.
    m.create(2);
    Tri(m.parts[0], 0, "a");
    Tri(m.parts[1], 1, "b");
    for (Int l = 1; l <= 2; l++) {
      MeshLod& lod = m.newLod();
      lod.create(2);
      Tri(lod.parts[0], 0, "a");
      Tri(lod.parts[1], 1, "b");
    }
    r.op(m);
    for (Int l = 0; l < m.lods(); l++)
      for (Int p = 0; p < m.lod(l).parts.elms(); p++) EXPECT_TRUE(r.done(m.lod(l).parts[p])) << r.what << " " << l;
  }
  // Techniques with each level's own index, the last level first.
  Mesh m;
  m.create(1);
  Tri(m.parts[0], 0, "a");
  for (Int l = 1; l <= 2; l++) Tri(m.newLod().create(1).parts[0], l, "a");
  m.setRender();
  // Cleared before each measured call, so the list compared below holds nothing from earlier
  // steps.
  ChosenLods.clear();
  m.setShader();
  // One part per level means one recorded choice per level, so the list is the visiting order
  // itself. Assigning a material chooses techniques again, in the same order.
  EXPECT_EQ(ChosenLods, (std::vector<Int>{2, 1, 0}));
  ChosenLods.clear();
  MaterialPtr mat = Materials(u"one.mtrl");
  m.setMaterial(mat);
  EXPECT_EQ(ChosenLods, (std::vector<Int>{2, 1, 0}));
  EXPECT_EQ(m.lod(2).parts[0].material(0)(), mat());
}

TEST_F(LevelOps, LevelCopiesAndDistances) {
  MeshLod src;
  src.create(2);
  src.dist2 = 25;
  Tri(src.parts[0], 0, "a");
  Tri(src.parts[1], 1, "b");
  MeshLod copy;
  // The flags limit which arrays are copied: the copy loses its normals while names and distance
  // come across, and the source keeps its own.
  copy.create(src, VTX_POS | TRI_IND);
  EXPECT_EQ(copy.dist2, 25);
  ASSERT_EQ(Names(copy), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(copy.parts[1].base.vtx.nrm());
  EXPECT_TRUE(src.parts[1].base.vtx.nrm());
  src.create(src, VTX_POS | TRI_IND); // itself: restricted in place
  EXPECT_EQ(src.parts.elms(), 2);
  EXPECT_FALSE(src.parts[0].base.vtx.nrm());
  MeshLod other;
  EXPECT_EQ(&src.copyDist(other), &other);
  EXPECT_EQ(other.dist2, 25);
  EXPECT_EQ(&src.copyDist(src), &src);
  // Creating by count starts the level over, which also resets the distance of 25 to 0.
  src.create(4);
  EXPECT_EQ(src.parts.elms(), 4);
  EXPECT_EQ(src.dist2, 0);
}

TEST_F(LevelOps, SortMultiMaterialsOrdersSlotsByNameAndChainsSharedMaterials) {
  MaterialPtr a = Materials(u"a.mtrl"), b = Materials(u"B.mtrl"), c = Materials(u"c.mtrl"), d = Materials(u"d.mtrl");
  MeshLod lod;
  lod.create(2);
  MeshPart& multi = lod.parts[0];
  Tri(multi, 0, "multi");
  multi.base.include(VTX_MATERIAL);
  // The first three weights differ per slot, so they can be followed through the sort; the fourth
  // holds the vertex number.
  for (Int v = 0; v < 3; v++) multi.base.vtx.material(v) = VecB4(10, 20, 30, Byte(v));
  multi.setMaterial(a, c, b, MaterialPtr());
  Tri(lod.parts[1], 1, "single");
  lod.parts[1].setMaterial(d);
  lod.sortMultiMaterials();
  // Slots are ordered by descending name with case ignored: a, c, B becomes c, B, a. With case
  // counted, the capital B would sort below a and come last.
  EXPECT_EQ(multi.material(0)(), c());
  EXPECT_EQ(multi.material(1)(), b());
  EXPECT_EQ(multi.material(2)(), a());
  EXPECT_EQ(multi.material(3)(), nullptr);
  EXPECT_EQ(multi.base.vtx.material(2), VecB4(20, 30, 10, 2)); // weights moved with their materials
  ASSERT_NE(multi.multi, nullptr);
  // The multi-material record has to follow the new slot order too, or it would pair materials
  // with the wrong weights.
  EXPECT_EQ(multi.multi->material[0], c());
  EXPECT_EQ(lod.parts[1].material(0)(), d());

  // Empty slots go last, in their former order.
  multi.setMaterial(MaterialPtr(), a, MaterialPtr(), b);
  lod.sortMultiMaterials();
  EXPECT_EQ(multi.material(0)(), b());
  EXPECT_EQ(multi.material(1)(), a());
  // Before this sort the weights of vertex 0 were (20,30,10,0) for the slots empty, a, empty, b.
  // Taking b, then a, then both empty slots gives (0,30,20,10).
  EXPECT_EQ(multi.base.vtx.material(0), VecB4(0, 30, 20, 10));

  // Chaining: after part 0 comes the part sharing most of its materials, the first on ties.
  struct Row { std::vector<int> slots0, slots1, slots2, slots3; std::vector<std::string> order; } rows[] = {
      {{0, 1}, {2}, {1}, {0}, {"p0", "p2", "p1", "p3"}},
      {{0, 1}, {1}, {0}, {2}, {"p0", "p1", "p2", "p3"}},
      {{0}, {1}, {2}, {3}, {"p0", "p1", "p2", "p3"}},
      {{0, 1}, {3}, {0}, {0, 1}, {"p0", "p3", "p2", "p1"}},
  };
  const MaterialPtr* mats[4] = {&a, &b, &c, &d};
  // In the first row p0 uses a and b; p2 and p3 share one material with it, and p2 wins as the
  // earlier. The next comparison is with p2, not p0: p2 has only b, neither p1 nor p3 shares it,
  // so p1 comes first although p3 has a in common with p0.
  for (const Row& r : rows) {
    MeshLod chain;
    chain.create(4);
    const std::vector<int>* slots[4] = {&r.slots0, &r.slots1, &r.slots2, &r.slots3};
    for (Int p = 0; p < 4; p++) {
      std::string name = "p" + std::to_string(p);
      Tri(chain.parts[p], p, name.c_str());
      MaterialPtr s[4];
      // Slots the row does not list stay empty.
      for (size_t k = 0; k < slots[p]->size(); k++) s[k] = *mats[(*slots[p])[k]];
      chain.parts[p].setMaterial(s[0], s[1], s[2], s[3]);
    }
    chain.sortMultiMaterials();
    EXPECT_EQ(Names(chain), r.order);
  }
}

TEST_F(LevelOps, BoneRemapDropsBonesOutsideTheTableOrMarked255) {
  Mesh m;
  m.create(1);
  Tri(m.parts[0], 0, "skin");
  m.parts[0].base.include(VTX_MATRIX);
  m.parts[0].base.vtx.matrix(0) = VecB4(1, 2, 3, 0);
  MeshLod& far = m.newLod();
  far.create(1);
  Tri(far.parts[0], 0, "skin");
  far.parts[0].base.include(VTX_MATRIX);
  far.parts[0].base.vtx.matrix(0) = VecB4(2, 1, 0, 0);
  Memc<Byte> remap;
  remap.New() = 1;
  remap.New() = 255;
  m.boneRemap(remap);
  // A stored byte is the bone index plus one, with 0 for no bone. Byte 1 is bone 0, mapped to 1
  // and stored as 2; byte 2 is bone 1, whose entry 255 drops it; byte 3 is bone 2, past the
  // two-entry table, and is dropped as well.
  EXPECT_EQ(m.parts[0].base.vtx.matrix(0), VecB4(2, 0, 0, 0));
  EXPECT_EQ(m.lod(1).parts[0].base.vtx.matrix(0), VecB4(0, 2, 0, 0));
}

TEST_F(LevelOps, TessellationIntensityMarksCreasesAndSeams) {
  // A cube of separate faces with face normals: every corner is a crease.
  MeshLod cube;
  cube.create(1);
  MVTest::MeshFlatCube24(cube.parts[0].base);
  cube.parts[0].base.setNormals();
  cube.setVtxColorAlphaAsTesselationIntensity(false);
  ASSERT_NE(cube.parts[0].base.vtx.color(), nullptr);
  // The colours did not exist before; they are made white, and alpha 0 marks the crease.
  for (Int v = 0; v < 24; v++) EXPECT_EQ(cube.parts[0].base.vtx.color(v), Color(255, 255, 255, 0)) << v;

  // Shared corners (smooth): nothing, and no colours made.
  MeshLod smooth;
  smooth.create(1);
  MVTest::MeshOctahedron(smooth.parts[0].base);
  smooth.parts[0].base.setNormals();
  smooth.setVtxColorAlphaAsTesselationIntensity(true);
  EXPECT_EQ(smooth.parts[0].base.vtx.color(), nullptr);

  // Across parts: equal normals within 0.001 leave the colours; a part
  // without normals marks the other, and is itself never written.
  struct Row { Vec offset, nrm1; bool nrm; int alpha0; } rows[] = {
      {Vec(0.0009f, 0, 0), Vec(0, 0, 1), true, 255},
      {Vec(0.002f, 0, 0), Vec(1, 0, 0), true, 255},
      {Vec(0, 0.0005f, 0), Vec(1, 0, 0), true, 0},
      {Vec(0, 0, 0), Vec(0, 0, 1), false, 0},
  };
  // Row by row: near with equal normals is no seam; different normals 0.002 apart are too far to
  // meet; different normals 0.0005 apart do meet and set alpha to 0; a missing normal counts as
  // different. Red, green and blue must survive in each case.
  for (const Row& r : rows) {
    MeshLod seam;
    seam.create(2);
    Tri(seam.parts[0], 0, "a");
    Tri(seam.parts[1], 0, "b");
    seam.parts[0].base.include(VTX_COLOR);
    for (Int v = 0; v < 3; v++) seam.parts[0].base.vtx.color(v) = Color(1, 2, 3, 255);
    for (Int v = 0; v < 3; v++) {
      seam.parts[1].base.vtx.pos(v) += r.offset;
      seam.parts[1].base.vtx.nrm(v) = r.nrm1;
    }
    if (!r.nrm) seam.parts[1].base.exclude(VTX_NRM);
    seam.setVtxColorAlphaAsTesselationIntensity(false);
    EXPECT_EQ(seam.parts[0].base.vtx.color(1), Color(1, 2, 3, Byte(r.alpha0))) << r.offset.x << " " << r.nrm;
    // Part 1 starts without colours and gains them only if it is marked itself, which takes both a
    // seam and normals of its own: the third row alone.
    EXPECT_EQ(seam.parts[1].base.vtx.color() != nullptr, r.nrm && r.alpha0 == 0);
  }
  MeshLod none;
  none.setVtxColorAlphaAsTesselationIntensity(false);
  EXPECT_EQ(none.parts.elms(), 0);
}

TEST_F(LevelOps, GroupForwardersReachEveryMeshAndLevel) {
  MaterialPtr a = Materials(u"a.mtrl"), b = Materials(u"b.mtrl");
  MeshGroup g;
  g.meshes.setNum(2);
  for (Int i = 0; i < 2; i++) {
    Mesh& m = g.meshes[i];
    m.create(2);
    Tri(m.parts[0], 0, "x");
    Tri(m.parts[1], 1, "y");
    MeshLod& far = m.newLod();
    far.create(3);
    for (Int k = 0; k < 3; k++) Tri(far.parts[k], k, "x");
  }
  g.meshes[1].parts[0].setMaterial(a, b, MaterialPtr(), MaterialPtr());
  g.sortMultiMaterials();
  EXPECT_EQ(g.meshes[1].parts[0].material(0)(), b());
  g.joinAll(false, true);
  for (Int i = 0; i < 2; i++) {
    // Level 0 has the groups "x" and "y", listed from the last part back, while the three "x"
    // parts of level 1 merge into one with 9 vertices.
    EXPECT_EQ(Names(g.meshes[i]), (std::vector<std::string>{"y", "x"})) << i;
    EXPECT_EQ(g.meshes[i].lod(1).parts.elms(), 1) << i;
    EXPECT_EQ(g.meshes[i].lod(1).parts[0].base.vtxs(), 9) << i;
  }
  g.setRender();
  EXPECT_TRUE(g.meshes[0].lod(1).parts[0].render.is());
  ChosenLods.clear();
  g.setShader();
  // Per mesh, level 1 has one part and level 0 has two, giving 1, 0, 0. Both meshes look alike, so
  // this list cannot show which went first; the next group does.
  EXPECT_EQ(ChosenLods, (std::vector<Int>{1, 0, 0, 1, 0, 0}));

  // The last mesh first: here the one with the extra levels.
  MeshGroup order;
  order.meshes.setNum(2);
  for (Int i = 0; i < 2; i++) {
    Tri(order.meshes[i].create(1).parts[0], i, "p");
    // Mesh 0 gets no extra level and mesh 1 gets two, so a leading 2 can come only from mesh 1.
    for (Int l = 0; l < 2 * i; l++) Tri(order.meshes[i].newLod().create(1).parts[0], l, "p");
  }
  order.setRender();
  ChosenLods.clear();
  order.setShader();
  EXPECT_EQ(ChosenLods, (std::vector<Int>{2, 1, 0, 0}));
}

// A unit square outline wound clockwise with y up (the side edgeToTri fills).
void Outline(MeshPart& p) {
  p.base.create(4, 4, 0, 0, EDGE_FLAG);
  const Vec corner[4] = {Vec(0, 0, 0), Vec(0, 1, 0), Vec(1, 1, 0), Vec(1, 0, 0)};
  for (Int i = 0; i < 4; i++) {
    p.base.vtx.pos(i) = corner[i];
    // The remainder closes the outline: edge 3 runs from corner 3 back to corner 0.
    p.base.edge.ind(i) = VecI2(i, (i + 1) % 4);
    p.base.edge.flag(i) = 2;
  }
}
// Columns k = 0..9 round a ring with u = 0.05 + 0.1 k: the quad from column 9
// back to column 0 straddles the wrap, so texWrapSeams adds 4 vertices.
void Ring(MeshPart& p) {
  p.base.create(20, 0, 0, 10, VTX_TEX0);
  for (Int k = 0; k < 10; k++)
    for (Int r = 0; r < 2; r++) {
      const Flt a = PI2 * (Flt(k) + 0.5f) / 10;
      p.base.vtx.pos(2 * k + r) = Vec(Cos(a), Flt(r), Sin(a));
      p.base.vtx.tex0(2 * k + r) = Vec2(0.05f + 0.1f * Flt(k), Flt(r));
    }
  // For k = 9 this gives (18,19,1,0), joining u = 0.95 to u = 0.05.
  for (Int k = 0; k < 10; k++) p.base.quad.ind(k) = VecI4(2 * k, 2 * k + 1, 2 * ((k + 1) % 10) + 1, 2 * ((k + 1) % 10));
}

TEST_F(LevelOps, OutlineAndSeamFormsReachEveryPartOfEveryLevel) {
  // Expected counts apply to each part alike. Level 0 has two parts and level 1 has one, so
  // stopping after the first part or the first level would show.
  struct Row {
    const char* what;
    void (*fixture)(MeshPart&);
    void (*op)(Mesh&);
    Int vtxs, tris, quads;
  } rows[] = {
      {"edgeToTri", Outline, [](Mesh& m) { m.edgeToTri(); }, 4, 2, 0},
      {"edgeToDepth", Outline, [](Mesh& m) { m.edgeToDepth(false); }, 10, 0, 4},
      {"texWrapSeams", Ring, [](Mesh& m) {
         for (Int l = 0; l < m.lods(); l++) m.lod(l).texWrapSeams(0);
       }, 24, 0, 10},
  };
  for (const Row& r : rows) {
    Mesh m;
    m.create(2);
    r.fixture(m.parts[0]);
    r.fixture(m.parts[1]);
    r.fixture(m.newLod().create(1).parts[0]);
    r.op(m);
    for (Int l = 0; l < m.lods(); l++)
      for (Int p = 0; p < m.lod(l).parts.elms(); p++) {
        const MeshBase& b = m.lod(l).parts[p].base;
        EXPECT_EQ(b.vtxs(), r.vtxs) << r.what << " " << l << " " << p;
        EXPECT_EQ(b.tris(), r.tris) << r.what << " " << l << " " << p;
        EXPECT_EQ(b.quads(), r.quads) << r.what << " " << l << " " << p;
      }
  }
}

TEST_F(LevelOps, SubdivideRefinesOnlyTheFirstLevelAndKeepsItsRender) {
  Mesh m;
  m.create(2);
  for (Int p = 0; p < 2; p++) MVTest::MeshQuadCube(m.parts[p].base);
  MVTest::MeshQuadCube(m.newLod().create(1).parts[0].base);
  m.setRender();
  // Noted before the call, to show that the render still describes the unrefined cube while the
  // base goes from 6 to 24 quads, four for each old one.
  const Int renderTris = m.parts[0].render.tris();
  ASSERT_GT(renderTris, 0);
  m.subdivide();
  for (Int p = 0; p < 2; p++) {
    EXPECT_EQ(m.parts[p].base.quads(), 24) << p;
    EXPECT_EQ(m.parts[p].render.tris(), renderTris) << p;
  }
  EXPECT_EQ(m.lod(1).parts[0].base.quads(), 6);
}

TEST_F(LevelOps, SplitPartMovesTheSelectionIntoANewPartWithTheSettings) {
  MaterialPtr mat = Materials(u"one.mtrl");
  auto build = [&](MeshLod& lod) {
    lod.create(2);
    Tri(lod.parts[1], 5, "other");
    MeshPart& p = lod.parts[0];
    p.base.create(6, 0, 2, 0, VTX_NRM);
    for (Int i = 0; i < 6; i++) p.base.vtx.pos(i) = Vec(Flt(i), Flt(i % 2), 0);
    p.base.tri.ind(0) = VecI(0, 1, 2);
    p.base.tri.ind(1) = VecI(3, 4, 5);
    std::snprintf(p.name, sizeof p.name, "body");
    p.setMaterial(mat);
    p.setRender();
    p.flag |= MSHP_HIDDEN;
    p.tex_scale = 3;
  };
  MeshLod lod;
  build(lod);
  // Only a triangle mask is passed, and it selects triangle 1, the one using vertices 3, 4 and 5.
  const Bool tris[2] = {false, true};
  lod.splitPart(0, nullptr, tris, nullptr);
  ASSERT_EQ(lod.parts.elms(), 3);
  // The new part goes to the end, behind "other", so existing part indexes stay valid.
  EXPECT_EQ(Names(lod), (std::vector<std::string>{"body", "other", "body"}));
  const MeshPart &src = lod.parts[0], &made = lod.parts[2];
  EXPECT_EQ(src.base.tris(), 1);
  EXPECT_EQ(src.base.vtxs(), 3);
  EXPECT_EQ(made.base.tris(), 1);
  // Read through the triangle's index, so the check does not depend on how the new part numbers
  // its vertices. Old vertex 3 was at (3, 3 % 2, 0).
  EXPECT_EQ(made.base.vtx.pos(made.base.tri.ind(0).x), Vec(3, 1, 0));
  EXPECT_TRUE(made.base.vtx.nrm()); // all arrays go along
  EXPECT_EQ(made.material(0)(), mat());
  EXPECT_EQ(made.flag, src.flag);
  EXPECT_EQ(made.tex_scale, 3);
  EXPECT_EQ(src.render.tris(), 2); // neither render is rebuilt
  EXPECT_FALSE(made.render.is());

  // One below the range, one just past the last part and one far beyond: each call must leave both
  // parts whole.
  for (Int bad : {-1, 2, 9}) {
    MeshLod same;
    build(same);
    same.splitPart(bad, nullptr, tris, nullptr);
    EXPECT_EQ(same.parts.elms(), 2) << bad;
    EXPECT_EQ(same.parts[0].base.tris(), 2) << bad;
  }
}
} // namespace mesh_level_ops_test
