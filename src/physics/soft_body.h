// Soft bodies: SoftBodyMesh, the shared resource (a tetrahedral volume made
// from a Mesh, and per level and part a skin whose vertices follow the
// tetrahedra), its cache SoftBodyMeshes, and SoftBody, one simulated
// instance of it in the physics runtime.
//
// Bodies: soft_body_mesh.cpp (creation, skins, techniques, the cache and
// the renderer's hooks), soft_body_file.cpp ("SFBD" files),
// soft_body_cook.cpp (cooked runtime meshes, tetrahedral debug drawing),
// soft_body.cpp (creation, parameters, forces, attachments, queries),
// soft_body_draw.cpp (the skin rebuilt and queued for drawing).
#pragma once
#include "base/cache.h"
#include "base/memc.h"
#include "base/mems.h"
#include "graphics/color.h"
#include "graphics/vtx_buf.h"
#include "math/box.h"
#include "math/matrix.h"
#include "math/vec4.h"
#include "math/vec_int.h"
#include "mesh/material.h"

namespace Platform::PhysX {
class NxSoftBody;
class NxSoftBodyMesh;
} // namespace Platform::PhysX

namespace MV {
struct Actor;
struct File;
struct ForwardTechSet;
struct Mesh;
struct ShaderTech;
namespace Game {
struct Obj;
}

constexpr UInt SFBD_TAG = 0x44424653; // "SFBD"
constexpr Int  SOFT_BODY_SHADERS = 11; // render modes 0 to 10
// Components of the skin as drawn: position, normal, texture coordinates.
constexpr UInt SOFT_BODY_VTX_FLAG = 0x13;

// A render vertex bound to a tetrahedron: the weights of its position, and
// of its position + normal, in the tetrahedron's four vertices (36 bytes in files).
struct SoftBodyVtx {
  Int  tetra;
  Vec4 pos, nrm;
};

// One part of a level's skin.
struct SoftBodyPart {
  Mems<SoftBodyVtx> vtxs;
  Int               tris = 0;
  VtxBuf            vb; // texture coordinates (stream 0), 8 bytes a vertex
  IndBuf            ib; // the triangles; 16-bit for at most 65536 vertices
  MaterialPtr       material;
  ShaderTech*       shader[SOFT_BODY_SHADERS] = {};
  ForwardTechSet*   shaderForward = null;

  // Binds stream 0, the instance's buffer as stream 1 and the indices, then
  // draws every triangle (the renderer's lists call it).
  void draw(const VtxBuf& instance) const;
  void del();
};

struct SoftBodyLevel {
  Flt                dist2 = 0; // drawn from this level-of-detail metric on
  Mems<SoftBodyPart> parts;
};

struct SoftBodyMesh {
  struct Cooked {
    Flt                              scale;
    Platform::PhysX::NxSoftBodyMesh* mesh;
    UInt                             sdk; // PhysX.sdkCount when cooked: the SDK owning it
  };

  Int                 vtxNum = 0, tetraNum = 0;
  Mems<Vec>           vtx;   // tetrahedral vertices, in the mesh's space
  Mems<VecI4>         tetra; // vertex indices of each tetrahedron
  Memc<Cooked>        softMeshes;
  Mems<SoftBodyLevel> levels;
  Int                 levelNum = 0;

  SoftBodyMesh() = default;
  SoftBodyMesh(const SoftBodyMesh&) = delete;
  SoftBodyMesh& operator=(const SoftBodyMesh&) = delete;
  ~SoftBodyMesh() { del(); }

  // The volume of mesh's main level through the tetrahedra interface (the
  // surface step at factor, 0..1), and a skin per level and part.
  SoftBodyMesh& create(Mesh& mesh, Flt factor);
  // Releases the cooked runtime meshes (under the physics lock), the levels
  // with their buffers and materials, the vertices and tetrahedra.
  SoftBodyMesh& del();

  // "SFBD" files; the material names are relative to `path`. load is false
  // for another magic or version, arrays the bytes cannot hold, indices out
  // of range, a buffer that fails to load, or a material that cannot be
  // loaded; the mesh is then cleared.
  Bool save(File& f, CChar* path = null) const;
  Bool load(File& f, CChar* path = null);
  Bool save(const Str& name) const; // false when the file cannot be written
  Bool load(const Str& name);       // false (the mesh cleared) when it cannot be read

  // Techniques again for every part of every level (the display's
  // re-choice walks the cache through this).
  SoftBodyMesh& setShader();
  // The rest volume: the six edges of every tetrahedron when tet has alpha,
  // a dot of radius 0.007 at every vertex when vtx has.
  void drawTetra(const Color& vtx, const Color& tet) const;

  // The cooked runtime mesh for a scale (`Equal` scales share one), cooked
  // on first use; null when none can be made.
  Platform::PhysX::NxSoftBodyMesh* softMeshFor(Flt scale);

  // Soft bodies made from this mesh; it must not be deleted while any is.
  Int  users() const { return _users; }
  void addUser() { _users++; }
  void removeUser() { _users--; }

 private:
  Int _users = 0;

  void createLevels(Mesh& mesh);
};
extern Cache<SoftBodyMesh> SoftBodyMeshes;

// The tetrahedron of mesh holding p, scanned from the last: the first that
// holds it (all four weights at least 0), else the one p is least outside
// of (its most negative weight smallest in magnitude; the higher index on
// ties); -1 without tetrahedra. `weights` gets p's weights in it.
Int FindTetra(const SoftBodyMesh& mesh, const Vec& p, Vec4& weights);

struct SoftBody {
  SoftBody() = default;
  SoftBody(const SoftBody&) = delete;
  SoftBody& operator=(const SoftBody&) = delete;
  ~SoftBody() { del(); }

  // Creates the simulated body of mesh at matrix (its x axis' length is the
  // scale); false without a physics scene, a cooked mesh, or when the
  // runtime makes no body.
  Bool      create(SoftBodyMesh& mesh, const Matrix& matrix);
  // Releases the runtime body (under the physics lock), the instance
  // buffers, the positions and the count.
  SoftBody& del();

  Int  vtxs() const; // current vertex count (0 when empty)
  Box  box() const;  // world bounds; a zero box when empty
  Flt  scale() const { return _scale; }
  const Vec*    pos() const { return _pos; } // as the last step left them
  SoftBodyMesh* mesh() const { return _mesh; }
  Platform::PhysX::NxSoftBody* softBody() const { return _softBody; }
  // The physics step the level's skin was last rebuilt at.
  Int  levelStep(Int level) const { return level >= 0 && level < _instances.elms() ? _instances[level].step : 0; }
  Int  uploads() const { return _uploads; } // skin rebuilds so far (for tests)

  // Every setter returns the soft body and does nothing without a runtime
  // body; every getter gives 0 without one.
  SoftBody&  group(Byte group);
  Byte       group() const;
  SoftBody&  sleep(Bool sleep); // false wakes it for 0.4 s at least
  Bool       sleep() const;
  SoftBody&  user(Ptr user);
  Ptr        user() const;
  SoftBody&  obj(Game::Obj* obj);
  Game::Obj* obj() const;
  SoftBody&  thickness(Flt t);          // 0..1
  SoftBody&  stretching(Flt s);         // stiffness 1 - s, 0.0002..1
  SoftBody&  friction(Flt f);           // 0..1
  SoftBody&  attachmentResponse(Flt r); // at least 0
  SoftBody&  particleRadius(Flt r);     // at least 0
  SoftBody&  bending(Flt b);            // stiffness 1 - b, 0..1; volume kept above 3.5e-5
  SoftBody&  damping(Flt d);            // 0..1; damping on while d (unclamped) is above 3.5e-5
  SoftBody&  glueVel(Flt v);            // at least 0; adhering on above 3.5e-5
  SoftBody&  response(Flt r);           // at least 0; two-way collision on above 3.5e-5
  Flt thickness() const;
  Flt density() const;
  Flt bending() const;
  Flt stretching() const;
  Flt damping() const;
  Flt friction() const;
  Flt glueVel() const;
  Flt response() const;
  Flt attachmentResponse() const;
  Flt particleRadius() const;

  // Forces in the runtime's modes 0 (force), 1 (impulse), 2 (velocity
  // change): at vertex i (ignored when not below vtxs()); radial around
  // pos; directed around pos.
  SoftBody& addVtxForce(Int i, const Vec& f);
  SoftBody& addVtxImpulse(Int i, const Vec& f);
  SoftBody& addVtxVelocity(Int i, const Vec& f);
  SoftBody& addForce(const Vec& pos, Flt magnitude, Flt radius);
  SoftBody& addImpulse(const Vec& pos, Flt magnitude, Flt radius);
  SoftBody& addVelocity(const Vec& pos, Flt magnitude, Flt radius);
  SoftBody& addDirectedForce(const Vec& pos, const Vec& force, Flt radius);
  SoftBody& addDirectedImpulse(const Vec& pos, const Vec& force, Flt radius);
  SoftBody& addDirectedVelocity(const Vec& pos, const Vec& force, Flt radius);

  // Vertex i now; an index not below vtxs() reads zero and is not written.
  Vec       vtxPos(Int i) const;
  SoftBody& vtxPos(Int i, const Vec& pos);
  Vec       vtxVel(Int i) const;
  SoftBody& vtxVel(Int i, const Vec& vel);

  // Attachment to every shape the body now touches, to every shape of an
  // actor (last to first), and back. Two-way only when asked and the
  // attachment response is above 3.5e-5.
  SoftBody& attach(Bool two_way);
  SoftBody& attach(Actor& actor, Bool two_way);
  SoftBody& detach(Actor& actor);
  // Without actor vertex i is pinned at the world position pos; with one it
  // follows the actor's first shape, pos being in the actor's frame when
  // local, else in the world.
  SoftBody& attachVtx(Int i, const Vec& pos, Actor* actor = null, Bool two_way = false, Bool local = false);
  SoftBody& detachVtx(Int i);

  // The ray from pos along dir against the body: the hit point and the
  // vertex the runtime reports (either may be null).
  Bool ray(const Vec& pos, const Vec& dir, Vec* hit = null, Int* vtx = null) const;

  // The skin of the level the metric chooses, rebuilt once per physics
  // step, queued into the renderer's soft-body lists.
  void draw();
  void drawShadow();
  // As SoftBodyMesh::drawTetra, at the simulated positions.
  void drawTetra(const Color& vtx, const Color& tet) const;

 private:
  struct Instance {
    Int          step = 0; // the physics step the skin was rebuilt at
    Mems<VtxBuf> vbs;      // per part: position and normal, 24 bytes a vertex
  };
  Platform::PhysX::NxSoftBody* _softBody = null;
  Flt                          _scale = 0;
  UInt*                        _vtxCount = null; // the runtime writes it
  Vec*                         _pos = null;      // the runtime writes them each step
  SoftBodyMesh*                _mesh = null;
  Mems<Instance>               _instances;
  Int                          _uploads = 0;

  Int  chooseLevel() const;
  void updateSkin(Int level);
  // The skin buffers live in the device's DEFAULT pool: they go before a
  // display reset and come back after it (soft_body_draw.cpp).
  void makeSkinBuffers();
  void skinLost();
  friend struct SoftBodySkins;
};
} // namespace MV
