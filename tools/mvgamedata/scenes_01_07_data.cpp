// The first story scenes' data: the birthday evening and the kitchen at
// night (1), Mary's death (3), the police (4), the guest's drink (5) and
// death (6), the detective afterwards (7): their animations with every
// event at a known time (the faces' "Line" events among them), the players'
// scripted poses, the scenes' sounds, voices and tracks, the half-intro and
// narration videos, the head fire's particles, the props' templates, the
// waypoints the scenes place their actors and the player on, the marker
// shots of Mary's death, the birthday's candles "candlelight", Mary's crows
// "birdmary", the doors the scenes open and lock (the entrance's second
// leaf, the kitchen's, the garden's, the stairs' and the dining room's),
// and the Father, who plays in them (the Mother and
// the two policemen have places of their own). The places all derive
// from Mary's round "maid01", Gene's walk "guest01" and the placements of
// Mary and of Susan's double, read back from the data.
//
// Sections: animations · sounds and videos · particles and templates ·
// waypoints · the house's part
#include <string>
#include <vector>

#include "base/text_compare.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "graphics/particles.h"
#include "math/box.h"
#include "placed_objects.h"
#include "scene_files.h"
#include "sound_files.h"
#include "theora_clips.h"

using namespace MV;

namespace MVGameData {
namespace scenes_01_07 {
constexpr char WORLD[] = "World/world.world";

// --- animations ---------------------------------------------------------------------------------

struct SceneAnimRow {
  const char*               file;
  Flt                       length;
  std::initializer_list<At> events;
};
// Each scene's animations. Steps land every 0.8 s while an actor walks;
// "End" closes each scene's part a little before the animation's end.
const SceneAnimRow ANIMS[] = {
    // 1: the birthday (the Father carries the camera and the scene's events).
    {"Anim/cutscenes/Cut0_5_father.anim", 8, {{"DoorOpen", 1.5f}, {"blow", 4}, {"endfade", 6.5f}, {"End", 7.5f}}},
    {"Anim/cutscenes/Cut0_5_father_face.anim", 8, {{"Line1", 0.8f}, {"Line2", 2}, {"Line3", 3.2f}, {"Line4", 5}}},
    {"Anim/cutscenes/Cut0_5_mother.anim", 8, {}},
    {"Anim/cutscenes/Cut0_5_mother_face.anim", 8, {{"Line1", 1.4f}, {"Line2", 2.6f}, {"Line3", 4.4f}, {"Line4", 5.6f}}},
    {"Anim/cutscenes/Cut0_5_janitor.anim", 8, {}},
    {"Anim/cutscenes/Cut0_5_grandfather.anim", 8, {}},
    {"Anim/cutscenes/Cut0_5_maid02.anim", 8, {}},
    {"Anim/cutscenes/Cut0_5_maid01.anim", 8, {}},
    {"Anim/cutscenes/Cut0_5_maid01_face.anim", 8, {{"Line1", 3.8f}}},
    {"Anim/cutscenes/Cut0_5_tom.anim", 8, {}},
    {"Anim/cutscenes/Cut0_5_butler.anim", 8, {}},
    {"Anim/cutscenes/Cut0_5_vedrin.anim", 8, {}},
    // 1: the kitchen at night.
    {"Anim/cutscenes/Cut0_5b_maid01.anim",
     9,
     {{"step", 0.8f}, {"doorbangclose", 1.2f}, {"step", 1.6f}, {"DoorOpen", 2}, {"step", 2.4f}, {"DoorClose", 3},
      {"Scare", 3.6f}, {"Parel", 4.2f}, {"Dishes", 5}, {"showVedrin", 6.5f}, {"End", 8}}},
    {"Anim/cutscenes/Cut0_5b_devil.anim", 9, {{"step", 1}, {"step", 1.8f}, {"step", 2.6f}}},
    // 3: Mary's death; the in and out windows around the marker shots.
    {"Anim/cutscenes/CutMaryDeath.anim",
     12,
     {{"Line2", 0.6f}, {"Slow", 1.2f}, {"in", 2}, {"out", 3}, {"Event1", 3.4f}, {"time", 4}, {"in2", 4.6f},
      {"die", 5}, {"out2", 5.6f}, {"Event2", 6}, {"in3", 7}, {"out3", 8.4f}, {"Event3", 9}, {"End", 11}}},
    {"Anim/vedrin/maiddeath.anim", 12, {}},
    {"Anim/vedrin/gotosleep.anim", 6, {{"eyesIn", 0.5f}}},
    // 4: the police at the door, then inside.
    {"Anim/cutscenes/Cut01out_detective.anim",
     8,
     {{"step", 0.8f}, {"step", 1.6f}, {"ShowWallet", 2}, {"Door", 3}, {"HideWallet", 5}, {"step", 5.8f}, {"End", 7}}},
    {"Anim/cutscenes/Cut01out_detective_face.anim", 8, {{"Line1", 1.2f}, {"Line2", 4}}},
    {"Anim/cutscenes/Cut01out_deputy.anim", 8, {{"step", 1}, {"step", 1.8f}}},
    {"Anim/cutscenes/Cut01out_deputy_face.anim", 8, {{"Line1", 2.6f}, {"Line2", 5.4f}}},
    {"Anim/cutscenes/Cut01_father.anim", 7, {{"step", 0.8f}, {"End", 6}}},
    {"Anim/cutscenes/Cut01_father_face.anim", 7, {{"Line5", 1.6f}, {"Line6", 4}}},
    {"Anim/cutscenes/Cut01_mother.anim", 7, {{"step", 1}}},
    {"Anim/cutscenes/Cut01_mother_face.anim", 7, {{"Line4", 2.8f}, {"Line5", 4.8f}}},
    {"Anim/cutscenes/Cut01_detective.anim", 7, {{"step", 1.2f}}},
    {"Anim/cutscenes/Cut01_detective_face.anim", 7, {{"Line3", 0.8f}, {"Line4", 3.4f}}},
    // 5: the guest's drink with the Father.
    {"Anim/cutscenes/Cut01b_guest01.anim",
     8,
     {{"step", 0.6f}, {"Line1", 1}, {"Pour", 1.8f}, {"Whiskey", 2.4f}, {"Drink", 3}, {"Line2", 3.6f}, {"lay", 4.4f},
      {"Line3", 5}, {"End", 7}}},
    {"Anim/cutscenes/Cut01b_guest01_face.anim", 8, {{"Line1", 1.2f}, {"Line2", 3.8f}}},
    {"Anim/cutscenes/Cut01b_father.anim", 8, {{"step", 0.7f}}},
    {"Anim/cutscenes/Cut01b_father_face.anim", 8, {{"Line7", 2.2f}, {"Line8", 4.6f}}},
    // 6: the guest at the oven.
    {"Anim/guest01/kitchendie.anim",
     8,
     {{"step", 0.5f}, {"showCig", 0.8f}, {"Slow", 1.6f}, {"On", 2.2f}, {"Fire1", 2.8f}, {"Fire2", 3.4f},
      {"hideCig", 4}, {"End", 7}}},
    {"Anim/vedrin/kitchenidle.anim", 8, {}},
    // 7: the Father and the detective.
    {"Anim/cutscenes/Cut02_father.anim", 7, {{"step", 0.8f}, {"End", 6}}},
    {"Anim/cutscenes/Cut02_father_face.anim", 7, {{"Line9", 3}}},
    {"Anim/cutscenes/Cut02_detective.anim", 7, {{"step", 1}}},
    {"Anim/cutscenes/Cut02_detective_face.anim", 7, {{"Line5", 1}, {"Line6", 2.6f}, {"Line7", 4.2f}}},
};

// The body sways a little on "Body" (a face animation nods "Head"), so that
// either shows alone.
bool WriteSceneAnim(Out& out, const SceneAnimRow& r) {
  const std::string file = r.file;
  const bool        face = file.find("_face.anim") != std::string::npos;
  return WriteSwayAnim(out, file, face ? "Head" : "Body", r.length,
                       std::span<const At>(r.events.begin(), r.events.size()),
                       face ? Vec(0, 0.01f, 0) : Vec(0, 0, 0.2f));
}

// --- sounds and videos --------------------------------------------------------------------------

// The one-shot sounds, the voice-overs and the narrations' voices the scenes
// play, and the tracks of the scenes' first animations.
const char* const SOUNDS[] = {
    "sound/sfx/sfx_doorbangclose.wav", "sound/sfx/sfx_vedrin_and_raven.ogg", "sound/sfx/sfx_dishes.wav",
    "sound/sfx/sfx_drink.wav", "sound/sfx/sfx_pourwater.wav", "sound/sfx/sfx_whiskey.wav",
    "sound/sfx/effect_dropwood.wav", "Sound/Sfx/sfx_combust_explosion01.wav", "Sound/Sfx/sfx_button.wav",
    "Sound/Sfx/effect_fire.ogg", "sound/voiceovers_en/vo_female_scream01.wav", "sound/VoiceOvers_en/vo_guest_1.wav",
    "sound/VoiceOvers_en/vo_guest_2.wav", "sound/VoiceOvers_en/vo_guest_3.wav",
    "Sound/VoiceOvers_en/vo_priest02_dead.wav", "Sound/VoiceOvers_en/vo_narration_0.wav",
    "Sound/VoiceOvers_en/vo_narration_1.wav", "Sound/cutscenes/Cut0_5_father_sfx.wav",
    "Sound/cutscenes/Cut0_5_father_music.wav", "Sound/cutscenes/Cut0_5b_maid01_sfx.wav",
    "Sound/cutscenes/CutMaryDeath_sfx.wav", "Sound/cutscenes/Cut01out_detective_sfx.wav",
    "Sound/cutscenes/Cut01b_guest01_music.wav", "Sound/cutscenes/Cut02_father_sfx.wav",
};

// A few frames of a dark field with a bright band moving down.
bool WriteVideo(Out& out, const std::string& name, int frames, uint8_t chroma) {
  if (Written(out, name)) return true;
  SndTest::TheoraClipSpec spec;
  spec.picW = 64, spec.picH = 48, spec.frames = frames, spec.fpsNum = 10;
  const SndTest::TheoraClip clip = SndTest::MakeTheoraClip(spec, [frames, chroma](int f, int plane, int, int y) -> uint8_t {
    if (plane != 0) return chroma;
    return std::abs(y - f * 48 / frames) < 4 ? 210 : 30;
  });
  return out.done(name, SndTest::WriteSoundFile(std::string(Str8(out.path(name))()), clip.bytes));
}

bool WriteSoundsAndVideos(Out& out) {
  if (!WriteTones(out, SOUNDS, 300, true)) return false;
  // The half-intro after Mary's death (3 s) and the narrations' video (2 s).
  return WriteVideo(out, "video/vedrin_halfintro.ogv", 30, 140) && WriteVideo(out, "video/narration_video.ogv", 20, 100);
}

// --- particles and templates --------------------------------------------------------------------

// The guest's burning head: the fire on his mesh and skeleton.
bool WriteHeadFire(Out& out) {
  const struct {
    const char* name;
    Color       colour;
    Int         count;
  } FIRES[] = {{"particle/headFire.particle", Color(255, 140, 40, 255), 24},
               {"particle/headFire2.particle", Color(255, 90, 20, 255), 16},
               {"particle/headFire3.particle", Color(255, 200, 80, 255), 16},
               {"particle/headFire4.particle", Color(120, 60, 40, 200), 12}};
  for (const auto& f : FIRES) {
    if (Written(out, f.name)) continue;
    Particles p;
    p.create(Str("particle/spark.gfx"), f.colour, f.count, 0.04f, 0.7f);
    p.vel_constant = Vec(0, 0.5f, 0);
    if (!out.done(f.name, p.save(out.path(f.name), false))) return false;
  }
  return true;
}

bool WriteTemplates(Out& out) {
  // The devil of the kitchen scene: a character on Mary's body under his name.
  if (!WriteSceneCharacter(out, "obj/devil.obj", "maid01", u"Devil", 0, "Anim/maid01/idle.anim")) return false;
  // The detective's wallet, shown in his hand.
  if (!WriteBoxModel(out, "Items/copwallet", "Mtrl/House/wood.mtrl", Box(Vec(-0.06f, 0, -0.01f), Vec(0.06f, 0.09f, 0.01f))))
    return false;
  {
    Game::ObjParams o;
    ItemTemplate(o, "Obj/Items/copwallet", u"copwallet", 1);
    o.sortParams();
    if (!out.done("obj/copwallet.obj", o.save(out.path("obj/copwallet.obj")))) return false;
  }
  return WriteParticleTemplate(out, "obj/particles/birthcandlesmoke.obj", "particle/fire_smoke.particle") &&
         WriteParticleTemplate(out, "obj/particles/oven_explosion.obj", "particle/sparkles.particle") &&
         WriteParticleTemplate(out, "obj/particles/oven_explosion2.obj", "particle/fire_smoke.particle") &&
         WriteParticleTemplate(out, "obj/particles/oven_explosion3.obj", "particle/headFire.particle");
}

// --- waypoints ----------------------------------------------------------------------------------

// The points of a waypoint the data already holds.
std::vector<Vec> Points(Out& out, const char* name) {
  Game::Waypoint   w;
  std::vector<Vec> v;
  if (w.load(out.path(std::string(WORLD) + "/Game/Waypoint/" + name)))
    for (Int i = 0; i < w.points.elms(); i++) v.push_back(w.points[i].pos);
  return v;
}

bool WriteWaypoints(Out& out) {
  const std::vector<Vec> mary = Points(out, "maid01"), gene = Points(out, "guest01");
  if (mary.size() < 5 || gene.size() < 2) {
    out.error = "the scenes' places need Mary's round and Gene's walk";
    return false;
  }
  const Vec west(-1.5f, 0, 0), south(0, 0, -1.2f);
  // 1: the birthday by her round's start; the kitchen at its fourth point,
  // the player watching from beside it.
  // 3: the player sees her die from beside her fifth point, then goes to
  // bed west of the round; his two walks between.
  // 4: the police come up outside the round's start.
  // 5: Gene's drink beside his chair.
  const struct {
    const char*      name;
    std::vector<Vec> points;
  } WAYS[] = {
      {"intro_vedrin", {mary[0] + west}},
      {"intro01b", {mary[3], mary[3] + west}},
      {"maiddeath_vedrin", {mary[4] + west}},
      {"maiddeath_vedrinroom", {mary[0] + west * 2, mary[0] + west * 2 + south}},
      {"maryDeath01", {mary[4] + west, mary[2] + west}},
      {"maryDeath02", {mary[2] + west, mary[0] + west * 2}},
      {"Cutscene01out", {mary[0] + south * 2}},
      {"C02_guest", {gene[0] + south}},
  };
  // "GeneDeath_Vedrin" is left out: without it cutscene 6 leaves the player
  // where he stands (the default run plays on by the safe after it).
  for (const auto& w : WAYS)
    if (!WriteWalk(out, WORLD, w.name, std::span<const Vec>(w.points.data(), w.points.size()))) return false;
  return true;
}
} // namespace scenes_01_07

bool WriteScenes01To07(Out& out) {
  using namespace scenes_01_07;
  for (const SceneAnimRow& r : ANIMS)
    if (!WriteSceneAnim(out, r)) return false;
  return WriteSoundsAndVideos(out) && WriteHeadFire(out) && WriteTemplates(out) && WriteWaypoints(out);
}

// --- the house's part ---------------------------------------------------------------------------

// The Father, who plays only in these scenes so far, waits beside Susan's
// double out of play (her placement found by its name), far from the
// player's ways, so that none of them spots him between the scenes; the
// marker shots of Mary's death look at her round (Mary's placement, found
// the same way).
void HouseScenes01To07(std::vector<Game::AreaObj>& v, Int& n) {
  const auto placed = [&v](const char16_t* name) {
    Vec at(0, 0, 0);
    for (const Game::AreaObj& o : v)
      for (Int i = 0; i < o.params.elms(); i++)
        if (Equal(o.params[i].name, u"name") && Equal(o.params[i].text(), name)) at = o.matrix.pos;
    return at;
  };
  const Vec mary = placed(u"Maid01"), away = placed(u"maid03n");
  const struct {
    const char* name;
    Vec         offset;
  } CAST[] = {{"Father", Vec(2, 0, 0)}}; // the mother and the policemen stand in places of their own
  for (const auto& c : CAST)
    v.push_back(FromTemplate(++n, (std::string("Obj/Characters/") + c.name + ".obj").c_str(), away + c.offset));
  v.push_back(CameraMarker(++n, "marydeath01", mary + Vec(-2, 1.6f, -2), 0.8f, 0));
  v.push_back(CameraMarker(++n, "gclock", mary + Vec(-3, 1.4f, 2), PI, 1));
  v.push_back(CameraMarker(++n, "marydeath02", mary + Vec(-2, 1.8f, 3), PI, 2));
  // The birthday's candles on the house's table beside the cup (found by
  // its name); the crows that come to the window while the player goes to
  // sleep at Mary's death, hidden until then, west of her.
  Bool cup = false;
  Vec  candles(0, 0, 0);
  for (const Game::AreaObj& o : v)
    if (const Param* p = o.findParam(u"name"); p && Equal(p->asText(), u"cup")) cup = true, candles = o.matrix.pos;
  for (const Flt dx : {0.3f, 0.45f}) {
    if (!cup) break;
    Game::AreaObj candle = Placed(++n, "OBJ_PARTICLES", nullptr, candles + Vec(dx, 0.05f, 0.2f));
    NewParam(candle, u"particles", PARAM_STR).text = u"particle/candles.particle";
    v.push_back(WithText(candle, u"name", u"candlelight"));
  }
  Game::AreaObj crow = Placed(++n, "OBJ_STATIC_ANIMATED", "Outside/crow", mary + Vec(-4, 0, 1));
  NewParam(crow, u"bird", PARAM_BOOL).value.b = true;
  v.push_back(WithText(crow, u"name", u"birdmary"));
  // The doors the scenes open, shut and lock: the entrance's second leaf
  // beside its first (found by its name); the kitchen's in the east wall by
  // the start of Mary's round; the garden's, the stairs' and the dining
  // room's two along the inside of the west wall, off every walk.
  Bool entranceFound = false;
  Vec  entrance(0, 0, 0);
  for (const Game::AreaObj& o : v)
    if (const Param* p = o.findParam(u"name"); p && Equal(p->asText(), u"maindoor01"))
      entranceFound = true, entrance = o.matrix.pos;
  if (entranceFound)
    v.push_back(WithText(Placed(++n, "OBJ_DOOR", "House/door", entrance + Vec(1, 0, 0)), u"name", u"maindoor02"));
  const struct {
    const char16_t* name;
    Vec             offset; // from Mary's placement
  } DOORS[] = {{u"kitchen", Vec(1.2f, 0, -2.2f)},       {u"wwgarden", Vec(-6.2f, 0, -2)},
               {u"wwStairs", Vec(-6.2f, 0, -0.8f)},     {u"maindining01", Vec(-6.2f, 0, 0.4f)},
               {u"maindining02", Vec(-6.2f, 0, 1.6f)}};
  for (const auto& d : DOORS)
    v.push_back(WithText(Placed(++n, "OBJ_DOOR", "House/door", mary + d.offset, PI_2), u"name", d.name));
}
} // namespace MVGameData
