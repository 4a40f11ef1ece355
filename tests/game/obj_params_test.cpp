// Object templates: the base chain (members, overrides, parameters, the
// refusal of chains that come back), copies and comparison, the placement
// by the align rule, and the "OBJ\0" file with its older versions and its
// refusals of damaged data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "base/cache_loader.h"
#include "base/enum.h"
#include "base/text_compare.h"
#include "file/data_path.h"
#include "file/file.h"
#include "game/obj_params.h"
#include "math/ball.h"
#include "math/box.h"
#include "mesh/mesh.h"
#include "testing/engine_text.h"
#include "testing/file_bytes.h"
#include "testing/math_near.h"
#include "testing/mutations.h"
#include "testing/temp_dir.h"

using namespace MV;
using namespace MV::Game;
using MVTest::P;
using MVTest::Utf16;

namespace obj_params_test {
// The resources the templates name, made by the loaders below: a mesh of
// one part with the box MESH_BOX, a body of one box shape SHAPE_BOX, a
// material and a skeleton.
const Box MESH_BOX(Vec(-1, 0, -2), Vec(1, 3, 2));
const Box SHAPE_BOX(Vec(-0.5f, -1, -0.5f), Vec(0.5f, 1, 0.5f));

// The names the stubs know, compared as paths: a name tried under another
// folder first is not one of them, as a file that is not there.
Bool Fails(const Str& name) {
  for (const char16_t* known : {u"box.mesh", u"Mesh/box.mesh", u"wood.mtrl", u"Obj/skin.mtrl", u"box.phys", u"rig.skel"})
    if (!ComparePath(name(), known)) return false;
  return true;
}
Bool LoadMesh(Mesh& m, const Str& name) {
  if (Fails(name)) return false;
  m.create(1);
  m.box = MESH_BOX;
  return true;
}
Bool LoadBody(PhysBody& b, const Str& name) {
  if (Fails(name)) return false;
  b.parts.New().create(SHAPE_BOX, 1);
  return true;
}
Bool LoadMaterial(Material&, const Str& name) { return !Fails(name); }
Bool LoadSkeleton(Skeleton&, const Str& name) { return !Fails(name); }

Param Named(PARAM_TYPE type, const char16_t* name) {
  Param p;
  p.type = type;
  p.name = name;
  return p;
}
Param IntParam(const char16_t* name, Int v) {
  Param p = Named(PARAM_INT, name);
  p.value.i = v;
  return p;
}

class ObjParamsTest : public testing::Test {
 protected:
  void SetUp() override {
    DataPath(P(dir.path()));
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<PhysBody> = LoadBody;
    ResourceLoader<Material> = LoadMaterial;
    ResourceLoader<Skeleton> = LoadSkeleton;
  }
  void TearDown() override {
    kept.clear();
    ObjParams::_Objs.del();
    _Meshes.del();
    _Materials.del();
    _PhysBodies.del();
    Skeletons.del();
    ResourceLoader<Mesh> = nullptr;
    ResourceLoader<PhysBody> = nullptr;
    ResourceLoader<Material> = nullptr;
    ResourceLoader<Skeleton> = nullptr;
    DataPath(S);
  }

  // Saves the template as the data file `name` and takes it from the cache.
  ObjParams::ObjParamsPtr store(const ObjParams& o, const std::string& name) {
    EXPECT_TRUE(o.save(P(dir.file(name))));
    ObjParams::ObjParamsPtr p;
    p.get(P(name)());
    EXPECT_NE(p(), nullptr) << name;
    kept.push_back(p);
    return p;
  }
  static MeshPtr Mesh_(const char16_t* name) { return Meshes.get(name); }

  MVTest::TempDir                      dir;
  std::vector<ObjParams::ObjParamsPtr> kept;
};

// A template without a base or scale of its own takes unit axes; loading it
// again (a saved game's template) keeps the bits the first pass made, also
// for axes whose float squares leave float's normal range.
TEST_F(ObjParamsTest, UnitAxesAreReachedOnceAndThenKept) {
  const Vec axes[] = {{0, 0, 4}, {0.6f, 0.8f, 0}, {3e-20f, 0, 0}, {1e-39f, 2e-39f, 0}, {1e30f, 1e30f, 0}};
  for (const Vec& axis : axes) {
    ObjParams p;
    p.matrix.x = p.matrix.y = p.matrix.z = axis;
    p.updateBase();
    const Matrix first = p.matrix;
    EXPECT_NEAR(p.matrix.x.length(), 1, 1e-6f) << axis.x << " " << axis.y;
    const double l = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    EXPECT_TRUE(MVTest::Near(p.matrix.x, Vec(float(axis.x / l), float(axis.y / l), float(axis.z / l))));
    p.updateBase();
    EXPECT_EQ(std::memcmp(&first, &p.matrix, sizeof(Matrix)), 0) << axis.x << " " << axis.y;
  }
  ObjParams zero;
  zero.matrix.x.set(0);
  zero.updateBase();
  EXPECT_EQ(zero.matrix.x, Vec(0, 0, 0)) << "an exactly zero axis stays";
}

// c.obj: a static object with a mesh, scale (2, 3, 4), path blocking and the
// parameters "c" and "shared"; b.obj over it sets access and "b"; a.obj
// over b sets nothing but "shared" and a turned matrix.
TEST_F(ObjParamsTest, MembersAndParametersComeDownTheBaseChain) {
  ObjParams c;
  c.type(true, "OBJ_STATIC").mesh(true, Mesh_(u"box.mesh")).path(true, OBJ_PATH_BLOCK).scale(true, Vec(2, 3, 4));
  c.params.New() = IntParam(u"shared", 1);
  c.params.New() = IntParam(u"c", 7);
  c.sortParams();
  ObjParams b;
  ASSERT_TRUE(b.base(store(c, "c.obj")));
  b.access(true, OBJ_ACCESS_EMBED);
  b.params.New() = IntParam(u"b", 8);
  ObjParams a;
  ASSERT_TRUE(a.base(store(b, "b.obj")));
  a.params.New() = IntParam(u"SHARED", 5);
  a.matrix.setRotateY(0.5f);
  a.matrix.pos.set(1, 2, 3);
  a.updateBase();

  EXPECT_EQ(Utf16(a.type()), u"OBJ_STATIC");
  EXPECT_NE(a.mesh()(), nullptr);
  EXPECT_EQ(a.mesh()(), a.base()->base()->mesh()());
  EXPECT_EQ(a.access(), OBJ_ACCESS_EMBED);
  EXPECT_EQ(a.path(), OBJ_PATH_BLOCK);
  EXPECT_EQ(a.alignY(), ALIGN_MIN);
  EXPECT_EQ(a.overrideFlags, 0);
  // The base's axis lengths, the template's own directions and position.
  EXPECT_TRUE(MVTest::Near(a.scale3(), Vec(2, 3, 4)));
  Matrix turned;
  turned.setRotateY(0.5f);
  EXPECT_TRUE(MVTest::Near(a.matrix.x / 2, turned.x));
  EXPECT_TRUE(MVTest::Near(a.matrix.z / 4, turned.z));
  EXPECT_EQ(a.matrix.pos, Vec(1, 2, 3));

  ASSERT_NE(a.findParam(u"c"), nullptr) << "only the base's base has it";
  EXPECT_EQ(a.findParam(u"C")->asInt(), 7);
  EXPECT_EQ(a.findParam(u"b")->asInt(), 8);
  EXPECT_EQ(a.findParam(u"shared")->asInt(), 5) << "the template's own comes first";
  EXPECT_EQ(a.findParam(u"none"), nullptr);
  EXPECT_EQ(&a.getParam(u"c"), a.findParam(u"c"));
  EXPECT_EXIT(a.getParam(u"none"), testing::ExitedWithCode(255), "Parameter \"none\" not found in Object.");

  for (const char16_t* name : {u"c.obj", u"C.OBJ", u"b.obj", u"./b.obj/", u"x/../C.obj", u"\\c.obj"})
    EXPECT_EQ(a.hasBase(name), !Equal(name, u"\\c.obj")) << MVTest::Txt(name);
  EXPECT_FALSE(b.hasBase(u"b.obj")) << "a template is not its own base";
}

// Each setter's false form clears its bit and brings the base's value back at once.
TEST_F(ObjParamsTest, ClearingAnOverrideTakesTheBaseValueAtOnce) {
  ObjParams base;
  base.type(true, "OBJ_DOOR").mesh(true, Mesh_(u"box.mesh")).material(true, Materials.get(u"wood.mtrl"));
  base.phys(true, PhysBodies.get(u"box.phys")).access(true, OBJ_ACCESS_CONST).path(true, OBJ_PATH_IGNORE);
  base.align(true, ALIGN_MAX, ALIGN_CENTER, ALIGN_MIN).scale(true, Vec(2, 2, 2));
  ObjParams o;
  ASSERT_TRUE(o.base(store(base, "door.obj")));
  const ObjParams& b = *o.base();
  o.type(true, "OBJ_ITEM").mesh(true, MeshPtr()).material(true, MaterialPtr()).phys(true, PhysBodyPtr());
  o.access(true, OBJ_ACCESS_GRASS).path(true, OBJ_PATH_CREATE).align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
  o.scale(true, Vec(5, 6, 7));
  EXPECT_EQ(o.overrideFlags, 0xFF);
  EXPECT_EQ(o.mesh()(), nullptr);
  EXPECT_TRUE(MVTest::Near(o.scale3(), Vec(5, 6, 7)));

  struct Row {
    const char* what;
    void (*clear)(ObjParams& o);
    Bool (*same)(const ObjParams& o, const ObjParams& b);
  } rows[] = {
      {"type", [](ObjParams& o) { o.type(false, "x"); }, [](const ObjParams& o, const ObjParams& b) { return o.type() == b.type(); }},
      {"mesh", [](ObjParams& o) { o.mesh(false, MeshPtr()); }, [](const ObjParams& o, const ObjParams& b) { return o.mesh()() == b.mesh()(); }},
      {"material", [](ObjParams& o) { o.material(false, MaterialPtr()); }, [](const ObjParams& o, const ObjParams& b) { return o.material()() == b.material()(); }},
      {"phys", [](ObjParams& o) { o.phys(false, PhysBodyPtr()); }, [](const ObjParams& o, const ObjParams& b) { return o.phys()() == b.phys()(); }},
      {"access", [](ObjParams& o) { o.access(false, OBJ_ACCESS_DYNAMIC); }, [](const ObjParams& o, const ObjParams& b) { return o.access() == b.access(); }},
      {"path", [](ObjParams& o) { o.path(false, OBJ_PATH_BLOCK); }, [](const ObjParams& o, const ObjParams& b) { return o.path() == b.path(); }},
      {"align", [](ObjParams& o) { o.align(false, ALIGN_MIN, ALIGN_MIN, ALIGN_MIN); },
       [](const ObjParams& o, const ObjParams& b) { return o.alignX() == b.alignX() && o.alignY() == b.alignY() && o.alignZ() == b.alignZ(); }},
      {"scale", [](ObjParams& o) { o.scale(false, Vec(9, 9, 9)); }, [](const ObjParams& o, const ObjParams& b) { return MVTest::Near(o.scale3(), b.scale3()); }},
  };
  for (const Row& r : rows) {
    EXPECT_FALSE(r.same(o, b)) << r.what << " overridden";
    r.clear(o);
    EXPECT_TRUE(r.same(o, b)) << r.what << " back from the base";
  }
  EXPECT_EQ(o.overrideFlags, 0);
  EXPECT_NE(o.phys()(), nullptr);
  // Without a base the defaults come back: no mesh, unit axes, standing on the position.
  ObjParams lone;
  lone.mesh(true, Mesh_(u"box.mesh")).scale(true, Vec(3, 3, 3)).align(true, ALIGN_MAX, ALIGN_MAX, ALIGN_MAX);
  lone.mesh(false, MeshPtr()).scale(false, Vec(0, 0, 0)).align(false, ALIGN_MAX, ALIGN_MAX, ALIGN_MAX);
  EXPECT_EQ(lone.mesh()(), nullptr);
  EXPECT_TRUE(MVTest::Near(lone.scale3(), Vec(1, 1, 1)));
  EXPECT_EQ(lone.alignY(), ALIGN_MIN);
  EXPECT_EQ(lone.alignX(), ALIGN_NONE);
}

// A base that leads back to the template is refused; a pair of files naming
// each other as base fails to load, whether the files are engine data or not.
TEST_F(ObjParamsTest, BaseChainsThatComeBackAreRefused) {
  ObjParams plain;
  plain.type(true, "OBJ_STATIC");
  ObjParams::ObjParamsPtr b = store(plain, "b.obj");
  ObjParams a;
  ASSERT_TRUE(a.base(b));
  ObjParams::ObjParamsPtr a_ptr = store(a, "a.obj");
  EXPECT_FALSE(a_ptr->base(a_ptr)) << "itself";
  EXPECT_FALSE(b->base(a_ptr)) << "a template with it in its chain";
  EXPECT_EQ(b->base()(), nullptr) << "the old base stays";

  // b.obj rewritten with a.obj as its base: each file now names the other.
  ObjParams b2;
  ASSERT_TRUE(b2.base(a_ptr));
  EXPECT_TRUE(b2.save(P(dir.file("b.obj"))));
  kept.clear();
  a_ptr.clear(), b.clear(), a.del(), b2.del();
  ObjParams::_Objs.del();

  ObjParams::ObjParamsPtr p;
  EXPECT_EQ(p.get(u"a.obj")(), nullptr);
  EXPECT_EQ(p.get(u"b.obj")(), nullptr);
  EXPECT_EQ(ObjParams::_Objs.elms(), 0);
  File f;
  f.writeMem();
  ObjParams over;
  f.cmpUIntV(5).putByte(0);
  f.put(&MatrixIdentity, sizeof(Matrix));
  f.putStr(u"a.obj").putInt(0).putInt(0);
  for (OBJ_NAMES names : {OBJ_NAMES_REQUIRE, OBJ_NAMES_FAIL}) {
    f.pos(0);
    EXPECT_FALSE(over.loadData(f, null, names)) << Int(names);
  }
}

// Everything a body holds, saved, loaded and saved again, gives the same
// bytes; the loaded template equals the first (matrices aside); copies too.
TEST_F(ObjParamsTest, SavedLoadedAndSavedAgainGivesTheSameBytes) {
  ObjParams base;
  base.type(true, "OBJ_ITEM");
  std::filesystem::create_directories(dir.file("Obj"));
  ObjParams o;
  ASSERT_TRUE(o.base(store(base, "Obj/base.obj")));
  o.type(true, "OBJ_CHR").mesh(true, Mesh_(u"Mesh/box.mesh")).material(true, Materials.get(u"Obj/skin.mtrl"));
  o.phys(true, PhysBodies.get(u"box.phys")).access(true, OBJ_ACCESS_CONST).path(true, OBJ_PATH_IGNORE);
  o.align(true, ALIGN_CENTER, ALIGN_MAX, ALIGN_NONE).scale(true, Vec(1, 2, 3));
  o.matrix.pos.set(4, 5, 6);
  Param s = Named(PARAM_STR, u"animation"), c = Named(PARAM_COLOR, u"color"), v = Named(PARAM_VEC4, u"q");
  s.text = u"walk.anim";
  c.value.c = Color(1, 2, 3, 4);
  v.value.v4 = Vec4(1, -2, 3, -4);
  o.params.New() = s, o.params.New() = c, o.params.New() = v;
  o.sortParams();
  ObjParams& sub = o.subObjects.New();
  sub.type(true, "OBJ_LIGHT").matrix.pos.set(0, 1, 0);
  sub.subObjects.New().params.New() = IntParam(u"deep", 3);

  File first;
  first.writeMem();
  ASSERT_TRUE(o.save(first, P(dir.file("Obj"))()));
  first.pos(0);
  ObjParams back;
  ASSERT_TRUE(back.load(first, u"Obj"));
  EXPECT_TRUE(back == o);
  EXPECT_EQ(back.base()(), o.base()());
  EXPECT_EQ(back.matrix.pos, Vec(4, 5, 6));
  ASSERT_EQ(back.subObjects.elms(), 1);
  EXPECT_EQ(back.subObjects[0].subObjects[0].findParam(u"deep")->asInt(), 3);
  File again;
  again.writeMem();
  ASSERT_TRUE(back.save(again, P(dir.file("Obj"))()));
  EXPECT_EQ(MVTest::WrittenString(again), MVTest::WrittenString(first));
  // Names are written relative to the folder: the base as "base.obj".
  std::string bytes = MVTest::WrittenString(first);
  EXPECT_NE(bytes.find(std::string("\x08\0\0\0base.obj", 12)), std::string::npos);
  EXPECT_NE(bytes.find("Mesh/box.mesh"), std::string::npos);

  // Copies: create, assignment and construction; the matrix is not compared.
  ObjParams created, assigned, constructed(o);
  created.create(o);
  assigned.subObjects.setNum(5);
  assigned = o;
  for (ObjParams* x : {&created, &assigned, &constructed}) {
    EXPECT_TRUE(*x == o);
    EXPECT_EQ(x->subObjects.elms(), 1);
  }
  created.matrix.pos.set(9, 9, 9);
  EXPECT_TRUE(created == o);
  created.findParam(u"color")->value.c.r++;
  EXPECT_TRUE(created != o) << "a parameter differs";
  assigned.subObjects[0].type(true, "OBJ_DOOR");
  EXPECT_TRUE(assigned != o) << "a sub-object differs";
  constructed.create(constructed);
  EXPECT_TRUE(constructed == o) << "a copy of itself changes nothing";
}

// A body written field by field in each older version, with its conversions.
class OldBody {
 public:
  explicit OldBody(UInt version) : _version(version) {
    f.writeMem();
    f.cmpUIntV(version);
  }
  OldBody& byte(Byte b) { f.putByte(b); return *this; }
  OldBody& matrix() { f.put(&MatrixIdentity, sizeof(Matrix)); return *this; }
  // A name in the version's form.
  OldBody& name(const char* n) {
    Int len = Int(std::strlen(n));
    switch (_version) {
      case 0: {
        Char8 field[256] = {};
        std::memcpy(field, n, size_t(len));
        f.put(field, 256);
      } break;
      case 1:
      case 2:
        f.putInt(len);
        f.put(n, len + 1);
        break;
      case 3:
        f.putInt(len);
        for (Int i = 0; i <= len; i++) f.putUShort(UShort(n[i]));
        break;
      default: f.putStr(n);
    }
    return *this;
  }
  OldBody& end(Int params = 0) {
    f.putInt(params);
    return *this;
  }
  ObjParams load(Bool ok = true) {
    f.putInt(0); // sub-objects
    f.pos(0);
    ObjParams o;
    EXPECT_EQ(o.loadData(f), ok) << "version " << _version;
    return o;
  }
  File f;

 private:
  UInt _version;
};

TEST_F(ObjParamsTest, OlderVersionsAreConverted) {
  // Version 0: the kind byte becomes the type, which stays with bit 0x20;
  // the constant bit with 0x40 becomes access 1; names are 256-byte fields.
  {
    OldBody v(0);
    v.byte(0).byte(3).byte(0x20 | 0x80 | 0x40 | 0x02).matrix().name("").name("box.mesh").end();
    ObjParams o = v.load();
    EXPECT_EQ(Utf16(o.type()), u"OBJ_ITEM");
    EXPECT_EQ(o.access(), OBJ_ACCESS_CONST);
    EXPECT_EQ(o.overrideFlags, 0x20 | 0x40 | 0x02);
    EXPECT_NE(o.mesh()(), nullptr);
  }
  {
    OldBody v(0);
    v.byte(0).byte(9).byte(0).matrix().name("");
    v.f.putInt(1).putByte(PARAM_INT);
    Char8 name[40] = "hp";
    v.f.put(name, 40);
    v.f.putInt(12);
    ObjParams o = v.load();
    EXPECT_FALSE(o.type().is()) << "without bit 0x20 the base's type (none) replaces it";
    EXPECT_EQ(o.getParam(u"hp").asInt(), 12);
  }
  // Version 1: the constant bit alone is lost to the base's access.
  {
    OldBody v(1);
    v.byte(0).byte(0x80 | 0x20).matrix().name("").name("OBJ_CHR").end();
    ObjParams o = v.load();
    EXPECT_EQ(o.access(), OBJ_ACCESS_DYNAMIC);
    EXPECT_EQ(o.overrideFlags, 0x20);
    EXPECT_EQ(Utf16(o.type()), u"OBJ_CHR");
  }
  // Version 2: the access byte; 8-bit strings.
  {
    OldBody v(2);
    v.byte(0x40 | 0x08 | 0x04).matrix().name("").name("wood.mtrl").byte(OBJ_ACCESS_GRASS).byte(ALIGN_CENTER).end();
    ObjParams o = v.load();
    EXPECT_EQ(o.access(), OBJ_ACCESS_GRASS);
    EXPECT_EQ(o.alignX(), ALIGN_CENTER);
    EXPECT_NE(o.material()(), nullptr);
  }
  // Versions 3 and 4: the skeleton bit becomes a "skeleton" parameter,
  // sorted among the others, and the bit goes.
  for (UInt version : {3u, 4u}) {
    OldBody v(version);
    v.byte(0x80 | 0x10).matrix().name("").name("rig.skel").name("box.phys").end(2);
    Param z = Named(PARAM_STR, u"zoom"), a = Named(PARAM_BOOL, u"active");
    a.save(v.f);
    z.save(v.f);
    ObjParams o = v.load();
    EXPECT_EQ(o.overrideFlags, 0x10) << version;
    ASSERT_EQ(o.params.elms(), 3) << version;
    EXPECT_EQ(Utf16(o.params[1].name), u"skeleton") << version;
    EXPECT_EQ(o.params[1].type, PARAM_STR);
    EXPECT_EQ(Utf16(o.params[1].text), u"rig.skel");
    EXPECT_NE(Skeletons.find(u"rig.skel"), nullptr);
    EXPECT_NE(o.phys()(), nullptr);
  }
  // Version 3 strings are UTF-16 with their terminator.
  {
    OldBody v(3);
    v.byte(0x20).matrix().name("").name("OBJ_DOOR").end();
    EXPECT_EQ(Utf16(v.load().type()), u"OBJ_DOOR");
  }
}

// matrixFinal: the box from the body's shapes, else the mesh, else a ball of
// radius 0.5, all under the matrix (position (10, 20, 30), scale 2); then
// per axis the align rule. Every axis gets the same align here.
TEST_F(ObjParamsTest, MatrixFinalAlignsTheBoxOnEachAxis) {
  enum Source { BODY, MESH, NEITHER };
  const Vec pos(10, 20, 30);
  struct Row {
    ALIGN_TYPE align;
    Source     from;
    Vec        expected;
  } rows[] = {
      // body box (9, 18, 29)-(11, 22, 31); mesh box (8, 20, 26)-(12, 26, 34); ball (9, 19, 29)-(11, 21, 31)
      {ALIGN_NONE, BODY, pos},         {ALIGN_NONE, MESH, pos},         {ALIGN_NONE, NEITHER, pos},
      {ALIGN_MAX, BODY, {9, 18, 29}},  {ALIGN_MAX, MESH, {8, 14, 26}},  {ALIGN_MAX, NEITHER, {9, 19, 29}},
      {ALIGN_CENTER, BODY, pos},       {ALIGN_CENTER, MESH, {10, 17, 30}}, {ALIGN_CENTER, NEITHER, pos},
      {ALIGN_MIN, BODY, {11, 22, 31}}, {ALIGN_MIN, MESH, {12, 20, 34}}, {ALIGN_MIN, NEITHER, {11, 21, 31}},
  };
  for (const Row& r : rows) {
    ObjParams o;
    o.matrix = Matrix(2, pos);
    o.align(true, r.align, r.align, r.align);
    if (r.from != NEITHER) o.mesh(true, Mesh_(u"box.mesh")); // the body comes before the mesh
    if (r.from == BODY) o.phys(true, PhysBodies.get(u"box.phys"));
    Matrix m = o.matrixFinal();
    EXPECT_TRUE(MVTest::Near(m.pos, r.expected)) << r.align << " " << r.from;
    EXPECT_EQ(m.x, o.matrix.x);
    EXPECT_EQ(m.z, o.matrix.z);
  }
  // The default align stands the ball on the position: 0.5 times the scale up.
  ObjParams standing;
  standing.matrix = Matrix(3, pos);
  EXPECT_TRUE(MVTest::Near(standing.matrixFinal().pos, Vec(10, 21.5f, 30)));
  // centerFinal: the mesh box's centre under matrixFinal; without a mesh the
  // position moved by half the scale (the body is not asked).
  EXPECT_TRUE(MVTest::Near(standing.centerFinal(), Vec(10, 21.5f, 30)));
  standing.align(true, ALIGN_MAX, ALIGN_CENTER, ALIGN_MIN);
  standing.phys(true, PhysBodies.get(u"box.phys"));
  EXPECT_TRUE(MVTest::Near(standing.centerFinal(), Vec(8.5f, 20, 31.5f)));
  standing.mesh(true, Mesh_(u"box.mesh"));
  EXPECT_TRUE(MVTest::Near(standing.centerFinal(), MESH_BOX.center() * standing.matrixFinal()));
}

// Damaged bodies fail and leave the fresh template; nothing is read past
// the data's end and nothing is made from a count the data cannot hold.
TEST_F(ObjParamsTest, DamagedFilesAreRefused) {
  ObjParams o;
  o.type(true, "OBJ_STATIC");
  o.params.New() = IntParam(u"a", 1);
  o.subObjects.New().type(true, "OBJ_LIGHT");
  File good;
  good.writeMem();
  ASSERT_TRUE(o.save(good));
  const std::string bytes = MVTest::WrittenString(good);
  // The offsets of the body's counts: tag 4, version 1, flags 1, matrix 48,
  // base name 4, type 4 + 10.
  const size_t params_at = 4 + 1 + 1 + 48 + 4 + 14;
  File one;
  one.writeMem();
  o.params[0].save(one);
  const size_t subs_at = params_at + 4 + size_t(one.size());
  auto with = [&](size_t at, Int v) {
    std::string b = bytes;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  std::string wrongTag = bytes, newer = bytes, noKind = bytes;
  wrongTag[3] = 1;
  newer[4] = 6;
  noKind[params_at + 5] = 9;
  struct Row {
    const char* what;
    std::string data;
  } rows[] = {
      {"a wrong tag", wrongTag},
      {"a version above 5", newer},
      {"a negative parameter count", with(params_at, -1)},
      {"a parameter count beyond the data", with(params_at, 1 << 20)},
      {"a parameter of no kind", noKind},
      {"a negative sub-object count", with(subs_at, -3)},
      {"a sub-object count beyond the data", with(subs_at, 0x7FFFFFFF)},
  };
  for (const Row& r : rows) {
    File f(r.data.data(), UInt(r.data.size()));
    ObjParams t;
    t.type(true, "kept?");
    EXPECT_FALSE(t.load(f)) << r.what;
    EXPECT_TRUE(t == ObjParams()) << r.what;
    EXPECT_FALSE(t.type().is()) << r.what;
  }
  MVTest::ForEachTruncation(bytes, [](const std::string& label, const std::string& cut) {
    File f(cut.data(), UInt(cut.size()));
    ObjParams t;
    EXPECT_FALSE(t.load(f)) << label;
  });
  // Sub-objects nest at most 32 deep.
  for (Int depth : {32, 33}) {
    ObjParams top;
    ObjParams* at = &top;
    for (Int i = 0; i < depth; i++) at = &at->subObjects.New();
    File f;
    f.writeMem();
    top.save(f);
    f.pos(0);
    ObjParams t;
    EXPECT_EQ(t.load(f), depth == 32) << depth;
  }
  // Version 0 reads no parameter past the data either.
  OldBody v0(0);
  v0.byte(0).byte(1).byte(0).matrix().name("");
  v0.f.putInt(3).putByte(PARAM_STR);
  v0.f.pos(0);
  std::string cut0 = MVTest::WrittenString(v0.f);
  File f0(cut0.data(), UInt(cut0.size()));
  ObjParams t0;
  EXPECT_FALSE(t0.loadData(f0)) << "three parameters cannot fit in one byte";
}

// Engine data requires its names; saved games are user data: a name that
// cannot be loaded fails the load instead of ending the program.
TEST_F(ObjParamsTest, UserDataFailsOnMissingNames) {
  for (const char* field : {"base", "mesh", "material", "phys"}) {
    File f;
    f.writeMem();
    std::string which = field;
    Byte flags = which == "mesh" ? 0x02 : which == "material" ? 0x04 : which == "phys" ? 0x10 : 0;
    f.cmpUIntV(5).putByte(flags);
    f.put(&MatrixIdentity, sizeof(Matrix));
    f.putStr(which == "base" ? "missing.obj" : "");
    if (flags) f.putStr("missing.x");
    f.putInt(0).putInt(0);
    f.pos(0);
    ObjParams o;
    EXPECT_FALSE(o.loadData(f, null, OBJ_NAMES_FAIL)) << field;
    f.pos(0);
    EXPECT_EXIT(o.loadData(f), testing::ExitedWithCode(255), "Can't load \"missing") << field;
  }
  // An enumeration parameter whose file is missing fails either way.
  File e;
  e.writeMem();
  e.cmpUIntV(5).putByte(0);
  e.put(&MatrixIdentity, sizeof(Matrix));
  e.putStr("").putInt(1);
  e.cmpUIntV(2).putByte(PARAM_ENUM).putStr(u"missing.enum").putStr(u"k").putStr(u"v");
  e.putInt(0);
  e.pos(0);
  ObjParams o;
  EXPECT_FALSE(o.loadData(e));
}

// The cache loads templates by file name, the folder of each file resolving
// its names; a missing file is no template.
TEST_F(ObjParamsTest, TheCacheLoadsTemplatesByName) {
  std::filesystem::create_directories(dir.file("Obj/Trees"));
  ObjParams base;
  base.type(true, "OBJ_STATIC").mesh(true, Mesh_(u"box.mesh"));
  ObjParams oak;
  ASSERT_TRUE(oak.base(store(base, "Obj/Trees/base.obj")));
  oak.params.New() = IntParam(u"leaves", 1000);
  ASSERT_TRUE(oak.save(P(dir.file("Obj/Trees/oak.obj"))));
  kept.clear();
  oak.del(), base.del();
  ObjParams::_Objs.del();

  ObjParams* o = Objs(u"obj/trees/../Trees/OAK.obj");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(Utf16(o->type()), u"OBJ_STATIC");
  EXPECT_TRUE(o->hasBase(u"Obj\\Trees\\base.obj"));
  EXPECT_EQ(o->getParam(u"leaves").asInt(), 1000);
  EXPECT_EQ(Objs.get(u"Obj/Trees/oak.obj")(), o);
  EXPECT_EQ(Objs.get(u"Obj/none.obj")(), nullptr);
  EXPECT_EXIT(Objs(u"Obj/none.obj"), testing::ExitedWithCode(255), "Can't load \"Obj/none.obj\"");
}

// Type names and numbers from "enum/obj_type.enum", taken once.
TEST(ObjTypeTest, NamesAndNumbersComeFromTheTypeEnum) {
  MVTest::TempDir dir;
  std::filesystem::create_directories(dir.file("enum"));
  MVTest::WriteFile(dir.file("obj_type.enum.h"), "enum OBJ_TYPE\n{\n   OBJ_NONE,\n   OBJ_STATIC,\n   OBJ_CHR,\n};\n");
  Enum e;
  ASSERT_TRUE(e.loadH(P(dir.file("obj_type.enum.h"))));
  ASSERT_TRUE(e.save(P(dir.file("enum/obj_type.enum"))));
  DataPath(P(dir.path()));
  EXPECT_EQ(ObjType("obj_static"), 1);
  EXPECT_EQ(ObjType("OBJ_CHR"), 2);
  EXPECT_EQ(ObjType("OBJ_DOOR"), -1);
  EXPECT_STREQ(ObjTypeName(2), "OBJ_CHR");
  EXPECT_EQ(ObjTypeName(3), nullptr);
  EXPECT_EQ(ObjTypeName(-1), nullptr);
  DataPath(S);
  EXPECT_EQ(ObjType("OBJ_STATIC"), 1) << "kept for the rest of the run";
}

// Emptying the enum cache frees the enumeration the lookups took: they take
// the one of the data folder of then, and none when it has no file.
TEST(ObjTypeTest, AfterTheEnumCacheIsEmptiedTheCurrentTypeEnumAnswers) {
  auto write = [](const MVTest::TempDir& dir, const char* names) {
    std::filesystem::create_directories(dir.file("enum"));
    MVTest::WriteFile(dir.file("types.h"), std::string("enum OBJ_TYPE\n{\n") + names + "};\n");
    Enum e;
    ASSERT_TRUE(e.loadH(P(dir.file("types.h"))));
    ASSERT_TRUE(e.save(P(dir.file("enum/obj_type.enum"))));
  };
  MVTest::TempDir first, second, none;
  write(first, "   OBJ_NONE,\n   OBJ_STATIC,\n   OBJ_CHR,\n");
  write(second, "   OBJ_DOOR,\n   OBJ_CHR,\n");
  DataPath(P(first.path()));
  DelEnumCache();
  EXPECT_EQ(ObjType("OBJ_CHR"), 2);

  DelEnumCache();
  DataPath(P(second.path()));
  EXPECT_EQ(ObjType("OBJ_CHR"), 1);
  EXPECT_EQ(ObjType("OBJ_STATIC"), -1);
  EXPECT_STREQ(ObjTypeName(0), "OBJ_DOOR");
  EXPECT_EQ(ObjTypeName(2), nullptr);

  DelEnumCache();
  DataPath(P(none.path()));
  EXPECT_EQ(ObjType("OBJ_DOOR"), -1) << "a missing file answers -1, the program goes on";
  EXPECT_EQ(ObjTypeName(0), nullptr);
  DelEnumCache();
  DataPath(S);
}
} // namespace obj_params_test
