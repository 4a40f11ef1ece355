// The priests: Lagel's body "Obj/Characters/priest01" and Dicosimo's
// "Obj/Characters/priest02" (the characters' rig, a robe, a collar and a
// head part), each with its walking set and its action 1, the catch (held
// over the player), under "Anim/priest01/" and "Anim/priest02/"; their
// templates "Obj/Characters/Priest01.obj" and "Priest02.obj", the extra
// levels' "Obj/Characters/PriestExtra.obj" and the two that the waves are
// made of, "Obj/PriestExtra01.obj" (Lagel's body) and
// "Obj/PriestExtra02.obj" (Dicosimo's); the sound of a heavy item's blow
// and the male cries of pain the blows and the fire ball draw out.
#include <string>

#include "animation/animation.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char ROBE[] = "Mtrl/House/wood.mtrl"; // dark, as a cassock

// Each body is "Obj/Characters/<base>", its animations "Anim/<base>/".
const char* const BODIES[] = {"priest01", "priest02"};

// The templates: the file, the "name" the script is chosen by, the body.
const struct {
  const char*     file;
  const char16_t* name;
  const char*     body;
} TEMPLATES[] = {
    {"Obj/Characters/Priest01.obj", u"Priest01", "priest01"},
    {"Obj/Characters/Priest02.obj", u"Priest02", "priest02"},
    {"Obj/Characters/PriestExtra.obj", u"PriestExtra", "priest01"},
    {"Obj/PriestExtra01.obj", u"PriestExtra", "priest01"},
    {"Obj/PriestExtra02.obj", u"PriestExtra", "priest02"},
};

// A loop that sways the body bone, with "step" events where feet land.
bool WriteLoop(Out& out, const std::string& name, Flt length, Flt sway, bool steps) {
  Animation a;
  a._length = length;
  a.loop(true);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {length / 2, Vec(0, sway, 0), Vec(0, 0, 0)};
  if (steps) a.events.New().set("step", length / 2);
  return out.done(name, a.save(out.path(name)));
}

// The catch: he leans over the player and holds there.
bool WriteCatch(Out& out, const std::string& name) {
  Animation a;
  a._length = 1.5f;
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {1.5f, Vec(0, -0.1f, 0.15f), Vec(0, 0, 0)};
  return out.done(name, a.save(out.path(name)));
}

bool WriteBody(Out& out, const char* base) {
  const std::string anim = std::string("Anim/") + base + "/";
  return WriteCharacterBody(out, std::string("Obj/Characters/") + base, {"robe", "collar", "head"}, {}, ROBE) &&
         WriteLoop(out, anim + "idle.anim", 2, 0.01f, false) && WriteLoop(out, anim + "stand.anim", 2, 0.01f, false) &&
         WriteLoop(out, anim + "walk.anim", 1, 0.02f, true) && WriteLoop(out, anim + "run.anim", 0.7f, 0.03f, true) &&
         WriteCatch(out, anim + "catch.anim");
}

bool WriteTemplate(Out& out, const char* file, const char16_t* name, const char* body) {
  const std::string base = std::string("Obj/Characters/") + body;
  Game::ObjParams   o;
  o.type(true, "OBJ_CHR");
  o.mesh(true, MeshPtr().require(Str((base + ".mesh").c_str())));
  o.phys(true, PhysBodyPtr().require(Str((base + ".phys").c_str())));
  NewParam(o, u"name", PARAM_STR).text = name;
  NewParam(o, u"behaviorType", PARAM_INT).value.i = 2;
  // Action 1 is the catch; the others stand idle.
  const std::string anim = std::string("Anim/") + body + "/";
  for (Int i = 1; i <= 6; i++) {
    Char n[8] = u"action0";
    n[6] = Char(u'0' + i);
    NewParam(o, n, PARAM_STR).text = Str((anim + (i == 1 ? "catch.anim" : "idle.anim")).c_str());
  }
  NewParam(o, u"mc", PARAM_BOOL).value.b = true;
  o.sortParams();
  return out.done(file, o.save(out.path(file)));
}
} // namespace

bool WritePriestModels(Out& out) {
  for (const char* b : BODIES)
    if (!WriteBody(out, b)) return false;
  for (const auto& t : TEMPLATES)
    if (!WriteTemplate(out, t.file, t.name, t.body)) return false;
  if (!WriteToneSound(out, "sound/sfx/sfx_teacherdrop.wav", 300)) return false;
  for (Int i = 1; i <= 5; i++)
    if (!WriteToneSound(out, "Sound/VoiceOvers_en/vo_male_damage" + std::to_string(i) + ".wav", 250)) return false;
  return true;
}
} // namespace MVGameData
