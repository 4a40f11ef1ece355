// Sweeps of a point over mesh faces, for picking and placing: the point
// travels from start to start + move and the first face it meets from the
// front is reported. Faces are met only against their normal; a start up to
// 2e-4 behind a face's plane still counts (the shape tests' rule).
//
// Every form returns true on a hit and writes only then the outputs given
// (each may be null): the fraction of the move (0..1), the hit position, the
// face (a triangle index, or a quad index with SIGN_BIT set; for render
// buffers the triangle number), the part and the mesh. Faces are tested
// triangles last to first, then quads last to first, parts last to first,
// meshes last to first, and a later hit replaces an earlier one only with a
// strictly smaller fraction: on a tie the face tested first wins. A NaN in
// the start or the move meets nothing.
//
// With a matrix the mesh is taken as placed by it and the position is
// reported in the caller's space (start + move * fraction), except by the
// Mesh form, which reports it in the mesh's own space. quad_one_plane meets
// a quad as one planar face (its plane, then its outline) instead of as the
// two triangles (c0, c1, c3) and (c1, c2, c3).
#pragma once
#include "math/vec.h"
#include "math/vec2.h"

namespace MV {
struct Box;
struct Matrix;
struct Mesh;
struct MeshBase;
struct MeshGroup;
struct MeshLod;
struct MeshRender;

Bool Sweep(const Vec& start, const Vec& move, const MeshBase& mesh, const Matrix* mesh_matrix = null,
           Flt* hit_frac = null, Vec* hit_pos = null, Int* hit_face = null, Bool quad_one_plane = false);
// Reads the buffers under the display lock; no hit without positions or
// when the vertices cannot be read.
Bool Sweep(const Vec& start, const Vec& move, MeshRender& mesh, const Matrix* mesh_matrix = null,
           Flt* hit_frac = null, Vec* hit_pos = null, Int* hit_face = null);
// Each part by its editable data when it has any element, else by its render
// buffers.
Bool Sweep(const Vec& start, const Vec& move, MeshLod& mesh, const Matrix* mesh_matrix = null, Flt* hit_frac = null,
           Vec* hit_pos = null, Int* hit_face = null, Int* hit_part = null, Bool quad_one_plane = false);
// Level 0, after the stored box is met.
Bool Sweep(const Vec& start, const Vec& move, Mesh& mesh, const Matrix* mesh_matrix = null, Flt* hit_frac = null,
           Vec* hit_pos = null, Int* hit_face = null, Int* hit_part = null, Bool quad_one_plane = false);
// Level 0 of every mesh whose stored box is met, after the group's box.
Bool Sweep(const Vec& start, const Vec& move, MeshGroup& group, const Matrix* group_matrix = null,
           Flt* hit_frac = null, Vec* hit_pos = null, Int* hit_face = null, Int* hit_part = null,
           Int* hit_mesh = null, Bool quad_one_plane = false);

// The surface first met straight down (PosPointMeshY, xz = x and z) or
// along +z (PosPointMeshZ, xy = x and y) through the whole box: the given
// one or the positions' bounds for a MeshBase, the stored box of a mesh or a
// group.
Bool PosPointMeshY(const Vec2& xz, const MeshBase& mesh, Vec* hit_pos = null, Int* hit_face = null,
                   const Box* box = null, Bool quad_one_plane = false);
Bool PosPointMeshY(const Vec2& xz, Mesh& mesh, Vec* hit_pos = null, Int* hit_face = null, Int* hit_part = null,
                   Bool quad_one_plane = false);
Bool PosPointMeshY(const Vec2& xz, MeshGroup& group, Vec* hit_pos = null, Int* hit_face = null,
                   Int* hit_part = null, Int* hit_mesh = null, Bool quad_one_plane = false);
Bool PosPointMeshZ(const Vec2& xy, const MeshBase& mesh, Vec* hit_pos = null, Int* hit_face = null,
                   const Box* box = null, Bool quad_one_plane = false);
Bool PosPointMeshZ(const Vec2& xy, Mesh& mesh, Vec* hit_pos = null, Int* hit_face = null, Int* hit_part = null,
                   Bool quad_one_plane = false);
Bool PosPointMeshZ(const Vec2& xy, MeshGroup& group, Vec* hit_pos = null, Int* hit_face = null,
                   Int* hit_part = null, Int* hit_mesh = null, Bool quad_one_plane = false);
} // namespace MV
