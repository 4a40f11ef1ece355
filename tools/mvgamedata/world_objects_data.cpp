// The yard's world objects east of the house, off the default run's walk
// and the characters' waypoints: three emitters (a combustion fire, a
// plane-mode steam with a material and the plane mesh, a snow-only
// snowfall); a player trigger "shack", an item trigger waiting for the cup
// and a usable trigger taking the rag; the shack's fuse box with its fuse,
// the bulb "shackBulb" (parts "Normal" and "Glow"), the cone light
// "shackLight" and the camera marker "shackCamera"; two sound sources with
// tiny tones (one leaves on day 3); and three walls (outside, snow-only, and
// one with a snow material on its roof part).
#include <string>
#include <vector>

#include "base/enum.h"
#include "game/game_area.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "graphics/particles.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
// Writes the asset files behind a group of yard objects, then places those objects in a caller's
// list. WriteWorldObjectModels saves materials, particles, models and tones and stops at the first
// failure; HouseWorldObjects appends AreaObj records that name those files by path. The two halves
// are tied together only by path strings and the material constants, so a renamed file has to
// change in both. Writing comes first, because placing the steam asks for a material that the
// first half saves.
const char* const ROOF = "Mtrl/Outside/roof.mtrl";
const char* const ROOF_SNOW = "Mtrl/Outside/roof_snow.mtrl";
const char* const STEAM = "Mtrl/Outside/steam.mtrl";

// The constant serves both as the path to save to and as the name reported to out.done. The first
// failed save returns false, leaving the later rows unwritten.
bool WriteOwnMaterials(Out& out) {
  const struct {
    const char* name;
    Vec4        color;
    Flt         specular;
  } defs[] = {{ROOF, Vec4(0.55f, 0.3f, 0.25f, 1), 0.4f},
              {ROOF_SNOW, Vec4(0.95f, 0.95f, 1, 1), 0.2f},
              {STEAM, Vec4(1, 1, 1, 0.4f), 0}};
  for (const auto& d : defs) {
    Material m;
    m.color = d.color;
    m.specular = d.specular;
    if (!out.done(d.name, m.save(out.path(d.name)))) return false;
  }
  return true;
}

// Each table row becomes one particle file, and the velocity is set after create, which doesn't
// take it. The snowfall row moves at -1 for a life of 3, so a flake falls about 3 units: from its
// emitter at height 4 down to about 1.
bool WriteEmitterParticles(Out& out) {
  const struct {
    const char* name;
    const char* image;
    Color       color;
    Int         count;
    Flt         radius, life;
    Vec         velocity;
  } defs[] = {{"particle/yardfire.particle", "particle/fire.gfx", Color(255, 140, 40, 230), 24, 0.2f, 0.8f, Vec(0, 0.8f, 0)},
              {"particle/steam.particle", "particle/smoke.gfx", Color(240, 240, 240, 120), 12, 0.15f, 1.5f, Vec(0, 0.3f, 0)},
              {"particle/snowfall.particle", "particle/snow.gfx", Color(250, 250, 255, 200), 40, 0.03f, 3, Vec(0, -1, 0)}};
  for (const auto& d : defs) {
    Particles p;
    // The images are loaded here, not made, so they have to exist before this function runs.
    p.create(ImagePtr().require(Str(d.image)), d.color, d.count, d.radius, d.life);
    p.vel_constant = d.velocity;
    p.vel_random = 0.2f;
    if (!out.done(d.name, p.save(out.path(d.name), false))) return false;
  }
  // The camera-facing plane the plane-mode emitters draw each particle with.
  Mesh plane;
  plane.create(1);
  // One unit wide and high, centred on the origin, and only 0.001 deep, so a particle's picture is
  // centred on its position. The normals are set here because the render data below is built from
  // this base.
  plane.parts[0].base.create(Box(Vec(-0.5f, -0.5f, 0), Vec(0.5f, 0.5f, 0.001f))).setNormals();
  // Needs the file saved by WriteOwnMaterials, which therefore has to run earlier.
  plane.parts[0].setMaterial(MaterialPtr().require(Str(STEAM)));
  plane.parts[0].render.create(plane.parts[0].base, ~0u, true, true);
  plane.setBox();
  return out.done("Decal/particlePlane.mesh", plane.save(out.path("Decal/particlePlane.mesh")));
}

// Writes the fuse's model and icon first, then the template that refers to them. The model helper
// is given "Items/fuse" while the files are asked for under "Obj/Items/fuse", so the two spellings
// have to stay in step.
bool WriteFuseTemplate(Out& out) {
  const std::string base = "Obj/Items/fuse";
  if (!WriteBoxModel(out, "Items/fuse", ROOF, Box(Vec(-0.03f, 0, -0.03f), Vec(0.03f, 0.08f, 0.03f))) ||
      !WriteItemIcon(out, base + ".ico.gfx", Color(220, 200, 60, 255)))
    return false;
  Game::ObjParams o;
  o.type(true, "OBJ_ITEM");
  o.mesh(true, MeshPtr().require(Str((base + ".mesh").c_str())));
  o.phys(true, PhysBodyPtr().require(Str((base + ".phys").c_str())));
  NewParam(o, u"name", PARAM_STR).text = u"fuse";
  NewParam(o, u"weight", PARAM_INT).value.i = 1;
  // Sorted after the last parameter is added and before the save, so the file holds them in order.
  o.sortParams();
  return out.done(base + ".obj", o.save(out.path(base + ".obj")));
}

// Leaves the parameters unsorted on purpose of its callers: each adds its own and then calls
// sortParams once. The null model means the object is drawn from its particles alone.
Game::AreaObj Emitter(Int n, const char* particles, const Vec& at) {
  Game::AreaObj o = Placed(n, "OBJ_PARTICLES", nullptr, at);
  NewParam(o, u"particles", PARAM_STR).text = Str(particles);
  return o;
}
} // namespace

// The && chain fixes the order and skips everything after a failure. Materials lead because the
// particle plane loads one of them and the box models name the others.
bool WriteWorldObjectModels(Out& out) {
  // Four units wide, 2.6 high and 0.2 thick, with its foot at y 0, so a wall placed at height 0
  // stands on the ground.
  const Box wall(Vec(-2, 0, -0.1f), Vec(2, 2.6f, 0.1f));
  return WriteOwnMaterials(out) && WriteEmitterParticles(out) && WriteFuseTemplate(out) &&
         WriteBoxModel(out, "Outside/trigger_box", ROOF, Box(Vec(-1, 0, -1), Vec(1, 2, 1))) &&
         WriteBoxModel(out, "Outside/fusebox", ROOF, Box(Vec(-0.2f, 0, -0.1f), Vec(0.2f, 0.4f, 0.1f))) &&
         WriteNamedBoxModel(out, "Obj/Outside/shack_bulb",
                            {{"Normal", Box(Vec(-0.1f, 0, -0.1f), Vec(0.1f, 0.2f, 0.1f)), ROOF},
                             {"Glow", Box(Vec(-0.1f, 0, -0.1f), Vec(0.1f, 0.2f, 0.1f)), ROOF_SNOW}}) &&
         WriteNamedBoxModel(out, "Obj/Outside/yard_wall", {{"brick", wall, ROOF}}) &&
         WriteNamedBoxModel(out, "Obj/Outside/shack",
                            {{"walls", Box(Vec(-1.5f, 0, -1.5f), Vec(1.5f, 2.2f, 1.5f)), ROOF},
                             {"roof", Box(Vec(-1.7f, 2.2f, -1.7f), Vec(1.7f, 2.5f, 1.7f)), ROOF},
                             {"leaves", Box(Vec(-1.7f, 2.5f, -1.7f), Vec(1.7f, 2.6f, 1.7f)), ROOF},
                             {"snow", Box(Vec(-1.7f, 2.5f, -1.7f), Vec(1.7f, 2.7f, 1.7f)), ROOF_SNOW}}) &&
         WriteToneSound(out, "sound/ambient/yard_hum.wav", 120) && WriteToneSound(out, "sound/ambient/shack_drip.wav", 90);
}

// Numbers are taken with ++n, so n enters as the last number used and leaves the same way: with n
// at 10, the sixteen objects get 11 to 26. An object inserted in the middle shifts the numbers of
// those after it. Each is pushed only when complete, since push_back copies it and later changes
// would not reach the list.
void HouseWorldObjects(std::vector<Game::AreaObj>& v, Int& n) {
  // Emitters.
  Game::AreaObj fire = Emitter(++n, "particle/yardfire.particle", Vec(22, 0.05f, 26));
  NewParam(fire, u"name", PARAM_STR).text = u"yardFire";
  NewParam(fire, u"combustion", PARAM_BOOL).value.b = true;
  NewParam(fire, u"fire", PARAM_BOOL).value.b = true;
  fire.sortParams();
  v.push_back(fire);
  Game::AreaObj steam = Emitter(++n, "particle/steam.particle", Vec(26, 1, 28));
  steam.material(true, MaterialPtr().require(Str(STEAM)));
  NewParam(steam, u"name", PARAM_STR).text = u"shackSteam";
  steam.sortParams();
  v.push_back(steam);
  Game::AreaObj snow = Emitter(++n, "particle/snowfall.particle", Vec(24, 4, 28));
  NewParam(snow, u"WeatherType", PARAM_INT).value.i = 1; // snow only
  NewParam(snow, u"disableDistCheck", PARAM_BOOL).value.b = true;
  snow.sortParams();
  v.push_back(snow);
  // Triggers.
  Game::AreaObj shack = Placed(++n, "OBJ_TRIGGER", "Outside/trigger_box", Vec(28, 0.05f, 22));
  NewParam(shack, u"name", PARAM_STR).text = u"shack";
  NewParam(shack, u"player", PARAM_BOOL).value.b = true;
  shack.sortParams();
  v.push_back(shack);
  // The box reaches 1 unit each way in x and z, so this trigger covers x 24 to 26 and the shack's
  // covers 27 to 29. Moving either by more than 1 towards the other makes them overlap.
  Game::AreaObj cups = Placed(++n, "OBJ_TRIGGER", "Outside/trigger_box", Vec(25, 0.05f, 22));
  NewParam(cups, u"name", PARAM_STR).text = u"cupTrigger";
  NewParam(cups, u"item", PARAM_STR).text = u"cup";
  cups.sortParams();
  v.push_back(cups);
  Game::AreaObj rag = Placed(++n, "OBJ_USABLE_TRIGGER", "Outside/fusebox", Vec(24, 0.05f, 25));
  NewParam(rag, u"item", PARAM_STR).text = u"rag";
  NewParam(rag, u"spot", PARAM_BOOL).value.b = false;
  NewParam(rag, u"rotateX", PARAM_INT).value.i = 1;
  rag.sortParams();
  v.push_back(rag);
  // The shack's fuse: the box, the fuse beside it, the bulb, the light and the camera.
  Game::AreaObj box = Placed(++n, "OBJ_USABLE_TRIGGER", "Outside/fusebox", Vec(29.5f, 1, 25));
  // The same text as the name WriteFuseTemplate stores in the fuse; change both together.
  NewParam(box, u"item", PARAM_STR).text = u"fuse";
  box.sortParams();
  v.push_back(box);
  v.push_back(FromTemplate(++n, "Obj/Items/fuse.obj", Vec(27.5f, 0.05f, 24.5f)));
  // The model's two parts fill the same box and differ only in material, so showing both at once
  // would make their faces coincide.
  Game::AreaObj bulb = Placed(++n, "OBJ_STATIC", "Outside/shack_bulb", Vec(29, 2.2f, 26.5f));
  NewParam(bulb, u"name", PARAM_STR).text = u"shackBulb";
  NewParam(bulb, u"disableHeight", PARAM_BOOL).value.b = true;
  bulb.sortParams();
  v.push_back(bulb);
  // Shares x 29 and z 26.5 with the bulb and the hut, so the three move together. At height 2.1 it
  // sits 0.1 below the bulb's underside.
  Game::AreaObj light = Placed(++n, "OBJ_LIGHT_CONE", nullptr, Vec(29, 2.1f, 26.5f));
  NewParam(light, u"name", PARAM_STR).text = u"shackLight";
  NewParam(light, u"color", PARAM_VEC).value.v = Vec(1, 0.85f, 0.6f);
  NewParam(light, u"angle", PARAM_FLT).value.f = 1.4f;
  light.sortParams();
  v.push_back(light);
  // The hut's centre lies 3 units away in x and 3.5 in z, close to the 45 degree diagonal that PI
  // / 4 gives.
  Game::AreaObj cam = Placed(++n, "OBJ_CAMERA", nullptr, Vec(26, 1.7f, 23), PI / 4);
  NewParam(cam, u"name", PARAM_STR).text = u"shackCamera";
  // The reference points into cam's own parameters, so it is filled before sortParams, which may
  // move them.
  Param& dir = NewParam(cam, u"MoveDir", PARAM_ENUM);
  dir.enumType = Enums.require(u"Enum/cam_move_dir.enum"); // the markers' enumeration (camera_data.cpp)
  dir.text = u"forward";
  cam.sortParams();
  v.push_back(cam);
  // Sound sources: the range is the template's scale.
  Game::AreaObj hum = Placed(++n, "OBJ_SOUND", nullptr, Vec(26, 1, 20));
  hum.scale(true, Vec(8, 8, 8));
  // Stored as plain text and not loaded here, so a path that differs from the one given to
  // WriteToneSound would go unnoticed at this point.
  NewParam(hum, u"sound", PARAM_STR).text = u"sound/ambient/yard_hum.wav";
  NewParam(hum, u"name", PARAM_STR).text = u"yardHum";
  hum.sortParams();
  v.push_back(hum);
  Game::AreaObj drip = Placed(++n, "OBJ_SOUND", nullptr, Vec(29, 1, 27));
  drip.scale(true, Vec(4, 4, 4));
  NewParam(drip, u"sound", PARAM_STR).text = u"sound/ambient/shack_drip.wav";
  NewParam(drip, u"name", PARAM_STR).text = u"shackDrip";
  NewParam(drip, u"delDay", PARAM_INT).value.i = 3;
  drip.sortParams();
  v.push_back(drip);
  // Walls.
  Game::AreaObj outside = Placed(++n, "OBJ_WALL", "Outside/yard_wall", Vec(26, 0, 30.5f));
  NewParam(outside, u"name", PARAM_STR).text = u"yardWall";
  NewParam(outside, u"outside", PARAM_BOOL).value.b = true;
  outside.sortParams();
  v.push_back(outside);
  // The wall model is 4 units wide: this one spans x 20 to 24 and yardWall 24 to 28, so they meet
  // edge to edge at 24.
  Game::AreaObj drift = Placed(++n, "OBJ_WALL", "Outside/yard_wall", Vec(22, 0, 30.5f));
  NewParam(drift, u"WeatherType", PARAM_INT).value.i = 1; // a snow drift's wall, winter only
  drift.sortParams();
  v.push_back(drift);
  Game::AreaObj hut = Placed(++n, "OBJ_WALL", "Outside/shack", Vec(29, 0, 26.5f));
  NewParam(hut, u"name", PARAM_STR).text = u"shackHut";
  NewParam(hut, u"outside", PARAM_BOOL).value.b = true;
  NewParam(hut, u"snowmtrl", PARAM_STR).text = Str(ROOF_SNOW);
  // Counts from zero through the shack model's parts: walls 0, roof 1, leaves 2, snow 3.
  // Reordering them in WriteWorldObjectModels would make this number pick another part.
  NewParam(hut, u"snowpart", PARAM_INT).value.i = 1;
  hut.sortParams();
  v.push_back(hut);
}
} // namespace MVGameData
