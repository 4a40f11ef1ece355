// World editor object bindings performed one instruction at a time: the
// virtual operations of the object classes, global objects, area data, edit
// modes, game objects and networked objects reached through a base's text
// and the class's own run the dynamic class's override (recording
// subclasses), a base's destructor text runs the base's only; lakes, rivers
// and waypoints saved through the base's text and read back through their
// own; a global object's undo copy, the removed-object placeholder, the
// save-changes dialog's Cancel, the placed object's reads and moves, and
// the plain reads of other classes as a table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "base/meml.h"
#include "base/memx.h"
#include "base/str.h"
#include "base/text_compare.h"
#include "bind_machine.h"
#include "edit/asset/material_editor.h"
#include "edit/shell/main_menu.h"
#include "edit/shell/save_changes.h"
#include "edit/world/area.h"
#include "edit/world/edit_mode.h"
#include "edit/world/obj.h"
#include "edit/world/obj_class.h"
#include "edit/world/obj_decal.h"
#include "edit/world/obj_global.h"
#include "edit/world/obj_torchiere.h"
#include "edit/world/water_areas.h"
#include "edit/world/waypoint.h"
#include "edit/world/world_editor.h"
#include "file/chunk.h"
#include "file/file.h"
#include "game/game_animatable.h"
#include "game/game_area.h"
#include "game/game_chr.h"
#include "game/game_destructible.h"
#include "game/game_door.h"
#include "game/game_item.h"
#include "game/game_particles.h"
#include "game/game_static.h"
#include "game/obj_params.h"
#include "game/waypoint.h"
#include "game/world_settings.h"
#include "graphics/image.h"
#include "gui/button.h"
#include "gui/gui_obj.h"
#include "math/box.h"
#include "mesh/mesh.h"
#include "mesh/mesh_base.h"
#include "mesh/meshes.h"
#include "net/ftp.h"
#include "net/net_obj.h"
#include "net/net_world.h"
#include "physics/phys_body.h"

using namespace MV;
using namespace BindMachineTest;

namespace bind_edit_world_objs_test {
// Slot offsets on the machine's stack, 16 bytes apart so that an address, a number or a flag fits
// in each. RESULT lies last, so a wide result such as the Matrix of the placed object's test runs
// on past the arguments and not over them.
constexpr Int OBJ = 0, A = 16, B = 32, C = 48, RESULT = 96;

// --- object classes ------------------------------------------------------------------------
// Each operation sets its own bit; drawPrepare answers what no base would.
template <typename Base> struct RecClass : Base {
  // Bits rather than a count: equality with a single bit shows that the wanted override ran and
  // that no other did. The overrides don't call Base, so nothing of the engine's own work happens
  // here.
  UInt hits = 0;
  void create(Game::ObjParams&) override { hits |= 1; }
  void setShader() override { hits |= 2; }
  void update() override { hits |= 4; }
  // The comma sets the bit first and then returns the marker, so one call proves both that the
  // override ran and that its answer came back to the script.
  UInt drawPrepare() override { return hits |= 8, 0x5A5Au; }
  void drawShadow() override { hits |= 16; }
  void drawPalette() override { hits |= 32; }
  void drawPalette1() override { hits |= 64; }
  void drawBlend() override { hits |= 128; }
  void drawOverlay() override { hits |= 256; }
};

// One row of a scope's table. RunClassOps puts the result type and the scope before the text, so
// "update()" becomes "void MV.Edit.ObjClass.update()". The bit must be the one RecClass sets in
// that operation.
struct ClassOp {
  const char* text; // after "<result> <scope>."
  UInt        bit;
};
// The texts each scope binds; the game's lists bind create and drawPalette.
const std::vector<ClassOp> OBJ_CLASS_OPS = {
    {"create(MV.Game.ObjParams&)", 1}, {"setShader()", 2},   {"update()", 4},       {"drawPrepare()", 8},
    {"drawShadow()", 16},              {"drawPalette()", 32}, {"drawPalette1()", 64}, {"drawBlend()", 128},
    {"drawOverlay()", 256}};
// A scope's list holds just the operations called by that class's own name. The remaining
// operations of a decal are reached through the base's list, which the test below runs on the same
// object.
const std::vector<ClassOp> OBJ_DECAL_OPS = {
    {"create(MV.Game.ObjParams&)", 1}, {"setShader()", 2}, {"drawPrepare()", 8}, {"drawOverlay()", 256}};
const std::vector<ClassOp> OBJ_TORCHIERE_OPS = {{"create(MV.Game.ObjParams&)", 1}, {"update()", 4},
                                                {"drawPrepare()", 8},              {"drawShadow()", 16},
                                                {"drawPalette()", 32},             {"drawBlend()", 128}};

// ObjClass has no hits member, so the counter comes in beside the object, once for reading and
// once for clearing. Callers must pass the same variable for both, and it must be the one
// belonging to o; otherwise the clear before each operation would not reach the counter compared
// after it.
void RunClassOps(Edit::ObjClass& o, const UInt& hits, UInt& reset, const std::string& scope,
                 const std::vector<ClassOp>& ops) {
  Game::ObjParams params;
  BindMachine     m;
  m.put<const void*>(OBJ, &o);
  m.put<const void*>(A, &params);
  for (const ClassOp& op : ops) {
    // Cleared for each operation, since the bits add up: without it update() after setShader()
    // would leave 6 where 4 is expected.
    reset = 0;
    const std::string name = std::string(op.text);
    // The one operation here with a result. A result place goes first in the argument list, before
    // the object, and is zeroed so that 0x5A5A can only come from this call.
    if (name == "drawPrepare()") {
      m.put<UInt>(RESULT, 0);
      m.perform("UInt " + scope + "." + name, {BStack(RESULT), BStackRef(OBJ)});
      EXPECT_EQ(m.get<UInt>(RESULT), 0x5A5Au) << scope;
    } else if (name.find("(MV.") != std::string::npos) {
      // Of the operations in the tables only create has a parameter. It goes by reference: the
      // slot at A holds the address of params, and BStackRef passes the object found there.
      m.perform("void " + scope + "." + name, {BStackRef(OBJ), BStackRef(A)});
    } else {
      // No result and no parameter, so the object is the whole argument list.
      m.perform("void " + scope + "." + name, {BStackRef(OBJ)});
    }
    // A binding that called the named class's version directly, and not through the virtual table,
    // would leave hits at 0 and fail here.
    EXPECT_EQ(hits, op.bit) << scope << "." << name;
  }
}

TEST(BindEditObjClassTest, EveryTextRunsTheDynamicClasssOverride) {
  RecClass<Edit::ObjClass>     plain;
  RecClass<Edit::ObjDecal>     decal;
  RecClass<Edit::ObjTorchiere> torchiere;
  // The counter is given twice on purpose, as the value to read and the value to clear.
  RunClassOps(plain, plain.hits, plain.hits, "MV.Edit.ObjClass", OBJ_CLASS_OPS);
  // Through the base's texts and the class's own.
  RunClassOps(decal, decal.hits, decal.hits, "MV.Edit.ObjClass", OBJ_CLASS_OPS);
  // Here the text names ObjDecal while the object is a class derived from it, so this call too has
  // to go through the virtual table to reach the recorder.
  RunClassOps(decal, decal.hits, decal.hits, "MV.Edit.ObjDecal", OBJ_DECAL_OPS);
  RunClassOps(torchiere, torchiere.hits, torchiere.hits, "MV.Edit.ObjClass", OBJ_CLASS_OPS);
  RunClassOps(torchiere, torchiere.hits, torchiere.hits, "MV.Edit.ObjTorchiere", OBJ_TORCHIERE_OPS);
}

// The classes' own answers: nothing for the base, the overlay pass for a
// decal.
TEST(BindEditObjClassTest, TheEnginesClassesGiveTheirOwnPasses) {
  Edit::ObjClass plain;
  Edit::ObjDecal decal;
  BindMachine    m;
  // These are the engine's classes without a recorder on top, so the flags compared are their real
  // answers. The decal is asked through both scopes and must say the same each time.
  const struct {
    Edit::ObjClass* obj;
    const char*     text;
    UInt            flags;
  } cases[] = {{&plain, "UInt MV.Edit.ObjClass.drawPrepare()", 0},
               {&decal, "UInt MV.Edit.ObjClass.drawPrepare()", Edit::ObjDecal::DRAW_OVERLAY},
               {&decal, "UInt MV.Edit.ObjDecal.drawPrepare()", Edit::ObjDecal::DRAW_OVERLAY}};
  for (const auto& c : cases) {
    m.put<const void*>(OBJ, c.obj);
    // Filled with ones because the plain class answers 0: a slot left unwritten must not pass for
    // that answer.
    m.put<UInt>(RESULT, 0xFFFFFFFFu);
    m.perform(c.text, {BStack(RESULT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<UInt>(RESULT), c.flags) << c.text;
  }
}

// A companion whose destructor tells whether it ran.
struct MarkedClass : Edit::ObjClass {
  // The counter lives outside the object, so it can still be read once the object's destructor has
  // run.
  Int* destroyed;
  explicit MarkedClass(Int* d) : destroyed(d) {}
  ~MarkedClass() override { ++*destroyed; }
};

TEST(BindEditObjClassTest, TheBasesDestructorTextLeavesTheDerivedPartAlone) {
  // Raw storage with placement new, so leaving the test runs no destructor for the object. The
  // only destructor call is the one made by the text, and a virtual call there would reach
  // MarkedClass and bring the counter to 1.
  alignas(MarkedClass) Byte storage[sizeof(MarkedClass)];
  Int          destroyed = 0;
  MarkedClass* o = ::new (storage) MarkedClass(&destroyed);
  BindMachine  m;
  // Converted to the base before it is stored: the slot keeps a bare address, and the binding will
  // take it for an ObjClass.
  m.put<const void*>(OBJ, static_cast<Edit::ObjClass*>(o));
  m.perform("void MV.Edit.ObjClass.~ObjClass()", {BStackRef(OBJ)});
  EXPECT_EQ(destroyed, 0);
}

// The game framework's texts of the main menu and the material editor's hooks.
struct RecMenu : Edit::MainMenuClass {
  Int laidOut = 0;
  void parentRectChanged() override { laidOut++; }
};
struct RecMaterialEditor : Edit::MaterialEditor {
  // One bit for each hook, cleared before each call in the test, so a text wired to the wrong hook
  // shows up as the wrong bit.
  UInt hits = 0;
  void mtrlSet() override { hits |= 1; }
  void mtrlGet() override { hits |= 2; }
  void saved() override { hits |= 4; }
};

TEST(BindEditObjClassTest, TheMenuAndTheMaterialEditorsHooksRunTheOverride) {
  auto        menu = std::make_unique<RecMenu>();
  auto        editor = std::make_unique<RecMaterialEditor>();
  BindMachine m;
  // The slot at OBJ is filled anew for each object under test. A text acts on whatever address the
  // slot holds at the time of the call.
  m.put<const void*>(OBJ, static_cast<Edit::MainMenuClass*>(menu.get()));
  m.perform("void MV.Edit.MainMenuClass.parentRectChanged()", {BStackRef(OBJ)});
  EXPECT_EQ(menu->laidOut, 1);
  m.put<const void*>(OBJ, static_cast<Edit::MaterialEditor*>(editor.get()));
  const struct {
    const char* text;
    UInt        bit;
  } hooks[] = {{"void MV.Edit.MaterialEditor.mtrlSet()", 1},
               {"void MV.Edit.MaterialEditor.mtrlGet()", 2},
               {"void MV.Edit.MaterialEditor.saved()", 4}};
  for (const auto& h : hooks) {
    editor->hits = 0;
    m.perform(h.text, {BStackRef(OBJ)});
    EXPECT_EQ(editor->hits, h.bit) << h.text;
  }
}

// --- global objects ------------------------------------------------------------------------
struct RecGlobal : Edit::ObjGlobal {
  // Mutable because is() and save() are const and still have to leave their mark.
  mutable UInt hits = 0;
  Bool         answer = false;
  // Keeps the address of the id and not its value, so the test can tell the script's own id from
  // an equal copy.
  const UID*   loadId = null;
  Bool is() const override { return hits |= 1, answer; }
  void setChanged() override { hits |= 2; }
  void setArea() override { hits |= 4; }
  // Nothing is written to the file, and load below reads nothing from it. The test of the base's
  // texts looks only at the dispatch and at the arguments; real records are saved and read in the
  // test of the kinds.
  Bool save(File&) const override { return hits |= 8, true; }
  Bool load(File&, const UID& id, const DateTime&) override { return hits |= 16, loadId = &id, true; }
};

TEST(BindEditObjGlobalTest, TheBasesVirtualTextsRunTheKindsOperations) {
  RecGlobal   g;
  File        f;
  UID         id;
  DateTime    time;
  BindMachine m;
  f.writeMem();
  id.randomize();
  m.put<const void*>(OBJ, &g);
  m.put<const void*>(A, &f);
  m.put<const void*>(B, &id);
  m.put<const void*>(C, &time);
  // Both answers are tried, with the slot first set to the opposite one. For true it starts as
  // false, so a binding that writes nothing fails in either round.
  for (Bool answer : {false, true}) {
    g.hits = 0;
    g.answer = answer;
    m.put<Bool>(RESULT, !answer);
    m.perform("Bool MV.Edit.ObjGlobal.is()", {BStack(RESULT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Bool>(RESULT), answer);
    EXPECT_EQ(g.hits, 1u);
  }
  const struct {
    const char* text;
    UInt        bit;
  } voids[] = {{"void MV.Edit.ObjGlobal.setChanged()", 2}, {"void MV.Edit.ObjGlobal.setArea()", 4}};
  for (const auto& v : voids) {
    g.hits = 0;
    m.perform(v.text, {BStackRef(OBJ)});
    EXPECT_EQ(g.hits, v.bit) << v.text;
  }
  // The text declares save as void although the C++ method returns Bool, so no result place is
  // passed and the bit is the only evidence of the call.
  g.hits = 0;
  m.perform("void MV.Edit.ObjGlobal.save(MV.File&)", {BStackRef(OBJ), BStackRef(A)});
  EXPECT_EQ(g.hits, 8u);
  g.hits = 0;
  m.perform("Bool MV.Edit.ObjGlobal.load(MV.File&,MV.UID&,const MV.DateTime&)",
            {BStack(RESULT), BStackRef(OBJ), BStackRef(A), BStackRef(B), BStackRef(C)});
  EXPECT_TRUE(m.get<Bool>(RESULT));
  EXPECT_EQ(g.hits, 16u);
  EXPECT_EQ(g.loadId, &id); // the script's own id, not a copy
}

// Derived from RecGlobal so that the operations are all defined; only the destructor matters here.
struct MarkedGlobal : RecGlobal {
  Int* destroyed;
  explicit MarkedGlobal(Int* d) : destroyed(d) {}
  ~MarkedGlobal() override { ++*destroyed; }
};

TEST(BindEditObjGlobalTest, TheBasesDestructorTextLeavesTheKindsPartAlone) {
  // As with the object class above, the storage is raw and the test itself never destroys the
  // object, so the counter moves only if the base's text reaches the derived destructor.
  alignas(MarkedGlobal) Byte storage[sizeof(MarkedGlobal)];
  Int           destroyed = 0;
  MarkedGlobal* o = ::new (storage) MarkedGlobal(&destroyed);
  BindMachine   m;
  m.put<const void*>(OBJ, static_cast<Edit::ObjGlobal*>(o));
  m.perform("void MV.Edit.ObjGlobal.~ObjGlobal()", {BStackRef(OBJ)});
  EXPECT_EQ(destroyed, 0);
}

// The undo record is taken at the first setUndo of a step. Depth is 5 at the first call and 9 at
// the second; one record must remain, and it must hold 5, the state before the edit.
TEST(BindEditObjGlobalTest, SetUndoCopiesTheObjectIntoItsGroupsStepOnce) {
  Memx<Edit::Lake>       lakes;
  Memc<Edit::ObjGlobal*> visible;
  Edit::ObjGlobalGroup   group;
  group.set(u"Lakes", lakes, visible);
  // The group hands out its objects as ObjGlobal. The cast to Lake holds because the group was set
  // on the container of lakes.
  Edit::Lake& l = static_cast<Edit::Lake&>(group.New());
  l.depth = 5;
  BindMachine m;
  m.put<const void*>(OBJ, static_cast<Edit::ObjGlobal*>(&l));
  m.perform("void MV.Edit.ObjGlobal.setUndo()", {BStackRef(OBJ)});
  l.depth = 9;
  m.perform("void MV.Edit.ObjGlobal.setUndo()", {BStackRef(OBJ)}); // the step's first copy stays
  ASSERT_EQ(group.undosNum(), 1);
  // The record carries the same id as the live object, which ties the saved state to the lake it
  // came from.
  EXPECT_TRUE(group.undoRecord(0).id == l.id);
  EXPECT_EQ(static_cast<Edit::Lake&>(group.undoRecord(0)).depth, 5);
  group.del();
}

// One kind of global object: its content, and whether two hold the same.
struct Kind {
  const char*                                                    name; // "MV.Edit.<name>"
  // Bytes to set aside for one object, since the test builds the kinds in raw memory through their
  // constructor texts.
  Int                                                            size;
  Edit::ObjGlobal* (*view)(Ptr storage);                               // the object the storage holds
  // Gives an empty object content, so that is() turns from false to true. It gets the machine
  // because the river sets its vertices through a binding; the other kinds ignore it.
  std::function<void(Edit::ObjGlobal&, BindMachine&)>            fill;
  // Compares content only. Ids and times are left out, as a copy made by assignment is held to the
  // same test.
  std::function<bool(const Edit::ObjGlobal&, const Edit::ObjGlobal&)> same;
  // False skips the part of the test that runs the assignment's text, as for the waypoint.
  bool                                                           assignable;
};

// Unchecked casts: each is right only for an object of its own kind, which holds as long as a
// Kind's functions are used on objects from that Kind's view.
const Edit::Lake&     AsLake(const Edit::ObjGlobal& o) { return static_cast<const Edit::Lake&>(o); }
const Edit::River&    AsRiver(const Edit::ObjGlobal& o) { return static_cast<const Edit::River&>(o); }
const Edit::Waypoint& AsWaypoint(const Edit::ObjGlobal& o) { return static_cast<const Edit::Waypoint&>(o); }
// Goes through T first, because only the conversion from T* to ObjGlobal* can account for where
// the base lies inside T. Casting the raw address straight to the base would skip that step.
template <typename T> Edit::ObjGlobal* View(Ptr p) { return static_cast<T*>(p); }

std::vector<Kind> Kinds() {
  return {
      {"Lake", Int(sizeof(Edit::Lake)), View<Edit::Lake>,
       [](Edit::ObjGlobal& o, BindMachine&) {
         // Three points at one height, spread over x from 0 to 10 and over z from -4 to 0, so the
         // rect that setArea works out has an extent both ways.
         Edit::Lake& l = static_cast<Edit::Lake&>(o);
         l.depth = 7;
         Memc<Vec>& poly = l.polys.New();
         for (const Vec& v : {Vec(0, 1, 0), Vec(10, 1, 0), Vec(10, 1, -4)}) poly.New() = v;
       },
       [](const Edit::ObjGlobal& a, const Edit::ObjGlobal& b) {
         const Edit::Lake &x = AsLake(a), &y = AsLake(b);
         // Counts are compared before elements, here and for each polygon, so the loops never
         // index past the end of the shorter list.
         if (x.depth != y.depth || x.polys.elms() != y.polys.elms()) return false;
         for (Int p = 0; p < x.polys.elms(); p++) {
           if (x.polys[p].elms() != y.polys[p].elms()) return false;
           for (Int i = 0; i < x.polys[p].elms(); i++)
             if (!(x.polys[p][i] == y.polys[p][i])) return false;
         }
         return true;
       },
       true},
      {"River", Int(sizeof(Edit::River)), View<Edit::River>,
       [](Edit::ObjGlobal& o, BindMachine& m) {
         Edit::River& r = static_cast<Edit::River&>(o);
         r.depth = 2;
         // The vertices through their setter's binding.
         const Vec at[] = {Vec(0, 0, 0), Vec(6, 0.5f, 8)};
         // The radii come out as 1.5 and 2.5, which a float holds exactly, so plain equality will
         // do. The radius is passed by value, through BStack, and the position by reference,
         // through the address in its slot.
         for (Int i = 0; i < 2; i++) {
           Edit::River::Vtx& v = r.vtxs.New();
           m.put<const void*>(A, &v);
           m.put<Flt>(B, 1.5f + Flt(i));
           m.put<const void*>(C, &at[i]);
           m.perform("void MV.Edit.River.Vtx.set(Flt,const MV.Vec&)", {BStackRef(A), BStack(B), BStackRef(C)});
           EXPECT_EQ(v.radius, 1.5f + Flt(i));
           EXPECT_TRUE(v.pos == at[i]);
         }
         // An edge holds two indices into vtxs, so it joins the vertices added above.
         r.edges.New() = VecI2(0, 1);
       },
       [](const Edit::ObjGlobal& a, const Edit::ObjGlobal& b) {
         const Edit::River &x = AsRiver(a), &y = AsRiver(b);
         if (x.depth != y.depth || x.vtxs.elms() != y.vtxs.elms() || x.edges.elms() != y.edges.elms()) return false;
         for (Int i = 0; i < x.vtxs.elms(); i++)
           if (x.vtxs[i].radius != y.vtxs[i].radius || !(x.vtxs[i].pos == y.vtxs[i].pos)) return false;
         for (Int i = 0; i < x.edges.elms(); i++)
           if (!(x.edges[i] == y.edges[i])) return false;
         return true;
       },
       true},
      {"Waypoint", Int(sizeof(Edit::Waypoint)), View<Edit::Waypoint>,
       [](Edit::ObjGlobal& o, BindMachine&) {
         // New returns the waypoint, which lets the two points be chained. They differ in both x
         // and z, again to give the rect an extent.
         Edit::Waypoint& w = static_cast<Edit::Waypoint&>(o);
         w.name = u"north gate";
         w.waypoint.New(Vec(1, 0, 1)).New(Vec(4, 0, 5));
       },
       [](const Edit::ObjGlobal& a, const Edit::ObjGlobal& b) {
         const Edit::Waypoint &x = AsWaypoint(a), &y = AsWaypoint(b);
         if (!Equal(x.name(), y.name(), true) || x.points() != y.points()) return false;
         for (Int i = 0; i < x.points(); i++)
           if (!(x.point(i) == y.point(i))) return false;
         return true;
       },
       false},
  };
}

TEST(BindEditObjGlobalTest, EachKindSavedThroughTheBasesTextReadsBackThroughItsOwn) {
  for (const Kind& k : Kinds()) {
    const std::string s = std::string("MV.Edit.") + k.name;
    // The objects live inside these byte vectors, and src and dst point into them. The vectors
    // must not be resized while the objects are alive.
    std::vector<Byte> store[2] = {std::vector<Byte>(size_t(k.size)), std::vector<Byte>(size_t(k.size))};
    BindMachine       m;
    // Both built by the constructor's binding, on canary bytes.
    for (std::vector<Byte>& st : store) {
      std::memset(st.data(), 0xA5, st.size());
      m.put<const void*>(RESULT, st.data());
      // For the lake the text reads "MV.Edit.Lake MV.Edit.Lake.Lake()". The result is passed
      // through the address in the slot, so the object is built in place in the vector.
      m.perform(s + " " + s + "." + k.name + "()", {BStackRef(RESULT)});
    }
    Edit::ObjGlobal& src = *k.view(store[0].data());
    Edit::ObjGlobal& dst = *k.view(store[1].data());
    // The bytes were all 0xA5 before, so a null here was written by the constructor and is not
    // left over from fresh memory.
    EXPECT_EQ(src.group, nullptr) << s;
    EXPECT_FALSE(src.id == dst.id) << s; // each its own random id
    // Leaves OBJ pointing at the object asked about. The slot starts as true, so the false
    // expected of an empty object must come from the binding.
    auto is = [&](Edit::ObjGlobal& o) {
      m.put<const void*>(OBJ, &o);
      m.put<Bool>(RESULT, true);
      m.perform("Bool " + s + ".is()", {BStack(RESULT), BStackRef(OBJ)});
      return m.get<Bool>(RESULT);
    };
    EXPECT_FALSE(is(src)) << s;
    // Filled only after the empty answer was taken; dst stays empty until load.
    k.fill(src, m);
    EXPECT_TRUE(is(src)) << s;
    // OBJ stays on src for both setArea and the base's save further down. The rect worked out here
    // is also the one the loaded object's rect is compared with.
    m.put<const void*>(OBJ, &src);
    m.perform("void " + s + ".setArea()", {BStackRef(OBJ)});
    EXPECT_GT(src.rect.max.x, src.rect.min.x) << s;
    EXPECT_GT(src.rect.max.y, src.rect.min.y) << s;

    // The base's save writes the kind's record; the kind's load reads it.
    File f;
    f.writeMem();
    m.put<const void*>(A, &f);
    m.perform("void MV.Edit.ObjGlobal.save(MV.File&)", {BStackRef(OBJ), BStackRef(A)});
    // Back to the start of the memory file: after saving, the position is behind the record, and
    // load would find nothing there to read.
    ASSERT_TRUE(f.pos(0)) << s;
    // The id and time are handed to load as arguments, apart from the file. Copies are used, so
    // dst gets its id from the call and has no link to src.
    UID      id = src.id;
    DateTime time = src.time;
    m.put<const void*>(OBJ, &dst);
    m.put<const void*>(B, &id);
    m.put<const void*>(C, &time);
    m.put<Bool>(RESULT, false);
    m.perform("Bool " + s + ".load(MV.File&,MV.UID&,const MV.DateTime&)",
              {BStack(RESULT), BStackRef(OBJ), BStackRef(A), BStackRef(B), BStackRef(C)});
    EXPECT_TRUE(m.get<Bool>(RESULT)) << s;
    EXPECT_TRUE(k.same(src, dst)) << s;
    EXPECT_TRUE(dst.id == src.id) << s;
    EXPECT_TRUE(dst.rect == src.rect) << s;

    // Its own setChanged stamps it now and marks the world changed.
    const Bool changed = Edit::World.changed;
    Edit::World.changed = false;
    // With the time zeroed, a year above 2000 can only be the stamp made by setChanged.
    src.time.zero();
    m.put<const void*>(OBJ, &src);
    m.perform("void " + s + ".setChanged()", {BStackRef(OBJ)});
    EXPECT_TRUE(Edit::World.changed) << s;
    EXPECT_GT(src.time.year, 2000) << s;
    Edit::World.changed = changed;
    if (k.assignable) {
      // A fresh object takes the content through the assignment's binding.
      std::vector<Byte> third(size_t(k.size), 0xA5);
      // The constructor has to run first: assignment works on a live object, and over bare 0xA5
      // bytes it would take garbage for the lists already held.
      m.put<const void*>(RESULT, third.data());
      m.perform(s + " " + s + "." + k.name + "()", {BStackRef(RESULT)});
      Edit::ObjGlobal& copy = *k.view(third.data());
      m.put<const void*>(OBJ, &copy);
      m.put<const void*>(A, &src);
      m.perform("void " + s + ".operator=(const " + s + "&)", {BStackRef(OBJ), BStackRef(A)});
      EXPECT_TRUE(k.same(src, copy)) << s;
      // OBJ still holds the copy. The vector frees only its bytes, so the object must be destroyed
      // before the vector goes out of scope.
      m.perform("void " + s + ".~" + k.name + "()", {BStackRef(OBJ)});
    }
    // The same holds for the first two objects: they were built by a text, and no C++ destructor
    // will run for them.
    for (Edit::ObjGlobal* o : {&src, &dst}) {
      m.put<const void*>(OBJ, o);
      m.perform("void " + s + ".~" + k.name + "()", {BStackRef(OBJ)});
    }
  }
}

TEST(BindEditObjGlobalTest, TheRemovedObjectsPlaceholderTakesTheIdAndTime) {
  Edit::Lake lake;
  alignas(Edit::ObjGlobalEmpty) Byte storage[sizeof(Edit::ObjGlobalEmpty)];
  std::memset(storage, 0xA5, sizeof(storage));
  BindMachine m;
  m.put<const void*>(RESULT, storage);
  m.perform("MV.Edit.ObjGlobalEmpty MV.Edit.ObjGlobalEmpty.ObjGlobalEmpty()", {BStackRef(RESULT)});
  Edit::ObjGlobalEmpty& e = *reinterpret_cast<Edit::ObjGlobalEmpty*>(storage);
  EXPECT_FALSE(e.id.valid());
  m.put<const void*>(A, static_cast<Edit::ObjGlobal*>(&lake));
  // RESULT still holds the storage, so this object is built where the default one was and e now
  // reads the new one.
  m.perform("MV.Edit.ObjGlobalEmpty MV.Edit.ObjGlobalEmpty.ObjGlobalEmpty(const MV.Edit.ObjGlobal&)",
            {BStackRef(RESULT), BStackRef(A)});
  EXPECT_TRUE(e.id == lake.id);
  EXPECT_TRUE(e.time == lake.time);
  UID      id;
  DateTime time = lake.time;
  id.randomize();
  // Always another second than the lake's, and still from 0 to 59: 55 gives 62 % 60 = 2.
  time.second = Byte((time.second + 7) % 60);
  m.put<const void*>(OBJ, &e);
  m.put<const void*>(A, &id);
  m.put<const void*>(B, &time);
  m.perform("void MV.Edit.ObjGlobalEmpty.load(const MV.UID&,const MV.DateTime&)", {BStackRef(OBJ), BStackRef(A), BStackRef(B)});
  EXPECT_TRUE(e.id == id);
  EXPECT_TRUE(e.time == time);
}

// --- area data -----------------------------------------------------------------------------
struct RecEditData : Edit::Area::Data {
  using Edit::Area::Data::Data;
  UInt        hits = 0;
  // The address of the last reference argument, kept without its type, since the source data, the
  // file and the chunk writer all pass through here.
  const void* arg = null;
  Bool        right = false, forward = false;
  // The pointer as received and not a copy of the text, so the test can compare addresses.
  CChar*      chunk = null;
  UInt        version = 0;
  void customCreateFromQuarter(Data& src, Bool r, Bool f) override { hits |= 1, arg = &src, right = r, forward = f; }
  UInt customDrawPrepare() override { return hits |= 2, 0x1234u; }
  void customDrawShadow() override { hits |= 4; }
  void customDrawBlend() override { hits |= 8; }
  Edit::CHUNK_LOAD_RESULT customLoad(File& f, CChar* name, UInt ver) override {
    // Gives the failure result so that a distinct enum value travels back, without anything being
    // read from the file.
    return hits |= 16, arg = &f, chunk = name, version = ver, Edit::CHUNK_LOAD_FAIL;
  }
  void customSave(ChunkWriter& cw) override { hits |= 32, arg = &cw; }
  void customBuild(ChunkWriter& cw) override { hits |= 64, arg = &cw; }
};

TEST(BindEditAreaDataTest, CustomOperationsRunTheGamesOverrideAndTheReadsGiveTheMembers) {
  Edit::Area  area(VecI2(3, -2));
  RecEditData d(area), other(area);
  File        f;
  ChunkWriter cw;
  BindMachine m;
  m.put<const void*>(OBJ, static_cast<Edit::Area::Data*>(&d));
  const std::string s = "MV.Edit.Area.Data.";
  const struct {
    const char* text;
    UInt        bit;
  } voids[] = {{"customDrawShadow()", 4}, {"customDrawBlend()", 8}};
  for (const auto& v : voids) {
    d.hits = 0;
    m.perform("void " + s + v.text, {BStackRef(OBJ)});
    EXPECT_EQ(d.hits, v.bit) << v.text;
  }
  d.hits = 0;
  m.perform("UInt " + s + "customDrawPrepare()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<UInt>(RESULT), 0x1234u);
  EXPECT_EQ(d.hits, 2u);

  d.hits = 0;
  m.put<const void*>(A, static_cast<Edit::Area::Data*>(&other));
  // The two flags differ, so a binding that swapped right and forward would be caught.
  m.put<Bool>(B, false);
  m.put<Bool>(C, true);
  m.perform("void " + s + "customCreateFromQuarter(MV.Edit.Area.Data&,Bool,Bool)",
            {BStackRef(OBJ), BStackRef(A), BStack(B), BStack(C)});
  EXPECT_EQ(d.hits, 1u);
  EXPECT_EQ(d.arg, &other);
  EXPECT_FALSE(d.right);
  EXPECT_TRUE(d.forward);

  d.hits = 0;
  CChar* name = u"Grass";
  m.put<const void*>(A, &f);
  // The name is a pointer passed by value, so the slot holds the pointer itself and is given with
  // BStack, unlike the file, which is a reference.
  m.put<CChar*>(B, name);
  m.put<UInt>(C, 3);
  m.put<Int>(RESULT, -1);
  m.perform("MV.Edit.Area.Data.CHUNK_LOAD_RESULT " + s + "customLoad(MV.File&,CChar*,UInt)",
            {BStack(RESULT), BStackRef(OBJ), BStackRef(A), BStack(B), BStack(C)});
  EXPECT_EQ(m.get<Int>(RESULT), Int(Edit::CHUNK_LOAD_FAIL));
  EXPECT_EQ(d.hits, 16u);
  EXPECT_EQ(d.arg, &f);
  EXPECT_EQ(d.chunk, name);
  EXPECT_EQ(d.version, 3u);

  const struct {
    const char* text;
    UInt        bit;
  } writers[] = {{"customSave(MV.ChunkWriter&)", 32}, {"customBuild(MV.ChunkWriter&)", 64}};
  for (const auto& w : writers) {
    d.hits = 0;
    // Cleared along with the bits, because both writers get the same cw and the address left by
    // the first would otherwise pass for the second's.
    d.arg = null;
    m.put<const void*>(A, &cw);
    m.perform("void " + s + w.text, {BStackRef(OBJ), BStackRef(A)});
    EXPECT_EQ(d.hits, w.bit) << w.text;
    EXPECT_EQ(d.arg, &cw) << w.text;
  }

  // For a function that returns a reference the result place is given as BStackRef, and the slot
  // then holds the address of the object referred to. The pointer returned by path() below is a
  // plain value and uses BStack.
  m.perform("MV.Edit.Area& " + s + "area()", {BStackRef(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(RESULT), Ptr(&area));
  Game::AreaPath* path = reinterpret_cast<Game::AreaPath*>(&f); // only compared
  d._path = path;
  m.perform("MV.Game.AreaPath* " + s + "path()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(RESULT), Ptr(path));
  // Back to null before d is destroyed, since the pointer really leads to the File and must not be
  // taken for a path.
  d._path = null;
}

TEST(BindEditAreaDataTest, TheConstructorTextBuildsDataOfTheAreaAndTheAreaReadsItsMembers) {
  Edit::Area area(VecI2(-4, 9));
  alignas(Edit::Area::Data) Byte storage[sizeof(Edit::Area::Data)];
  std::memset(storage, 0xA5, sizeof(storage));
  BindMachine m;
  m.put<const void*>(RESULT, storage);
  m.put<const void*>(A, &area);
  m.perform("MV.Edit.Area.Data MV.Edit.Area.Data.Data(MV.Edit.Area&)", {BStackRef(RESULT), BStackRef(A)});
  Edit::Area::Data& d = *reinterpret_cast<Edit::Area::Data*>(storage);
  // The data refers to the very area it was given and not to a copy, so that area has to outlive
  // it.
  EXPECT_EQ(&d.area(), &area);
  EXPECT_EQ(d.path(), nullptr);
  m.put<const void*>(OBJ, &d);
  m.perform("void MV.Edit.Area.Data.~Data()", {BStackRef(OBJ)});

  // Areas of the world editor's grid, linked to their neighbours.
  Edit::Area* a = Edit::World.areaGet(VecI2(-4, 9));
  // One step up in x and one step down in z from a, at (-4, 9): the neighbour that rb() is
  // expected to give.
  Edit::Area* rb = Edit::World.areaGet(VecI2(-3, 8));
  ASSERT_TRUE(a && rb);
  m.put<const void*>(OBJ, a);
  m.perform("MV.VecI2 MV.Edit.Area.xz()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_TRUE(m.get<VecI2>(RESULT) == VecI2(-4, 9));
  // Puts an unrelated address in the slot, so that the answer of data() has to be written even
  // when it is null.
  m.put<const void*>(RESULT, &area);
  m.perform("MV.Edit.Area.Data* MV.Edit.Area.data()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(RESULT), Ptr(a->data())); // none before the area loads
  m.perform("MV.Edit.Area* MV.Edit.Area.rb()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(RESULT), Ptr(rb));
  // Removes the areas made in the shared world, so they don't stay behind for other tests. The
  // pointers a and rb are dead after this.
  Edit::World.delAreas();
}

struct RecGameData : Game::Area::Data {
  using Game::Area::Data::Data;
  UInt hits = 0;
  void customUnloadToCache() override { hits |= 1; }
  void customLoadFromCache() override { hits |= 2; }
  void customDrawShadow() override { hits |= 4; }
  void customDrawPalette() override { hits |= 8; }
};

struct RecMode : Edit::EditMode {
  // Only update is called through a text below. The other bits are there to show that it did not
  // land on a neighbouring operation.
  UInt hits = 0;
  void create() override { hits |= 1; }
  void visible(Bool) override { hits |= 2; }
  void update() override { hits |= 4; }
};

TEST(BindEditAreaDataTest, GameAreaDataAndEditModesRunTheirOverrides) {
  Game::Area  area(VecI2(1, 2), null);
  RecGameData d(area);
  BindMachine m;
  m.put<const void*>(OBJ, static_cast<Game::Area::Data*>(&d));
  const struct {
    const char* text;
    UInt        bit;
  } ops[] = {{"void MV.Game.Area.Data.customUnloadToCache()", 1},
             {"void MV.Game.Area.Data.customLoadFromCache()", 2},
             {"void MV.Game.Area.Data.customDrawShadow()", 4},
             {"void MV.Game.Area.Data.customDrawPalette()", 8}};
  for (const auto& o : ops) {
    d.hits = 0;
    m.perform(o.text, {BStackRef(OBJ)});
    EXPECT_EQ(d.hits, o.bit) << o.text;
  }
  RecMode mode;
  m.put<const void*>(OBJ, static_cast<Edit::EditMode*>(&mode));
  m.perform("void MV.Edit.EditMode.update()", {BStackRef(OBJ)});
  EXPECT_EQ(mode.hits, 4u);
}

// --- game objects ----------------------------------------------------------------------------
// The setter records where it was told to go.
template <typename C> struct RecPos : C {
  using C::pos;
  Int calls = 0;
  Vec got = Vec(0, 0, 0);
  // Declaring this setter alone would hide the pos() reader of the same name, hence the using at
  // the top of the struct. The object is not moved; only the call is noted.
  void pos(const Vec& p) override { calls++, got = p; }
};

// Runs the setter once through the base's text and once through the class's own, so two calls are
// expected. One call would mean that one of the texts went past the override.
template <typename C> void SetterThrough(const char* own) {
  RecPos<C>   o;
  BindMachine m;
  const Vec   to(3, -1, 8);
  m.put<const void*>(OBJ, static_cast<Game::Obj*>(&o));
  m.put<const void*>(A, &to);
  for (const std::string& scope : {std::string("MV.Game.Obj"), std::string(own)})
    m.perform("void " + scope + ".pos(const MV.Vec&)", {BStackRef(OBJ), BStackRef(A)});
  EXPECT_EQ(o.calls, 2) << own;
  EXPECT_TRUE(o.got == to) << own;
}

TEST(BindEditGameObjTest, PositionSettersRunTheObjectsOwn) {
  SetterThrough<Game::Static>("MV.Game.Static");
  SetterThrough<Game::Kinematic>("MV.Game.Kinematic");
  SetterThrough<Game::Animatable>("MV.Game.Animatable");
  SetterThrough<Game::Destructible>("MV.Game.Destructible");
  SetterThrough<Game::Item>("MV.Game.Item");
  SetterThrough<Game::Door>("MV.Game.Door");
  SetterThrough<Game::Chr>("MV.Game.Chr");
  // The classes that keep a position of their own move it.
  Game::ObjLightPoint point;
  Game::ObjLightCone  cone;
  Game::ObjParticles  particles;
  const struct {
    Game::Obj*  obj;
    const char* text;
  } own[] = {{&point, "void MV.Game.ObjLightPoint.pos(const MV.Vec&)"},
             {&cone, "void MV.Game.ObjLightCone.pos(const MV.Vec&)"},
             {&particles, "void MV.Game.ObjParticles.pos(const MV.Vec&)"}};
  BindMachine m;
  const Vec   to(-2, 5, 11);
  m.put<const void*>(A, &to);
  // No recorder this time: the real setters run, and the position is read back through the base to
  // see that it was stored.
  for (const auto& c : own) {
    m.put<const void*>(OBJ, c.obj);
    m.perform(c.text, {BStackRef(OBJ), BStackRef(A)});
    EXPECT_TRUE(c.obj->pos() == to) << c.text;
  }
}

struct Relying : Game::Static {
  // The object reliesOn() will name. It is not owned; b belongs to the test.
  Game::Obj* on = null;
  Int        removed = 0;
  Obj*       reliesOn() override { return on; }
  void       itemRemoved() override { removed++; }
};

TEST(BindEditGameObjTest, ReliesOnAndItemRemovedRunTheOverride) {
  Relying     a, b;
  BindMachine m;
  a.on = &b;
  m.put<const void*>(OBJ, static_cast<Game::Obj*>(&a));
  m.perform("MV.Game.Obj* MV.Game.Obj.reliesOn()", {BStack(RESULT), BStackRef(OBJ)});
  // Compared as a Game::Obj address, because that is the pointer type the override returns.
  EXPECT_EQ(m.get<Ptr>(RESULT), Ptr(static_cast<Game::Obj*>(&b)));
  m.perform("void MV.Game.Obj.itemRemoved()", {BStackRef(OBJ)});
  EXPECT_EQ(a.removed, 1);
}

// --- networked objects ---------------------------------------------------------------------
struct Linked : Net::Obj {
  // Filled once by the direct call in the test. Entering the world may add more, so the size is
  // looked at before that.
  std::vector<Net::Obj*> told;
  // Leaves while this is still a Linked. In the test the world is declared before the objects, so
  // it is destroyed after them and is still there when they leave.
  ~Linked() override { leaveGame(); }
  void connected(Net::Obj& o) override { told.push_back(&o); }
};

TEST(BindEditNetTest, ConnectedRunsTheOverrideAndANeighbourLinkGivesItsObject) {
  Net::World  world;
  Linked      a, b;
  BindMachine m;
  m.put<const void*>(OBJ, static_cast<Net::Obj*>(&a));
  m.put<const void*>(A, static_cast<Net::Obj*>(&b));
  m.perform("void MV.Net.Obj.connected(MV.Net.Obj&)", {BStackRef(OBJ), BStackRef(A)});
  ASSERT_EQ(a.told.size(), 1u);
  EXPECT_EQ(a.told[0], &b);

  world.neighborDist(10);
  // The objects stand 5 apart, as 3 and 4 along x and z give, which is within the neighbour
  // distance of 10. So a has one neighbour, and it must be b.
  a.setWorld(&world, Vec(0, 0, 0)).enterGame();
  b.setWorld(&world, Vec(3, 0, 4)).enterGame();
  ASSERT_EQ(a.neighbors(), 1);
  m.put<const void*>(OBJ, &a.neighbor(0));
  m.perform("MV.Net.Obj& MV.Net.Neighbor.obj()", {BStackRef(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(RESULT), Ptr(static_cast<Net::Obj*>(&b)));
}

// --- the save-changes dialog ----------------------------------------------------------------
struct HidingDialog : Edit::SaveChanges {
  Int     hides = 0;
  // Only counts and does not call the base, so the dialog's real hiding never runs.
  GuiObj& hide() override { return hides++, *this; }
};

TEST(BindEditSaveChangesTest, CancelHidesTheGivenDialogThroughItsVirtualHide) {
  HidingDialog d;
  BindMachine  m;
  // Cancel has no object of its own: the dialog is its one argument, which is why it goes into A
  // and not into OBJ.
  m.put<const void*>(A, static_cast<Edit::SaveChanges*>(&d));
  EXPECT_EQ(m.perform("void MV.Edit.SaveChanges.Cancel(MV.Edit.SaveChanges&)", {BStackRef(A)}), 8 + 12);
  EXPECT_EQ(d.hides, 1);
}
// --- placed objects -------------------------------------------------------------------------
TEST(BindEditObjTest, APlacedObjectsReadsAndMovesReachTheObjectAndItsArea) {
  alignas(Edit::Obj) Byte storage[sizeof(Edit::Obj)];
  // Filled with garbage, so that the null area and the cleared selection checked below are the
  // constructor's doing.
  std::memset(storage, 0xA5, sizeof(storage));
  BindMachine m;
  m.put<const void*>(RESULT, storage);
  m.perform("MV.Edit.Obj MV.Edit.Obj.Obj()", {BStackRef(RESULT)});
  Edit::Obj& o = *reinterpret_cast<Edit::Obj*>(storage);
  EXPECT_TRUE(o.id.valid());
  EXPECT_EQ(o.area, nullptr);
  EXPECT_FALSE(o.selected);
  m.put<const void*>(OBJ, &o);

  // Written straight into the member: this checks the reads alone, and the object stays without an
  // area until moveTo.
  o.matrix = Matrix(Vec(2, 3, 4));
  m.perform("MV.Vec MV.Edit.Obj.pos()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_TRUE(m.get<Vec>(RESULT) == Vec(2, 3, 4));
  m.perform("MV.Vec MV.Edit.Obj.centerFinal()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_TRUE(m.get<Vec>(RESULT) == o.centerFinal());
  m.perform("MV.Matrix MV.Edit.Obj.matrixFinal()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_TRUE(m.get<Matrix>(RESULT).pos == o.matrixFinal().pos);
  m.perform("const MV.UID& MV.Edit.Obj.id()const", {BStackRef(RESULT), BStackRef(OBJ)});
  // The id comes back by reference, so its address must be that of the member.
  EXPECT_EQ(m.get<Ptr>(RESULT), Ptr(&o.id));

  // Moved into an area of the world editor's grid, which then lists it.
  const Vec to(40, 1, -7);
  m.put<const void*>(A, &to);
  m.perform("void MV.Edit.Obj.moveTo(const MV.Vec&)", {BStackRef(OBJ), BStackRef(A)});
  EXPECT_TRUE(o.matrix.pos == to);
  ASSERT_NE(o.area, nullptr);
  // The object must be listed in the area its new position falls in, and that area's list must
  // hold nothing else, so the grid has to start without objects.
  EXPECT_TRUE(o.area == Edit::World.area(Edit::World.worldToAreaPos(to)));
  ASSERT_EQ(o.area->objs().elms(), 1);
  EXPECT_EQ(o.area->objs()[0], &o);

  Matrix3 turned;
  turned.setRotateY(0.5f);
  m.put<const void*>(A, &turned);
  m.perform("void MV.Edit.Obj.moveTo(const MV.Matrix3&)", {BStackRef(OBJ), BStackRef(A)});
  // A turn about y leaves the y axis as it was, so only x and z can show that the new orientation
  // arrived. The position must stay, as only the orientation was given.
  EXPECT_TRUE(o.matrix.orn().x == turned.x && o.matrix.orn().z == turned.z);
  EXPECT_TRUE(o.matrix.pos == to);
  Matrix whole(Vec(-30, 0, 12));
  m.put<const void*>(A, &whole);
  m.perform("void MV.Edit.Obj.moveTo(const MV.Matrix&)", {BStackRef(OBJ), BStackRef(A)});
  EXPECT_TRUE(o.matrix.pos == whole.pos);
  // A whole matrix replaces both parts, so the earlier turn is gone as well.
  EXPECT_TRUE(o.matrix.orn().x == whole.orn().x);

  // Without a heightmap under it: the grid plane's level only when forced.
  const Flt level = Edit::World.gridLevel;
  Edit::World.gridLevel = 2.5f;
  // The order matters: without force the height stays at the 0 of the last move, and then force
  // lifts it to 2.5. The other way round, the unforced call would start from 2.5.
  for (Bool force : {false, true}) {
    m.put<Bool>(A, force);
    m.perform("void MV.Edit.Obj.alignHeightmap(Bool)", {BStackRef(OBJ), BStack(A)});
    EXPECT_EQ(o.matrix.pos.y, force ? 2.5f : 0.0f) << force;
  }
  Edit::World.gridLevel = level;
  // Off the heightmap no axis is turned.
  const Matrix3 before = o.matrix.orn();
  m.put<Int>(A, 1);
  m.perform("void MV.Edit.Obj.alignNormal(Int)", {BStackRef(OBJ), BStack(A)});
  EXPECT_TRUE(o.matrix.orn().y == before.y);

  // To the cursor's align size in x and z, half away from zero; the height
  // stays without a vertical size.
  const Flt align = Edit::World.cursorAlignSize;
  // With a step of 4, x = -30 is -7.5 steps, which rounds to -8 and gives -32; z = 12 is exactly 3
  // steps and stays. The 2.5 in y is from the forced call above.
  Edit::World.cursorAlignSize = 4;
  m.perform("void MV.Edit.Obj.alignGrid()", {BStackRef(OBJ)});
  EXPECT_TRUE(o.matrix.pos == Vec(-32, 2.5f, 12));
  Edit::World.cursorAlignSize = align;

  // Taken now because the list is looked at again after the object is destroyed, when o.area may
  // no longer be read. Both flags are cleared so the next calls have to set them.
  Edit::Area* area = o.area;
  area->changed = area->undoStored = false;
  m.perform("void MV.Edit.Obj.setUndo()", {BStackRef(OBJ)});
  EXPECT_TRUE(area->undoStored);
  m.put<Bool>(A, false);
  m.perform("void MV.Edit.Obj.setChanged(Bool)", {BStackRef(OBJ), BStack(A)});
  EXPECT_TRUE(area->changed);

  // Destroyed through its text: out of the area's list.
  m.perform("void MV.Edit.Obj.~Obj()", {BStackRef(OBJ)});
  EXPECT_EQ(area->objs().elms(), 0);
  // Clears the shared world of the areas made by the moves and of the undo state left by setUndo.
  Edit::World.delAreas();
  Edit::World.delUndo();
}

// --- plain reads -----------------------------------------------------------------------------
TEST(BindEditReadsTest, EachReadGivesTheMemberOfItsObject) {
  // One flag for each array read below. An array whose flag is not given does not exist, as the
  // bare mesh further down shows.
  MeshBase mesh(4, 2, 1, 1, VTX_NRM | VTX_MATRIX | VTX_SIZE | VTX_FLAG | EDGE_ADJ_FACE | TRI_ADJ_FACE | QUAD_ADJ_FACE);
  const struct {
    const char* text;
    const void* obj;
    const void* want;
  } arrays[] = {
      {"MV.Vec* MV.MeshVtxs.nrm()", &mesh.vtx, mesh.vtx.nrm()},
      {"MV.VecB4* MV.MeshVtxs.matrix()", &mesh.vtx, mesh.vtx.matrix()},
      {"Flt* MV.MeshVtxs.size()", &mesh.vtx, mesh.vtx.size()},
      {"Byte* MV.MeshVtxs.flag()", &mesh.vtx, mesh.vtx.flag()},
      {"MV.VecI* MV.MeshTris.adjFace()", &mesh.tri, mesh.tri.adjFace()},
      {"MV.VecI2* MV.MeshEdges.adjFace()", &mesh.edge, mesh.edge.adjFace()},
      {"MV.VecI4* MV.MeshQuads.adjFace()", &mesh.quad, mesh.quad.adjFace()},
  };
  BindMachine m;
  for (const auto& a : arrays) {
    // A null here would equal the cleared slot, and the comparison below would then prove nothing.
    ASSERT_NE(a.want, nullptr) << a.text;
    m.put<const void*>(OBJ, a.obj);
    m.put<const void*>(RESULT, null);
    m.perform(a.text, {BStack(RESULT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<const void*>(RESULT), a.want) << a.text;
  }
  MeshBase bare(4, 0, 0, 0, 0); // no such arrays: null
  m.put<const void*>(OBJ, &bare.vtx);
  // The slot still holds the last array's address from the loop, so the null must be written by
  // this call.
  m.perform("MV.Vec* MV.MeshVtxs.nrm()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(RESULT), null);

  GuiObjChildren children;
  Button         b1, b2;
  // The list holds bare addresses of the two buttons and does not own them.
  children.children.New() = &b1;
  children.children.New() = &b2;
  Mesh mesh3;
  mesh3.create(3);
  MeshLod lod;
  lod.create(5);
  PhysBody body;
  body.parts.setNum(2);
  const Str  text = u"lantern";
  const Str8 text8 = "oil";
  Meml<Int>  list;
  list.New() = 1, list.New() = 2, list.New() = 3, list.New() = 4;
  Game::Waypoint way;
  way.New(Vec(0, 0, 0)).New(Vec(1, 0, 0)).New(Vec(2, 0, 0));
  // Replaces the reading of files: any name gives a mesh of one part. It must be in place before
  // the two get calls, as no such files exist.
  ResourceLoader<Mesh> = [](Mesh& mm, const Str&) { return mm.create(1), true; };
  MeshPtr one = MeshPtr().get(u"a.mesh"), two = MeshPtr().get(u"b.mesh");
  Game::WorldSettings settings;
  settings.path2DRes(17);
  Ftp   ftp;
  Image img;
  img.create(6, 3, 1, IMAGE_R8G8B8A8, IMAGE_SOFT);
  const struct {
    const char* text;
    const void* arg;
    Int         want;
  } counts[] = {
      {"Int MV.Elms(const MV.GuiObjChildren&)", &children, 2},
      {"Int MV.Elms(const MV.Mesh&)", &mesh3, 3},
      {"Int MV.Elms(const MV.MeshLod&)", &lod, 5},
      {"Int MV.Elms(const MV.PhysBody&)", &body, 2},
      {"Int MV.Elms(const MV.Str&)", &text, 7},
      {"Int MV.Elms(const MV.Str8&)", &text8, 3},
      {"Int MV.Elms(const MV._Cache&)", static_cast<const _Cache*>(&_Meshes), _Meshes.elms()},
      {"Int MV.Elms(const MV._Meml&)", static_cast<const _Meml*>(&list), 4},
      {"Int MV.Game.Elms(const MV.Game.Waypoint&)", &way, 3},
  };
  // At least two, not exactly two, since the cache is shared and may hold other meshes. The
  // expected count in the table is taken from the cache itself while one and two keep their
  // entries in use.
  EXPECT_GE(_Meshes.elms(), 2);
  for (const auto& c : counts) {
    m.put<const void*>(A, c.arg);
    // None of the expected counts is negative, so a slot that was not written stands out.
    m.put<Int>(RESULT, -99);
    m.perform(c.text, {BStack(RESULT), BStackRef(A)});
    EXPECT_EQ(m.get<Int>(RESULT), c.want) << c.text;
  }
  const struct {
    const char* text;
    const void* obj;
    Int         want;
  } getters[] = {
      {"Int MV.Game.WorldSettings.path2DRes()const", &settings, 17},
      {"Int MV.Ftp.total()const", &ftp, ftp.total()},
      {"Int MV.Image.x()const", &img, 6},
      {"UInt MV.Image.pitch()const", &img, Int(img.pitch())},
  };
  for (const auto& g : getters) {
    m.put<const void*>(OBJ, g.obj);
    // The pitch is unsigned but is read as an Int, like the others, to fit one table; its expected
    // value is cast in the same way.
    m.put<Int>(RESULT, -99);
    m.perform(g.text, {BStack(RESULT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Int>(RESULT), g.want) << g.text;
  }
  // Six pixels of four bytes make 24. A row may be padded, so more is accepted.
  EXPECT_GE(img.pitch(), 24u);
  m.put<const void*>(OBJ, &img);
  m.perform("Byte* MV.Image.data()const", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(RESULT), Ptr(img.data()));
  EXPECT_NE(img.data(), nullptr);
  // The buttons were declared after children and are destroyed first, so the list must let go of
  // their addresses before that.
  children.children.clear();
  // The pointers release their meshes before the cache is deleted, and the loader goes last, so
  // nothing of this test stays in the shared state.
  one = two = MeshPtr();
  _Meshes.del();
  ResourceLoader<Mesh> = nullptr;
}
} // namespace bind_edit_world_objs_test
