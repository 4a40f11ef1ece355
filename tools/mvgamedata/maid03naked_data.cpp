// Susan's undressed double: her body and her three actions (lying in the
// bath, the shock, the day-7 pose), her place out of play "nakedmaid" in the
// world's east area, the bath there by Susan's round (the tub with
// the trigger "tub" waiting for the hair dryer, the dryer on its wire
// "dryerWire", the light switch "2fbr" with the bath's light, the marker
// "peepbath" looking in), the day-7 lamp "maid03" with its switch
// "maid3naked" in Tom's room by "maid03_day7", and the electrocution's
// splash particles and sound. Off the default run's walks.
#include <string>
#include <vector>

#include "animation/animation.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "math/box.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WOOD[] = "Mtrl/House/wood.mtrl";
constexpr char BODY[] = "Obj/Characters/maid03n", DRYER[] = "Obj/Items/hairdryer";
constexpr char OPEN_ANIM[] = "Anim/usable/open.anim", CLOSE_ANIM[] = "Anim/usable/close.anim";
constexpr char SWITCH_SOUND[] = "sound/sfx/light_switch.wav";
const Vec      AWAY(47, 0.1f, 10);        // "nakedmaid": out of play
const Vec      TUB(44, 0, 5);             // the bath's middle, by Susan's round in the east area
const Vec      WIRE_AT = TUB + Vec(0.9f, 0, 0.6f); // the dryer hangs 0.95 above
const Vec      WATCH_LAMP(2.5f, 2.2f, 18); // over "maid03_day7"

// Her actions: the bath and the pose held loops, the shock longer than the
// electrocution's 1.4 s so that she is still acting at the collapse.
const struct {
  const char* file;
  Flt         length;
  bool        loop;
} ACTIONS[] = {{"Anim/maid03n/bath.anim", 2, true}, {"Anim/maid03n/shock.anim", 3, false},
               {"Anim/maid03n/pose.anim", 2, true}};

bool WriteAction(Out& out, const char* file, Flt length, bool loop) {
  Animation a;
  a._length = length;
  a.loop(loop);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {length / 2, Vec(0, 0.03f, 0), Vec(0, 0, 0)};
  return out.done(file, a.save(out.path(file)));
}

bool WriteSplashes(Out& out) {
  for (const char* name : {"particle/water_splash.particle", "particle/water_splashing.particle"}) {
    ImagePtr image;
    image.require(u"particle/smoke.gfx");
    Particles p;
    p.create(image, Color(180, 200, 255, 160), 16, 0.05f, 0.8f);
    p.reborn = true;
    p.vel_constant = Vec(0, 1, 0);
    p.source(Shape(Vec(0, 0, 0)));
    if (!out.done(name, p.save(out.path(name), false))) return false;
  }
  return true;
}

// A light switch of that name and the cone light it switches (within the
// light's scale, on its floor).
void SwitchAndLight(std::vector<Game::AreaObj>& v, Int& n, const char16_t* switchName, const Vec& switchAt,
                    const char16_t* lightName, const Vec& lightAt) {
  Game::AreaObj light = Placed(++n, "OBJ_LIGHT_CONE", nullptr, lightAt);
  light.scale(true, Vec(3));
  NewParam(light, u"color", PARAM_VEC).value.v = Vec(1, 0.9f, 0.75f);
  NewParam(light, u"cast_shadows", PARAM_BOOL).value.b = false;
  v.push_back(WithText(light, u"name", lightName));
  Game::AreaObj sw = Placed(++n, "OBJ_USABLE_ANIMATED", "House/lightswitch", switchAt, PI_2);
  NewParam(sw, u"animUsed", PARAM_STR).text = OPEN_ANIM;
  NewParam(sw, u"animUsedB", PARAM_STR).text = CLOSE_ANIM;
  NewParam(sw, u"sound", PARAM_STR).text = SWITCH_SOUND;
  v.push_back(WithText(sw, u"name", switchName));
}
} // namespace

bool WriteMaid03nakedModels(Out& out, const std::string& world) {
  if (!WriteCharacterBody(out, BODY, {"naked"}, {}) ||
      !WriteBoxModel(out, "House/bathtub", WOOD, Box(Vec(-0.8f, 0, -0.4f), Vec(0.8f, 0.55f, 0.4f))) ||
      !WriteBoxModel(out, "Items/hairdryer", WOOD, Box(Vec(-0.05f, -0.1f, -0.12f), Vec(0.05f, 0.1f, 0.12f))))
    return false;
  for (const auto& a : ACTIONS)
    if (!WriteAction(out, a.file, a.length, a.loop)) return false;
  Game::ObjParams dryer;
  ItemTemplate(dryer, DRYER, u"hairdryer", 2);
  dryer.sortParams();
  const std::string dryerFile = std::string(DRYER) + ".obj";
  Game::Waypoint away;
  away.New(AWAY);
  away.updateTotalLengths();
  const std::string awayFile = world + "/Game/Waypoint/nakedmaid";
  return out.done(dryerFile, dryer.save(out.path(dryerFile))) && WriteSplashes(out) &&
         WriteToneSound(out, "sound/sfx/effect_electricity.ogg", 500) &&
         out.done(awayFile, away.save(out.path(awayFile)));
}

void HouseMaid03naked(std::vector<Game::AreaObj>& v, Int& n) {
  Game::AreaObj susan = Placed(++n, "OBJ_CHR", "Characters/maid03n", AWAY);
  const char16_t* const ACTION_PARAMS[3] = {u"action1", u"action2", u"action3"};
  for (Int i = 0; i < 3; i++) NewParam(susan, ACTION_PARAMS[i], PARAM_STR).text = Str(ACTIONS[i].file);
  NewParam(susan, u"behaviorType", PARAM_INT).value.i = 2;
  v.push_back(WithText(susan, u"name", u"maid03n"));
  // The bath.
  v.push_back(Placed(++n, "OBJ_STATIC", "House/bathtub", TUB));
  Game::AreaObj tub = Placed(++n, "OBJ_TRIGGER", "Outside/trigger_box", TUB + Vec(0, 0.3f, 0));
  NewParam(tub, u"item", PARAM_STR).text = u"hairdryer";
  v.push_back(WithText(tub, u"name", u"tub"));
  Game::AreaObj wire = Placed(++n, "OBJ_WIRE", "Outside/wire", WIRE_AT);
  NewParam(wire, u"attachItem", PARAM_STR).text = u"hairdryer";
  NewParam(wire, u"attached", PARAM_BOOL).value.b = true;
  v.push_back(WithText(wire, u"name", u"dryerWire"));
  v.push_back(FromTemplate(++n, (std::string(DRYER) + ".obj").c_str(), WIRE_AT + Vec(0, 0.95f, 0)));
  SwitchAndLight(v, n, u"2fbr", TUB + Vec(-1.2f, 1.2f, 1.5f), u"bathLight", TUB + Vec(0, 2.2f, 0));
  v.push_back(CameraMarker(++n, "peepbath", TUB + Vec(-2, 1.6f, 2), PI * 0.75f, 0));
  // Day 7 in Tom's room.
  SwitchAndLight(v, n, u"maid3naked", WATCH_LAMP + Vec(1.3f, -1, 1), u"maid03", WATCH_LAMP);
}
} // namespace MVGameData
