// Weather's draws: the rain screen and the shelter (drawRain), the fall and
// splashes in the world's passes (WeatherDraw) and the player's wet look.
#include "base/time.h"
#include "frame/game_states.h"
#include "graphics/camera.h"
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "graphics/shader_param.h"
#include "math/random.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/environment_presets.h"
#include "objects/weather.h"
#include "physics/physics_world.h"
#include "player/player.h"

using namespace MV;

namespace {
constexpr Flt RAIN_SCREEN_ANGLE = 0.6981317f; // 40 degrees from straight down
constexpr Flt SHELTER_REACH = 30;
constexpr Int WET_USER_TYPE = 7;
constexpr Flt DROP_END = 0.025f, DRY_SECONDS = 3, WET_RED = 0.5f;

Material* WetPartMaterial(Mesh& mesh, Int i) {
  Material* m = mesh.parts[i].material(0)();
  return m && m->user_type == WET_USER_TYPE ? m : nullptr;
}
} // namespace

// rainScreen carries the state between frames: it climbs by one a second in the open and falls at
// the same rate under cover. Drying waits until it has reached zero, so stepping under a roof
// leaves the player wet for up to about a second.
void Weather::drawRain() {
  const EnvironmentPresets& env = GetEnvironmentPresets();
  if (!env.weatherOn || (kind != WEATHER_RAIN && kind != WEATHER_SNOW)) return;
  const Flt  d = Time.d();
  // Cast from the camera, not from the player: what hangs over the view decides his roofAbove and
  // his wet look as well.
  const Bool covered = Physics.ray(Cam.matrix.pos, Cam.matrix.y + Vec(0, SHELTER_REACH, 0));
  if (kind == WEATHER_SNOW) {
    if (!covered) sound.volume(0.5f);
    else if (sound.volume() > 0.1f) sound.volume(sound.volume() - d);
    return;
  }
  Player* p = GetPlayer();
  if (!covered) {
    if (p) {
      p->roofAbove = false;
      WeatherParticlesOnMeshes(*p, true);
    }
    // Looking steeply down lets the screen fade even in the open; the volume is then left where it
    // was.
    if (AbsAngleBetween(Cam.matrix.z, Vec(0, -1, 0)) >= RAIN_SCREEN_ANGLE) {
      if (rainScreen < 1) {
        rainScreen += d;
        sound.volume(rainScreen * 0.5f + 0.1f);
      }
    } else if (rainScreen > 0) {
      rainScreen -= d;
    }
  } else if (rainScreen > 0) {
    sound.volume(rainScreen + 0.1f);
    rainScreen -= d;
    if (p) p->roofAbove = true;
  } else {
    if (p) p->roofAbove = true;
    sound.volume(0.1f);
    if (p) WeatherParticlesOnMeshes(*p, false);
  }
  if (rainScreen > 0) {
    pulseTimer -= 5 * d;
    // Falling by 5 a second, the pulse runs from 1 to 0 in 0.2 seconds and starts over.
    if (pulseTimer <= 0) pulseTimer = 1;
    if (ShaderParam* s = FindShaderParam("pulse")) s->set(Vec2((Sin(Time.time()) + 1) * 0.1f, pulseTimer));
    if (ShaderParam* s = FindShaderParam("rainalpha")) s->set(rainScreen * 2);
    if (Shader* sh = Shaders.get(u"User/2Drain"))
      if (ShaderTech* t = sh->findTech("CustomTechnique")) t->draw(nullptr, nullptr);
    if (ShaderImage* img = FindShaderImage("img")) {
      if (!rainTexture) rainTexture.get(u"mtrl/raintexture.gfx");
      img->set(rainTexture);
    }
  }
}

void WeatherDraw() {
  if (!GetEnvironmentPresets().weatherOn) return;
  TheWeather.fall.draw();
  TheWeather.splashes.draw();
}

// weatherOnBody is the state kept between calls: 0 is dry, 1 darkening or drying, 2 dark enough.
void WeatherParticlesOnMeshes(Player& p, Bool wet) {
  Mesh*     mesh = p.mesh;
  const Flt d = Time.d();
  const Int parts = mesh ? mesh->parts.elms() : 0;
  if (wet) {
    for (RawParticles::Particle& r : p.wetDrops) {
      r.radius += d * 0.5f;
      // A drop grows from 0 for 0.05 seconds and is then placed anew. If the random part is not of
      // the wet type, the drop spends that life at the origin.
      if (r.radius >= DROP_END) {
        r.pos.zero();
        if (parts) {
          MeshPart& part = mesh->parts[Random(0, parts - 1)];
          const Material* m = part.material(0)();
          if (m && m->user_type == WET_USER_TYPE) r.pos = Random(part, &p.skel);
        }
        r.radius = 0;
      }
      r.color = Color(200, 200, 255, 150);
    }
    p.weatherParticles.set(p.wetDrops, Int(sizeof(p.wetDrops) / sizeof(p.wetDrops[0])));
    p.weatherTimer = 0;
    if (p.weatherOnBody < 2) {
      p.weatherOnBody = 1;
      for (Int i = 0; i < parts; i++) {
        Material* m = WetPartMaterial(*mesh, i);
        if (!m) continue;
        // At 60 frames a second a step multiplies by about 0.917, so red falls from 1 to just
        // under 0.5 in eight frames. The first wet part found that dark ends the darkening for all
        // parts from the next call on.
        if (m->color.x > WET_RED) {
          m->color *= 1 - 5 * d;
          m->specular += 10 * d;
          m->validate();
        } else {
          p.weatherOnBody = 2;
        }
      }
    }
    return;
  }
  if (p.weatherOnBody <= 0) return;
  // Back to 1 from 2, so that rain returning before the body is dry can darken it again.
  p.weatherOnBody = 1;
  p.weatherTimer += d;
  for (Int i = 0; i < parts && i < p.bodyColours.elms(); i++) {
    Material* m = WetPartMaterial(*mesh, i);
    if (!m) continue;
    const Vec4& to = p.bodyColours[i];
    AdjustValTime(m->color.x, to.x, 0.1f, d);
    AdjustValTime(m->color.y, to.y, 0.1f, d);
    AdjustValTime(m->color.z, to.z, 0.1f, d);
    // The shine is restored at once, while the colour eases back until the timer ends.
    m->specular = p.bodyValues[i];
    m->validate();
  }
  if (p.weatherTimer >= DRY_SECONDS) {
    p.weatherOnBody = 0;
    p.weatherTimer = 0;
  }
}
