// An Embree scene of one mesh's triangles, the ray reference of the mesh
// benchmarks (only where libembree-dev is installed).
#pragma once
#if MV_BENCH_EMBREE
#include <embree3/rtcore.h>

#include "mesh/mesh_base.h"

namespace MVBench {
// The positions and triangles of m as one committed scene on `device`; the
// caller releases it.
inline RTCScene EmbreeScene(RTCDevice device, const MV::MeshBase& m) {
  RTCScene    scene = rtcNewScene(device);
  RTCGeometry geom = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
  float*      vb = static_cast<float*>(
      rtcSetNewGeometryBuffer(geom, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), m.vtxs()));
  unsigned* ib = static_cast<unsigned*>(
      rtcSetNewGeometryBuffer(geom, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), m.tris()));
  for (MV::Int i = 0; i < m.vtxs(); i++) {
    const MV::Vec& p = m.vtx.pos(i);
    vb[3 * i] = p.x, vb[3 * i + 1] = p.y, vb[3 * i + 2] = p.z;
  }
  for (MV::Int t = 0; t < m.tris(); t++)
    for (int k = 0; k < 3; k++) ib[3 * t + k] = unsigned(m.tri.ind(t)[k]);
  rtcCommitGeometry(geom);
  rtcAttachGeometry(scene, geom);
  rtcReleaseGeometry(geom);
  rtcCommitScene(scene);
  return scene;
}
} // namespace MVBench
#endif
