// The house's decoration that animates or reflects: two clocks whose hands
// follow the world time (the hall's ticks within 5 of it), the devil
// figure of the parallel world and a stone seen only there, out in the
// yard; a mirror on the north wall whose glass (its first part, in a
// material of its own) shows the reflected view.
#include <string>
#include <vector>

#include "animation/animation.h"
#include "game/game_area.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "math/box.h"
#include "mesh/material.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char CLOCK_ANIM[] = "Anim/decor/clock.anim", DEVIL_ANIM[] = "Anim/decor/devil.anim";
constexpr char TICK_SOUND[] = "sound/sfx/clock_tick.wav";
constexpr char GLASS[] = "Mtrl/House/mirror.mtrl", WOOD[] = "Mtrl/House/wood.mtrl";

// The hand turns once about the face every 4 s of animation: twelve hours
// of the world clock (its phase is the seconds of the day over 10800).
bool WriteClockAnimation(Out& out) {
  Animation a;
  a._length = 4;
  a.loop(true);
  AnimKeys& k = a.getBone("Hand");
  const Vec dirs[] = {Vec(0, 1, 0), Vec(1, 0, 0), Vec(0, -1, 0), Vec(-1, 0, 0), Vec(0, 1, 0)};
  k.orns.setNum(5);
  for (Int i = 0; i < 5; i++) k.orns[i] = {Flt(i), Orient(dirs[i], Vec(0, 0, 1)), Orient(Vec(0, 0, 0), Vec(0, 0, 0))};
  return out.done(CLOCK_ANIM, a.save(out.path(CLOCK_ANIM)));
}

// The devil sways a little, once every 2 s.
bool WriteDevilAnimation(Out& out) {
  Animation a;
  a._length = 2;
  a.loop(true);
  AnimKeys& k = a.getBone("Root");
  k.poss.setNum(3);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {1, Vec(0.05f, 0, 0), Vec(0, 0, 0)};
  k.poss[2] = {2, Vec(0, 0, 0), Vec(0, 0, 0)};
  return out.done(DEVIL_ANIM, a.save(out.path(DEVIL_ANIM)));
}

bool WriteGlassMaterial(Out& out) {
  Material m;
  m.color = Vec4(0.9f, 0.95f, 1, 1);
  m.specular = 1;
  m.user_type_name = "concrete";
  return out.done(GLASS, m.save(out.path(GLASS)));
}

Game::AreaObj Named(Game::AreaObj o, const char16_t* name) {
  NewParam(o, u"name", PARAM_STR).text = name;
  return o;
}
} // namespace

bool WriteDecorModels(Out& out) {
  return WriteGlassMaterial(out) &&
         WriteSkinnedModel(out, "Obj/House/clock", "Hand", Vec(0, 0, 0.06f), Vec(0, 0.15f, 0.06f),
                           {{"case", Box(Vec(-0.2f, -0.2f, 0), Vec(0.2f, 0.2f, 0.05f))},
                            {"hand", Box(Vec(-0.01f, 0, 0.05f), Vec(0.01f, 0.15f, 0.06f))}},
                           WOOD) &&
         WriteSkinnedModel(out, "Obj/Outside/devil", "Root", Vec(0, 0, 0), Vec(0, 1, 0),
                           {{"body", Box(Vec(-0.3f, 0, -0.2f), Vec(0.3f, 1.9f, 0.2f))}}, WOOD) &&
         WriteBoxModel(out, "Outside/parallel_stone", WOOD, Box(Vec(-0.4f, 0, -0.4f), Vec(0.4f, 1.2f, 0.4f))) &&
         WriteNamedBoxModel(out, "Obj/House/mirror",
                            {{"glass", Box(Vec(-0.4f, -0.6f, 0.01f), Vec(0.4f, 0.6f, 0.02f)), GLASS},
                             {"frame", Box(Vec(-0.45f, -0.65f, 0), Vec(0.45f, 0.65f, 0.01f))}},
                            WOOD) &&
         WriteClockAnimation(out) && WriteDevilAnimation(out) && WriteToneSound(out, TICK_SOUND, 40);
}

void HouseDecor(std::vector<Game::AreaObj>& v, Int& n) {
  const Vec c(8, 0, 8);
  // The hall's clock on the west wall facing east, ticking; the second on
  // the south wall facing north, silent.
  Game::AreaObj hall = Named(Placed(++n, "OBJ_STATIC_ANIMATED", "House/clock", c + Vec(-3.85f, 1.8f, -1.5f), PI_2),
                             u"hallClock");
  NewParam(hall, u"animation", PARAM_STR).text = CLOCK_ANIM;
  NewParam(hall, u"clock", PARAM_BOOL).value.b = true;
  NewParam(hall, u"sound", PARAM_STR).text = TICK_SOUND;
  NewParam(hall, u"range", PARAM_FLT).value.f = 3;
  hall.sortParams();
  v.push_back(hall);
  Game::AreaObj second = Named(Placed(++n, "OBJ_STATIC_ANIMATED", "House/clock", c + Vec(-1, 1.8f, -3.85f)),
                               u"roomClock");
  NewParam(second, u"animation", PARAM_STR).text = CLOCK_ANIM;
  NewParam(second, u"clock", PARAM_BOOL).value.b = true;
  second.sortParams();
  v.push_back(second);
  // The mirror on the north wall facing south, near enough to reflect.
  Game::AreaObj mirror = Named(Placed(++n, "OBJ_MIRROR", "House/mirror", c + Vec(1.5f, 1.4f, 3.85f), PI), u"mirror");
  NewParam(mirror, u"renderDist", PARAM_FLT).value.f = 6;
  mirror.sortParams();
  v.push_back(mirror);
  // Out in the yard, off the walks: the devil and the stone of the
  // parallel world.
  Game::AreaObj devil = Named(Placed(++n, "OBJ_STATIC_ANIMATED", "Outside/devil", Vec(19, 0, 27), PI), u"devil");
  NewParam(devil, u"animation", PARAM_STR).text = DEVIL_ANIM;
  devil.sortParams();
  v.push_back(devil);
  Game::AreaObj stone = Named(Placed(++n, "OBJ_PARALLEL", "Outside/parallel_stone", Vec(21, 0, 27)), u"parallelStone");
  stone.sortParams();
  v.push_back(stone);
}
} // namespace MVGameData
