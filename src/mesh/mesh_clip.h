// Cutting meshes with planes: keeping what lies behind every one of a set of
// planes (clipping), or cutting a mesh in two along one plane (splitting),
// optionally closing both halves with a cap along the cut.
//
// A point lies behind a plane when its distance to it is negative; the front
// of a split holds what has a positive distance. A null matrix is the
// identity; otherwise the source is taken as placed by it. Results replace
// their destinations by a swap, so a destination may be the source itself.
// The whole-mesh forms keep the source's levels (emptied levels go), part
// settings (without techniques), box, level centre, skeleton and bone map;
// level draw distances grow with the square of the matrix's largest scale.
#pragma once
#include "mesh/material.h"

namespace MV {
struct Matrix;
struct Mesh;
struct MeshBase;
struct Plane;

// Positions and faces only.
void ClipMeshSimple(const MeshBase& src, const Matrix* matrix, MeshBase& dest, const Plane* planes, Int plane_count,
                    Flt weld_pos_eps = EPS);
// Keeps the vertex components named by flag that the source has; without
// any besides the position it is ClipMeshSimple.
void ClipMesh(const MeshBase& src, const Matrix* matrix, MeshBase& dest, const Plane* planes, Int plane_count,
              UInt flag, Flt weld_pos_eps = EPS);
void ClipMesh(Mesh& src, const Matrix* matrix, Mesh& dest, const Plane* planes, Int plane_count, UInt flag,
              Flt weld_pos_eps = EPS);
void SplitMesh(Mesh& src, const Matrix* matrix, Mesh& dest_front, Mesh& dest_back, const Plane& plane, UInt flag,
               Flt weld_pos_eps = EPS);
// As SplitMesh, and every level that was cut gets one more part in each half
// that kept faces of it: the cap over the cut, in cap_material, with planar
// texture coordinates scaled by cap_tex_scale. Sides of the source lying in
// the plane bound the cap once. The front cap faces against the plane's normal,
// the back cap along it.
void SplitMeshSolid(Mesh& src, const Matrix* matrix, Mesh& dest_front, Mesh& dest_back, const Plane& plane,
                    MaterialPtr cap_material, Flt cap_tex_scale, UInt flag, Flt weld_pos_eps = EPS);
} // namespace MV
