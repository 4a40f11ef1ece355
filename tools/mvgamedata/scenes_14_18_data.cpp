// The winter scenes' data: the Christmas dinner, the butler's death by the
// ice stick, the telephone call with the detective and Wayne outside,
// Jovita's fall from the balcony, and the detective with uncle Tom.
// - the scenes' body animations with their events and the face animations
//   with their "Line" events, at the times of SCENE_ANIMS;
// - their tracks ("_sfx.wav", "_music.wav"), one-shot sounds, voice-overs
//   and the narration voices 4 and 5;
// - the particles, the butler's bloodied head material and the cigarette;
// - the scenes' waypoints by the butler's walk (read from his waypoint);
// - the Christmas dinner's eight chairs "dining01" .. "dining08" round the
//   dinner table (found by its name) and the father's wine glass on it.
// The button's sound, the mind control beam's and the second blood burst's
// particles, the narrations' video and the table's place "C07_cop" by uncle
// Tom's bed are the other scenes' data.
//
// Sections: animations · sounds · props · waypoints · the writer · the house's part
#include <cmath>
#include <string>
#include <vector>

#include "base/text_compare.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game_data_parts.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "mesh/material.h"
#include "placed_objects.h"
#include "scene_files.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WORLD[] = "World/world.world";

// --- animations ---

const SceneAnim SCENE_ANIMS[] = {
    // The Christmas dinner: the father's five lines, the grandfather's and
    // the butler's one each.
    {"Anim/cutscenes/Cut06xmas_father.anim", 6, {{"step", 1}, {"step", 2}, {"End", 5.5f}},
     {{"Line14", 0.5f}, {"Line15", 1.5f}, {"Line16", 2.5f}, {"Line17", 3.5f}, {"Line18", 4.5f}}},
    {"Anim/cutscenes/Cut06xmas_grandfather.anim", 6, {}, {{"Line2", 3}}},
    {"Anim/cutscenes/Cut06xmas_butler.anim", 6, {{"step", 1.5f}}, {{"Line1", 4}}},
    // The butler's death and the player's part in it.
    {"Anim/cutscenes/CutButlerDeathVedrin.anim", 8, {}, {}},
    {"Anim/cutscenes/CutButlerDeath.anim", 8,
     {{"Break", 1}, {"texture", 1.5f}, {"dead", 2}, {"SlowMo", 3}, {"Die", 4}, {"End", 7}}, {}},
    // The telephone call, the detective in the house, outside smoking.
    {"Anim/cutscenes/Cut06a_father.anim", 6, {{"button", 0.5f}, {"tele", 1}, {"police", 1.5f}, {"End", 5.5f}},
     {{"Line19", 2}, {"Line20", 3}, {"Line1", 4}, {"Line2", 4.5f}}},
    {"Anim/cutscenes/Cut06b_father.anim", 6, {{"step", 1}, {"step", 2}, {"End", 5.5f}},
     {{"Line21", 0.5f}, {"Line22", 1.5f}, {"Line23", 2.5f}, {"Line24", 3.5f}, {"Line25", 4.5f}}},
    {"Anim/cutscenes/Cut06b_detective.anim", 6, {{"step", 1.5f}}, {{"Line17", 1}, {"Line18", 2}, {"Line19", 3}}},
    {"Anim/cutscenes/Cut06c_wayne.anim", 6, {{"step", 1.2f}}, {{"Line3", 1}, {"Line4", 2}, {"Line5", 3}}},
    {"Anim/cutscenes/Cut06c_detective.anim", 6,
     {{"step", 0.8f}, {"nudge", 1.5f}, {"dumpsmoke", 2.5f}, {"smoking", 3.5f}, {"leather", 4.5f}, {"End", 5.5f}},
     {{"Line20", 0.5f}, {"Line21", 1.5f}, {"smoke", 2.2f}, {"Line22", 2.5f}}},
    // Jovita's fall.
    {"Anim/cutscenes/CutJovitaDeath.anim", 8,
     {{"sfade", 0.5f}, {"slowmo", 1.5f}, {"groundhit", 2.5f}, {"Eyes", 3}, {"End", 7.5f}}, {}},
    // The father, the detective and uncle Tom.
    {"Anim/cutscenes/Cut07_father.anim", 6, {{"step", 1}, {"End", 5.5f}}, {{"Line26", 1}, {"Line27", 2}}},
    {"Anim/cutscenes/Cut07_detective.anim", 6, {{"step", 1.5f}},
     {{"Line23", 0.5f}, {"Line24", 1.5f}, {"Line25", 2.5f}, {"Line26", 3.5f}, {"Line27", 4.5f}}},
    {"Anim/cutscenes/Cut07_uncletom.anim", 6, {{"step", 2.5f}}, {{"Line1", 3}, {"Line2", 4}, {"Line3", 5}}},
};

// --- sounds ---

const char* const SOUNDS[] = {
    // The scenes' tracks (the last animation started of a scene gives them).
    "Sound/cutscenes/Cut06xmas_butler_sfx.wav", "Sound/cutscenes/CutButlerDeath_sfx.wav",
    "Sound/cutscenes/CutButlerDeath_music.wav", "Sound/cutscenes/Cut06a_father_sfx.wav",
    "Sound/cutscenes/Cut06c_detective_sfx.wav", "Sound/cutscenes/CutJovitaDeath_sfx.wav",
    "Sound/cutscenes/CutJovitaDeath_music.wav", "Sound/cutscenes/Cut07_uncletom_sfx.wav",
    // One-shots.
    "sound/sfx/sfx_telephone.wav", "sound/sfx/sfx_nudge.wav",
    "sound/sfx/sfx_dumpsmoke.wav", "sound/sfx/sfx_leather.wav",
    // Voice-overs of the language "en", and the narrations after the
    // butler's and Jovita's follow-ups.
    "Sound/VoiceOvers_en/vo_alastair_dead.wav", "Sound/VoiceOvers_en/vo_policeoperator_1.wav",
    "Sound/VoiceOvers_en/vo_detective_smoking.wav", "Sound/VoiceOvers_en/vo_narration_4.wav",
    "Sound/VoiceOvers_en/vo_narration_5.wav"};

// --- props ---

struct ParticleRow {
  const char* name;
  const char* image;
  Color       color;
  Int         count;
  Flt         radius, life;
  Vec         accel;
};
const ParticleRow PARTICLES[] = {
    {"particle/iceexplosion.particle", "particle/spark.gfx", Color(200, 230, 255, 230), 40, 0.04f, 0.8f, Vec(0, -3, 0)},
    {"particle/snow_splash2.particle", "particle/snow.gfx", Color(250, 250, 255, 220), 20, 0.04f, 0.6f, Vec(0, -2, 0)},
};

bool WriteParticles(Out& out) {
  for (const ParticleRow& r : PARTICLES) {
    ImagePtr image;
    image.require(Str(r.image));
    Particles p;
    p.create(image, r.color, r.count, r.radius, r.life);
    p.reborn = true;
    p.accel = r.accel;
    p.vel_random = 0.5f;
    p.source(Shape(Vec(0, 0, 0)));
    if (!out.done(r.name, p.save(out.path(r.name), false))) return false;
  }
  return true;
}

// The butler's head once the stick has struck: darker, with a red cast.
bool WriteHeadBlood(Out& out) {
  constexpr char NAME[] = "Data/Characters/butler/material/head_blood.mtrl";
  Material m;
  m.color = Vec4(0.6f, 0.1f, 0.1f, 1);
  m.user_type_name = "carpet";
  return out.done(NAME, m.save(out.path(NAME)));
}

// The detective's cigarette: a small item.
bool WriteCigarette(Out& out) {
  if (!WriteBoxModel(out, "special/cig", "Mtrl/House/cloth.mtrl", Box(Vec(-0.005f, 0, -0.04f), Vec(0.005f, 0.01f, 0.04f))))
    return false;
  Game::ObjParams o;
  ItemTemplate(o, "Obj/special/cig", u"cig", 1);
  o.sortParams();
  return out.done("obj/special/cig.obj", o.save(out.path("obj/special/cig.obj")));
}

// The father's wine glass at the dinner.
constexpr char WINE_GLASS[] = "Obj/Items/wineglass.obj";
bool WriteWineGlass(Out& out) {
  if (!WriteBoxModel(out, "Items/wineglass", "Mtrl/House/wall.mtrl", Box(Vec(-0.03f, 0, -0.03f), Vec(0.03f, 0.15f, 0.03f))))
    return false;
  Game::ObjParams o;
  ItemTemplate(o, "Obj/Items/wineglass", u"wineglass", 2);
  o.sortParams();
  return out.done(WINE_GLASS, o.save(out.path(WINE_GLASS)));
}

// --- waypoints ---

// Point n of a waypoint the generator wrote before, or false.
bool PointOf(Out& out, const char* walk, Int n, Vec& at) {
  if (WaypointPoint(out, WORLD, walk, n, at)) return true;
  out.error = std::string("the scenes' waypoints need point ") + std::to_string(n) + " of \"" + walk + "\"";
  return false;
}

bool WriteSceneWaypoints(Out& out) {
  // The butler walks the east side (his middle point by the large door).
  Vec butler;
  if (!PointOf(out, "butler", 1, butler)) return false;
  const Vec up(0, 0.1f, 0);
  return WriteWalk(out, WORLD, "Cutscene06xmas", {butler + Vec(-1.5f, 0, 0)}) &&
         WriteWalk(out, WORLD, "ButlerDeath", {butler + Vec(-0.5f, 0, 1)}) &&
         WriteWalk(out, WORLD, "ButlerDeathVedrin", {butler + Vec(-2.5f, 0, 1) + up, butler + Vec(-0.5f, 0, 1)}) &&
         WriteWalk(out, WORLD, "C04_father", {butler + Vec(-1.5f, 0, -1.5f)}) &&
         WriteWalk(out, WORLD, "C06_cop", {butler + Vec(-1.5f, 0, -2.5f)}) &&
         WriteWalk(out, WORLD, "cutscene06c", {butler + Vec(1.5f, 0, -2.5f)});
}
} // namespace

// --- the writer ---

bool WriteScenes14To18(Out& out) {
  if (!WriteSceneAnims(out, SCENE_ANIMS, Vec(0, 0, 0.2f)) || !WriteParticles(out) || !WriteHeadBlood(out) ||
      !WriteCigarette(out) || !WriteWineGlass(out))
    return false;
  return WriteTones(out, SOUNDS, 200, false) && WriteSceneWaypoints(out);
}

// --- the house's part ---

namespace {
// The dinner table's chairs: the seats of the Christmas dinner's slots
// (chair "dining0" + k), each facing the table's middle from its offset.
// Slot 7's, the detective's, stands where his own dinner puts him (the west
// end); slot 1's, the father's, at the east end.
const struct {
  const char16_t* name;
  Vec             offset;
} DINING_CHAIRS[] = {
    {u"dining01", Vec(1.05f, 0, 0)},     {u"dining02", Vec(0.6f, 0, 0.75f)},  {u"dining03", Vec(0, 0, 0.75f)},
    {u"dining04", Vec(-0.6f, 0, 0.75f)}, {u"dining05", Vec(0.6f, 0, -0.75f)}, {u"dining06", Vec(0, 0, -0.75f)},
    {u"dining07", Vec(-1.1f, 0, 0)},     {u"dining08", Vec(-0.6f, 0, -0.75f)},
};
constexpr Flt TABLE_TOP = 0.75f; // the table model's height

// The position of the object of that name (its own or its template's
// "name"); false when the objects hold none.
bool PlaceOf(const std::vector<Game::AreaObj>& v, const char16_t* name, Vec& at) {
  for (const Game::AreaObj& o : v)
    if (const Param* p = o.findParam(u"name"); p && Equal(p->asText(), name)) {
      at = o.matrix.pos;
      return true;
    }
  return false;
}
} // namespace

void HouseScenes14To18(std::vector<Game::AreaObj>& v, Int& n) {
  Vec table;
  if (PlaceOf(v, u"dinnerTable", table)) {
    for (const auto& c : DINING_CHAIRS) {
      // Facing the table: the chair's z axis (the seated character faces
      // along it) toward the middle.
      Game::AreaObj chair = Placed(++n, "OBJ_STATIC", "House/chair", table + c.offset, std::atan2(-c.offset.x, -c.offset.z));
      NewParam(chair, u"chair", PARAM_BOOL).value.b = true;
      NewParam(chair, u"chairAnim", PARAM_STR).text = u"Anim/maid01/sit.anim";
      NewParam(chair, u"chairLoopAnim", PARAM_STR).text = u"Anim/maid01/sitloop.anim";
      // The household walks round the table to its seats.
      NewParam(chair, u"ignoreEnemys", PARAM_BOOL).value.b = true;
      v.push_back(WithText(chair, u"name", c.name));
    }
    // The father's glass on the table in front of his seat.
    v.push_back(FromTemplate(++n, WINE_GLASS, table + Vec(0.5f, TABLE_TOP, 0)));
  }
}
} // namespace MVGameData
