// James's classroom in the world's south area, away from the
// player's and the other characters' walks: his lesson place
// "teacherDeath" (point 1 the mother's place on day 7), his own walk "tutor" (point 1 his place, point 2 what he
// faces there), the quiz's answer cards "1", "2" and "3" on the class
// table, the revolver (to be loaded with the bullets) and the usable
// trigger "revolver" beside his place, his blood splats "teacherSplat" and
// "teacherSplat2", and the two corpses his days before the fifth hide. His
// body is Mary's skeleton with the wounds his death shows ("BulletHole",
// "HeadBlood", over "HeadNormal") and the points his shot bleeds from
// ("BloodPoint", "BloodPoint2"); action 2 is his wait at his place.
#include <string>
#include <vector>

#include "animation/animation.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "graphics/color.h"
#include "math/box.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WOOD[] = "Mtrl/House/wood.mtrl", WALL[] = "Mtrl/House/wall.mtrl", CLOTH[] = "Mtrl/House/cloth.mtrl";
constexpr char WAIT_ANIM[] = "Anim/tutor/wait.anim";
const Vec      CLASS(25, 0, 36); // the class table's middle
const Vec      LESSON(25, 0.1f, 34.6f);
const Vec      NANCY_DAY7(26.2f, 0.1f, 35); // the lesson place's point 1: the mother's place on day 7
const Vec      PLACE[] = {Vec(25, 0.1f, 35), Vec(27.5f, 0.1f, 37.5f), Vec(27.5f, 0.1f, 39)};

// Models under "Obj/"; `box` sits on its origin.
const struct {
  const char* model;
  const char* material;
  Box         box;
} MODELS[] = {
    {"Items/quizcard", WALL, Box(Vec(-0.08f, 0, -0.05f), Vec(0.08f, 0.01f, 0.05f))},
    {"Items/revolver", WALL, Box(Vec(-0.03f, 0, -0.12f), Vec(0.03f, 0.1f, 0.12f))},
    {"Items/bullets", WOOD, Box(Vec(-0.03f, 0, -0.03f), Vec(0.03f, 0.05f, 0.03f))},
    {"Special/teacherSplat", CLOTH, Box(Vec(-0.4f, 0, -0.4f), Vec(0.4f, 0.01f, 0.4f))},
    {"Special/corpse", CLOTH, Box(Vec(-0.9f, 0, -0.3f), Vec(0.9f, 0.3f, 0.3f))},
};

// The answer cards, and the revolver loaded by combining the bullets into it.
struct ItemRow {
  const char*     file;
  const char*     model;
  const char16_t* name;
  int             weight;
  Color           icon;        // transparent: none
  bool            needsCombine; // not ready to use until combined
  const char16_t* combineTo;   // the item it combines into (keeping that one's name), null none
};
const ItemRow ITEM_ROWS[] = {
    {"Obj/Items/quiz1.obj", "Items/quizcard", u"1", 2, Color(0, 0, 0, 0), false, nullptr},
    {"Obj/Items/quiz2.obj", "Items/quizcard", u"2", 2, Color(0, 0, 0, 0), false, nullptr},
    {"Obj/Items/quiz3.obj", "Items/quizcard", u"3", 2, Color(0, 0, 0, 0), false, nullptr},
    {"Obj/Items/revolver.obj", "Items/revolver", u"revolver", 1, Color(70, 70, 80, 255), true, nullptr},
    {"Obj/Items/bullets.obj", "Items/bullets", u"bullets", 1, Color(200, 170, 60, 255), false, u"revolver"},
};

bool WriteWait(Out& out) {
  Animation a;
  a._length = 2;
  a.loop(true);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {1, Vec(0, 0.01f, 0), Vec(0, 0, 0)};
  return out.done(WAIT_ANIM, a.save(out.path(WAIT_ANIM)));
}
} // namespace

bool WriteTutorModels(Out& out, const std::string& world) {
  if (!WriteCharacterBody(out, "Obj/Characters/tutor", {"body", "BulletHole", "HeadBlood", "HeadNormal"},
                          {{"BloodPoint", Vec(0, 1.62f, 0.12f)}, {"BloodPoint2", Vec(0, 1.66f, -0.1f)}}) || !WriteWait(out))
    return false;
  for (const auto& m : MODELS)
    if (!WriteBoxModel(out, m.model, m.material, m.box)) return false;
  for (const ItemRow& r : ITEM_ROWS) {
    const std::string base = std::string("Obj/") + r.model;
    if (r.icon.a && !WriteItemIcon(out, base + ".ico.gfx", r.icon)) return false;
    Game::ObjParams o;
    ItemTemplate(o, base, r.name, Flt(r.weight));
    if (r.needsCombine) NewParam(o, u"needsCombine", PARAM_BOOL).value.b = true;
    if (r.combineTo) {
      NewParam(o, u"combineTo", PARAM_STR).text = r.combineTo;
      NewParam(o, u"combinedName", PARAM_STR).text = r.combineTo;
    }
    o.sortParams();
    if (!out.done(r.file, o.save(out.path(r.file)))) return false;
  }
  return WriteWalk(out, world, "teacherDeath", {LESSON, NANCY_DAY7}) &&
         WriteWalk(out, world, "tutor", {PLACE[0], PLACE[1], PLACE[2]});
}

void HouseTutor(std::vector<Game::AreaObj>& v, Int& n) {
  const auto named = [&](const Game::AreaObj& o, CChar* param, const char16_t* value) { v.push_back(WithText(o, param, value)); };
  v.push_back(Placed(++n, "OBJ_STATIC", "House/table", CLASS));
  for (Int i = 0; i < 3; i++)
    v.push_back(FromTemplate(++n, (std::string("Obj/Items/quiz") + char('1' + i) + ".obj").c_str(),
                             CLASS + Vec(-0.4f + 0.4f * Flt(i), 0.76f, 0)));
  v.push_back(FromTemplate(++n, "Obj/Items/revolver.obj", CLASS + Vec(0.9f, 0.05f, 1.2f)));
  v.push_back(FromTemplate(++n, "Obj/Items/bullets.obj", CLASS + Vec(-0.9f, 0.05f, 1.2f)));
  // Beside his place; only in the parallel world until the revolver is loaded.
  named(Placed(++n, "OBJ_USABLE_TRIGGER", "Items/revolver", PLACE[1] + Vec(0.6f, 0.5f, 0.4f)), u"item", u"revolver");
  named(Placed(++n, "OBJ_STATIC", "Special/teacherSplat", PLACE[1] + Vec(0.3f, 0, 0.5f)), u"name", u"teacherSplat");
  named(Placed(++n, "OBJ_STATIC", "Special/teacherSplat", PLACE[1] + Vec(0.8f, 0, -0.2f)), u"name", u"teacherSplat2");
  named(Placed(++n, "OBJ_STATIC", "Special/corpse", Vec(29, 0.05f, 34)), u"name", u"sguestcorpse");
  named(Placed(++n, "OBJ_STATIC", "Special/corpse", Vec(29, 0.05f, 35.5f)), u"name", u"gfathercorpse");
  // Mind-controllable: the player steers him to the placed revolver.
  Game::AreaObj james = Placed(++n, "OBJ_CHR", "Characters/tutor", PLACE[0]);
  NewParam(james, u"behaviorType", PARAM_INT).value.i = 2;
  NewParam(james, u"action2", PARAM_STR).text = WAIT_ANIM;
  NewParam(james, u"mc", PARAM_BOOL).value.b = true;
  named(james, u"name", u"Tutor");
}
} // namespace MVGameData
