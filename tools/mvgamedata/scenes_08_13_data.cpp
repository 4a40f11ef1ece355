// The data of the three deaths at the piano, the saw and among the crows
// and of the three talks after them: the scenes' body and face animations
// with their events at known times (each event a little after the 0.1 s
// blend-in, "End" before the animation's end), the player's watching pose,
// the one-shot sounds, voice-overs and narration voices, the blood and beam
// particles; the props the scenes find by name (the father's cup, the tea
// room's television, the crow, the workroom's door, the janitor's blood),
// placed by the characters they belong to, and the scenes' waypoints, read
// off the places of those characters in the house's objects (the butcher's
// fall takes his own walk "butcher", which the engine finds as "Butcher").
//
// Sections: animations · sounds · particles · props · places
#include <string>
#include <vector>

#include "base/text_compare.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "math/box.h"
#include "mesh/mesh.h"
#include "placed_objects.h"
#include "scene_files.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char CLOTH[] = "Mtrl/House/cloth.mtrl";

// --- animations --------------------------------------------------------------------------------

struct SceneAnimRow {
  const char*               file;
  const char*               bone; // the bone it moves: "Body" for the body, "Head" for the face
  Flt                       length;
  std::initializer_list<At> events;
};
const SceneAnimRow ANIMS[] = {
    // 8: the janitor's death at the piano, and the pose the player watches in.
    {"Anim/cutscenes/CutJanitorDeath.anim", "Body", 4, {{"Yell", 0.8f}, {"Die", 1.6f}, {"End", 3.4f}}},
    {"Anim/cutscenes/Cut20_vedrin.anim", "Body", 3, {}},
    // 9: the father and the detective after it.
    {"Anim/cutscenes/Cut03_father.anim", "Body", 4, {{"step", 0.5f}, {"step", 1.5f}, {"End", 3.5f}}},
    {"Anim/cutscenes/Cut03_father_face.anim", "Head", 4, {{"Line10", 2.6f}}},
    {"Anim/cutscenes/Cut03_detective.anim", "Body", 4, {{"step", 0.7f}}},
    {"Anim/cutscenes/Cut03_detective_face.anim", "Head", 4, {{"Line8", 0.4f}, {"Line9", 1.2f}, {"Line10", 2.0f}}},
    // 10: the butcher's fall at the saw.
    {"Anim/butcher/fall.anim", "Body", 5,
     {{"Light", 0.3f},
      {"SlowMo", 0.5f},
      {"Button", 0.9f},
      {"Saw", 1.4f},
      {"Yell", 1.9f},
      {"SwitchHead", 2.4f},
      {"Blood", 2.9f},
      {"End", 4.4f}}},
    // 11: the workroom.
    {"Anim/cutscenes/Cut04_father.anim", "Body", 5,
     {{"step", 0.3f},
      {"mug", 0.6f},
      {"mug2", 0.9f},
      {"tablehit", 1.2f},
      {"tablehit2", 1.5f},
      {"Line1", 1.8f},
      {"Line2", 2.1f},
      {"Line3", 2.4f},
      {"drink", 2.7f},
      {"cup", 3.0f},
      {"Door", 3.3f},
      {"End", 4.4f}}},
    {"Anim/cutscenes/Cut04_father_face.anim", "Head", 5, {{"Line11", 1.0f}}},
    {"Anim/cutscenes/Cut04_detective.anim", "Body", 5, {{"step", 0.6f}}},
    {"Anim/cutscenes/Cut04_detective_face.anim", "Head", 5, {{"Line11", 0.5f}, {"Line12", 1.5f}, {"Line13", 2.5f}}},
    // 12: agnes among the crows.
    {"Anim/agnes/die.anim", "Body", 4,
     {{"SlowMo", 0.3f},
      {"Bird1", 0.5f},
      {"Bird2", 0.7f},
      {"Bird3", 0.9f},
      {"step1", 1.1f},
      {"step2", 1.3f},
      {"bang", 1.5f},
      {"rustle", 1.7f},
      {"Die", 2.0f},
      {"End", 3.4f}}},
    // 13: the tea room.
    {"Anim/cutscenes/Cut05_father.anim", "Body", 4, {{"step", 0.5f}, {"End", 3.5f}}},
    {"Anim/cutscenes/Cut05_father_face.anim", "Head", 4, {{"Line12", 1.0f}, {"Line13", 2.2f}}},
    {"Anim/cutscenes/Cut05_detective.anim", "Body", 4, {{"Drink", 1.0f}, {"step", 1.4f}, {"lay", 2.0f}}},
    {"Anim/cutscenes/Cut05_detective_face.anim", "Head", 4, {{"Line14", 0.4f}, {"Line15", 1.6f}, {"Line16", 2.8f}}},
    {"Anim/cutscenes/Cut05_mother.anim", "Body", 4, {{"step", 0.8f}}},
    {"Anim/cutscenes/Cut05_mother_face.anim", "Head", 4, {{"Line5", 1.8f}}},
};

// A small sway of the bone over the animation, with its events.
bool WriteSceneAnim(Out& out, const SceneAnimRow& s) {
  return WriteSwayAnim(out, s.file, s.bone, s.length, std::span<const At>(s.events.begin(), s.events.size()),
                       Vec(0, -0.02f, 0.05f));
}

// --- sounds ------------------------------------------------------------------------------------

// The scenes' one-shot sounds and voices; a file another writer has made
// (in any letter case: the engine looks names up ignoring it) is reused.
const char* const SOUNDS[] = {
    "sound/sfx/ui_item_get.ogg",          "sound/sfx/effect_meat_sawing.ogg",   "sound/sfx/effect_goresounds.ogg",
    "Sound/sfx/object_crow_01.wav",       "Sound/sfx/object_crow_02.wav",       "Sound/sfx/object_crow_03.wav",
    "Sound/sfx/object_crowstep_01.wav",   "Sound/sfx/object_crowstep_02.wav",   "Sound/sfx/sfx_banging.wav",
    "Sound/sfx/sfx_paperrustle.wav",      "sound/sfx/sfx_mug.wav",              "sound/sfx/sfx_mug2.wav",
    "sound/sfx/sfx_tablehit.wav",         "sound/sfx/sfx_tablehit2.wav",        "sound/sfx/sfx_drink.wav",
    "sound/sfx/effect_dropwood.wav",      "Sound/VoiceOvers_en/vo_ivor_dead.wav", "Sound/VoiceOvers_en/vo_jed_dead.wav",
    "Sound/VoiceOvers_en/vo_agnes_dead.wav", "Sound/VoiceOvers_en/vo_father_22.wav",
    "Sound/VoiceOvers_en/vo_father_23.wav", "Sound/VoiceOvers_en/vo_father_24.wav",
    "Sound/VoiceOvers_en/vo_narration_2.wav", "Sound/VoiceOvers_en/vo_narration_3.wav",
};


// --- particles ---------------------------------------------------------------------------------

const BurstRow PARTICLES[] = {
    {"particle/bloodBurst6.particle", Color(150, 10, 10, 255), 24, Vec(0, 0.6f, 0)},
    {"particle/bloodBurst7.particle", Color(120, 5, 5, 255), 16, Vec(0, 0.3f, 0)},
    {"particle/bloodSpray.particle", Color(160, 10, 10, 255), 30, Vec(0, 1, 0)},
    {"particle/bloodSpray2.particle", Color(130, 8, 8, 255), 30, Vec(0, 0.8f, 0.2f)},
    {"particle/mindcontrol.particle", Color(120, 160, 255, 220), 30, Vec(0, 0.1f, 0)},
};

// --- props -------------------------------------------------------------------------------------

constexpr char CUP_MODEL[] = "Items/fathersCup", CROW_MODEL[] = "Outside/crow";

bool WriteProps(Out& out) {
  if (!WriteBoxModel(out, CUP_MODEL, CLOTH, Box(Vec(-0.04f, 0, -0.04f), Vec(0.04f, 0.1f, 0.04f))) ||
      !WriteBoxModel(out, CROW_MODEL, CLOTH, Box(Vec(-0.1f, 0, -0.15f), Vec(0.1f, 0.25f, 0.15f))))
    return false;
  Game::ObjParams cup;
  ItemTemplate(cup, std::string("Obj/") + CUP_MODEL, u"fathersCup", 2);
  cup.sortParams();
  const std::string file = std::string("Obj/") + CUP_MODEL + ".obj";
  return out.done(file, cup.save(out.path(file)));
}

// The place of the house's object of that name; false when it has none.
bool PlaceOf(const std::vector<Game::AreaObj>& house, const char16_t* name, Vec& at) {
  for (const Game::AreaObj& o : house)
    if (const Param* p = o.findParam(u"name"); p && Equal(p->asText(), Str(name))) {
      at = o.matrix.pos;
      return true;
    }
  return false;
}
} // namespace

bool WriteScenes08To13(Out& out) {
  for (const SceneAnimRow& s : ANIMS)
    if (!WriteSceneAnim(out, s)) return false;
  return WriteTones(out, SOUNDS, 250, true) && WriteBursts(out, PARTICLES, true) && WriteProps(out);
}

void HouseScenes08To13(std::vector<Game::AreaObj>& v, Int& n) {
  Vec ivor, jed, agnes;
  // The janitor's blood where he dies by the piano.
  if (PlaceOf(v, u"flygel", ivor)) {
    Game::AreaObj blood = Placed(++n, "OBJ_BLOOD", nullptr, ivor + Vec(0, 0.01f, 1.2f));
    MeshPtr       pool;
    pool.require(u"Obj/House/bloodpool.mesh");
    blood.mesh(true, pool);
    v.push_back(WithText(blood, u"name", u"janitorblood"));
  }
  // The father's cup on the butchery's table and his workroom's door beside it.
  if (PlaceOf(v, u"Butcher", jed)) {
    v.push_back(FromTemplate(++n, "Obj/Items/fathersCup.obj", jed + Vec(-2, 0.85f, -2.5f)));
    v.push_back(WithText(Placed(++n, "OBJ_DOOR", "House/door", jed + Vec(-3, 0, -2.5f)), u"name", u"fatherworkroom"));
  }
  // Agnes's crow and the tea room's television by her place.
  if (PlaceOf(v, u"agnes", agnes)) {
    Game::AreaObj crow = Placed(++n, "OBJ_STATIC_ANIMATED", CROW_MODEL, agnes + Vec(1, 0, 0.8f));
    NewParam(crow, u"bird", PARAM_BOOL).value.b = true;
    v.push_back(WithText(crow, u"name", u"birdagnes"));
    v.push_back(WithText(Placed(++n, "OBJ_USABLE_ANIMATED", "House/Tv", agnes + Vec(1.5f, 0, -1.5f)), u"name",
                         u"tearoomtv"));
  }
}

// --- places ------------------------------------------------------------------------------------

bool WriteScenes08To13Places(Out& out, const std::string& world, const std::vector<Game::AreaObj>& house) {
  Vec ivor, piano, jed, agnes;
  if (!PlaceOf(house, u"Janitor", ivor) || !PlaceOf(house, u"flygel", piano) || !PlaceOf(house, u"Butcher", jed) ||
      !PlaceOf(house, u"agnes", agnes)) {
    out.error = "the scenes' characters are not in the house";
    return false;
  }
  const Vec up(0, 0.1f, 0);
  return WriteWalk(out, world, "janitorDeath", {piano + Vec(0, 0, 1.2f) + up}) &&
         WriteWalk(out, world, "vedrin_grandfather1", {piano + Vec(-2, 0, 2) + up, piano + Vec(-2.5f, 0, 2.5f) + up}) &&
         WriteWalk(out, world, "Cutscene03Main", {ivor + Vec(0, 0, 1.5f) + up}) &&
         WriteWalk(out, world, "copButchery", {jed + Vec(2, 0, 1) + up, jed + Vec(2.5f, 0, 1.5f) + up}) &&
         WriteWalk(out, world, "C04_cop", {jed + Vec(-2, 0, -1.5f) + up}) &&
         WriteWalk(out, world, "cutscene05", {agnes + Vec(1.5f, 0, 0) + up});
}
} // namespace MVGameData
