// Section index: the saved levels · construction · the per-frame update ·
// the per-pass effects · the accessor.
#include "player/skill_manager.h"

#include "base/time.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/device_data.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "graphics/renderer.h"
#include "math/random.h"
#include "math/torus.h"
#include "mesh/material.h"
#include "objects/game_globals.h"
#include "player/player.h"

using namespace MV;

// --- the saved levels ---
void SkillLevels::save(File& f) const { f.putInt(combustion).putInt(telekinesis).putInt(mindControl).putInt(memoryErase); }

Bool SkillLevels::load(File& f) {
  Int v[4];
  if (!f.get(v, sizeof(v))) return false;
  for (Int& l : v) l = Mid(l, 0, MAX_LEVEL);
  combustion = v[0], telekinesis = v[1], mindControl = v[2], memoryErase = v[3];
  return true;
}

// --- construction ---
namespace {
const char* const FIRE_FILES[SkillManager::FIRES] = {"particle/fire_sparks3.particle", "particle/firedie.particle",
                                                     "particle/fire_smoke.particle", "particle/firehands.particle",
                                                     "particle/firehands.particle"};

// A material from the cache, none when it cannot be loaded.
MaterialPtr TryMaterial(CChar* name) {
  MaterialPtr m;
  m.get(name);
  return m;
}

// The decal matrix: at pos facing dir, scaled and turned about that axis.
Matrix DecalMatrix(const Vec& pos, const Vec& dir, Flt scale, Flt turn) {
  Matrix m;
  m.setPosDir(pos, dir);
  m.orn().scale(scale);
  m.orn().rotateZVec(turn);
  return m;
}
} // namespace

SkillManager::SkillManager() {
  const MaterialPtr cracks = TryMaterial(u"Decal/cracks.mtrl");
  for (Decal& d : scorch) d.material(cracks);
  parkScorches();
  for (Int i = 0; i < FIRES; i++) fire[i].load(Str(FIRE_FILES[i]));
  fire[1].reset();
  fire[2].reset();
  fire[3].radius = fire[4].radius = 0.05f;
  airRing.create(1);
  MeshPart& ring = airRing.parts[0];
  ring.base.create(Torus(2, 0.5f, Vec(0, 0, 0), Vec(0, 1, 0)), 0x16, -1, -1);
  // Rendering enabled: the render buffers and the material now; the
  // techniques are chosen when the ring first shows (choosing them needs
  // the engine's material shaders, whose absence ends the program).
  ring._material[0] = TryMaterial(u"Decal/air.mtrl");
  {
    CritSectLock guard(D.lock); // device objects are made under the display lock, as the engine makes them
    ring.render.create(ring.base, ~0u, true, true);
  }
  airRing.setBox();
}

void SkillManager::parkScorches() {
  for (Decal& d : scorch) {
    const Flt size = Random.f(0.1f, 0.5f);
    d.matrix = DecalMatrix(Vec(0, -10, 0), Vec(0, 1, 0), size, Random.f(0, 1));
  }
}

void SkillManager::placeScorch(Int i, const Vec& pos) {
  if (i < 0 || i >= SCORCHES) return;
  Decal&    d = scorch[i];
  const Flt size = Random.f(0.1f, 0.5f);
  d.matrix = DecalMatrix(pos, Vec(0, 1, 0), size, Random.f(0, 1));
  d.color = Vec4(0, 0, 0, 0.6f);
}

void SkillManager::save(File& f) const { levels().save(f); }

Bool SkillManager::load(File& f) {
  SkillLevels l;
  if (!l.load(f)) return false;
  applyLevels(l);
  return true;
}

void SkillManager::applyLevels(const SkillLevels& l) {
  combustionLevel = Mid(l.combustion, 0, SkillLevels::MAX_LEVEL);
  telekinesisLevel = Mid(l.telekinesis, 0, SkillLevels::MAX_LEVEL);
  mindControlLevel = Mid(l.mindControl, 0, SkillLevels::MAX_LEVEL);
  memoryEraseLevel = Mid(l.memoryErase, 0, SkillLevels::MAX_LEVEL);
  parkScorches();
  scorchVisible = false;
}

void SkillManager::setPowerActive(Bool on) {
  powerInUse = on;
  if (on) return;
  phase = 0;
  if (loopSound.playing()) loopSound.stop();
  powerInUse = false;
}

void SkillManager::cancelCombustion() {
  for (Particles& p : fire) p.reset();
  parkScorches();
  buildUp = 0;
  fired = exploded = scorchVisible = false;
}

// --- the per-frame update ---
void SkillManager::update() {
  const Flt dt = Time.d();
  if (_pullDone) {
    pullTime += dt;
    if (pullTime > 2) {
      _pullDone = false;
      pullTime = 0;
    }
  }
  if (!ringActive) return;
  if (ringTime > 2) phase = 0;
  if (ringTime < 3) {
    ringTime += dt;
    // Placed here, drawn in the next prepare pass: a mesh queued outside the
    // render is dropped when the render starts.
    Player*   p = GetPlayer();
    const Vec at = p ? p->pos() : Vec(0, 0, 0);
    ringMatrix.setScale(ringTime * 3);
    ringMatrix.pos = at - Vec(0, ringTime * 2, 0);
  } else {
    ringTime = 0;
    ringActive = false;
  }
}

// --- the per-pass effects ---
void SkillManager::drawEffects() {
  const RENDER_MODE mode = Renderer();
  Player*           p = GetPlayer();
  if (mode == RM_PREPARE && ringActive) {
    if (!ringTechniques) {
      airRing.parts[0].setShader(0);
      ringTechniques = true;
    }
    airRing.draw(ringMatrix, Vec(0, 0, 0), Vec(0, 0, 0));
  }
  if (p && p->power == 4 && mode == RM_BLEND) {
    for (Int i = 3; i <= 4; i++) {
      fire[i].update();
      if (OrientP* hand = p->skel.findPoint(i == 3 ? "HandPoint2" : "HandPoint")) fire[i].source(Shape(hand->pos));
      fire[i].radius = 0.05f;
      fire[i].draw(1);
    }
  }
  // The build-up's flickering light, added with the frame's other lights
  // in the prepare pass (in a later pass it would be added once more).
  if (buildUp > 0.25f && mode == RM_PREPARE && p)
    LightSqr(buildUp * Random.f(0.9f, 1.1f) + 1, p->pos() + Vec(0, 1, 0), Vec(0.5f, 0.25f, 0), 0, 0).add(0, p);
  if (mode != RM_BLEND && mode != RM_PALETTE) return;
  if (scorchVisible && mode == RM_BLEND) {
    for (const Decal& d : scorch) d.drawStatic(1);
    if (GetCutsceneDirector().running()) scorchVisible = false;
  }
  if ((phase == 4 || phase == 6) && buildUp > 0.25f) {
    for (Int i = 0; i < 3; i++) fire[i].draw(1);
    Decal& marker = scorch[1];
    marker.color.set(2, 2, 2, 0.3f);
    marker.matrix = DecalMatrix(targetPos, targetNormal, Random.f(0.1f, 0.3f) * buildUp, buildUp);
    marker.drawStatic(1);
  }
}

// --- the accessor ---
SkillManager& GetSkillManager() {
  static SkillManager s;
  static const bool kept = (KeepsDeviceData([] { s.releaseDeviceData(); }), true);
  (void)kept;
  return s;
}
