// Drawing a soft body: the level chosen by the level-of-detail metric, its
// skin rebuilt from the tetrahedra once per physics step, and queued into
// the renderer's soft-body lists. Nothing is drawn without levels or out of
// view. The skin buffers are given up before a display reset and made
// again after it.
#include "base/crit_sect.h"
#include "base/memc.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/frustum.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "mesh/default_shader.h"
#include "mesh/draw_lists.h"
#include "mesh/mesh_base.h"
#include "physics/physics_world.h"
#include "physics/soft_body.h"

namespace MV {
namespace {
// The skin's vertex as the instance buffers hold it.
struct SoftBodySkinVtx {
  // updateSkin writes whole vertices through this struct into buffers made with VTX_POS | VTX_NRM,
  // so it must stay two packed vectors, position first.
  Vec pos, nrm;
};
static_assert(sizeof(SoftBodySkinVtx) == 24);

Material& SoftBodyMaterial(const SoftBodyPart& part) { return DrawMaterial(part.material()); }
} // namespace

// The bodies with skin buffers, for the display's reset.
struct SoftBodySkins {
  // Guards the list against bodies coming and going while the display walks it. Reset holds it
  // while makeSkinBuffers calls Add, which takes it again on the same thread, so it has to be
  // re-entrant.
  static inline CritSect      lock;
  static inline Memc<SoftBody*> live;

  static void Add(SoftBody& b) {
    CritSectLock cs(lock);
    live.include(&b);
  }
  static void Remove(SoftBody& b) {
    CritSectLock cs(lock);
    live.exclude(&b);
  }
  // Bodies stay listed and each vbs keeps its length; only the buffers go, so that Reset can find
  // the same bodies and fill the same places.
  static void Lost() {
    CritSectLock cs(lock);
    for (Int i = 0; i < live.elms(); i++)
      for (Int l = 0; l < live[i]->_instances.elms(); l++) {
        SoftBody::Instance& inst = live[i]->_instances[l];
        for (Int p = 0; p < inst.vbs.elms(); p++) inst.vbs[p].del();
      }
  }
  static void Reset() {
    CritSectLock cs(lock);
    for (Int i = 0; i < live.elms(); i++) live[i]->makeSkinBuffers();
  }
};
namespace {
// The constant exists so that the lambda runs during static initialisation and sets the hooks.
[[maybe_unused]] const Bool SoftBodySkinHooksSet = [] {
  GraphicsDisplayHooks.softBodiesLost = SoftBodySkins::Lost;
  GraphicsDisplayHooks.softBodiesReset = SoftBodySkins::Reset;
  return true;
}();
} // namespace

void SoftBody::makeSkinBuffers() {
  if (!_mesh) return;
  for (Int l = 0; l < _instances.elms() && l < _mesh->levelNum; l++) {
    Instance&            inst = _instances[l];
    const SoftBodyLevel& level = _mesh->levels[l];
    // New buffers hold no skin even if physics has not stepped since the last one was built. With
    // a count of 7 this stores 6, which updateSkin sees as out of date.
    inst.step = Int(Physics.stepCount) - 1; // the next draw rebuilds the skin
    inst.vbs.setNum(level.parts.elms());
    // A part without vertices gets no buffer but keeps its place, so that vbs[p] belongs to
    // parts[p].
    for (Int p = 0; p < level.parts.elms(); p++)
      if (Int n = level.parts[p].vtxs.elms()) inst.vbs[p].create(n, VTX_POS | VTX_NRM, false, true);
  }
  SoftBodySkins::Add(*this);
}

// Only takes the body off the list; its buffers are not touched. The list holds plain pointers, so
// a body must leave it before it is destroyed.
void SoftBody::skinLost() { SoftBodySkins::Remove(*this); }

Int SoftBody::chooseLevel() const {
  const Flt metric = GetLodDist2(Vec(0, 0, 0), Matrix(_scale, box().center()));
  // Tries the last level first and takes the first whose dist2 the metric reaches. With dist2 of
  // 0, 100 and 400 and a metric of 250, level 2 fails and level 1 is returned. Level 0 is the
  // fallback and is not tested.
  for (Int l = _mesh->levelNum; --l >= 1;)
    if (_mesh->levels[l].dist2 <= metric) return l;
  return 0;
}

void SoftBody::updateSkin(Int l) {
  Instance& inst = _instances[l];
  // Each level remembers its own step, so the draw and shadow passes share one rebuild when they
  // choose the same level, while a level newly switched to gets its own.
  if (inst.step == Int(Physics.stepCount)) return;
  inst.step = Int(Physics.stepCount);
  _uploads++;
  const SoftBodyLevel& level = _mesh->levels[l];
  for (Int p = 0; p < level.parts.elms() && p < inst.vbs.elms(); p++) {
    const SoftBodyPart& part = level.parts[p];
    VtxBuf&             vb = inst.vbs[p];
    auto* out = static_cast<SoftBodySkinVtx*>(vb.is() ? vb.lock(LOCK_WRITE) : null);
    if (!out) continue;
    for (Int i = 0; i < part.vtxs.elms(); i++) {
      const SoftBodyVtx& v = part.vtxs[i];
      const VecI4&       t = _mesh->tetra[v.tetra];
      const Vec &a = _pos[t.x], &b = _pos[t.y], &c = _pos[t.z], &d = _pos[t.w];
      // v.pos holds the weights of the tetrahedron's four corners: four weights of 0.25 give its
      // centre. A weight can be negative, for a skin vertex lying outside its tetrahedron. _pos
      // must have an entry for every mesh vertex.
      const Vec pos = a * v.pos.x + b * v.pos.y + c * v.pos.z + d * v.pos.w;
      out[i].pos = pos;
      // v.nrm holds the weights of the point one normal away from the vertex, so subtracting pos
      // leaves the deformed normal. Moving the whole body shifts both points alike and cancels
      // out. The result is not normalised: stretching the body changes its length.
      out[i].nrm = a * v.nrm.x + b * v.nrm.y + c * v.nrm.z + d * v.nrm.w - pos;
    }
    vb.unlock();
  }
}

void SoftBody::draw() {
  // Comes before any level is chosen, as chooseLevel and updateSkin use _mesh and its levels
  // unchecked, and a body out of view then costs no skin upload.
  if (!_mesh || !_mesh->levelNum || !_softBody || !Frustum(box())) return;
  const Int l = chooseLevel();
  updateSkin(l);
  RendererClass&       r = Renderer;
  const SoftBodyLevel& level = _mesh->levels[l];
  const Instance&      inst = _instances[l];
  for (Int p = 0; p < level.parts.elms() && p < inst.vbs.elms(); p++) {
    const SoftBodyPart& part = level.parts[p];
    ShaderTech*         t = null;
    switch (r.curType) {
      case RT_DEFERRED:
      case RT_SIMPLE: t = part.shader[r.solidMode()]; break;
      case RT_FORWARD:
        // A part without a forward set is left out, and so is one whose set is marked single while
        // lightGather is on.
        if (ForwardTechSet* s = part.shaderForward)
          if (!(r.lightGather && s->single)) t = ForwardTech(*s);
        break;
    }
    // t stays null for a pass that has no technique for this part, or for a render type not
    // handled above, and the part is then not queued.
    if (t) DrawAddSoftBody(SoftBodySolidList, part, inst.vbs[p], SoftBodyMaterial(part), *t);
  }
}

void SoftBody::drawShadow() {
  if (!_mesh || !_mesh->levelNum || !_softBody || !Frustum(box())) return;
  const Int l = chooseLevel();
  updateSkin(l);
  const SoftBodyLevel& level = _mesh->levels[l];
  const Instance&      inst = _instances[l];
  for (Int p = 0; p < level.parts.elms() && p < inst.vbs.elms(); p++) {
    const SoftBodyPart& part = level.parts[p];
    if (ShaderTech* t = part.shader[RM_SHADOW]) {
      Material* m = part.material();
      // setShader also falls back to MaterialDefault when it chooses techniques, so the technique
      // and the material queued here match.
      DrawAddSoftBody(SoftBodyShadowList, part, inst.vbs[p], m ? *m : MaterialDefault, *t);
    }
  }
}
} // namespace MV
