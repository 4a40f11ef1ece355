// The records of a B3D file as the reader keeps them, and the chunk reader
// that fills them. Every chunk is read only inside itself, its enclosing
// chunk and the file: a chunk length reaching further is cut there, a
// negative one counts as empty, and a record cut short by such an end is
// left out (names, brush texture lists and texture coordinates simply end
// there).
#pragma once
#include "base/memb.h"
#include "base/memc.h"
#include "base/mems.h"
#include "base/str.h"
#include "math/matrix.h"
#include "math/quaternion.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "mesh/skin.h"

namespace MV {
// Nodes nested deeper are skipped with everything in them.
constexpr Int B3D_MAX_DEPTH = 256;
// A mesh's bone numbers are bytes with 255 for none; further bone nodes of
// the mesh stay plain nodes.
constexpr Int B3D_MAX_BONES = 255;

struct B3dTexture {
  Bool alpha = false;     // flag 2
  Bool second_uv = false; // flag 65536
  Str8 name;
  Byte lightmap_score = 0;
};

struct B3dBrush {
  Bool      cull = true;        // fx 16 clear
  Bool      fullbright = false; // fx 1
  Str8      name;
  Vec4      color{1, 1, 1, 1};
  Flt       shininess = 0;
  Memc<Int> textures; // ids of textures read before the brush
};

struct B3dVertex {
  Vec  pos{0, 0, 0}, nrm{0, 0, 0};
  Vec2 uv[2] = {Vec2(0, 0), Vec2(0, 0)}; // the first two sets; later ones are not used
};

struct B3dTris {
  Int        brush = -1;
  Memc<VecI> tris;
};

struct B3dNode;
struct B3dBoneRef {
  Byte     parent = 255; // bone number of the parent bone
  B3dNode* node = null;
};

// A weight of a bone node, given to a vertex of the node's mesh.
struct B3dInfluence {
  Int         vertex;
  IndexWeight weight; // bone number + 1
};

struct B3dMesh {
  Bool               has_normals = false, has_colors = false;
  Byte               uv_sets = 0;
  Memc<B3dVertex>    vertices;
  Memc<B3dTris>      tris;
  Memc<B3dBoneRef>   bones;
  Memc<B3dInfluence> influences; // in the order the bones gave them
};

struct B3dKey {
  Int        frame = 0;
  Vec        pos{0, 0, 0};
  Vec        scale{1, 1, 1};
  Quaternion rot{0, 0, 0, 1};
};

struct B3dKeyList {
  Bool         has_pos = false, has_scale = false, has_rot = false;
  Memc<B3dKey> keys;
};

struct B3dAnim {
  Int flags = 0, frames = 0;
  Flt fps = 60;
};

struct B3dWeight {
  Int vertex;
  Flt weight;
};

struct B3dNode {
  Str8             name;
  Bool             is_bone = false;
  Byte             bone = 255;
  Matrix           local{1.0f}, world{1.0f};
  B3dNode*         parent = null;
  Memc<B3dMesh>    meshes;
  Memc<B3dWeight>  weights;
  Memc<B3dKeyList> key_lists;
  Memc<B3dAnim>    anims;
  Memb<B3dNode>    children; // element addresses stay: bones and children point at nodes
};

struct B3dScene {
  Memc<B3dTexture> textures;
  Memc<B3dBrush>   brushes;
  Memb<B3dNode>    nodes; // the top level
};

// 10 per "lightmap", 2 per "light", 1 each for "lm", "li" and "map" in the
// name, letter case ignored.
Byte B3dLightmapScore(CChar8* name);

// The chunks after the 12-byte file header. False when the bytes do not
// start with "BB3D".
Bool ReadB3dScene(const Byte* data, I64 size, B3dScene& scene);
} // namespace MV
