// The files every scene's writer makes the same way.
#include "scene_files.h"

#include "animation/animation.h"
#include "base/text_compare.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "math/shape.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
bool WriteSwayAnim(Out& out, const std::string& file, const char* bone, Flt length, std::span<const At> events,
                   const Vec& sway) {
  Animation a;
  a._length = length;
  AnimKeys& k = a.getBone(bone);
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  // This second key sits exactly at the animation's end, so the bone drifts for the whole length
  // and never holds still. With length 8 and a sway of 0.2 along z, the keys are 0 at 0 s and 0.2
  // at 8 s.
  k.poss[1] = {length, sway, Vec(0, 0, 0)};
  // Events go in as listed, with no sorting and no check against the length here, so callers keep
  // the times in order and within it.
  for (const At& e : events) a.events.New().set(e.event, e.time);
  return out.done(file, a.save(out.path(file)));
}

bool WriteSceneAnims(Out& out, std::span<const SceneAnim> anims, const Vec& sway) {
  for (const SceneAnim& a : anims) {
    if (!WriteSwayAnim(out, a.body, "Body", a.length, a.events, sway)) return false;
    // The face gets the body's length and sway, so the two files stay in step when played
    // together.
    if (!a.lines.empty() && !WriteSwayAnim(out, FaceFile(a.body), "Head", a.length, a.lines, sway)) return false;
  }
  return true;
}

// The five characters cut are ".anim", and nothing checks for them, so the name must end that way:
// "Anim/a.anim" gives "Anim/a_face.anim".
std::string FaceFile(const std::string& body) { return body.substr(0, body.size() - 5) + "_face.anim"; }

bool Written(const Out& out, const std::string& name) {
  // Only names already recorded in the list are seen, so the order in which writers run decides
  // who makes a shared file.
  for (const std::string& f : out.files)
    if (Equal(Str(f.c_str())(), Str(name.c_str())())) return true;
  return false;
}

bool WriteTones(Out& out, std::span<const Tone> tones, bool reuse) {
  for (const Tone& t : tones)
    if (!(reuse && Written(out, t.file)) && !WriteToneSound(out, t.file, t.ms)) return false;
  return true;
}

bool WriteTones(Out& out, std::span<const char* const> files, int ms, bool reuse) {
  for (const char* f : files)
    if (!(reuse && Written(out, f)) && !WriteToneSound(out, f, ms)) return false;
  return true;
}

bool WriteBursts(Out& out, std::span<const BurstRow> rows, bool reborn) {
  for (const BurstRow& r : rows) {
    // An earlier writer's burst wins, whatever colour, count or velocity this row asks for.
    if (Written(out, r.name)) continue;
    ImagePtr image;
    image.require(Equal(r.name, "particle/mindcontrol.particle") ? u"particle/spark.gfx" : u"particle/blood.gfx");
    Particles p;
    p.create(image, r.color, r.count, 0.04f, 0.8f);
    // When false, the value left by create stands.
    if (reborn) p.reborn = true;
    p.vel_constant = r.velocity;
    p.accel = Vec(0, -3, 0);
    p.vel_random = 0.6f;
    p.source(Shape(Vec(0, 0, 0)));
    if (!out.done(r.name, p.save(out.path(r.name), false))) return false;
  }
  return true;
}

bool WriteParticleTemplate(Out& out, const char* file, const char* particles) {
  Game::ObjParams o;
  o.type(true, "OBJ_PARTICLES");
  NewParam(o, u"particles", PARAM_STR).text = Str(particles);
  o.sortParams();
  return out.done(file, o.save(out.path(file)));
}

bool WriteSceneCharacter(Out& out, const char* file, const std::string& body, const char16_t* name, int behaviour,
                         const char* idle) {
  const std::string base = "Obj/Characters/" + body;
  Game::ObjParams   o;
  o.type(true, "OBJ_CHR");
  o.mesh(true, MeshPtr().require(Str((base + ".mesh").c_str())));
  o.phys(true, PhysBodyPtr().require(Str((base + ".phys").c_str())));
  NewParam(o, u"name", PARAM_STR).text = name;
  NewParam(o, u"behaviorType", PARAM_INT).value.i = behaviour;
  for (Int i = 1; i <= 6; i++) {
    Char n[8] = u"action0";
    // Index 6 is the "0" of "action0", so i = 3 gives "action3". One digit is replaced, so the
    // count can't pass 9.
    n[6] = Char(u'0' + i);
    NewParam(o, n, PARAM_STR).text = Str(idle);
  }
  NewParam(o, u"mc", PARAM_BOOL).value.b = false;
  o.sortParams();
  return out.done(file, o.save(out.path(file)));
}

bool WaypointPoint(Out& out, const std::string& world, const char* name, Int n, Vec& at) {
  const std::string file = world + "/Game/Waypoint/" + name;
  Game::Waypoint    w;
  // The load comes first, since the point count means something only after it succeeds. With three
  // points, n may be 0 to 2; on failure the caller's position is left unchanged.
  if (!w.load(out.path(file)) || n >= w.points.elms()) {
    out.error = file + ": no point " + std::to_string(n);
    return false;
  }
  at = w.points[n].pos;
  return true;
}
} // namespace MVGameData
