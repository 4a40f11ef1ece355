// clothObject: creation (the cloth's parameter record, its actor, the
// cloth), the fixed vertices on the actor, the world or two items, the
// per-frame update, drawing and the saved block.
//
// Index: creation · attaching · update · drawing · save and load
#include "objects/cloth_object.h"

#include "animation/cloth_mesh.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "file/file.h"
#include "game/obj_matrix.h"
#include "game/param.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/saved_template.h"
#include "objects/world_time.h"

using namespace MV;

namespace {
// The fixed vertices: flag bit 0 clear in the cloth mesh.
Bool ClothVtxFixed(const ClothMesh& m, Int i) { return !(m.flag()[i] & 1); }
// Vertices that can be indexed in both the cloth mesh and the simulated cloth: 120 and 100 give
// 100. It is 0 without a cloth mesh or its flags, so the loops over it never touch a null mesh.
Int  ClothFixedRange(const Cloth& c) {
  const ClothMesh* m = c.clothMesh();
  return m && m->flag() ? Min(m->vtxs(), c.vtxs()) : 0;
}
} // namespace

// --- creation ---

void clothObject::memoryAddressChanged() {
  // The actor and the cloth each hold a pointer back to this object, which is stale once the
  // object has moved in memory.
  actor.obj(this);
  cloth.obj(this);
}

void clothObject::create(Game::ObjParams& p) {
  // The cloth goes first because its vertices may be attached to the actor deleted next.
  cloth.del();
  actor.del();
  attachActor1 = attachActor2 = nullptr;
  // 1.
  scale = p.scale();
  material = p.material();
  const Matrix m = p.matrixFinal();
  // Kept as a field of its own: the near check measures from here, not from the moving cloth.
  position = m.pos;
  mesh = p.mesh();
  phys = p.phys();
  params = p;
  // 2.
  Cloth::Param cp;
  cp.flag = 0;
  cp.thickness = 0.1f;
  cp.bending = 0.9f;
  cp.stretching = 0.05f;
  cp.damping = 0.025f;
  cp.response = 0.01f;
  cp.attachmentResponse = 0.1f;
  // 3.
  if (phys && actor.createTry(*phys, 0, scale, false))
    actor.matrix(Game::UnitAxes(m)).obj(this).group(ACTOR_GROUP).kinematic(true).collision(false);
  // 4.
  name.clear();
  pickup = false;
  if (const Param* v = p.findParam("name")) name = v->asText();
  if (const Param* v = p.findParam("pickup")) pickup = v->asBool();
  // 5. A cloth mesh that cannot be had leaves the cloth empty: it then
  // neither simulates nor draws.
  if (mesh)
    if (ClothMesh* cm = ClothMeshes.get((GetExtNot(Str(_Meshes.name(mesh()))) + ".clothmesh")()))
      cloth.create(*cm, m, cp);
  // 6.
  attachName1.clear();
  attachName2.clear();
  // Counts the parameters that are present. With one name or none the cloth is attached here and
  // that name goes unused; with both, attached stays false and the first update looks for the
  // items.
  Int names = 0;
  if (const Param* v = p.findParam("attached01")) attachName1 = v->asText(), names++;
  if (const Param* v = p.findParam("attached02")) attachName2 = v->asText(), names++;
  attached = false;
  if (names < 2) attachFixed();
  // 7.
  removalDay = NO_REMOVAL_DAY;
  if (const Param* v = p.findParam("delday")) removalDay = v->asInt();
  // The cloth is not drawn until the first timed check, half a second of updates later.
  near = false;
  checkTimer = 0;
}

// --- attaching ---

Actor* clothObject::holder() { return phys && actor.is() ? &actor : nullptr; }

void clothObject::attachFixed() {
  Actor*    body = holder();
  const Int n = ClothFixedRange(cloth);
  // Each fixed vertex is pinned where it stands now, so the cloth must already be placed.
  for (Int i = 0; i < n; i++)
    if (ClothVtxFixed(*cloth.clothMesh(), i)) cloth.attachVtx(i, cloth.vtxPos(i), body, body != nullptr);
  // Set even when nothing was fixed or the cloth is empty, so that update does not try again.
  attached = true;
}

void clothObject::attachItems() {
  GameGlobals& g = GetGameGlobals();
  attachActor1 = attachActor2 = nullptr;
  // The walk runs from the end and later matches overwrite earlier ones, so of several items with
  // one name the lowest index wins.
  for (Int i = g.items.elms() - 1; i >= 0; i--) {
    ItemObject& it = g.items[i];
    if (Equal(it.name, attachName1)) attachActor1 = &it.actor();
    if (Equal(it.name, attachName2)) attachActor2 = &it.actor();
  }
  // If either item is missing, all the fixed vertices fall back to the cloth's own actor or the
  // world.
  const Bool both = attachActor1 && attachActor2;
  Actor*     body = holder();
  Int        walked = 0;
  // From the highest index down, the first two fixed vertices go to the items. With 3, 10 and 40
  // fixed, 40 goes to the first item, 10 to the second, and 3 to the own actor or the world.
  for (Int i = ClothFixedRange(cloth) - 1; i >= 0; i--) {
    if (!ClothVtxFixed(*cloth.clothMesh(), i)) continue;
    if (both && walked < 2) {
      Actor& a = walked++ ? *attachActor2 : *attachActor1;
      // Pinned at the item's position rather than the vertex's, which draws the cloth to the item.
      cloth.attachVtx(i, a.pos(), &a, true);
    } else {
      cloth.attachVtx(i, cloth.vtxPos(i), body, body != nullptr);
    }
  }
  // The search is made once; an item that appears later is not picked up.
  attached = true;
}

// --- update ---

Bool clothObject::update() {
  // 1.
  if (GetWorldTime().day >= removalDay) {
    // The test is "on or after", so a cloth loaded past its day also goes at its first update.
    cloth.del();
    return false;
  }
  // 2.
  if (!attached) attachItems();
  // 3.
  checkTimer += Time.d();
  if (checkTimer >= CHECK_STEP) {
    checkTimer = 0;
    if (attachActor1 && attachActor2) cloth.sleep(true);
    Player* p = GetPlayer();
    // With no player the cloth counts as far: it is not drawn and is put to sleep.
    near = p && Dist(p->pos(), position) <= NEAR_RANGE;
    if (!near) cloth.sleep(true);
  }
  return true;
}

// --- drawing ---

UInt clothObject::drawPrepare() {
  if (!near || hidden) return 0;
  cloth.drawPhysical(Vec(0, 0, 0));
  return 1;
}

void clothObject::drawShadow() {
  if (near && !hidden) cloth.drawPhysicalShadow();
}

// --- save and load ---

Bool clothObject::save(File& f) { return params.save(f) && f.writeOK(); }

Bool clothObject::load(File& f) {
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p)) return false;
  create(p);
  return true;
}
