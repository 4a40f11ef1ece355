/*
 * Dresses outdoor objects for the weather, with glints that jump about on a mesh's surface in rain
 * and a changed tree mesh or changed parts in snow. GlintsStart prepares the particle set and the
 * points, and must run before GlintsStep, which moves the points and hands them to the set. The
 * callers own the points, the set and the snowMesh flag; nothing is kept here between calls.
 */
#include "objects/outdoor_look.h"

#include "base/path.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "file/fs.h"
#include "graphics/image.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/environment_presets.h"

using namespace MV;

namespace {
constexpr Flt  GLINT_STEP = 0.05f, GLINT_RADIUS = 0.05f;
constexpr Byte GLINT_BLEND = 50;
constexpr Int  GLINTS_MAX = 16;

// Loads into a second pointer, so a missing or unloadable file leaves the old mesh in use.
void SwapTo(MeshPtr& mesh, const Str& file) {
  if (!FExist(file)) return;
  MeshPtr m;
  if (m.get(file)) mesh = m;
}
} // namespace

void GlintsStart(RawParticles& set, Glint* glints, Int n, const Box& body) {
  set.create(ImagePtr().get(u"particle/grass.gfx"));
  set.glow = GLINT_BLEND;
  const Vec top(body.centerX(), body.max.y, body.centerZ());
  const Flt spread = body.d();
  for (Int i = 0; i < n; i++) {
    glints[i].pos = top + Vec(Random.f(-spread, spread), 0, Random.f(-spread, spread));
    glints[i].timer = Random.f(0.04f, 0.08f);
  }
}

void GlintsStep(RawParticles& set, Glint* glints, Int n, const MeshPtr& mesh, Flt scale, const Vec& pos) {
  RawParticles::Particle drawn[GLINTS_MAX];
  // The local array holds GLINTS_MAX particles; glints past the sixteenth neither move nor show.
  n = Min(n, GLINTS_MAX);
  for (Int i = 0; i < n; i++) {
    Glint& gl = glints[i];
    gl.timer += Time.d() * 0.5f;
    if (gl.timer >= GLINT_STEP) {
      if (mesh && mesh->parts.elms()) {
        MeshPart& part = mesh->parts[Random(mesh->parts.elms())];
        gl.pos = Random(part, nullptr) * scale + pos;
      }
      gl.timer = 0;
    }
    drawn[i] = RawParticles::Particle{gl.pos, Vec(0, 0, 0), Color(200, 200, 255, 150), GLINT_RADIUS, 0};
  }
  set.set(drawn, n);
}

void SeasonTreeMesh(MeshPtr& mesh, Bool& snowMesh, Int weatherKind) {
  if (!mesh) return;
  CChar*    current = _Meshes.name(mesh());
  const Str file = current ? Str(current) : Str();
  if (weatherKind == WEATHER_SNOW) {
    if (Equal(GetExt(file), u"mesh") && !Ends(file(), u"_snow.mesh")) SwapTo(mesh, GetExtNot(file) + "_snow.mesh");
    // Set even when no snow mesh was found, so the way back has to look at the file name again.
    snowMesh = true;
  } else if (snowMesh) {
    if (Ends(file(), u"_snow.mesh")) SwapTo(mesh, SkipEnd(file, u"_snow.mesh") + ".mesh");
    snowMesh = false;
  }
}

void SeasonParts(Mesh& mesh, Int weatherKind) {
  if (weatherKind == WEATHER_SNOW) {
    mesh.hide("leaves");
    mesh.show("snow");
  } else {
    mesh.show("leaves");
    mesh.hide("snow");
  }
}
