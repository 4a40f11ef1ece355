// What the scenes of the book and the parents, the tutor's suicide, the
// narration after it and the talk after the third maid's death play: their
// body animations with the events the scenes wait for at fixed times, the
// face animations with their "Line" events, one track, the one-shot sounds,
// narration 7's voice, the blood and dust particles, the bullet's template
// "obj/special/bullet.obj", the waypoints "Cut13b" and "Cutscene15" beside
// the father's spot "Cutscene13"; and the placed book "satanbook" by the
// father, the door "grandfatherroom01" by the grandfather and the window
// "tutorwindow" above the tutor's place.
//
// Files another writer may also make (shared particles, sounds) are written
// only when none has.
//
// Index: timings · writers · the scenes' files · placed objects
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
#include "math/box.h"
#include "math/shape.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace scenes_27_30 {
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
  std::vector<At> events, lines;
};
const SceneAnim ANIMS[] = {
    // 27: the father takes the book, drops a log, and later, with the
    // mother, walks to the hall.
    {"Anim/cutscenes/Cut13_father.anim",
     5,
     {{"step", 0.6f}, {"step", 1.4f}, {"drop", 2}, {"step", 2.8f}, {"End", 4.5f}},
     {{"Line38", 0.8f}, {"Line39", 2.6f}}},
    {"Anim/cutscenes/Cut13b_father.anim",
     6,
     {{"step", 0.5f}, {"step", 1.3f}, {"End", 5.5f}},
     {{"Line40", 0.6f}, {"Line41", 2.4f}, {"Line42", 4.2f}}},
    {"Anim/cutscenes/Cut13b_mother.anim", 6, {{"step", 0.5f}, {"step", 1.3f}}, {{"Line6", 3.3f}}},
    // 28: the gun in his hand, the beam, the shot, the fall.
    {"Anim/tutor/suicide.anim",
     6,
     {{"AttachGun", 0.5f}, {"Eyes", 1}, {"Slow", 1.2f}, {"Gunsound", 2.9f}, {"Shoot", 3}, {"extraGore", 3.2f},
      {"DetachGun", 3.4f}, {"Drop", 4}, {"End", 5.5f}},
     {}},
    // 30: the father and the detective in the kitchen.
    {"Anim/cutscenes/Cut15_father.anim", 6, {{"step", 0.7f}, {"step", 1.5f}}, {{"Line43", 1.8f}, {"Line44", 3.2f}, {"Line45", 4.6f}}},
    {"Anim/cutscenes/Cut15_detective.anim",
     6,
     {{"step", 0.5f}, {"step", 1.3f}, {"End", 5.5f}},
     {{"Line34", 0.4f}, {"Line35", 1.2f}, {"Line36", 2.4f}, {"Line37", 3.6f}, {"Line38", 5}}},
};
// The one-shot sounds, narration 7's voice and the book scene's track.
const struct {
  const char* file;
  int         ms;
} SOUNDS[] = {
    {"sound/sfx/effect_dropwood.wav", 200},       {"sound/sfx/sfx_windowbreak.wav", 300},
    {"sound/sfx/sfx_teacherdrop.wav", 300},       {"sound/sfx/effect_gunshot.ogg", 200},
    {"Sound/VoiceOvers_en/vo_narration_7.wav", 1500}, {"Sound/cutscenes/Cut13_father_sfx.wav", 600},
};
// The suicide's blood and dust, as the scene spells them.
const struct {
  const char* name;
  Color       color;
  Int         count;
  Vec         velocity;
} PARTICLES[] = {
    {"particle/bloodburst.particle", Color(160, 10, 10, 255), 24, Vec(0, 0.5f, 0)},
    {"particle/bloodburst2.particle", Color(150, 10, 10, 255), 30, Vec(0, 0.8f, 0)},
    {"particle/bloodburst3.particle", Color(140, 8, 8, 255), 30, Vec(0, 0.8f, 0)},
    {"particle/bloodburst6.particle", Color(150, 10, 10, 255), 24, Vec(0, 0.6f, 0)},
    {"particle/bloodburst8.particle", Color(130, 6, 6, 255), 20, Vec(0, 0.4f, 0)},
    {"particle/bloodSpray2.particle", Color(130, 8, 8, 255), 30, Vec(0, 0.8f, 0.2f)},
    {"particle/bloodSpray3.particle", Color(140, 8, 8, 255), 30, Vec(0, 0.6f, 0.3f)},
    {"particle/bloodSpray5.particle", Color(160, 10, 10, 230), 40, Vec(0, 0.5f, 0)},
    {"particle/bloodSpray6.particle", Color(150, 10, 10, 255), 30, Vec(0, 1, 0.2f)},
    {"particle/largedustcloud.particle", Color(150, 140, 120, 160), 20, Vec(0, 0.3f, 0)},
    {"particle/mindcontrol.particle", Color(120, 160, 255, 220), 30, Vec(0, 0.1f, 0)},
};
constexpr char BOOK_MODEL[] = "Items/satanbook", WINDOW_MODEL[] = "Items/tutorwindow";
constexpr char BOOK_TEMPLATE[] = "Obj/Items/satanbook.obj", WINDOW_TEMPLATE[] = "Obj/Items/tutorwindow.obj";
constexpr char BULLET[] = "obj/special/bullet.obj", BULLET_MODEL[] = "Special/bullet";

// --- writers ---
// The name is already in the data set: the file layer finds a file whatever
// the case of its name, so a name that differs only in case is that file.
bool Written(const Out& out, const std::string& name) {
  for (const std::string& f : out.files)
    if (Equal(Str(f.c_str())(), Str(name.c_str())())) return true;
  return false;
}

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

// The file without ".anim", then "_face.anim".
std::string FaceFile(const std::string& body) { return body.substr(0, body.size() - 5) + "_face.anim"; }

bool WriteParticles(Out& out) {
  for (const auto& r : PARTICLES) {
    if (Written(out, r.name)) continue;
    ImagePtr image;
    image.require(Equal(r.name, "particle/mindcontrol.particle") ? u"particle/spark.gfx" : u"particle/blood.gfx");
    Particles p;
    p.create(image, r.color, r.count, 0.04f, 0.8f);
    p.vel_constant = r.velocity;
    p.accel = Vec(0, -3, 0);
    p.vel_random = 0.6f;
    p.source(Shape(Vec(0, 0, 0)));
    if (!out.done(r.name, p.save(out.path(r.name), false))) return false;
  }
  return true;
}

// The bullet the shot sends out of the tutor's head: a small flying piece.
bool WriteBullet(Out& out) {
  if (!WriteBoxModel(out, BULLET_MODEL, "Mtrl/House/wall.mtrl", Box(Vec(-0.01f, 0, -0.01f), Vec(0.01f, 0.02f, 0.01f))))
    return false;
  const std::string base = std::string("Obj/") + BULLET_MODEL;
  Game::ObjParams   o;
  o.type(true, "OBJ_DEBRIS");
  o.mesh(true, MeshPtr().require(Str((base + ".mesh").c_str())));
  o.phys(true, PhysBodyPtr().require(Str((base + ".phys").c_str())));
  NewParam(o, u"colDestroy", PARAM_BOOL).value.b = true;
  o.sortParams();
  return out.done(BULLET, o.save(out.path(BULLET)));
}

// The book (carried in the hand) and the window pane (held still in its
// frame until the shot breaks it).
bool WriteProps(Out& out) {
  if (!WriteBoxModel(out, BOOK_MODEL, "Mtrl/House/cloth.mtrl", Box(Vec(-0.1f, 0, -0.14f), Vec(0.1f, 0.05f, 0.14f))) ||
      !WriteBoxModel(out, WINDOW_MODEL, "Mtrl/House/wall.mtrl", Box(Vec(-0.5f, 0, -0.02f), Vec(0.5f, 0.8f, 0.02f))))
    return false;
  Game::ObjParams book, window;
  ItemTemplate(book, std::string("Obj/") + BOOK_MODEL, u"satanbook", 2);
  book.sortParams();
  ItemTemplate(window, std::string("Obj/") + WINDOW_MODEL, u"tutorwindow", 3);
  NewParam(window, u"static", PARAM_BOOL).value.b = true;
  window.sortParams();
  return out.done(BOOK_TEMPLATE, book.save(out.path(BOOK_TEMPLATE))) &&
         out.done(WINDOW_TEMPLATE, window.save(out.path(WINDOW_TEMPLATE)));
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

// The position of the house's object of that name (a trigger may share a
// character's name: not one of them).
bool PlaceOf(const std::vector<Game::AreaObj>& v, const char16_t* name, Vec& at) {
  for (const Game::AreaObj& o : v)
    if (const Param* p = o.findParam(u"name"); p && Equal(p->asText()(), name) && !Equal(o.type()(), u"OBJ_TRIGGER"))
      return at = o.matrix.pos, true;
  return false;
}
} // namespace scenes_27_30
using namespace scenes_27_30;

// --- the scenes' files ---
bool WriteScenes27To30(Out& out) {
  for (const SceneAnim& a : ANIMS) {
    if (!WriteAnim(out, a.body, "Body", a.length, a.events)) return false;
    if (!a.lines.empty() && !WriteAnim(out, FaceFile(a.body), "Head", a.length, a.lines)) return false;
  }
  for (const auto& s : SOUNDS)
    if (!Written(out, s.file) && !WriteToneSound(out, s.file, s.ms)) return false;
  if (!WriteParticles(out) || !WriteBullet(out) || !WriteProps(out)) return false;
  // The parents' walk to the hall and the kitchen talk, a little way from
  // the father's spot.
  Vec spot;
  if (!WaypointPoint(out, "Cutscene13", 0, spot)) return false;
  return WriteWalk(out, WORLD_FOLDER, "Cut13b", {spot + Vec(1.5f, 0, 0)}) &&
         WriteWalk(out, WORLD_FOLDER, "Cutscene15", {spot + Vec(0, 0, -1.5f)});
}

// --- placed objects ---
void HouseScenes27To30(std::vector<Game::AreaObj>& v, Int& n) {
  Vec father, grandfather, tutor;
  if (PlaceOf(v, u"Father", father)) v.push_back(FromTemplate(++n, BOOK_TEMPLATE, father + Vec(0.6f, 0.1f, 0.4f)));
  if (PlaceOf(v, u"Grandfather", grandfather))
    v.push_back(WithText(Placed(++n, "OBJ_DOOR", "House/door", grandfather + Vec(1.5f, 0, 0)), u"name", u"grandfatherroom01"));
  if (PlaceOf(v, u"Tutor", tutor)) v.push_back(FromTemplate(++n, WINDOW_TEMPLATE, tutor + Vec(0, 1.2f, -1.5f)));
}
} // namespace MVGameData
