// Cloth: one simulated instance of a ClothMesh. The physics runtime writes
// each step's vertices straight into the cloth's vertex array, which is
// drawn from there; operations pin vertices, attach to actors, blow wind and
// change the physical parameters.
//
// The simulation members (create, del's release, the parameters, vertices,
// attachments, ray, box and the drawPhysical forms) are defined in the
// physics library (src/physics/cloth_*.cpp); the animation library holds
// the skinned drawing and the vertex drawing the renderer's lists call.
#pragma once
#include "base/types.h"
#include "graphics/color.h"
#include "graphics/vtx_buf.h"
#include "math/box.h"
#include "math/matrix.h"

namespace Platform::PhysX {
class NxCloth;
}

namespace MV {
struct Actor;
struct ClothMesh;
struct CSkeleton;
namespace Game {
struct Obj;
}

struct Cloth {
  // One vertex as received and drawn (32 bytes).
  struct Vtx {
    Vec  pos;
    Vec  nrm;
    Vec2 tex;
  };
  static_assert(sizeof(Vtx) == 32);

  struct Param {
    UInt flag = 0; // bit 0 no collision, bit 1 no self collision, bit 2 centre-of-mass damping, bit 3 hardware
    Flt  thickness = 0.1f, density = 1, bending = 0, stretching = 0, damping = 0, friction = 0.5f, glueVel = 0,
        response = 0.2f, attachmentResponse = 0.2f, pressure = 0;
  };
  enum PARAM_FLAG : UInt {
    CLOTH_NO_COLLISION      = 1 << 0,
    CLOTH_NO_SELF_COLLISION = 1 << 1,
    CLOTH_COM_DAMPING       = 1 << 2,
    CLOTH_HARDWARE          = 1 << 3,
  };

  Cloth(); // (with the lists' hook to drawUP)
  Cloth(const Cloth&) = delete;
  Cloth& operator=(const Cloth&) = delete;
  ~Cloth() { del(); }

  // Creates the simulated cloth of mesh at matrix (its x axis' length is the
  // scale); false without a physics scene, a cooked mesh, or when the
  // runtime makes no cloth.
  Bool   create(ClothMesh& mesh, const Matrix& matrix, Param& param);
  // Releases the runtime cloth (under the physics lock), the buffers and the vertices.
  Cloth& del();

  Int          vtxs() const; // vertices now simulated (0 without mesh)
  const Vtx*   vtx() const { return _vtx; }
  ClothMesh*   clothMesh() const { return _mesh; }
  Flt          scale() const { return _scale; }
  Platform::PhysX::NxCloth* cloth() const { return _cloth; }
  UInt         lastDrawnStep() const { return _lastStep; }

  // Vertex i now; an index not below vtxs() is ignored (zero).
  Vec    vtxPos(Int i) const;
  Cloth& vtxPos(Int i, const Vec& pos);
  Vec    vtxVel(Int i) const;
  Cloth& vtxVel(Int i, const Vec& vel);

  // Every setter returns the cloth and does nothing without a runtime cloth;
  // every getter gives 0 without one.
  Cloth&     wind(const Vec& accel);
  Vec        wind() const;
  Cloth&     obj(Game::Obj* obj);
  Game::Obj* obj() const;
  Cloth&     group(Byte group);
  Byte       group() const;
  Cloth&     sleep(Bool sleep); // false wakes it for 0.4 s at least
  Bool       sleep() const;
  Cloth&     thickness(Flt t);          // 0..1, also the self-collision thickness
  Cloth&     stretching(Flt s);         // stiffness 1 - s, 0.0002..1
  Cloth&     friction(Flt f);           // 0..1
  Cloth&     attachmentResponse(Flt r); // at least 0
  Cloth&     bending(Flt b);            // stiffness 1 - b, 0..1; bending on above 3.5e-5
  Cloth&     damping(Flt d);            // 0..1; damping on above 3.5e-5
  Cloth&     glueVel(Flt v);            // at least 0; adhering on above 3.5e-5
  Cloth&     response(Flt r);           // at least 0; two-way collision on above 3.5e-5
  Cloth&     pressure(Flt p);           // at least 0; pressure on above 3.5e-5
  Flt thickness() const;
  Flt density() const;
  Flt bending() const;
  Flt stretching() const;
  Flt damping() const;
  Flt friction() const;
  Flt glueVel() const;
  Flt response() const;
  Flt attachmentResponse() const;
  Flt pressure() const;

  // Attachment to every shape the cloth now touches, to every shape of an
  // actor, and back. Two-way only when asked and the attachment response is
  // above 3.5e-5.
  Cloth& attach(Bool two_way);
  Cloth& attach(Actor& actor, Bool two_way);
  Cloth& detach(Actor& actor);
  // Without actor vertex i is pinned at the world position pos; with one it
  // follows the actor's first shape, pos being in the actor's frame when
  // local, else in the world.
  Cloth& attachVtx(Int i, const Vec& pos, Actor* actor = null, Bool two_way = false, Bool local = false);
  Cloth& detachVtx(Int i);

  // The ray from pos along dir against the cloth: the hit point and the
  // nearest vertex (either may be null).
  Bool ray(const Vec& pos, const Vec& dir, Vec* hit = null, Int* vtx = null) const;
  Box  box() const; // world bounds; a zero box without cloth

  // The mesh's skinned part with the skeleton (cloth_draw.cpp).
  void drawSkinned(CSkeleton& skel) const;
  void drawSkinnedShadow(CSkeleton& skel) const;
  void drawSkinnedOutline(CSkeleton& skel, const Color& color) const;
  // The simulated part: queued into the renderer's cloth lists, the outline
  // drawn at once (physics library).
  void drawPhysical(const Vec& vel);
  void drawPhysicalShadow();
  void drawPhysicalOutline(const Color& color);

  // Draws the current vertices with the declaration the list has set. They
  // go to the device at most once per physics step (the one last drawn).
  void drawUP() const;
  Int  drawUPCalls() const { return _drawUPCalls; }
  Int  uploads() const { return _uploads; } // times the vertices went to the device

  // --- what the physics library keeps here --------------------------------------------------------
  Int                       _vtxCount = 0;  // vertices at creation
  UInt                      _lastStep = 0;  // the physics step count when last drawn
  Flt                       _scale = 0;
  ClothMesh*                _mesh = null;
  UInt                      _numVtx = 0, _numInd = 0, _numParent = 0; // the runtime writes these
  UInt*                     _ind = null;    // three per triangle
  UInt*                     _parent = null; // one per vertex
  Vtx*                      _vtx = null;
  Platform::PhysX::NxCloth* _cloth = null;

 private:
  mutable VtxBuf _vb; // drawUP streams the vertices through these
  mutable IndBuf _ib;
  mutable Int    _drawUPCalls = 0, _uploads = 0;
  mutable UInt   _uploadStep = 0;
  mutable Bool   _uploaded = false;

  // Vertex and outline drawing of the simulated part (cloth_draw.cpp).
  Bool drawable() const;
  friend void ClothReleaseBuffers(Cloth& cloth);
};
// The physics library's release of a runtime cloth (set when it is linked in).
extern void (*ClothRelease)(Cloth& cloth);
void ClothReleaseBuffers(Cloth& cloth);
} // namespace MV
