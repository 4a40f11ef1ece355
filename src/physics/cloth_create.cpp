// Cloth creation and release with the physics runtime: the cooked mesh for
// the matrix's scale, the descriptor from Cloth::Param, and the receive
// buffers the runtime writes every step into.
#include "animation/cloth.h"
#include "animation/cloth_mesh.h"
#include "math/scalar.h"
#include "physics/cloth_mesh_cook.h"
#include "physics/nx_convert.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "platform/physx/nx_cloth.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
// The runtime cloth goes under the physics lock.
void ReleaseRuntimeCloth(Cloth& c) {
  CritSectLock cs(Physics.lock);
  if (PhysX.scene && c._cloth) PhysX.scene->releaseCloth(*c._cloth);
  c._cloth = null;
}
[[maybe_unused]] const Bool ReleaseRegistered = (ClothRelease = ReleaseRuntimeCloth, true);

// Flags of a parameter switched on above EPS.
NX::NxU32 On(Bool on, NX::NxU32 flag) { return on ? flag : 0; }
} // namespace

Bool Cloth::create(ClothMesh& mesh, const Matrix& matrix, Param& param) {
  del();
  if (!PhysX.scene) return false;
  Matrix pose = matrix;
  const Flt scale = pose.x.length();
  pose.normalize();
  NX::NxClothMesh* cooked = ClothMeshCook(mesh, scale);
  if (!cooked) return false;

  NX::NxClothDesc d;
  d.clothMesh = cooked;
  d.globalPose = NxMat34FromMatrix(pose);
  d.thickness = d.selfCollisionThickness = Sat(param.thickness);
  d.density = Max(param.density, 0.0002f);
  d.bendingStiffness = Sat(1 - param.bending);
  d.stretchingStiffness = Mid(1 - param.stretching, 0.0002f, 1.0f);
  d.dampingCoefficient = Sat(param.damping);
  d.friction = Sat(param.friction);
  d.minAdhereVelocity = Max(param.glueVel, 0.0f);
  d.collisionResponseCoefficient = Max(param.response, 0.0f);
  d.attachmentResponseCoefficient = Max(param.attachmentResponse, 0.0f);
  d.pressure = Max(param.pressure, 0.0f);
  d.flags |= On((param.flag & CLOTH_HARDWARE) && Physics.hw(), NX::NX_CLF_HARDWARE) |
             On(param.flag & CLOTH_NO_COLLISION, NX::NX_CLF_DISABLE_COLLISION) |
             On(!(param.flag & CLOTH_NO_SELF_COLLISION), NX::NX_CLF_SELFCOLLISION) |
             On(param.flag & CLOTH_COM_DAMPING, NX::NX_CLF_COMDAMPING) |
             On(d.bendingStiffness > EPS, NX::NX_CLF_BENDING) |
             On(param.response > EPS, NX::NX_CLF_COLLISION_TWOWAY) |
             On(d.dampingCoefficient > EPS, NX::NX_CLF_DAMPING) | On(param.glueVel > EPS, NX::NX_CLF_ADHERE) |
             On(param.pressure > EPS, NX::NX_CLF_PRESSURE);

  // The runtime writes positions and normals straight into the vertices.
  const Int vtxs = mesh.base.vtxs(), tris = mesh.base.tris();
  _vtx = new Vtx[vtxs]();
  _ind = new UInt[size_t(tris) * 3]();
  _parent = new UInt[vtxs]();
  _numVtx = UInt(vtxs);
  NX::NxMeshData& r = d.meshData;
  r.verticesPosBegin = &_vtx[0].pos;
  r.verticesNormalBegin = &_vtx[0].nrm;
  r.verticesPosByteStride = r.verticesNormalByteStride = sizeof(Vtx);
  r.maxVertices = NX::NxU32(vtxs);
  r.numVerticesPtr = &_numVtx;
  r.indicesBegin = _ind;
  r.indicesByteStride = 4;
  r.maxIndices = NX::NxU32(tris * 3);
  r.numIndicesPtr = &_numInd;
  r.parentIndicesBegin = _parent;
  r.parentIndicesByteStride = 4;
  r.maxParentIndices = NX::NxU32(vtxs);
  r.numParentIndicesPtr = &_numParent;
  {
    CritSectLock cs(Physics.lock);
    _cloth = PhysX.scene->createCloth(d);
  }
  if (!_cloth) {
    ClothReleaseBuffers(*this);
    return false;
  }
  _mesh = &mesh;
  mesh.addUser();
  ClothMeshes.incRef(&mesh); // a cached mesh stays while the cloth uses it
  _scale = scale;
  _vtxCount = vtxs;
  const Vec2* tex = mesh.base.vtx.tex0();
  for (Int i = 0; i < vtxs; i++) {
    _vtx[i].pos = VecFromNxVec3(_cloth->getPosition(NX::NxU32(i)));
    _vtx[i].tex = tex ? tex[i] : Vec2(0, 0);
  }
  return true;
}
} // namespace MV
