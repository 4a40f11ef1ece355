// The house's usable animated objects and the light they switch: a light
// switch on the west wall inside the hall light's linking box, the lamp
// stand under that light (its glow follows the light); out in the yard, off
// the walks, a TV whose screen is its last part, a spirit board with its
// "arrow", a music box, a cross and a reverse cross (which harms while off,
// as it starts). Each moves its one bone with an
// open and a close animation (the music box its lid's); the switch and the
// TV have their sounds.
#include <string>
#include <vector>

#include "animation/animation.h"
#include "game/game_area.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "math/box.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char OPEN_ANIM[] = "Anim/usable/open.anim", CLOSE_ANIM[] = "Anim/usable/close.anim";
constexpr char SWITCH_SOUND[] = "sound/sfx/light_switch.wav", TV_SOUND[] = "sound/sfx/tv_static.wav";
constexpr char WOOD[] = "Mtrl/House/wood.mtrl", WALL[] = "Mtrl/House/wall.mtrl";

// Half a second moving the bone "Root" 2 cm out, or back.
bool WriteTurn(Out& out, const char* name, bool open) {
  Animation a;
  a._length = 0.5f;
  AnimKeys& k = a.getBone("Root");
  k.poss.setNum(2);
  const Vec in(0, 0, 0), moved(0, 0, 0.02f);
  k.poss[0] = {0, open ? in : moved, Vec(0, 0, 0)};
  k.poss[1] = {0.5f, open ? moved : in, Vec(0, 0, 0)};
  return out.done(name, a.save(out.path(name)));
}

Game::AreaObj Usable(Int n, const char* model, const Vec& at, Flt angle) {
  Game::AreaObj o = Placed(n, "OBJ_USABLE_ANIMATED", model, at, angle);
  NewParam(o, u"animUsed", PARAM_STR).text = OPEN_ANIM;
  NewParam(o, u"animUsedB", PARAM_STR).text = CLOSE_ANIM;
  return o;
}
} // namespace

bool WriteUsableModels(Out& out) {
  const Vec up0(0, 0, 0), up1(0, 0.1f, 0);
  return WriteSkinnedModel(out, "Obj/House/lightswitch", "Root", up0, up1,
                           {{"plate", Box(Vec(-0.05f, -0.08f, 0), Vec(0.05f, 0.08f, 0.01f))},
                            {"lever", Box(Vec(-0.01f, -0.02f, 0.01f), Vec(0.01f, 0.02f, 0.03f))}},
                           WALL) &&
         WriteSkinnedModel(out, "Obj/House/Tv", "Root", up0, up1,
                           {{"case", Box(Vec(-0.35f, 0, -0.25f), Vec(0.35f, 0.5f, 0.25f))},
                            {"screen", Box(Vec(-0.3f, 0.05f, 0.25f), Vec(0.3f, 0.45f, 0.26f))}},
                           WOOD) &&
         WriteSkinnedModel(out, "Obj/House/spiriboard", "Root", up0, up1,
                           {{"board", Box(Vec(-0.3f, 0, -0.2f), Vec(0.3f, 0.02f, 0.2f))},
                            {"arrow", Box(Vec(-0.04f, 0.02f, -0.04f), Vec(0.04f, 0.04f, 0.04f))}},
                           WOOD) &&
         WriteSkinnedModel(out, "Obj/House/cross", "Root", up0, up1,
                           {{"post", Box(Vec(-0.02f, 0, -0.02f), Vec(0.02f, 0.4f, 0.02f))},
                            {"bar", Box(Vec(-0.12f, 0.26f, -0.02f), Vec(0.12f, 0.3f, 0.02f))}},
                           WOOD) &&
         WriteTurn(out, OPEN_ANIM, true) && WriteTurn(out, CLOSE_ANIM, false) &&
         WriteToneSound(out, SWITCH_SOUND, 60) && WriteToneSound(out, TV_SOUND, 300);
}

void HouseUsables(std::vector<Game::AreaObj>& v, Int& n) {
  const Vec c(8, 0, 8);
  // The hall light over the lamp stand (half its scale reaches the stand's
  // foot), the switch on the west wall within its scale.
  Game::AreaObj hall = Placed(++n, "OBJ_LIGHT_CONE", nullptr, c + Vec(-3.5f, 1.9f, 0.5f));
  hall.scale(true, Vec(4)); // kept by the area's record
  NewParam(hall, u"name", PARAM_STR).text = u"hallLight";
  NewParam(hall, u"color", PARAM_VEC).value.v = Vec(1, 0.85f, 0.6f);
  NewParam(hall, u"cast_shadows", PARAM_BOOL).value.b = false;
  hall.sortParams();
  v.push_back(hall);
  Game::AreaObj sw = Usable(++n, "House/lightswitch", c + Vec(-3.9f, 1.2f, 2.5f), PI_2);
  NewParam(sw, u"name", PARAM_STR).text = u"hallSwitch";
  NewParam(sw, u"sound", PARAM_STR).text = SWITCH_SOUND;
  sw.sortParams();
  v.push_back(sw);
  // Out in the yard, off the player's and the characters' walks.
  Game::AreaObj tv = Usable(++n, "House/Tv", Vec(24, 0, 20), PI);
  NewParam(tv, u"name", PARAM_STR).text = u"tv";
  NewParam(tv, u"sound", PARAM_STR).text = TV_SOUND;
  tv.sortParams();
  v.push_back(tv);
  Game::AreaObj board = Usable(++n, "House/spiriboard", Vec(24, 0, 22), PI);
  NewParam(board, u"name", PARAM_STR).text = u"spiritBoard";
  board.sortParams();
  v.push_back(board);
  Game::AreaObj box = Placed(++n, "OBJ_USABLE_ANIMATED", "Items/musicbox", Vec(24, 0, 24), PI);
  NewParam(box, u"anim", PARAM_STR).text = u"Anim/items/musicbox.anim";
  NewParam(box, u"name", PARAM_STR).text = u"musicBoxStand";
  box.sortParams();
  v.push_back(box);
  Game::AreaObj cross = Usable(++n, "House/cross", Vec(26, 1, 26), PI);
  NewParam(cross, u"name", PARAM_STR).text = u"cross";
  NewParam(cross, u"cross", PARAM_BOOL).value.b = true;
  cross.sortParams();
  v.push_back(cross);
  Game::AreaObj reverse = Usable(++n, "House/cross", Vec(28, 1, 26), PI);
  NewParam(reverse, u"name", PARAM_STR).text = u"reverseCross";
  NewParam(reverse, u"reverseCross", PARAM_BOOL).value.b = true;
  reverse.sortParams();
  v.push_back(reverse);
}
} // namespace MVGameData
