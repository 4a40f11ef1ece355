// Uncle Tom's corner by the house's west side, north of the end of his old
// walk: his room's round "uncletom" (point 7 is where he stays before day
// 6) behind the door "sexroom", his bed "tom_bed" with the television
// "tomstv", Susan's place "maid03_day7", the usable trigger the poisoned
// bottle is put into, the chuck bottle he drinks from on day 8, the
// poisoned bottle out in the yard, the trigger "Grandfather", and the
// bottles' templates and his drinking animation (its "detach" and
// "attach").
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
constexpr char WOOD[] = "Mtrl/House/wood.mtrl";
constexpr char BOTTLE_MODEL[] = "Obj/special/bottle";
const struct {
  const char*     file;
  const char16_t* name;
} BOTTLES[] = {{"obj/special/winebottle.obj", u"winebottle"},
               {"obj/special/chuckbottle.obj", u"chuckbottle"},
               {"Obj/special/Poisonedbottle.obj", u"Poisonedbottle"}};

bool WriteLoop(Out& out, const std::string& name, Flt length,
               std::initializer_list<std::pair<const char*, Flt>> events) {
  Animation a;
  a._length = length;
  a.loop(true);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {length / 2, Vec(0, 0.02f, 0), Vec(0, 0, 0)};
  for (const auto& e : events) a.events.New().set(e.first, e.second);
  return out.done(name, a.save(out.path(name)));
}

} // namespace

bool WriteTomModels(Out& out, const std::string& world) {
  // His body: dressed ("normal") or not ("naked"), the bottle's point in
  // his left hand.
  if (!WriteCharacterBody(out, "Obj/Characters/tom", {"normal", "naked"}, {{"LHandPoint", Vec(-0.3f, 1.0f, 0.2f)}}) ||
      !WriteBoxModel(out, "special/bottle", WOOD, Box(Vec(-0.04f, 0, -0.04f), Vec(0.04f, 0.3f, 0.04f))) ||
      !WriteLoop(out, "Anim/tom/drink.anim", 2, {{"detach", 0.6f}, {"attach", 1.4f}}) ||
      !WriteLoop(out, "Anim/tom/susan.anim", 1, {}))
    return false;
  for (const auto& b : BOTTLES) {
    Game::ObjParams o;
    ItemTemplate(o, BOTTLE_MODEL, b.name, 2);
    o.sortParams();
    if (!out.done(b.file, o.save(out.path(b.file)))) return false;
  }
  return WriteWalk(out, world, "uncletom",
                       {Vec(0.6f, 0.1f, 10.5f), Vec(1.2f, 0.1f, 11), Vec(0.6f, 0.1f, 11.5f), Vec(1.2f, 0.1f, 12),
                        Vec(0.6f, 0.1f, 12.5f), Vec(1.2f, 0.1f, 13), Vec(0.6f, 0.1f, 13.5f), Vec(1, 0.1f, 13)}) &&
         WriteWalk(out, world, "tom_bed", {Vec(1, 0.1f, 17), Vec(1, 0.6f, 18)}) &&
         WriteWalk(out, world, "maid03_day7", {Vec(2.5f, 0.6f, 18)});
}

void HouseTom(std::vector<Game::AreaObj>& v, Int& n) {
  const auto named = [&](const Game::AreaObj& o, CChar* param, const char16_t* value) { v.push_back(WithText(o, param, value)); };
  named(Placed(++n, "OBJ_DOOR", "House/door", Vec(2, 0.05f, 15.5f)), u"name", u"sexroom");
  named(Placed(++n, "OBJ_USABLE_TRIGGER", "special/bottle", Vec(0.4f, 0.55f, 18.4f)), u"item", u"Poisonedbottle");
  named(Placed(++n, "OBJ_USABLE_ANIMATED", "House/Tv", Vec(0.5f, 0, 19.5f)), u"name", u"tomstv");
  named(Placed(++n, "OBJ_TRIGGER", nullptr, Vec(30, 0, 30)), u"name", u"Grandfather");
  v.push_back(FromTemplate(++n, "obj/special/chuckbottle.obj", Vec(1.5f, 0.05f, 18.6f)));
  v.push_back(FromTemplate(++n, "Obj/special/Poisonedbottle.obj", Vec(26, 0.05f, 18)));
}
} // namespace MVGameData
