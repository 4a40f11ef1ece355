// The draw lists as mesh drawing fills them, per renderer type: which list
// gets which record under which group and chain, the slots the keys keep,
// the blend records and their order, and emptying at frame start giving
// every reference back. No device: the techniques are only compared.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "graphics/main_shader.h"
#include "graphics/shader_param.h"
#include "graphics/camera.h"
#include "graphics/fur.h"
#include "graphics/shader_image.h"
#include "mesh/default_shader.h"
#include "mesh/draw_lists.h"
#include "mesh/material.h"
#include "mesh/mesh.h"

using namespace MV;

namespace draw_lists_test {
// Only the addresses of these techniques matter to most tests: a chain or record is checked by
// comparing pointers, so none of them is given shaders here.
ShaderTech TechA, TechB, TechZ, TechAmb, TechBlend, TechFur, TechShadow, TechSimple;

// Parts with the techniques the tests give them, materials from the cache.
class DrawListsTest : public testing::Test {
 protected:
  // Renderer is shared by the whole program, so the type and the three techniques are saved before
  // they are overwritten. The loader has to be in place before the two lookups by name, because
  // those are what run it.
  void SetUp() override {
    InitMaterial();
    // Reports success without reading a file, so looking up any material name gives one with reset
    // values.
    ResourceLoader<Material> = [](Material& m, const Str&) {
      m.reset();
      return true;
    };
    matA = Materials(u"dl-a.mtrl");
    matB = Materials(u"dl-b.mtrl");
    savedType = Renderer.curType;
    savedEarlyZ = Renderer.techEarlyZ, savedShadow = Renderer.techShadow, savedSkin = Renderer.techShadowAlpha;
    Renderer.techShadowAlpha = null;
    Renderer.curType = RT_DEFERRED;
    Renderer.mirror(false);
    Renderer.lightGather = false;
    Renderer.sortBlend = true;
    Renderer.techEarlyZ = null;
    Renderer.techShadow = &TechShadow;
    Renderer.stencilRef = 0;
    Renderer.highlight = Color(0, 0, 0, 0);
    // With the camera at the origin and unrotated, the blend distance of a part or object is
    // simply its z, which the expected orders below rely on.
    CamMatrix.identity();
    DrawListsClear();
  }
  // The lists are emptied first, while the materials still exist, because clearing writes -1 back
  // into their slots and lowers their reference counts. Only then do the parts and the two
  // pointers let go of the materials.
  void TearDown() override {
    DrawListsClear();
    MaterialLock = null;
    for (MeshPart& p : parts) p.del();
    matA.clear();
    matB.clear();
    ResourceLoader<Material> = nullptr;
    Renderer.curType = savedType;
    Renderer.techEarlyZ = savedEarlyZ, Renderer.techShadow = savedShadow, Renderer.techShadowAlpha = savedSkin;
  }
  // Sets the first material and the solid technique and leaves the other techniques of the part as
  // they were. Passing null for solid gives a part that a test can then limit to blend, shadow or
  // forward drawing.
  MeshPart& Part(Int i, const MaterialPtr& m, ShaderTech* solid) {
    MeshPart& p = parts[i];
    p._material[0] = m;
    p.shader[RM_SOLID] = solid;
    return p;
  }
  static Matrix At(Flt x, Flt y, Flt z) {
    Matrix m(1.0f);
    m.pos.set(x, y, z);
    return m;
  }
  // The instances of a chain, as part indexes into `parts`.
  std::vector<Int> ChainParts(const DrawTechChain& c) {
    // Follows the chain by index, from first through each next until a negative index ends it. The
    // pointer subtraction is only meaningful for parts of the fixture's own array, so this can't
    // be used on chains built from a MeshLod's parts.
    std::vector<Int> out;
    for (Int i = c.first; i >= 0; i = DrawInstances[i].next) out.push_back(Int(DrawInstances[i].part - parts));
    return out;
  }

  MaterialPtr   matA, matB;
  MeshPart      parts[4];
  RENDER_TYPE   savedType = RT_DEFERRED;
  // savedSkin holds techShadowAlpha, the technique that the skinned shadow test replaces.
  ShaderTech *  savedEarlyZ = null, *savedShadow = null, *savedSkin = null;
};

TEST_F(DrawListsTest, InstancesChainUnderTheirMaterialAndTechnique) {
  // Parts 0 and 1 share material A and technique A; part 2 uses A with technique B; part 3 material B.
  Part(0, matA, &TechA), Part(1, matA, &TechA), Part(2, matA, &TechB), Part(3, matB, &TechA);
  // Two positions let the last check tell the second draw of part 0 from its first.
  const Matrix m0 = At(1, 0, 0), m1 = At(2, 0, 0);
  // The draws are interleaved on purpose: part 1 arrives after parts 2 and 3 have opened another
  // chain and another group, and must still be appended to the first chain.
  parts[0].draw(m0, Vec(0, 0, 0), Vec(0, 0, 0));
  parts[2].draw(m0, Vec(0, 0, 0), Vec(0, 0, 0));
  parts[3].draw(m0, Vec(0, 0, 0), Vec(0, 0, 0));
  parts[1].draw(m1, Vec(0, 0, 0), Vec(0, 0, 0));
  parts[0].draw(m1, Vec(0, 0, 0), Vec(0, 0, 0));

  ASSERT_EQ(SolidList.elms(), 2);
  // The material remembers the index of its group in SolidList, so a later draw finds the group
  // without a search. A value of -1 means that it has no group.
  EXPECT_EQ(matA->draw_solid, 0);
  EXPECT_EQ(matB->draw_solid, 1);
  const DrawMaterialGroup& a = SolidList[0];
  EXPECT_EQ(a.material, matA());
  ASSERT_EQ(a.chains.elms(), 2);
  EXPECT_EQ(a.chains[0].tech, &TechA);
  EXPECT_EQ(ChainParts(a.chains[0]), (std::vector<Int>{0, 1, 0})); // submission order
  EXPECT_EQ(a.chains[1].tech, &TechB);
  EXPECT_EQ(ChainParts(a.chains[1]), (std::vector<Int>{2}));
  EXPECT_EQ(ChainParts(SolidList[1].chains[0]), (std::vector<Int>{3}));
  // last must be the true tail, since the next instance is linked after it: here it is the fifth
  // draw, at m1, with nothing following.
  EXPECT_EQ(DrawInstances[a.chains[0].last].matrix.pos, m1.pos);
  EXPECT_EQ(DrawInstances[a.chains[0].last].next, -1);
}

TEST_F(DrawListsTest, DeferredSolidInstancesCarryTheVelocityAndTheObjectSpaceAngularVelocity) {
  MeshPart& p = Part(0, matA, &TechA);
  p.shader[RM_AMBIENT] = &TechAmb;
  // Turned 90 degrees about y and scaled by 2: world x is the object's -z... of length 2.
  Matrix m(0.0f);
  // Each axis has length 2. The angular velocity (4, 0, 0) has dot products 0, 0 and 8 with the x,
  // y and z axes, and dividing by the scale 2 gives (0, 0, 4), the values expected below.
  m.x.set(0, 0, -2), m.y.set(0, 2, 0), m.z.set(2, 0, 0), m.pos.set(5, 0, 0);
  Renderer.stencilRef = 128;
  Renderer.highlight = Color(1, 2, 3, 4);
  p.draw(m, Vec(1, 2, 3), Vec(4, 0, 0));
  // One draw call gives two instances here, one for the ambient list and one for the solid list.
  // The ambient one keeps zero velocities although the call passed others.
  ASSERT_EQ(DrawInstances.elms(), 2);
  const DrawInstance& amb = DrawInstances[AmbientList[0].chains[0].first];
  EXPECT_EQ(amb.vel, Vec(0, 0, 0));
  EXPECT_EQ(amb.ang_vel, Vec(0, 0, 0));
  const DrawInstance& d = DrawInstances[SolidList[0].chains[0].first];
  EXPECT_EQ(d.vel, Vec(1, 2, 3));
  // World x is the object's -z axis direction... dot products with the axes, then / |x| (scale 2).
  EXPECT_FLOAT_EQ(d.ang_vel.x, 0);
  EXPECT_FLOAT_EQ(d.ang_vel.y, 0);
  EXPECT_FLOAT_EQ(d.ang_vel.z, 4);
  // The stencil reference and the highlight are taken from Renderer when the part is queued, so
  // they have to be set before the draw call.
  EXPECT_EQ(d.stencil_ref, 128);
  EXPECT_EQ(d.highlight, Color(1, 2, 3, 4));
}

// Each row gives one part a set of techniques, draws it once under a renderer type and counts what
// reached each list. The rows with several techniques show which one wins: a deferred part with
// both a blend technique and a blend light record, for example, queues only the plain blend
// record.
TEST_F(DrawListsTest, EachRendererTypeQueuesItsOwnRecords) {
  ForwardTechSet fwd, fwd_single;
  // single marks a record whose one technique serves every light. While lights are being gathered
  // such a part queues nothing, whereas the lit record still queues a solid instance.
  fwd_single.single = true;
  BlendLightTechSet blend_light;
  struct Row {
    const char*     what;
    RENDER_TYPE     type;
    Bool            gather;
    // A plain function pointer, so the lambdas in the rows can't capture; the local technique
    // records are handed to them as arguments instead.
    void (*setup)(MeshPart& p, ForwardTechSet* fwd, ForwardTechSet* single, BlendLightTechSet* bl);
    Int             solid, ambient, blend0, blend1, fur;
  } rows[] = {
      {"deferred solid with fur", RT_DEFERRED, false,
       [](MeshPart& p, ForwardTechSet*, ForwardTechSet*, BlendLightTechSet*) {
         p.shader[RM_SOLID] = &TechA, p.shader[RM_FUR] = &TechFur;
       },
       1, 0, 0, 0, 1},
      {"deferred blend fallback", RT_DEFERRED, false,
       [](MeshPart& p, ForwardTechSet*, ForwardTechSet*, BlendLightTechSet* bl) {
         p.shader[RM_BLEND] = &TechBlend, p.shader_blend_light = bl;
       },
       0, 0, 1, 0, 0},
      {"deferred blend light", RT_DEFERRED, false,
       [](MeshPart& p, ForwardTechSet*, ForwardTechSet*, BlendLightTechSet* bl) { p.shader_blend_light = bl; }, 0,
       0, 0, 1, 0},
      {"forward", RT_FORWARD, false,
       [](MeshPart& p, ForwardTechSet* f, ForwardTechSet*, BlendLightTechSet*) {
         p.shader_forward = f, p.shader[RM_AMBIENT] = &TechAmb, p.shader[RM_FUR] = &TechFur;
       },
       1, 0, 0, 0, 0},
      {"forward without a record", RT_FORWARD, false,
       [](MeshPart& p, ForwardTechSet*, ForwardTechSet*, BlendLightTechSet*) { p.shader[RM_BLEND] = &TechBlend; }, 0,
       0, 1, 0, 0},
      {"forward gathering, no record", RT_FORWARD, true,
       [](MeshPart& p, ForwardTechSet*, ForwardTechSet*, BlendLightTechSet*) { p.shader[RM_BLEND] = &TechBlend; }, 0,
       0, 0, 0, 0},
      {"forward gathering, unlit record", RT_FORWARD, true,
       [](MeshPart& p, ForwardTechSet*, ForwardTechSet* s, BlendLightTechSet*) { p.shader_forward = s; }, 0, 0, 0, 0,
       0},
      {"forward gathering, lit record", RT_FORWARD, true,
       [](MeshPart& p, ForwardTechSet* f, ForwardTechSet*, BlendLightTechSet*) { p.shader_forward = f; }, 1, 0, 0, 0,
       0},
      {"simple", RT_SIMPLE, false,
       [](MeshPart& p, ForwardTechSet*, ForwardTechSet*, BlendLightTechSet*) {
         p.shader[RM_SIMPLE] = &TechSimple, p.shader[RM_SOLID] = &TechA, p.shader[RM_AMBIENT] = &TechAmb;
       },
       1, 0, 0, 0, 0},
      {"simple blend fallback", RT_SIMPLE, false,
       [](MeshPart& p, ForwardTechSet*, ForwardTechSet*, BlendLightTechSet*) {
         p.shader[RM_SOLID] = &TechA, p.shader[RM_BLEND] = &TechBlend;
       },
       0, 0, 1, 0, 0},
  };
  for (const Row& r : rows) {
    MeshPart& p = parts[0];
    // Starts each row from a bare part, so that techniques of the previous row can't decide the
    // outcome. The material goes with it and has to be set again.
    p.del();
    p._material[0] = matA;
    r.setup(p, &fwd, &fwd_single, &blend_light);
    Renderer.curType = r.type;
    Renderer.lightGather = r.gather;
    Renderer.furQueued = false;
    p.draw(At(0, 0, 0), Vec(1, 0, 0), Vec(0, 0, 0));
    // Indexed by the record's kind: 0 is the plain blend record, 1 the blend light record and 3
    // the fur record. Kind 2 is counted but not compared.
    Int blend[4] = {0, 0, 0, 0};
    for (Int i = 0; i < BlendList.elms(); i++) blend[BlendList[i].kind]++;
    EXPECT_EQ(SolidList.elms(), r.solid) << r.what;
    EXPECT_EQ(AmbientList.elms(), r.ambient) << r.what;
    EXPECT_EQ(blend[0], r.blend0) << r.what;
    EXPECT_EQ(blend[1], r.blend1) << r.what;
    EXPECT_EQ(blend[3], r.fur) << r.what;
    EXPECT_EQ(Renderer.furQueued, r.fur > 0) << r.what;
    // Every blend or fur record holds one reference to its material, while the solid group adds
    // none. The deferred solid row with fur therefore expects 1, not 2.
    EXPECT_EQ(matA->draw_refs, r.blend0 + r.blend1 + r.fur) << r.what;
    if (r.solid && r.type != RT_DEFERRED) {
      // Velocities only in the deferred solid instances; the forward chain keeps the record.
      const DrawInstance& d = DrawInstances[SolidList[0].chains[0].first];
      EXPECT_EQ(d.vel, Vec(0, 0, 0)) << r.what;
      if (r.type == RT_FORWARD) {
        // A forward chain is keyed by the whole technique record. Which of its entries is begun is
        // settled when the list is drawn, from Renderer.forwardLight.
        EXPECT_EQ(SolidList[0].chains[0].tech, &fwd) << r.what;
      }
    }
    for (Int i = 0; i < BlendList.elms(); i++)
      if (BlendList[i].kind == DRAW_BLEND_FUR) {
        EXPECT_EQ(BlendList[i].vel, Vec(1, 0, 0)) << r.what;
      }
    DrawListsClear();
  }
  Renderer.lightGather = false;
}

TEST_F(DrawListsTest, HiddenPartsAddNothingInAnyForm) {
  MeshPart& p = Part(0, matA, &TechA);
  p.shader[RM_AMBIENT] = &TechAmb, p.shader[RM_FUR] = &TechFur, p.shader[RM_SHADOW] = &TechB;
  // The part has a solid, an ambient, a fur and a shadow technique, so without this flag the calls
  // below would fill several lists.
  p.flag |= MSHP_HIDDEN;
  const Matrix m = At(0, 0, 0);
  for (RENDER_TYPE t : {RT_DEFERRED, RT_FORWARD, RT_SIMPLE}) {
    Renderer.curType = t;
    p.draw(m, Vec(0, 0, 0), Vec(0, 0, 0), true);
    p.drawShadow(m);
    Int slots[4] = {-1, -1, -1, -1};
    // The key carries a pointer to the caller's slots, not the slots themselves, so the array has
    // to outlive the records made with it.
    DrawSkelKey key{null, slots, &m};
    p.draw(key);
    p.drawShadow(key);
  }
  // Counts can't be negative, so a sum of zero proves that each of these lists is empty.
  EXPECT_EQ(DrawInstances.elms() + SolidList.elms() + AmbientList.elms() + BlendList.elms() + ShadowList.elms() +
                SolidSkelList.elms() + ShadowSkelList.elms(),
            0);
  EXPECT_EQ(matA->draw_refs, 0);
}

TEST_F(DrawListsTest, MaterialLockReplacesTheMaterialButNotTheMultiRecord) {
  Material  locked;
  MeshPart& p = Part(0, matA, &TechA);
  MeshPart& q = Part(1, matB, &TechA);
  MaterialMulti multi;
  // A part with a multi record is filed in SolidMultiList under that record, so the lock set below
  // has no effect on its group.
  q.multi = &multi;
  p.shader[RM_BLEND] = &TechBlend, p.shader[RM_FUR] = &TechFur;
  MaterialLock = &locked;
  p.draw(At(0, 0, 0), Vec(0, 0, 0), Vec(0, 0, 0));
  q.draw(At(0, 0, 0), Vec(0, 0, 0), Vec(0, 0, 0));
  ASSERT_EQ(SolidList.elms(), 1);
  EXPECT_EQ(SolidList[0].material, &locked);
  EXPECT_EQ(locked.draw_solid, 0);
  EXPECT_EQ(matA->draw_solid, -1);
  ASSERT_EQ(SolidMultiList.elms(), 1);
  EXPECT_EQ(SolidMultiList[0].material, &multi);
  EXPECT_EQ(multi.draw_multi, 0);
  // Part p has both a solid and a blend technique. The solid one wins, which leaves the fur record
  // as the only one in the blend list.
  ASSERT_EQ(BlendList.elms(), 1); // the fur record
  EXPECT_EQ(BlendList[0].material, &locked);
  EXPECT_EQ(locked.draw_refs, 1);
  // Has to run inside the test: the lists point at locked and multi, which are locals and would be
  // gone by the time TearDown clears.
  DrawListsClear();
  EXPECT_EQ(multi.draw_multi, -1);
  EXPECT_EQ(locked.draw_solid, -1);
  EXPECT_EQ(locked.draw_refs, 0);
  // The part belongs to the fixture and outlives multi, so it must not keep the pointer.
  q.multi = null;
}

TEST_F(DrawListsTest, ClearingResetsEverySlotSoTheCacheMayDeleteTheMaterial) {
  Int       slots[4] = {-1, -1, -1, -1};
  const Matrix m = At(0, 0, 3);
  // Drawing with this key writes group indexes into slots, and clearing must put all four back to
  // -1, just as it does for the slots inside a material.
  DrawSkelKey key{null, slots, &m};
  MeshPart& p = Part(0, matA, &TechA);
  p.shader[RM_AMBIENT] = &TechAmb, p.shader[RM_FUR] = &TechFur, p.shader[RM_SHADOW] = &TechB;
  // Part q has no solid technique, so its blend technique is used. Together p and q reach every
  // list whose slot is checked below.
  MeshPart& q = Part(1, matA, null);
  q.shader[RM_BLEND] = &TechBlend;
  p.draw(m, Vec(0, 0, 0), Vec(0, 0, 0));
  q.draw(m, Vec(0, 0, 0), Vec(0, 0, 0));
  p.drawShadow(m);
  p.draw(key);
  q.draw(key);
  p.drawShadow(key);
  MeshLod lod;
  lod.parts.setNum(1);
  lod.parts[0]._material[0] = matA;
  lod.parts[0].shader[RM_SOLID] = &TechA;
  lod.drawInstanced(m);
  // A plain pointer that isn't counted, kept so the material can still be examined after the
  // counted ones are cleared. It stays valid only because the queued records hold the material in
  // the cache.
  Material* at = matA();
  EXPECT_GE(at->draw_solid, 0);
  EXPECT_GE(at->draw_ambient, 0);
  EXPECT_GE(at->draw_shadow, 0);
  EXPECT_GE(at->draw_instanced, 0);
  EXPECT_GT(at->draw_refs, 0);
  for (Int s : slots) EXPECT_GE(s, 0);
  // Blend and fur of the part, the skeleton's blend and fur parts, its solid and shadow materials.
  EXPECT_EQ(at->draw_refs, 2 + 4 + 1);
  // The last counted pointer goes while records point at the material: it stays.
  matA.clear();
  lod.parts[0]._material[0].clear();
  parts[0]._material[0].clear(), parts[1]._material[0].clear();
  // Both materials are still cached: B through matB, and A only through the references of the
  // records.
  EXPECT_EQ(_Materials.elms(), 2);
  DrawListsClear();
  EXPECT_EQ(at->draw_solid, -1);
  EXPECT_EQ(at->draw_ambient, -1);
  EXPECT_EQ(at->draw_shadow, -1);
  EXPECT_EQ(at->draw_instanced, -1);
  EXPECT_EQ(at->draw_refs, 0);
  for (Int s : slots) EXPECT_EQ(s, -1);
  EXPECT_FALSE(Renderer.furQueued);
  // Clearing the lists drops the references but doesn't delete the material itself. Finding it at
  // the same address shows that it was never freed and loaded again, and once this pointer is
  // cleared too, nothing holds it and it leaves the cache.
  matA.find(u"dl-a.mtrl");
  EXPECT_EQ(matA(), at);
  matA.clear();
  EXPECT_EQ(_Materials.elms(), 1); // only B remains
}

TEST_F(DrawListsTest, ShadowsDrawTheBegunTechniqueAtOnceAndQueueTheRest) {
  MeshPart& p = Part(0, matA, null);
  MeshPart& q = Part(1, matA, null);
  p.shader[RM_SHADOW] = &TechShadow; // the begun one: drawn at once, nothing queued
  q.shader[RM_SHADOW] = &TechB;
  // Its technique equals Renderer.techShadow, so it leaves no entry behind. The two draws of q
  // have another technique and end up as two entries under one material and one technique.
  p.drawShadow(At(0, 0, 0));
  q.drawShadow(At(0, 0, 0));
  q.drawShadow(At(1, 0, 0));
  ASSERT_EQ(ShadowList.elms(), 1);
  ASSERT_EQ(ShadowList[0].techs.elms(), 1);
  EXPECT_EQ(ShadowList[0].techs[0].tech, &TechB);
  EXPECT_EQ(ShadowList[0].techs[0].entries.elms(), 2);

  // Skinned: the generic technique groups under the default materials by cull mode.
  Renderer.techShadowAlpha = &TechShadow;
  Int          slots[4] = {-1, -1, -1, -1};
  const Matrix m = At(0, 0, 0);
  DrawSkelKey  key{null, slots, &m};
  matA->cull = false;
  p.drawShadow(key);
  matB->cull = true;
  Part(2, matB, null).shader[RM_SHADOW] = &TechShadow;
  parts[2].drawShadow(key);
  // TechB isn't the generic technique, so this part keeps its own material and becomes the third
  // entry. All three calls use one key and so land in one group.
  q.drawShadow(key);
  ASSERT_EQ(ShadowSkelList.elms(), 1);
  const DrawShadowSkel& g = ShadowSkelList[0];
  ASSERT_EQ(g.materials.elms(), 3);
  EXPECT_EQ(g.materials[0].material, &MaterialDefaultNoCull);
  EXPECT_EQ(g.materials[1].material, &MaterialDefault);
  EXPECT_EQ(g.materials[2].material, matA());
}

TEST_F(DrawListsTest, BlendRecordsAreDrawnFarthestFirstAndTiesByObjectAsListed) {
  std::vector<Int> drawn;
  // The hook is a function without captures, so it reaches the local vector through this static
  // pointer. The hook must be removed before the vector goes away.
  static std::vector<Int>* out;
  out = &drawn;
  DrawHooks.blendObjectDraw = [](BlendObject& o) { out->push_back(Int(reinterpret_cast<IntPtr>(&o))); };
  // Objects are addresses 1..4 of one array: ties come in the order listed,
  // not by address.
  char objs[8];
  // These pointers are never followed; an object is only an address that can be recognised again.
  auto obj = [&](Int i) { return reinterpret_cast<BlendObject*>(objs + i); };
  // The address may be shortened by the cast to Int, but recorded and expected values go through
  // the same cast, and neighbouring addresses stay distinct.
  auto id = [&](Int i) { return Int(reinterpret_cast<IntPtr>(obj(i))); };
  struct Row { Bool sort; std::vector<std::pair<Int, Flt>> queued; std::vector<Int> order; } rows[] = {
      {true, {{1, 5}, {2, 9}, {3, 1}}, {2, 1, 3}},
      {true, {{3, 4}, {1, 4}, {2, 4}}, {3, 1, 2}}, // equal distance: as listed, whatever the addresses
      {true, {{1, 4}, {2, 9}, {3, 4}}, {2, 1, 3}}, // the farthest, then the tie as listed
      {true, {{2, 4}, {1, 6}, {3, 4}, {2, 4}}, {1, 2, 2, 3}}, // one object's records at one distance together
      {false, {{1, 5}, {2, 9}, {3, 1}}, {3, 2, 1}}, // unsorted: reverse submission
  };
  for (const Row& r : rows) {
    Renderer.sortBlend = r.sort;
    for (auto [i, z] : r.queued) DrawAddBlendObject(*obj(i), Vec(0, 0, z));
    drawn.clear();
    DrawListsBlend();
    std::vector<Int> want;
    for (Int i : r.order) want.push_back(id(i));
    EXPECT_EQ(drawn, want);
    EXPECT_EQ(BlendList.elms(), 0);
  }
  // The distance is taken along the camera's forward axis from its position.
  Renderer.sortBlend = true;
  // The camera looks along z from z = -1, so a part at z = 7 is 7 - (-1) = 8 away. The offsets of
  // 3 in x and y lie across the view and add nothing.
  CamMatrix.pos.set(3, 3, -1);
  Part(0, matA, null).shader[RM_BLEND] = &TechBlend;
  parts[0].draw(At(0, 0, 7), Vec(0, 0, 0), Vec(0, 0, 0));
  ASSERT_EQ(BlendList.elms(), 1);
  EXPECT_FLOAT_EQ(BlendList[0].dist, 8);
  DrawHooks.blendObjectDraw = nullptr;
}

TEST_F(DrawListsTest, ObjectsAreFiledByTheirMaskAndCalledOnceByTheirPass) {
  static std::vector<std::string> calls;
  calls.clear();
  DrawHooks.objDraw = [](Game::Obj& o, RENDER_MODE m) {
    // The array is aligned to 16 bytes, so the low four bits of the address are 0 for a and 1 for
    // b. The mode is appended as its number.
    calls.push_back(std::to_string(reinterpret_cast<IntPtr>(&o) & 0xF) + ":" + std::to_string(m));
  };
  alignas(16) char objs[32];
  Game::Obj* a = reinterpret_cast<Game::Obj*>(objs + 16);
  Game::Obj* b = reinterpret_cast<Game::Obj*>(objs + 17);
  // The mask has one bit per render mode, and each bit files the object for that pass. Both
  // objects have the solid bit, hence two entries in ObjSolidList, but only a has the blend bit.
  DrawFileObj(*a, (1u << RM_SOLID) | (1u << RM_OUTLINE) | (1u << RM_BLEND), Vec(0, 0, 1));
  DrawFileObj(*b, (1u << RM_SOLID) | (1u << RM_OVERLAY), Vec(0, 0, 1));
  Renderer.lightGather = true; // suppressed
  // Even with every bit set nothing is filed while lights are being gathered, so the counts below
  // come from the first two calls alone.
  DrawFileObj(*b, ~0u, Vec(0, 0, 1));
  Renderer.lightGather = false;
  EXPECT_EQ(ObjSolidList.elms(), 2);
  EXPECT_EQ(BlendList.elms(), 1);
  DrawListsOverlay();
  DrawListsOutline();
  DrawListsBlend();
  DrawListsOutline(); // emptied: nothing again
  // The order is that of the passes run above: b in the overlay pass, then a in the outline and
  // blend passes. The solid pass isn't run, so its bit brings no call, and the second outline pass
  // adds nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"1:5", "0:6", "0:9"}));
  DrawHooks.objDraw = nullptr;
}

TEST_F(DrawListsTest, InstancedDrawsQueuePerRendererType) {
  ForwardTechSet fwd, unlit;
  unlit.single = true;
  // setup picks the technique through the switch below. Codes 3 and 4 differ only in the record's
  // single flag, which decides whether the part is queued while lights are gathered.
  struct Row { const char* what; RENDER_TYPE type; Bool gather; Int setup; Int instanced, blend; } rows[] = {
      {"deferred solid", RT_DEFERRED, false, 0, 1, 0},  {"deferred blend", RT_DEFERRED, false, 1, 0, 1},
      {"simple", RT_SIMPLE, false, 2, 1, 0},            {"forward record", RT_FORWARD, false, 3, 1, 0},
      {"forward unlit gathering", RT_FORWARD, true, 4, 0, 0}, {"forward lit gathering", RT_FORWARD, true, 3, 1, 0},
      {"forward blend gathering", RT_FORWARD, true, 1, 0, 0}, {"forward blend", RT_FORWARD, false, 1, 0, 1},
  };
  for (const Row& r : rows) {
    MeshLod lod;
    lod.parts.setNum(2);
    for (Int i = 0; i < 2; i++) {
      MeshPart& p = lod.parts[i];
      p._material[0] = matA;
      p.shader[RM_AMBIENT] = &TechAmb, p.shader[RM_FUR] = &TechFur; // never for instanced draws
      switch (r.setup) {
        case 0: p.shader[RM_SOLID] = &TechA; break;
        case 1: p.shader[RM_BLEND] = &TechBlend; break;
        case 2: p.shader[RM_SIMPLE] = &TechSimple; break;
        case 3: p.shader_forward = &fwd; break;
        case 4: p.shader_forward = &unlit; break;
      }
    }
    // The second part is set up exactly like the first, so counting 1 and not 2 shows that hidden
    // parts are skipped here too.
    lod.parts[1].flag |= MSHP_HIDDEN;
    Renderer.curType = r.type;
    Renderer.lightGather = r.gather;
    lod.drawInstanced(At(0, 0, 1));
    EXPECT_EQ(DrawInstancedRecords.elms(), r.instanced) << r.what;
    EXPECT_EQ(InstancedList.elms(), r.instanced) << r.what;
    EXPECT_EQ(BlendList.elms(), r.blend) << r.what;
    EXPECT_EQ(SolidList.elms() + AmbientList.elms() + DrawInstances.elms(), 0) << r.what;
    if (r.instanced) {
      EXPECT_EQ(matA->draw_instanced, 0) << r.what;
    }
    DrawListsClear();
    EXPECT_EQ(matA->draw_instanced, -1) << r.what;
    for (Int i = 0; i < lod.parts.elms(); i++) lod.parts[i].del();
  }
  Renderer.lightGather = false;
}

TEST_F(DrawListsTest, TheForwardSelectorPicksTheLightsEntryOfTheRecord) {
  ForwardTechSet set;
  // The selector counts in steps of 4 from the first entry: slot = selector / 4 - 1. So 4 is slot
  // 0 (none), 12 is slot 2 (dirShadow[0]), 32 is slot 7 (dirShadow[5]) and 56 is slot 13, the
  // last. Both 0 and 60 fall outside.
  set.none = &TechA, set.dir = &TechB, set.dirShadow[0] = &TechZ, set.dirShadow[5] = &TechAmb;
  set.point = &TechBlend, set.coneShadow = &TechFur;
  struct Row { Int selector; ShaderTech* tech; } rows[] = {
      {4, &TechA}, {8, &TechB}, {12, &TechZ}, {32, &TechAmb}, {36, &TechBlend}, {56, &TechFur},
      {0, nullptr}, {6, nullptr}, {60, nullptr}, {40, nullptr}, // outside the record, unaligned, an empty entry
  };
  const Int saved_light = Renderer.forwardLight;
  for (const Row& r : rows) {
    Renderer.forwardLight = r.selector;
    EXPECT_EQ(ForwardTech(set), r.tech) << r.selector;
  }
  // The solid list begins the selected entry for the forward renderer's chains.
  Renderer.curType = RT_FORWARD;
  Renderer.forwardLight = 8;
  MeshPart& p = Part(0, matA, null);
  p.shader_forward = &set;
  p.draw(At(0, 0, 1), Vec(0, 0, 0), Vec(0, 0, 0));
  // Cleared first, so that the value found afterwards can only come from DrawListsSolid. Selector
  // 8 is the dir entry, TechB.
  ActiveTech = null;
  DrawListsSolid();
  EXPECT_EQ(ActiveTech, &TechB);
  ActiveTech = null;
  Renderer.forwardLight = saved_light;
}

// A constant of the test's own whose change flag shows each send.
struct HighlightParam {
  ShaderParam p;
  Byte        data[16] = {};
  Bool        changed = false;
  // Points p at this object's own data and flag. A copy would still refer to the original's
  // members, so the struct is used in place and not copied.
  HighlightParam() {
    p.element = true;
    p.data = data;
    p.changed = &changed;
    p.cpuSize = p.gpuSize = 16;
  }
};

TEST_F(DrawListsTest, HighlightIsSentOnlyWhenItChanges) {
  HighlightParam h;
  ShaderParam*   saved = MainShader.Highlight;
  MainShader.Highlight = &h.p;
  // Drops the remembered colour, so the first send counts as a change even though black with zero
  // alpha may be what was sent last.
  SendHighlightForget();
  struct Row { Color c; Bool sent; } rows[] = {
      {Color(0, 0, 0, 0), true}, // the first is always sent
      {Color(0, 0, 0, 0), false},
      {Color(255, 0, 0, 255), true},
      {Color(255, 0, 0, 255), false},
      {Color(0, 0, 0, 0), true},
  };
  for (const Row& r : rows) {
    // Lowered by hand before each send, so a raised flag can only come from the call that follows.
    h.changed = false;
    SendHighlight(r.c);
    EXPECT_EQ(h.changed, r.sent);
  }
  Flt v[4];
  std::memcpy(v, h.data, 16);
  EXPECT_EQ(v[0], 0);
  SendHighlight(Color(255, 0, 0, 255));
  std::memcpy(v, h.data, 16);
  // Colour bytes reach the constant as fractions: 255 becomes 1 and 0 stays 0.
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[3], 1);
  MainShader.Highlight = saved;
  // The remembered colour was sent to the test's own constant. Forgetting it makes the next send
  // reach the restored one, even if the colour is the same.
  SendHighlightForget();
}

TEST_F(DrawListsTest, TheBlendPassBindsTheSharedLightImageAndDrawsFurShells) {
  ShaderImage lum;
  ShaderParam step;
  Byte        step_data[16] = {};
  Bool        step_changed = false;
  // One float of 4 bytes on the program's side in a constant of 16 bytes, which is why only the
  // first four bytes of step_data are read back below.
  step.data = step_data, step.gpuSize = 16, step.cpuSize = 4, step.changed = &step_changed, step.element = true;
  ShaderImage* saved_lum = MainShader.Lum;
  ShaderParam* saved_step = MainShader.Step;
  const Bool   saved_loaded = FurImagesLoaded;
  MainShader.Lum = &lum, MainShader.Step = &step;
  FurImagesLoaded = true; // no files: the shells bind no fur image

  MeshPart& p = Part(0, matA, &TechA);
  p.shader[RM_FUR] = &TechFur;
  p.draw(At(0, 0, 5), Vec(0, 0, 0), Vec(0, 0, 0));
  ASSERT_EQ(BlendList.elms(), 1);
  ASSERT_EQ(BlendList[0].kind, DRAW_BLEND_FUR);
  DrawListsBlend();
  EXPECT_EQ(lum.get(), &Renderer.lumShared);
  Flt shell = 0;
  // Holds what the last shell sent, since each shell overwrites the one before it.
  std::memcpy(&shell, step_data, sizeof shell);
  EXPECT_GT(shell, 0); // the shells were drawn, each telling its place
  EXPECT_EQ(BlendList.elms(), 0);

  // lum and step are locals, so MainShader must stop pointing at them before the test returns.
  MainShader.Lum = saved_lum, MainShader.Step = saved_step;
  FurImagesLoaded = saved_loaded;
}
} // namespace draw_lists_test
