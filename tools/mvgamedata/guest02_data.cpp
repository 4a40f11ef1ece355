// Wayne's cellar of day 11, in the world's far area south of Fabius's room
// (whose knife "GrandfatherKnife", final place "grandfather_final" and
// waiting place "cutscene10b" his script takes): the three crosses
// "cross01" to "cross03" before a wall, his places before them "crosses"
// (point 0 cross 1, point 2 cross 2, point 1 cross 3), the chamber door
// "chamberdoor" he locks; Wayne's body "Obj/Characters/sguest" on Mary's
// skeleton with his "Jacket", his wait (action 1), knife swing (action 2:
// "start", "yell", "end") and turn of a cross (action 3: "turn"), his
// voice-overs and the knife's swings.
#include <string>
#include <vector>

#include "animation/animation.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WAIT_ANIM[] = "Anim/sguest/wait.anim", KNIFE_ANIM[] = "Anim/sguest/knife.anim",
               CROSS_ANIM[] = "Anim/sguest/cross.anim";
constexpr char OPEN_ANIM[] = "Anim/usable/open.anim", CLOSE_ANIM[] = "Anim/usable/close.anim"; // the usables'
const Vec      CELLAR(50, 0, 48); // the cellar's north-west corner (the far area)
// The places before the crosses, west to east.
const Vec PLACES[3] = {CELLAR + Vec(2, 0.1f, 8), CELLAR + Vec(5, 0.1f, 8), CELLAR + Vec(8, 0.1f, 8)};
// Each cross stands a step beyond its place: cross 1 by point 0, cross 2
// by point 2, cross 3 by point 1.
constexpr Int CROSS_PLACE[3] = {0, 2, 1};
const Vec     CROSS_AHEAD(0, 1.1f, 1.2f);

const struct {
  const char* name;
  Flt         length;
  bool        loop;
  std::vector<std::pair<const char*, Flt>> events;
} ANIMS[] = {
    {WAIT_ANIM, 2, true, {}},
    {KNIFE_ANIM, 1.2f, false, {{"start", 0.35f}, {"yell", 0.5f}, {"end", 0.8f}}},
    {CROSS_ANIM, 1.5f, false, {{"turn", 0.8f}}},
};
const struct {
  const char* file;
  int         ms;
} SOUNDS[] = {{"Sound/VoiceOvers_en/vo_wayne_dead.wav", 700},    {"Sound/VoiceOvers_en/vo_wayne_random1.wav", 500},
              {"Sound/VoiceOvers_en/vo_wayne_random3.wav", 400}, {"Sound/VoiceOvers_en/vo_wayne_random4.wav", 400},
              {"Sound/sfx/action_wayne_knife_swing_01.wav", 200}, {"Sound/sfx/action_wayne_knife_swing_02.wav", 200},
              {"Sound/sfx/action_wayne_knife_swing_03.wav", 200}};

// The body bone dipping and back over the length, with the events.
bool WriteAnim(Out& out, const char* name, Flt length, bool loop,
               const std::vector<std::pair<const char*, Flt>>& events) {
  Animation a;
  a._length = length;
  a.loop(loop);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(3);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {length / 2, Vec(0, -0.1f, 0.05f), Vec(0, 0, 0)};
  k.poss[2] = {length, Vec(0, 0, 0), Vec(0, 0, 0)};
  for (const auto& [event, at] : events) a.events.New().set(event, at);
  return out.done(name, a.save(out.path(name)));
}
} // namespace

bool WriteGuest02Models(Out& out, const std::string& world) {
  if (!WriteCharacterBody(out, "Obj/Characters/sguest", {"body", "Jacket"}, {})) return false;
  for (const auto& a : ANIMS)
    if (!WriteAnim(out, a.name, a.length, a.loop, a.events)) return false;
  for (const auto& s : SOUNDS)
    if (!WriteToneSound(out, s.file, s.ms)) return false;
  Game::Waypoint w;
  for (const Vec& p : PLACES) w.New(p);
  w.loopMode = Game::WAYPOINT_SINGLE;
  w.updateTotalLengths();
  const std::string file = world + "/Game/Waypoint/crosses";
  return out.done(file, w.save(out.path(file)));
}

// Wayne stands in his cellar: out of play before day 10, and on days 10
// and 11 his script takes him to Fabius's waiting place.
void HouseGuest02(std::vector<Game::AreaObj>& v, Int& n) {
  for (Int i = 0; i < 3; i++) {
    Game::AreaObj c =
        Placed(++n, "OBJ_USABLE_ANIMATED", "House/cross", PLACES[CROSS_PLACE[i]] - Vec(0, 0.1f, 0) + CROSS_AHEAD, PI);
    NewParam(c, u"animUsed", PARAM_STR).text = OPEN_ANIM;
    NewParam(c, u"animUsedB", PARAM_STR).text = CLOSE_ANIM;
    NewParam(c, u"name", PARAM_STR).text = S + "cross0" + (i + 1);
    NewParam(c, u"cross", PARAM_BOOL).value.b = true;
    c.sortParams();
    v.push_back(c);
  }
  v.push_back(Placed(++n, "OBJ_WALL", "House/wall_long", CELLAR + Vec(5, 0, 9.6f)));
  Game::AreaObj door = Placed(++n, "OBJ_DOOR", "House/door", CELLAR + Vec(5, 0.05f, 0));
  NewParam(door, u"name", PARAM_STR).text = u"chamberdoor";
  door.sortParams();
  v.push_back(door);
  Game::AreaObj wayne = Placed(++n, "OBJ_CHR", "Characters/sguest", CELLAR + Vec(5, 0.05f, 4));
  NewParam(wayne, u"name", PARAM_STR).text = u"sguest";
  NewParam(wayne, u"behaviorType", PARAM_INT).value.i = 2;
  NewParam(wayne, u"action1", PARAM_STR).text = WAIT_ANIM;
  NewParam(wayne, u"action2", PARAM_STR).text = KNIFE_ANIM;
  NewParam(wayne, u"action3", PARAM_STR).text = CROSS_ANIM;
  wayne.sortParams();
  v.push_back(wayne);
}
} // namespace MVGameData
