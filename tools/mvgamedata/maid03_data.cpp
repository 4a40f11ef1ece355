// Susan's corner in the world's east area, beyond the house's and off the
// day's walks: her round "maid03c" (two rows of 17 points, the
// washing machine by its start, the bath tap "bathCross" past point 16, the
// bathroom door "peepwc" at point 33), the clothes walk "maid03_clothes",
// her day-6 place "Helper3" (point 13), her day-8 place
// "vedrin_grandfather3", the night walk "susanNight10", the camera marker
// "bathroom_door", the trigger "maid03" at the machine with the washing
// powder that goes into it, her three actions and her flashlight's
// template "obj/wayne_flashlight.obj" (the house's flashlight model).
#include <string>
#include <vector>

#include "animation/animation.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "math/box.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WORLD_FOLDER[] = "World/world.world";
constexpr char WOOD[] = "Mtrl/House/wood.mtrl", WALL[] = "Mtrl/House/wall.mtrl";
constexpr char OPEN_ANIM[] = "Anim/usable/open.anim", CLOSE_ANIM[] = "Anim/usable/close.anim"; // the usables'
const Vec      CORNER(40, 0.1f, 1.5f); // point 0 of her round, in the east area

// Point i of her round: east along z 1.5, then back west along z 4.5.
Vec RoundPoint(Int i) {
  return i < 17 ? CORNER + Vec(0.4f * Flt(i), 0, 0) : CORNER + Vec(6.4f - 0.4f * Flt(i - 17), 0, 3);
}

// Her actions: 1 the idle loop where she stands, 2 folding the clothes, 3
// waiting at the bath (held). She reads no events of them.
const struct {
  const char* file;
  Flt         length;
} ACTIONS[] = {{"Anim/maid03/stand.anim", 2}, {"Anim/maid03/fold.anim", 2.5f}, {"Anim/maid03/wait.anim", 2}};

bool WriteAction(Out& out, const char* file, Flt length) {
  Animation a;
  a._length = length;
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {length / 2, Vec(0, -0.03f, 0.02f), Vec(0, 0, 0)};
  return out.done(file, a.save(out.path(file)));
}

bool WriteWalks(Out& out) {
  std::vector<Vec> round, clothes, helper, night;
  for (Int i = 0; i < 34; i++) round.push_back(RoundPoint(i));
  for (Int i = 0; i < 4; i++) clothes.push_back(CORNER + Vec(2 + Flt(i % 2) * 1.5f, 0, 5 + Flt(i / 2)));
  for (Int i = 0; i < 14; i++) helper.push_back(CORNER + Vec(0.3f * Flt(i), 0, 5.5f));
  for (Int i = 0; i < 6; i++) night.push_back(CORNER + Vec(Flt(i), 0, 2));
  return WriteWalk(out, WORLD_FOLDER, "maid03c", round, Game::WAYPOINT_SINGLE) &&
         WriteWalk(out, WORLD_FOLDER, "maid03_clothes", clothes, Game::WAYPOINT_LOOP) &&
         WriteWalk(out, WORLD_FOLDER, "Helper3", helper, Game::WAYPOINT_SINGLE) &&
         WriteWalk(out, WORLD_FOLDER, "vedrin_grandfather3", {CORNER + Vec(5, 0, 5.5f)}, Game::WAYPOINT_SINGLE) &&
         WriteWalk(out, WORLD_FOLDER, "susanNight10", night, Game::WAYPOINT_PING_PONG);
}

bool WriteTemplates(Out& out) {
  Game::ObjParams light;
  ItemTemplate(light, "Obj/Items/flashlight", u"wayne_flashlight", 1);
  light.sortParams();
  Game::ObjParams powder;
  ItemTemplate(powder, "Obj/Items/washpowder", u"breakpowder", 2);
  powder.sortParams();
  return out.done("obj/wayne_flashlight.obj", light.save(out.path("obj/wayne_flashlight.obj"))) &&
         out.done("Obj/Items/washpowder.obj", powder.save(out.path("Obj/Items/washpowder.obj")));
}

Game::AreaObj Usable(Int n, const char* model, const Vec& at, const char16_t* name) {
  Game::AreaObj o = Placed(n, "OBJ_USABLE_ANIMATED", model, at);
  NewParam(o, u"animUsed", PARAM_STR).text = OPEN_ANIM;
  NewParam(o, u"animUsedB", PARAM_STR).text = CLOSE_ANIM;
  return WithText(o, u"name", name);
}
} // namespace

bool WriteMaid03Models(Out& out) {
  const Vec up0(0, 0, 0), up1(0, 0.1f, 0);
  for (const auto& a : ACTIONS)
    if (!WriteAction(out, a.file, a.length)) return false;
  return WriteSkinnedModel(out, "Obj/House/washingmachine", "Root", up0, up1,
                           {{"case", Box(Vec(-0.3f, 0, -0.3f), Vec(0.3f, 0.85f, 0.3f))},
                            {"door", Box(Vec(-0.15f, 0.3f, 0.3f), Vec(0.15f, 0.6f, 0.32f))}},
                           WALL) &&
         WriteSkinnedModel(out, "Obj/House/bathtap", "Root", up0, up1,
                           {{"pipe", Box(Vec(-0.02f, 0, -0.02f), Vec(0.02f, 0.2f, 0.02f))},
                            {"handle", Box(Vec(-0.05f, 0.2f, -0.01f), Vec(0.05f, 0.22f, 0.01f))}},
                           WALL) &&
         WriteBoxModel(out, "Items/washpowder", WOOD, Box(Vec(-0.08f, 0, -0.05f), Vec(0.08f, 0.2f, 0.05f))) &&
         WriteTemplates(out) && WriteWalks(out);
}

void HouseMaid03(std::vector<Game::AreaObj>& v, Int& n) {
  Game::AreaObj susan = Placed(++n, "OBJ_CHR", "Characters/maid01", RoundPoint(0) + Vec(0, -0.05f, 0));
  NewParam(susan, u"name", PARAM_STR).text = u"Maid03";
  const char16_t* const KEYS[3] = {u"action1", u"action2", u"action3"};
  for (Int i = 0; i < 3; i++) NewParam(susan, KEYS[i], PARAM_STR).text = Str(ACTIONS[i].file);
  susan.sortParams();
  v.push_back(susan);
  // The machine by the start of her round, the trigger on it and the
  // powder beside it; the tap at the far end of the round, the bathroom
  // door by its last point and the view on that door.
  const Vec machine = CORNER + Vec(0.5f, -0.1f, -1);
  v.push_back(Usable(++n, "House/washingmachine", machine, u"washingmachine"));
  Game::AreaObj t = Placed(++n, "OBJ_TRIGGER", nullptr, machine + Vec(0, 0.6f, 0));
  NewParam(t, u"item", PARAM_STR).text = u"breakpowder";
  v.push_back(WithText(t, u"name", u"maid03"));
  v.push_back(FromTemplate(++n, "Obj/Items/washpowder.obj", machine + Vec(1, 0, -0.2f)));
  v.push_back(Usable(++n, "House/bathtap", RoundPoint(17) + Vec(0.6f, 0.4f, 0), u"bathCross"));
  v.push_back(WithText(Placed(++n, "OBJ_DOOR", "House/door", RoundPoint(33) + Vec(-0.6f, -0.05f, 0), PI_2), u"name",
                    u"peepwc"));
  v.push_back(CameraMarker(++n, "bathroom_door", RoundPoint(30) + Vec(0, 1.5f, 2), -PI_2, 0));
}
} // namespace MVGameData
