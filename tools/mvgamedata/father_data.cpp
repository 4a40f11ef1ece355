// Charles's data. In the house world's east area, off the others' places:
// his work walk "father_working" (six points, a loop), the night walk
// "fatherNight10", the papers' place "father_getpapers" with the work
// papers on a desk, the day-16 place "father16", the walk "fatherNailgun"
// (seven points; he starts at point 2 and stops at 6), the day-14 spot
// "Cutscene13" and the wine glass of day 6. His actions with the events his
// script reads (the swing's "hitStart", "stab" and "hitEnd", the spray's
// "start" and "end", the pick-up's "pick") and his fire reaction.
//
// The final world "World/finalscene.world", one area: the lobby (the wall
// "lobby" with its part "pillar"), the pillar "pillar_main" (an animated
// item that falls), its broken halves "pillar_destruct01" and "02", the
// extinguisher "extinquisher", the waypoints "deathSpot", "particleSpawn",
// "CutEndStartB" and "start", the marker "pillarCrash", the Father and the
// two priests; the falling dust and the spray as templates, the spray's
// particles and the strike's sound.
#include <string>
#include <vector>

#include "animation/animation.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/path_settings.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "math/box.h"
#include "math/shape.h"
#include "physics/physics_world.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char FINAL_WORLD[] = "World/finalscene.world";
constexpr char WOOD[] = "Mtrl/House/wood.mtrl", WALL[] = "Mtrl/House/wall.mtrl";

// --- his actions -------------------------------------------------------------------------------

struct ActionRow {
  const char*                                file;
  Flt                                        length;
  bool                                       loop;
  std::vector<std::pair<const char*, Flt>> events;
};
// By action number 1 to 6 (4 is his plain look about), then the fire
// reaction.
const ActionRow ACTIONS[] = {
    {"Anim/father/pick.anim", 1.5f, false, {{"pick", 0.6f}}},
    {"Anim/father/swing.anim", 1.2f, false, {{"hitStart", 0.3f}, {"stab", 0.5f}, {"hitEnd", 0.7f}}},
    {"Anim/father/spray.anim", 1.6f, false, {{"start", 0.4f}, {"end", 1.3f}}},
    {"Anim/father/look.anim", 2, false, {}},
    {"Anim/father/wait.anim", 2, true, {}},
    {"Anim/father/putout.anim", 1, false, {}},
};
constexpr char FIRE_REACTION[] = "Anim/father/extinquish.anim";

bool WriteAction(Out& out, const ActionRow& r) {
  Animation a;
  a._length = r.length;
  a.loop(r.loop);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {r.length / 2, Vec(0, -0.03f, 0.03f), Vec(0, 0, 0)};
  for (const auto& [name, at] : r.events) a.events.New().set(name, at);
  return out.done(r.file, a.save(out.path(r.file)));
}

bool WriteActions(Out& out) {
  for (const ActionRow& r : ACTIONS)
    if (!WriteAction(out, r)) return false;
  return WriteAction(out, {FIRE_REACTION, 1.5f, false, {}});
}

// --- the house ---------------------------------------------------------------------------------

// His place: the east area, x 34 to 46, z 14 to 30.
const Vec EAST(34, 0, 14);
Vec At(Flt x, Flt y, Flt z) { return EAST + Vec(x, y, z); }

const Vec DESK_AT = At(9, 0.05f, 3), PAPERS_AT = At(10, 0.8f, 12);

struct WayRow {
  const char*      name;
  Int              loopMode;
  std::vector<Vec> points;
};
const WayRow HOUSE_WAYS[] = {
    // Point 0 where the day starts, 1 to 5 his work points.
    {"father_working", Game::WAYPOINT_LOOP,
     {At(2, 0.1f, 2), At(4, 0.1f, 2), At(7, 0.1f, 2), At(8, 0.1f, 5), At(5, 0.1f, 6), At(2, 0.1f, 5)}},
    {"fatherNight10", Game::WAYPOINT_PING_PONG, {At(1, 0.1f, 8), At(5, 0.1f, 8), At(9, 0.1f, 8), At(11, 0.1f, 10)}},
    {"father_getpapers", Game::WAYPOINT_SINGLE, {DESK_AT + Vec(0, 0.05f, -0.8f), DESK_AT + Vec(-1, 0.05f, -0.8f)}},
    {"father16", Game::WAYPOINT_SINGLE, {At(3, 0.1f, 12), At(4, 0.1f, 12)}},
    {"fatherNailgun", Game::WAYPOINT_SINGLE,
     {At(1, 0.1f, 15), At(2, 0.1f, 15), At(3, 0.1f, 15), At(5, 0.1f, 15), At(7, 0.1f, 15), At(9, 0.1f, 15),
      At(11, 0.1f, 15)}},
    {"Cutscene13", Game::WAYPOINT_SINGLE, {At(6, 0.1f, 10)}},
};

Game::AreaObj Item(Int n, const char* model, const Vec& at, const char16_t* name, Flt weight) {
  Game::AreaObj o = Placed(n, "OBJ_ITEM", model, at);
  NewParam(o, u"name", PARAM_STR).text = name;
  NewParam(o, u"weight", PARAM_FLT).value.f = weight;
  o.sortParams();
  return o;
}

// --- the final world ---------------------------------------------------------------------------

// The lobby's middle, clear of the first area's room cells.
const Vec LOBBY(22, 0, 22);
const Vec PILLAR_AT = LOBBY + Vec(0, 0, 3);
const Vec DEATH_SPOT = LOBBY + Vec(0, 0.1f, 1.5f);

bool WriteParticles(Out& out, const char* file, const Color& colour, Int count, Flt radius, Flt life, const Vec& vel) {
  Particles p;
  p.create(ImagePtr().require(u"particle/smoke.gfx"), colour, count, radius, life);
  p.vel_constant = vel;
  p.vel_random = 0.4f;
  p.source(Shape(Vec(0, 0, 0)));
  return out.done(file, p.save(out.path(file), false));
}

bool WriteEmitterTemplate(Out& out, const char* file, const char* particles) {
  Game::ObjParams o;
  o.type(true, "OBJ_PARTICLES");
  NewParam(o, u"particles", PARAM_STR).text = Str(particles);
  o.sortParams();
  return out.done(file, o.save(out.path(file)));
}

// The pillar falls over forwards (+z) over two seconds.
bool WritePillarFall(Out& out, const char* file) {
  Animation a;
  a._length = 2;
  AnimKeys& k = a.getBone("Pillar");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {2, Vec(0, -1.2f, 1.6f), Vec(0, 0, 0)};
  return out.done(file, a.save(out.path(file)));
}
constexpr char PILLAR_FALL[] = "Anim/items/pillar_fall.anim";
constexpr char PILLAR_PIECES[] = "Obj/Final/pillar_piece.destruct";

bool WriteFinalModels(Out& out) {
  const bool own = !Physics.created();
  if (own && !Physics.createTry(CSS_NONE, false, u"physx/")) {
    out.error = "the physics layer for the pillar's pieces could not be made";
    return false;
  }
  const Box piece(Vec(-0.3f, 0, -0.3f), Vec(0.3f, 1.4f, 0.3f));
  bool ok = WriteBoxModel(out, "Final/pillar_piece", WALL, piece) &&
            WriteDestructMesh(out, PILLAR_PIECES, piece, WALL);
  if (own) Physics.del();
  return ok &&
         WriteNamedBoxModel(out, "Obj/Final/lobby",
                            {{"walls", Box(Vec(-8, 0, 7.8f), Vec(8, 3.5f, 8))},
                             {"pillar", Box(Vec(-0.3f, 0, 2.7f), Vec(0.3f, 3.5f, 3.3f))}},
                            WALL) &&
         WriteSkinnedModel(out, "Obj/Final/pillar", "Pillar", Vec(0, 0, 0), Vec(0, 3.4f, 0),
                           {{"pillar", Box(Vec(-0.3f, 0, -0.3f), Vec(0.3f, 3.4f, 0.3f))}}, WALL) &&
         WritePillarFall(out, PILLAR_FALL) &&
         WriteBoxModel(out, "Final/extinguisher", WOOD, Box(Vec(-0.08f, 0, -0.08f), Vec(0.08f, 0.5f, 0.08f))) &&
         WriteParticles(out, "particle/fallingDust.particle", Color(170, 160, 140, 180), 30, 0.1f, 2.5f, Vec(0, -1, 0)) &&
         WriteParticles(out, "particle/extinquish.particle", Color(240, 240, 240, 200), 24, 0.08f, 1.2f, Vec(0, 0.3f, 0)) &&
         WriteParticles(out, "particle/extinquish2.particle", Color(250, 250, 250, 220), 16, 0.05f, 0.8f, Vec(0, 0, 1.5f)) &&
         WriteEmitterTemplate(out, "obj/particles/fallingDust.obj", "particle/fallingDust.particle") &&
         WriteEmitterTemplate(out, "obj/particles/extinquish.obj", "particle/extinquish.particle") &&
         WriteToneSound(out, "Sound/sfx/action_fire_ext_hit.wav", 250);
}

std::vector<Game::AreaObj> FinalObjects() {
  std::vector<Game::AreaObj> v;
  Int n = 300;
  for (Int x = -1; x <= 1; x++)
    for (Int z = -1; z <= 1; z++) v.push_back(Placed(++n, "OBJ_STATIC", "House/floor", LOBBY + Vec(8.0f * Flt(x), 0, 8.0f * Flt(z))));
  v.push_back(WithText(Placed(++n, "OBJ_WALL", "Final/lobby", LOBBY), u"name", u"lobby"));
  // The pillar stands where the wall's part is; hidden until it falls.
  Game::AreaObj pillar = Item(++n, "Final/pillar", PILLAR_AT, u"pillar_main", 4);
  NewParam(pillar, u"anim", PARAM_STR).text = Str(PILLAR_FALL);
  pillar.sortParams();
  v.push_back(pillar);
  for (const auto& [name, dx] : {std::pair{u"pillar_destruct01", -0.7f}, std::pair{u"pillar_destruct02", 0.7f}}) {
    Game::AreaObj d = Placed(++n, "OBJ_DESTRUCTIBLE", "Final/pillar_piece", PILLAR_AT + Vec(dx, 0, 0));
    NewParam(d, u"destruct", PARAM_STR).text = Str(PILLAR_PIECES);
    v.push_back(WithText(d, u"name", name));
  }
  v.push_back(Item(++n, "Final/extinguisher", LOBBY + Vec(-2, 0.05f, 0), u"extinquisher", 2));
  v.push_back(CameraMarker(++n, "pillarCrash", LOBBY + Vec(-4, 2.5f, -3), 0.6f, 0));
  // The Father with his actions, and the two priests.
  Game::AreaObj dad = FromTemplate(++n, "Obj/Characters/Father.obj", LOBBY + Vec(0, 0, -1));
  for (Int i = 0; i < 6; i++) {
    const Char name[] = {u'a', u'c', u't', u'i', u'o', u'n', Char(u'1' + i), 0};
    NewParam(dad, name, PARAM_STR).text = Str(ACTIONS[i].file);
  }
  dad.sortParams();
  v.push_back(dad);
  v.push_back(FromTemplate(++n, "Obj/Characters/Priest01.obj", LOBBY + Vec(-4, 0, 4)));
  v.push_back(FromTemplate(++n, "Obj/Characters/Priest02.obj", LOBBY + Vec(4, 0, 4)));
  // The day's rain or snow goes on here: without it the weather ends the
  // program as the world is entered.
  v.push_back(WaterTrigger(++n, LOBBY + Vec(0, 12, 0)));
  FinalScenes35To43(v, n);
  return v;
}
} // namespace

bool WriteFatherModels(Out& out, const std::string& world) {
  if (!WriteActions(out)) return false;
  for (const WayRow& w : HOUSE_WAYS)
    if (!WriteWalk(out, world, w.name, std::span<const Vec>(w.points.data(), w.points.size()), w.loopMode))
      return false;
  // His wine glass is the dinner's one ("wineglass", written with the
  // Christmas dinner's props): one glass in the house for both to find.
  return WriteBoxModel(out, "Items/workpapers", WOOD, Box(Vec(-0.1f, 0, -0.14f), Vec(0.1f, 0.01f, 0.14f)));
}

void HouseFather(std::vector<Game::AreaObj>& v, Int& n) {
  v.push_back(Placed(++n, "OBJ_STATIC", "House/table", DESK_AT));
  v.push_back(Item(++n, "Items/workpapers", PAPERS_AT, u"workpapers", 2));
}

bool WriteFinalScene(Out& out) {
  if (!WriteFinalModels(out)) return false;
  PathSettings ps;
  ps.areaSize(WORLD_AREA_SIZE);
  return WriteWorldSettings(out, FINAL_WORLD) &&
         WriteWorldArea(out, FINAL_WORLD, VecI2(0, 0), ps, FinalObjects(), true) &&
         WriteWalk(out, FINAL_WORLD, "deathSpot", {DEATH_SPOT}) &&
         WriteWalk(out, FINAL_WORLD, "particleSpawn",
                   {PILLAR_AT + Vec(-0.5f, 3.4f, 0), PILLAR_AT + Vec(0.5f, 3.4f, 0), PILLAR_AT + Vec(0, 0.1f, 1.5f)}) &&
         WriteWalk(out, FINAL_WORLD, "CutEndStartB", {LOBBY + Vec(0, 0.1f, -6), LOBBY + Vec(0, 0.1f, -5)}) &&
         WriteWalk(out, FINAL_WORLD, "start", {LOBBY + Vec(0, 0.1f, -4), LOBBY + Vec(0, 0.1f, -3)});
}
} // namespace MVGameData
