// What the scenes of the mechanic's arrest, the laundry room, the nail gun
// and the ceiling fan play: their body animations with the events the
// scenes wait for at fixed times, the faces' "Line" events, the one-shot
// sounds and voices, the narration's voice, the fan's third spin, the
// deputy's severed head and the blood burst's particles and object; the
// waypoints "Cutscene17", "Cutscene18", "Cutscene19" (by the mechanic's
// handcuffing place), "C20" (by the mother's bench) and "DeputyDeath"
// (under the tearoom's fan, by the deputy's place there); and the laundry
// room's door "loundryroom02" beside the garage's door.
//
// Index: timings · sounds · writers · the scenes' files · placed objects
#include <string>
#include <vector>

#include "animation/animation.h"
#include "base/text_compare.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "graphics/particles.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace scenes_31_34_data {
constexpr char WORLD_FOLDER[] = "World/world.world";

// --- timings ---
struct At {
  const char* event;
  Flt         time;
};
// A scene's animation: the body's file, its length and events, and the
// face's "Line" events (none: no face file).
struct SceneAnim {
  const char*     body;
  Flt             length;
  std::vector<At> events;
  std::vector<At> lines;
};
const SceneAnim ANIMS[] = {
    // 31: the detective cuffs the mechanic.
    {"Anim/cutscenes/Cut17_detective.anim",
     5,
     {{"step", 0.5f}, {"handcuffs", 2.0f}, {"step", 3.0f}, {"End", 4.5f}},
     {{"Line39", 1.0f}, {"Line40", 3.0f}}},
    {"Anim/cutscenes/Cut17_mechanic.anim",
     5,
     {{"step", 1.0f}, {"cuffs", 2.1f}},
     {{"Line1", 0.5f}, {"Line2", 1.5f}, {"Line3", 3.5f}}},
    // 32: the police at the laundry room, then the parents.
    {"Anim/cutscenes/Cut18_detective.anim",
     5,
     {{"stepcarpet", 0.5f}, {"door", 1.5f}, {"step", 2.5f}, {"End", 4.0f}},
     {{"Line41", 1.0f}, {"Line42", 2.0f}}},
    {"Anim/cutscenes/Cut18_deputy.anim", 5, {{"step", 1.0f}, {"stepcarpet", 2.0f}}, {{"Line3", 1.5f}}},
    {"Anim/cutscenes/Cut18_vedrin.anim", 5, {}, {}},
    {"Anim/cutscenes/Cut19_father.anim",
     4,
     {{"step", 0.5f}, {"End", 3.5f}},
     {{"Line46", 0.5f}, {"Line47", 1.5f}, {"Line48", 2.5f}}},
    {"Anim/cutscenes/Cut19_mother.anim", 4, {{"step", 1.0f}}, {{"Line7", 1.0f}, {"Line8", 2.0f}, {"Line9", 3.0f}}},
    // 33: the nail gun; the lines are body events.
    {"Anim/cutscenes/Cut20_father.anim",
     6,
     {{"Line1", 0.3f},
      {"EyesStart", 1.0f},
      {"Eyes", 1.2f},
      {"Drop", 1.5f},
      {"MotherDie", 2.0f},
      {"Shoot", 2.5f},
      {"EyesStop", 3.0f},
      {"EyesNormal", 3.2f},
      {"SlowMo", 3.5f},
      {"Line2", 4.0f},
      {"Line3", 4.5f},
      {"End", 5.5f}},
     {}},
    {"Anim/cutscenes/Cut20_detective.anim", 6, {{"Line1", 1.0f}, {"Line2", 3.0f}}, {}},
    {"Anim/cutscenes/Cut20_sheriff.anim", 6, {{"Line1", 0.5f}, {"Punch", 1.5f}, {"Ground", 2.5f}}, {}},
    {"Anim/cutscenes/Cut20_mother.anim", 6, {{"Eyes", 2.2f}}, {}},
    // The player's "Anim/cutscenes/Cut20_vedrin.anim" comes with the piano's scene.
    // 34: the fan takes the deputy's head.
    {"Anim/cutscenes/CutDeputyDeath.anim",
     5,
     {{"slowmo", 0.3f},
      {"electric", 0.5f},
      {"flyby", 1.0f},
      {"wow3", 1.2f},
      {"propelhit", 1.5f},
      {"propelbreak", 1.8f},
      {"die", 2.0f},
      {"dropdown", 2.5f},
      {"wow5", 2.8f},
      {"afterdrop", 3.2f},
      {"End", 4.5f}},
     {}},
};

// --- sounds ---
// (The male mumbling and the deputy's "wow3" come with the grandfather's and
// the mechanic's data.)
const char* const SOUNDS[] = {
    "sound/sfx/sfx_handcuffs.wav",
    "sound/sfx/effect_punch.ogg",
    "sound/sfx/effect_nailgun.ogg",
    "sound/sfx/effect_gore01.ogg",
    "sound/voiceovers_en/vo_cop_mumbling.wav",
    "Sound/VoiceOvers_en/vo_narration_8.wav",
    "sound/sfx/deputy_afterdrop.wav",
    "sound/sfx/deputy_dropdown.wav",
    "sound/sfx/deputy_electric.wav",
    "sound/sfx/deputy_flyby.wav",
    "sound/sfx/deputy_propelbreak.wav",
    "sound/sfx/deputy_propelhit.wav",
    "sound/VoiceOvers_en/vo_deputy_wow5.wav",
};
constexpr char FAN_ANIM[] = "Anim/items/tearoomceilingfan3.anim";
constexpr char HEAD_MODEL[] = "Characters/deputyhead", HEAD_TEMPLATE[] = "obj/deputyhead.obj";
constexpr char BURST[] = "particle/bloodburst4.particle", BURST_TEMPLATE[] = "obj/special/bloodburst4.obj";
constexpr char SMOKE[] = "particle/bodysmoke.particle";
constexpr char SKIN[] = "Mtrl/House/cloth.mtrl";

// --- writers ---
// `length` seconds swaying `bone` a little, with the events.
bool WriteAnim(Out& out, const std::string& name, const char* bone, Flt length, const std::vector<At>& events) {
  Animation a;
  a._length = length;
  AnimKeys& k = a.getBone(bone);
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {length, Vec(0, -0.05f, 0.1f), Vec(0, 0, 0)};
  for (const At& e : events) a.events.New().set(e.event, e.time);
  return out.done(name, a.save(out.path(name)));
}

std::string FaceFile(const std::string& body) { return body.substr(0, body.size() - 5) + "_face.anim"; }

// The fan loose and wrecked: its blades lurch about their bone.
bool WriteFanAnim(Out& out) {
  Animation a;
  a._length = 0.5f;
  a.loop(true);
  AnimKeys& k = a.getBone("Blades");
  k.poss.setNum(3);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {0.25f, Vec(0.08f, -0.05f, 0), Vec(0, 0, 0)};
  k.poss[2] = {0.5f, Vec(0, 0, 0), Vec(0, 0, 0)};
  return out.done(FAN_ANIM, a.save(out.path(FAN_ANIM)));
}

// Point `n` of a waypoint the generator wrote before.
bool WaypointPoint(Out& out, const char* name, Int n, Vec& at) {
  const std::string file = std::string(WORLD_FOLDER) + "/Game/Waypoint/" + name;
  Game::Waypoint    w;
  if (!w.load(out.path(file)) || n >= w.points.elms()) {
    out.error = file + ": no point " + std::to_string(n);
    return false;
  }
  at = w.points[n].pos;
  return true;
}

bool WriteParticle(Out& out, const char* file, const char16_t* image, const Color& c, Int count, Flt radius, Flt life,
                   const Vec& accel) {
  Particles p;
  p.create(ImagePtr().require(image), c, count, radius, life);
  p.vel_random = 1.2f;
  p.accel = accel;
  return out.done(file, p.save(out.path(file), false));
}

// The deputy's head the fan cuts off (an item), and the blood burst's
// object of the punch.
bool WriteTemplates(Out& out) {
  if (!WriteBoxModel(out, HEAD_MODEL, SKIN, Box(Vec(-0.11f, 0, -0.11f), Vec(0.11f, 0.24f, 0.11f)))) return false;
  Game::ObjParams head, burst;
  ItemTemplate(head, std::string("Obj/") + HEAD_MODEL, u"deputyhead", 2);
  head.sortParams();
  burst.type(true, "OBJ_PARTICLES");
  NewParam(burst, u"particles", PARAM_STR).text = Str(BURST);
  burst.sortParams();
  return out.done(HEAD_TEMPLATE, head.save(out.path(HEAD_TEMPLATE))) &&
         out.done(BURST_TEMPLATE, burst.save(out.path(BURST_TEMPLATE)));
}
} // namespace scenes_31_34_data
using namespace scenes_31_34_data;

// --- the scenes' files ---
bool WriteScenes31To34(Out& out) {
  for (const SceneAnim& a : ANIMS) {
    if (!WriteAnim(out, a.body, "Body", a.length, a.events)) return false;
    if (!a.lines.empty() && !WriteAnim(out, FaceFile(a.body), "Head", a.length, a.lines)) return false;
  }
  for (const char* s : SOUNDS)
    if (!WriteToneSound(out, s, 300)) return false;
  if (!WriteFanAnim(out) || !WriteTemplates(out) ||
      !WriteParticle(out, BURST, u"particle/blood.gfx", Color(150, 10, 10, 255), 30, 0.05f, 0.8f, Vec(0, -3, 0)) ||
      !WriteParticle(out, SMOKE, u"particle/spark.gfx", Color(70, 70, 70, 160), 40, 0.08f, 2.0f, Vec(0, 0.6f, 0)))
    return false;
  // Beside the places of the characters the scenes take, read by name.
  Vec cuffs, bench, cop;
  if (!WaypointPoint(out, "MechanicHandcuffs", 0, cuffs) || !WaypointPoint(out, "MotherSit", 1, bench) ||
      !WaypointPoint(out, "copTearoomPos", 0, cop))
    return false;
  return WriteWalk(out, WORLD_FOLDER, "Cutscene17", {cuffs + Vec(1, 0, 1)}) &&
         WriteWalk(out, WORLD_FOLDER, "Cutscene18", {cuffs + Vec(-2, 0, 2), cuffs + Vec(-1, 0.9f, 2)}) &&
         WriteWalk(out, WORLD_FOLDER, "Cutscene19", {cuffs + Vec(-2, 0, 4)}) &&
         WriteWalk(out, WORLD_FOLDER, "C20", {bench + Vec(0, 0, -1), bench + Vec(1.5f, 0, -1)}) &&
         WriteWalk(out, WORLD_FOLDER, "DeputyDeath", {cop + Vec(0, 0, -1.5f)});
}

// --- placed objects ---
void HouseScenes31To34(std::vector<Game::AreaObj>& v, Int& n) {
  const Game::AreaObj* garage = nullptr;
  for (const Game::AreaObj& o : v)
    if (const Param* p = o.findParam(u"name"); p && Equal(p->asText()(), u"vedrin_grandfather4")) garage = &o;
  if (!garage) return;
  const Vec at = garage->matrix.pos + Vec(-2.5f, 0, 0);
  v.push_back(WithText(Placed(++n, "OBJ_DOOR", "House/door", at), u"name", u"loundryroom02"));
}
} // namespace MVGameData
