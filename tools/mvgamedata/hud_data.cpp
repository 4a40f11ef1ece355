// The HUD's and the effects' data: the main frame, the power icons and
// level images, the energy bar, the glows and the weight marks, the eleven
// cursors, the meter windows of the progress-bar design (written with the
// loading bar, media_data.cpp), the screen blood, the particle images and
// particle files the effects' pool and the skill manager load, the decal
// materials, the effects' sounds and the parallel world's shader.
#include <cmath>

#include "engine_shaders.h"
#include "game_data_parts.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "mesh/material.h"

using namespace MV;

namespace MVGameData {
namespace {
// --- pictures ----------------------------------------------------------------------------------

enum SHAPE { DISC, RING, PANEL, BAR, CROSS, ARROW };

// A picture of one shape in `fg` on transparency, soft at its edges, with
// a little noise from the seed.
bool WriteShape(Out& out, const std::string& name, Int w, Int h, const Color& fg, SHAPE shape, uint64_t seed) {
  Image  img;
  // The noise comes from the caller's seed alone, so the same seed, size and colour give the same
  // picture on every run.
  Seeded rnd(seed);
  // A failed allocation goes through out.done with false, so it takes the same route as a failed
  // save and the caller stops on the returned value.
  if (!img.createSoftTry(w, h, 1, IMAGE_R8G8B8A8)) return out.done(name, false);
  for (Int y = 0; y < h; y++)
    for (Int x = 0; x < w; x++) {
      // Pixel centres are mapped to -1..1 on each axis separately: with w = 16, x = 0 gives u =
      // -0.9375 and x = 15 gives 0.9375. Because both axes are stretched to the same range, a DISC
      // on a 32 by 64 picture is an ellipse, not a circle.
      const Flt u = (Flt(x) + 0.5f) / Flt(w) * 2 - 1, v = (Flt(y) + 0.5f) / Flt(h) * 2 - 1, r = std::sqrt(u * u + v * v);
      Flt a = 0;
      switch (shape) {
        // Full up to r = 0.75, then fading to nothing at r = 1; r = 0.9 gives 0.4. Corners have r
        // above 1, and the clamp keeps their negative result from reaching the byte conversion
        // below.
        case DISC: a = Sat((1 - r) * 4); break;
        // Strongest at r = 0.7 and gone 0.125 to either side, so the band runs from 0.575 to 0.825
        // and never touches the picture's border.
        case RING: a = Sat(1 - std::fabs(r - 0.7f) * 8); break;
        // A solid frame around a see-through middle. At 256 by 128 the frame is 13 pixels wide at
        // the left and right and 10 high at the top and bottom; with a colour alpha of 230 the
        // middle ends up at 103.
        case PANEL: a = (std::fabs(u) > 0.9f || std::fabs(v) > 0.85f) ? 1 : 0.45f; break;
        case BAR: a = 1; break;
        case CROSS: a = (std::fabs(u) < 0.12f || std::fabs(v) < 0.12f) && r < 0.9f ? 1 : 0; break;
        // The half width shrinks as v grows: about 0.9 at v = -0.8, 0.5 at v = 0 and nothing at v
        // = 1, so the tip lies at the last row.
        case ARROW: a = (std::fabs(u) < (1 - v) * 0.5f && v > -0.8f) ? 1 : 0; break;
      }
      // One draw per pixel, taken even where the pixel is transparent, so the noise does not
      // depend on the shape. The same factor scales red, green and blue, which varies the
      // brightness but keeps the hue; alpha is left out of it.
      const Flt shade = 0.85f + 0.15f * rnd.unit();
      img.color(x, y, Color(Byte(fg.r * shade), Byte(fg.g * shade), Byte(fg.b * shade), Byte(a * fg.a)));
    }
  return out.saveTexture(name, img);
}

struct Picture {
  const char* name;
  Int         w, h;
  Color       color;
  SHAPE       shape;
};
// The particle and decal images here are loaded again by WriteParticles and WriteDecalMaterials
// under the same names, so renaming one means changing its users in PARTICLES or in the decal list
// too.
const Picture PICTURES[] = {
    {"hud/mainhud/mainhud.d.gfx", 256, 128, Color(60, 50, 40, 230), PANEL},
    {"hud/mainhud/hud_headbar.gfx", 256, 16, Color(40, 35, 30, 200), BAR},
    {"hud/mainhud/hud_hand.gfx", 64, 64, Color(230, 210, 180, 255), DISC},
    {"hud/mainhud/hud_tele.gfx", 64, 64, Color(140, 220, 90, 255), RING},
    {"hud/mainhud/hud_mc.gfx", 64, 64, Color(210, 90, 220, 255), RING},
    {"hud/mainhud/hud_me.gfx", 64, 64, Color(230, 80, 70, 255), CROSS},
    {"hud/mainhud/hud_fire.gfx", 64, 64, Color(250, 140, 40, 255), DISC},
    {"hud/mainhud/hud_energybar.gfx", 16, 64, Color(255, 255, 255, 255), BAR},
    {"hud/mainhud/new_level.gfx", 64, 32, Color(255, 230, 120, 255), PANEL},
    {"hud/mainhud/new_skill.gfx", 64, 32, Color(120, 230, 255, 255), PANEL},
    {"hud/mainhud/detection.gfx", 64, 16, Color(255, 60, 40, 255), BAR},
    {"hud/mainhud/hud_teleball.gfx", 16, 16, Color(140, 220, 90, 255), DISC},
    {"hud/mainhud/hud_light.gfx", 64, 64, Color(255, 255, 255, 255), DISC},
    {"hud/screenBlood.gfx", 128, 64, Color(150, 10, 10, 255), RING},
    {"particle/drop.gfx", 16, 16, Color(200, 210, 255, 255), DISC},
    {"particle/heathaze.gfx", 32, 32, Color(255, 255, 255, 160), DISC},
    {"particle/fire.gfx", 32, 32, Color(255, 150, 50, 255), DISC},
    {"particle/smoke.gfx", 32, 32, Color(90, 90, 90, 180), DISC},
    {"particle/spark.gfx", 8, 8, Color(255, 240, 160, 255), DISC},
    {"particle/star.gfx", 16, 16, Color(255, 255, 180, 255), CROSS},
    {"Decal/cracks.gfx", 64, 64, Color(30, 25, 20, 255), CROSS},
    {"Decal/ice.gfx", 64, 64, Color(190, 225, 255, 200), CROSS},
    {"Decal/blood.gfx", 64, 64, Color(130, 10, 10, 230), DISC},
    {"Decal/air.gfx", 64, 64, Color(200, 220, 255, 120), RING},
    {"Decal/mcDecal.gfx", 64, 64, Color(210, 90, 220, 200), RING},
    {"Decal/footstep.gfx", 32, 64, Color(60, 60, 70, 200), DISC},
    {"particle/grass.gfx", 16, 16, Color(200, 220, 255, 200), DISC},
    {"particle/snow.gfx", 16, 16, Color(250, 250, 255, 255), DISC},
    {"particle/blood.gfx", 16, 16, Color(160, 10, 10, 255), DISC},
    {"Characters/vedrin/materials/snow.gfx", 64, 64, Color(250, 250, 255, 200), PANEL},
};

// The cursors: what the player can do shows in its colour and shape.
struct Cursor {
  const char* name;
  Color       color;
  SHAPE       shape;
};
// Cursors carry no size of their own; WritePictures draws each at 32 by 32.
const Cursor CURSORS[] = {
    {"hud/cursorNormal.gfx", Color(255, 255, 255, 200), DISC},  {"hud/cursorHand.gfx", Color(230, 210, 180, 255), DISC},
    {"hud/cursorHandUse.gfx", Color(255, 230, 120, 255), RING}, {"hud/cursorHandSI.gfx", Color(255, 180, 80, 255), RING},
    {"hud/cursorEye.gfx", Color(150, 200, 255, 255), RING},     {"hud/cursorTele.gfx", Color(140, 220, 90, 255), CROSS},
    {"hud/cursorTeleDes.gfx", Color(140, 220, 90, 255), ARROW}, {"hud/cursorTeleUse.gfx", Color(180, 255, 120, 255), RING},
    {"hud/cursorMc.gfx", Color(210, 90, 220, 255), CROSS},      {"hud/cursorMcUse.gfx", Color(240, 140, 250, 255), RING},
    {"hud/cursorMe.gfx", Color(230, 80, 70, 255), CROSS},       {"hud/cursorFire.gfx", Color(250, 140, 40, 255), CROSS},
};

// Draws both tables through WriteShape and then the level images pixel by pixel, stopping at the
// first failure; files written before it stay.
bool WritePictures(Out& out) {
  // The seed counts on through both tables, so an entry's noise depends on its position: the 30
  // pictures take 500 to 529 and the cursors go on from 530. Inserting an entry changes the noise
  // of all that follow it, while appending to CURSORS changes none.
  uint64_t seed = 500;
  for (const Picture& p : PICTURES)
    if (!WriteShape(out, p.name, p.w, p.h, p.color, p.shape, seed++)) return false;
  for (const Cursor& c : CURSORS)
    if (!WriteShape(out, c.name, 32, 32, c.color, c.shape, seed++)) return false;
  // The power level over the frame: a mark per level along its right side.
  for (Int level = 0; level <= 5; level++) {
    const std::string name = "hud/mainhud/hud_power" + std::to_string(level) + ".d.gfx";
    Image img;
    // The same size as mainhud.d.gfx, so that the marks line up when laid over the frame.
    if (!img.createSoftTry(256, 128, 1, IMAGE_R8G8B8A8)) return out.done(name, false);
    for (Int y = 0; y < 128; y++)
      for (Int x = 0; x < 256; x++) {
        // Rows are counted from the bottom in steps of 20, and -1 stands for the columns outside
        // the strip.
        const Int  mark = x >= 200 && x < 240 ? (127 - y) / 20 : -1; // marks 0..5 from the bottom
        // The test for mark >= 0 is needed because -1 is below every level and would light the
        // rest of the picture. Each mark is 14 lit rows and a gap of 6: at level 2, y = 100 gives
        // mark 1 and row 7, lit; y = 90 gives mark 1 and row 17, a gap. Level 0 lights nothing,
        // level 5 lights marks 0 to 4.
        const Bool lit = mark >= 0 && mark < level && (127 - y) % 20 < 14;
        img.color(x, y, lit ? Color(255, 220, 120, 230) : Color(0, 0, 0, 0));
      }
    if (!out.saveTexture(name, img)) return false;
  }
  return true;
}

// --- particles ---------------------------------------------------------------------------------

struct ParticleDef {
  const char* name;
  // Has to be one of the images in PICTURES, which are written before the particle files.
  const char* image;
  Color       color;
  Int         count;
  Flt         radius, life;
  // Both have y upwards: a negative accel.y under a positive velocity.y makes an effect rise first
  // and then fall, as the blood burst does.
  Vec         velocity, accel;
  Flt         random;
};
const ParticleDef PARTICLES[] = {
    {"particle/telekenesis.particle", "particle/spark.gfx", Color(150, 255, 120, 200), 40, 0.03f, 0.6f, Vec(0, 0.2f, 0), Vec(0, 0, 0), 0.3f},
    {"particle/fire_sparks3.particle", "particle/spark.gfx", Color(255, 220, 120, 255), 30, 0.02f, 0.8f, Vec(0, 1, 0), Vec(0, -1, 0), 0.8f},
    {"particle/firedie.particle", "particle/fire.gfx", Color(255, 120, 40, 220), 20, 0.15f, 1.0f, Vec(0, 0.5f, 0), Vec(0, 0, 0), 0.2f},
    {"particle/fire_smoke.particle", "particle/smoke.gfx", Color(80, 80, 80, 150), 20, 0.3f, 2.0f, Vec(0, 0.6f, 0), Vec(0, 0.1f, 0), 0.2f},
    {"particle/firehands.particle", "particle/fire.gfx", Color(255, 140, 40, 230), 24, 0.05f, 0.5f, Vec(0, 0.4f, 0), Vec(0, 0, 0), 0.1f},
    {"particle/explosion2.particle", "particle/fire.gfx", Color(255, 160, 60, 255), 60, 0.4f, 1.2f, Vec(0, 1, 0), Vec(0, -0.5f, 0), 2},
    {"particle/dazed.particle", "particle/star.gfx", Color(255, 255, 160, 255), 8, 0.05f, 1.5f, Vec(0, 0.1f, 0), Vec(0, 0, 0), 0.2f},
    {"particle/level_up.particle", "particle/spark.gfx", Color(255, 230, 140, 255), 80, 0.04f, 1.5f, Vec(0, 0.8f, 0), Vec(0, 0, 0), 0.3f},
    // The player's: snow kicked up by a step, the revolver's hit, blood and the muzzle's sparks.
    {"particle/snow_splash.particle", "particle/snow.gfx", Color(250, 250, 255, 220), 12, 0.03f, 0.5f, Vec(0, 0.5f, 0), Vec(0, -2, 0), 0.4f},
    {"particle/bulletHit.particle", "particle/spark.gfx", Color(255, 220, 160, 255), 16, 0.02f, 0.3f, Vec(0, 0.3f, 0), Vec(0, -2, 0), 1},
    {"particle/bloodburst5.particle", "particle/blood.gfx", Color(160, 10, 10, 255), 24, 0.04f, 0.8f, Vec(0, 0.5f, 0), Vec(0, -3, 0), 0.8f},
    {"particle/sparklesblack.particle", "particle/spark.gfx", Color(40, 40, 40, 255), 16, 0.02f, 0.4f, Vec(0, 0.2f, 0), Vec(0, 0, 0), 0.5f},
    // The powers': mind control's beam, combustion's sparkles and a burning body.
    {"particle/mindcontrol1.particle", "particle/spark.gfx", Color(120, 160, 255, 220), 30, 0.03f, 0.5f, Vec(0, 0.1f, 0), Vec(0, 0, 0), 0.2f},
    {"particle/sparkles.particle", "particle/spark.gfx", Color(255, 200, 90, 255), 24, 0.02f, 0.6f, Vec(0, 0.4f, 0), Vec(0, -1, 0), 0.6f},
    {"particle/skeletonFire2.particle", "particle/fire.gfx", Color(255, 130, 40, 230), 40, 0.08f, 0.7f, Vec(0, 0.6f, 0), Vec(0, 0, 0), 0.2f},
    // A character's breath in the cold (its "BreathPoint").
    {"particle/breathe.particle", "particle/smoke.gfx", Color(235, 235, 245, 90), 10, 0.05f, 1.0f, Vec(0, 0.1f, 0.2f), Vec(0, 0.05f, 0), 0.05f},
};

// Turns each row of PARTICLES into a saved particle file; the first one that fails ends the run.
bool WriteParticles(Out& out) {
  for (const ParticleDef& d : PARTICLES) {
    ImagePtr image;
    image.require(Str(d.image));
    Particles p;
    p.create(image, d.color, d.count, d.radius, d.life);
    // Set for every effect of the table, so one that should play only once cannot be described by
    // a row alone.
    p.reborn = true;
    p.vel_constant = d.velocity;
    p.accel = d.accel;
    p.vel_random = d.random;
    // The source is a single point at the origin; the spread comes from the radius and the random
    // velocity.
    p.source(Shape(Vec(0, 0, 0)));
    if (!out.done(d.name, p.save(out.path(d.name), false))) return false;
  }
  return true;
}

// --- materials ---------------------------------------------------------------------------------

bool WriteDecalMaterials(Out& out) {
  for (const char* name : {"Decal/cracks", "Decal/air", "Decal/mcDecal", "Decal/footstep_l", "Decal/footstep_r"}) {
    // rfind with position 0 only matches at the start, so this asks whether the name begins with
    // "Decal/footstep". Both footstep_l and footstep_r then use the one image
    // "Decal/footstep.gfx", while "Decal/cracks" and the others use the image of their own name.
    const std::string image = std::string(name).rfind("Decal/footstep", 0) == 0 ? "Decal/footstep" : name;
    Material m;
    m.base_0.require(Str((image + ".gfx").c_str()));
    // The decal pictures carry their shape in the alpha channel, so the material has to blend for
    // the surface below to show around it.
    m.technique = MATERIAL_TECH_BLEND;
    const std::string file = std::string(name) + ".mtrl";
    if (!out.done(file, m.save(out.path(file)))) return false;
  }
  return true;
}
} // namespace

// Only lists names and writes nothing itself. The mixed case of the folders is part of the names,
// and the two "sfx_combust_buildup.wav" entries lie in different folders, so neither is a
// duplicate.
std::vector<std::string> EffectSounds() {
  return {"Sound/Sfx/effect_pulse.ogg",     "Sound/sfx/parallel_fx_start.wav", "Sound/sfx/parallel_fx_end.wav",
          "sound/sfx/ui_spotted.ogg",       "sound/explosion.ogg",             "sound/sfx/ui_level_up.wav",
          "Sound/sfx_combust_buildup.wav",  "Sound/sfx/effect_whispers.ogg",   "sound/sfx/parallel_fx_loop.wav",
          "sound/sfx/telekenesis.wav",
          // The powers' and the story's own.
          "sound/sfx/ui_skill_change.wav", "sound/sfx/effect_snap_fingers.ogg", "sound/sfx/sfx_crackle.wav",
          "sound/sfx/sfx_combust_explosion01.wav", "Sound/Sfx/sfx_combust_explosion02.wav",
          "Sound/Sfx/sfx_combust_buildup.wav", "sound/sfx/sfx_door_delay.wav"};
}

bool WriteHud(Out& out) {
  // The pictures come first because the particles and decal materials load them by name while they
  // are being built.
  if (!WritePictures(out) || !WriteParticles(out) || !WriteDecalMaterials(out)) return false;
  // The parallel world's screen technique, with the offset it walks.
  const std::string text = "param TexOffset float2\n" + EngineTechsText({"CustomTechnique"});
  if (!EngineShaderWrite(out.folder, SM_3, "User/Parellel", text, out.error)) return false;
  // The shader is written straight into out.folder without out.done, so its path is added to the
  // file list by hand, and only after the write succeeded. The shader model and the name must
  // match those passed to EngineShaderWrite.
  out.files.push_back("Shader/" + EngineShaderFolder(SM_3) + "/User/Parellel");
  return true;
}
} // namespace MVGameData
