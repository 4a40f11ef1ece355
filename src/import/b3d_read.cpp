// Reading B3D chunks from memory. A cursor never reads at or past its end;
// chunk ends are cut to the end of what encloses them, so no length in the
// file can make the reader leave its chunk, go back, or stand still.
#include "import/b3d_read.h"

#include <cstring>
#include <string>
#include <utility>

#include "base/bytes.h"
#include "base/text_compare.h"

namespace MV {
namespace {
// Walks a B3D file in memory and fills the records of a B3dScene. ReadB3dScene checks the file
// tag, then hands the body of each top-level chunk it knows to a reader as its own B3dCursor copy,
// so a reader can stop anywhere and the caller still goes on from the chunk's end. Textures have
// to be read before the brushes that use them, because brush ids are checked against the textures
// read so far. Nodes recurse into their children, and each gets its world matrix before its child
// chunks are read.
constexpr UInt B3dTag(const char (&t)[5]) {
  return UInt(Byte(t[0])) | UInt(Byte(t[1])) << 8 | UInt(Byte(t[2])) << 16 | UInt(Byte(t[3])) << 24;
}
// The first letter lands in the lowest byte, as in a little-endian 32-bit load: "BB3D" becomes
// 0x44334242.
constexpr UInt B3D_BB3D = B3dTag("BB3D"), B3D_TEXS = B3dTag("TEXS"), B3D_BRUS = B3dTag("BRUS"),
               B3D_NODE = B3dTag("NODE"), B3D_MESH = B3dTag("MESH"), B3D_VRTS = B3dTag("VRTS"),
               B3D_TRIS = B3dTag("TRIS"), B3D_BONE = B3dTag("BONE"), B3D_KEYS = B3dTag("KEYS"),
               B3D_ANIM = B3dTag("ANIM");
constexpr Int B3D_CHUNK_HEADER = 8;

// Both pos and end are offsets from data. Only skip() limits itself; the other reads need a has()
// for their full size first.
struct B3dCursor {
  const Byte* data;
  I64         pos, end;

  // Compares with the bytes left instead of adding n to pos, so a huge n cannot overflow.
  Bool has(I64 n) const { return n <= end - pos; }
  // The caller has checked has(4).
  template <typename T> T next() {
    const T v = LoadUnaligned<T>(data + pos);
    pos += sizeof(T);
    return v;
  }
  Int i32() { return next<Int>(); }
  Flt f32() { return next<Flt>(); }
  Vec vec() { return next<Vec>(); }
  // w first in the file, last in the quaternion.
  Quaternion quat() {
    // Separate statements fix the read order, which constructor arguments would leave open.
    const Flt w = f32();
    const Vec v = vec();
    return Quaternion(v.x, v.y, v.z, w);
  }
  void skip(I64 n) { pos = n < end - pos ? pos + n : end; }
};

struct B3dChunk {
  UInt tag;
  I64  end; // cut to the enclosing end
};

// Leaves the cursor at the chunk's body; the caller must move it to chunk.end before asking for
// the next one. Fewer than 8 bytes left end the walk.
Bool NextB3dChunk(B3dCursor& c, B3dChunk& chunk) {
  if (!c.has(B3D_CHUNK_HEADER)) return false;
  chunk.tag = UInt(c.i32());
  const Int length = c.i32();
  // With pos 8 and end 100, a length of 20 ends at 28, 200 is cut to 100, and 0 or -5 gives the
  // empty body 8..8.
  chunk.end = length > 0 && length < c.end - c.pos ? c.pos + length : length > 0 ? c.end : c.pos;
  return true;
}

// A zero-terminated 8-bit name. False (nothing kept) when the end comes
// before the terminator.
Bool ReadB3dName(B3dCursor& c, Str8& name) {
  const void* zero = std::memchr(c.data + c.pos, 0, size_t(c.end - c.pos));
  if (!zero) {
    c.pos = c.end;
    return false;
  }
  const I64 length = static_cast<const Byte*>(zero) - (c.data + c.pos);
  name = std::string(reinterpret_cast<const char*>(c.data + c.pos), size_t(length)).c_str();
  c.pos += length + 1;
  return true;
}

void ReadB3dTextures(B3dCursor c, Memc<B3dTexture>& textures) {
  while (c.pos < c.end) {
    Str8 name;
    // Checked before New(), so a cut record adds nothing. The 28 bytes are the flags and the 24
    // skipped below.
    if (!ReadB3dName(c, name) || !c.has(28)) return;
    B3dTexture& t = textures.New();
    const Int   flags = c.i32();
    c.skip(24); // blend, position, scale, rotation: not used
    t.alpha = flags & 2;
    t.second_uv = flags & 65536;
    t.name = name;
    t.lightmap_score = B3dLightmapScore(name());
  }
}

void ReadB3dBrushes(B3dCursor c, Memc<B3dBrush>& brushes, const Memc<B3dTexture>& textures_list) {
  const Int textures = textures_list.elms();
  if (!c.has(4)) return;
  // Texture ids stored per brush, the same for the whole chunk; a negative count reads none.
  const Int n = c.i32();
  while (c.pos < c.end) {
    Str8 name;
    if (!ReadB3dName(c, name) || !c.has(28)) return;
    B3dBrush& b = brushes.New();
    b.name = name;
    b.color.x = c.f32();
    b.color.y = c.f32();
    b.color.z = c.f32();
    b.color.w = c.f32();
    b.shininess = c.f32();
    c.skip(4); // blend: not used
    const Int fx = c.i32();
    b.cull = !(fx & 16);
    b.fullbright = fx & 1;
    for (Int i = 0; i < n && c.has(4); i++) {
      const Int id = c.i32();
      // The unsigned compare also rejects -1, an unused slot. Dropped ids close up: -1, 3 leaves 3
      // as the first texture.
      if (UInt(id) < UInt(textures)) b.textures.New() = id;
    }
    // The likelier light map goes second.
    if (b.textures.elms() >= 2 && textures_list[b.textures[0]].lightmap_score > textures_list[b.textures[1]].lightmap_score)
      std::swap(b.textures[0], b.textures[1]);
  }
}

void ReadB3dVertices(B3dCursor c, B3dMesh& mesh) {
  if (!c.has(12)) return;
  const Int flags = c.i32(), sets = c.i32(), size = c.i32();
  mesh.has_normals = flags & 1;
  mesh.has_colors = flags & 2;
  // Limited to fit a Byte; the stride below still uses the full count.
  mesh.uv_sets = Byte(sets <= 0 ? 0 : sets < 255 ? sets : 255);
  const I64 fixed = 12 + (mesh.has_normals ? 12 : 0) + (mesh.has_colors ? 16 : 0);
  const I64 coords = sets > 0 && size > 0 ? I64(sets) * size : 0; // per vertex
  // Only two sets of two floats are stored; a negative count makes the loops run zero times.
  const Int used_sets = sets < 2 ? sets : 2, used_size = size < 2 ? size : 2;
  while (c.has(fixed)) {
    B3dVertex& v = mesh.vertices.New();
    v.pos = c.vec();
    if (mesh.has_normals) v.nrm = c.vec();
    if (mesh.has_colors) c.skip(16);
    for (Int s = 0; s < used_sets; s++)
      for (Int j = 0; j < used_size; j++) {
        const I64 at = c.pos + (I64(s) * size + j) * 4;
        // A coordinate past the end stays 0 while its vertex is kept.
        if (at + 4 <= c.end) std::memcpy(&(&v.uv[s].x)[j], c.data + at, 4);
      }
    // Checked by division first, since coords * 4 could overflow 64 bits when both counts are
    // huge.
    c.skip(coords > c.end / 4 ? c.end : coords * 4);
  }
}

// Vertex numbers are stored unchecked; they can only be judged once all vertices of the mesh are
// read.
void ReadB3dTris(B3dCursor c, B3dMesh& mesh) {
  if (!c.has(4)) return;
  B3dTris& t = mesh.tris.New();
  t.brush = c.i32();
  while (c.has(12)) {
    VecI& tri = t.tris.New();
    tri.x = c.i32();
    tri.y = c.i32();
    tri.z = c.i32();
  }
}

// Several VRTS chunks append to one vertex list, with the last one setting the flags, while each
// TRIS chunk gets its own triangle list.
void ReadB3dMesh(B3dCursor c, B3dMesh& mesh) {
  c.skip(4); // the brush of the whole mesh: not used
  for (B3dChunk ch; NextB3dChunk(c, ch); c.pos = ch.end) {
    const B3dCursor body{c.data, c.pos, ch.end};
    if (ch.tag == B3D_VRTS) ReadB3dVertices(body, mesh);
    else if (ch.tag == B3D_TRIS) ReadB3dTris(body, mesh);
  }
}

void ReadB3dBone(B3dCursor c, B3dNode& node) {
  // Set even when no weights follow, so an empty BONE chunk still makes the node a bone.
  node.is_bone = true;
  while (c.has(8)) {
    B3dWeight& w = node.weights.New();
    w.vertex = c.i32();
    w.weight = c.f32();
  }
}

void ReadB3dKeys(B3dCursor c, B3dNode& node) {
  if (!c.has(4)) return;
  const Int   flags = c.i32();
  B3dKeyList& list = node.key_lists.New();
  list.has_pos = flags & 1;
  list.has_scale = flags & 2;
  list.has_rot = flags & 4;
  // Bytes per key: flags 5 (position and rotation) give 4 + 12 + 16 = 32. Parts without a flag
  // keep the defaults of B3dKey.
  const I64 size = 4 + (list.has_pos ? 12 : 0) + (list.has_scale ? 12 : 0) + (list.has_rot ? 16 : 0);
  while (c.has(size)) {
    B3dKey& k = list.keys.New();
    k.frame = c.i32();
    if (list.has_pos) k.pos = c.vec();
    if (list.has_scale) k.scale = c.vec();
    if (list.has_rot) k.rot = c.quat();
  }
}

// One node chunk's body, appended to `list` unless its header is cut short.
void ReadB3dNode(B3dCursor c, Memb<B3dNode>& list, B3dNode* parent, Int depth) {
  Str8 name;
  // Position 12, scale 12 and rotation 16 bytes.
  if (!ReadB3dName(c, name) || !c.has(40)) return;
  B3dNode& node = list.New();
  node.name = name;
  node.parent = parent;
  const Vec  pos = c.vec(), scale = c.vec();
  Quaternion rot = c.quat();
  // The matrix conversion expects a unit quaternion; another length would distort the axes.
  rot.normalize();
  node.local.orn() = Matrix3(rot);
  node.local.orn().scale(scale);
  node.local.pos = pos;
  node.world = node.local;
  // The parent's world matrix is already final here, because children are read from the loop
  // below.
  if (parent) node.world.mul(parent->world);

  // No step expression, because the ANIM case goes on from its own position instead of ch.end.
  for (B3dChunk ch; NextB3dChunk(c, ch);) {
    const B3dCursor body{c.data, c.pos, ch.end};
    if (ch.tag == B3D_NODE) {
      if (depth < B3D_MAX_DEPTH) ReadB3dNode(body, node.children, &node, depth + 1);
    } else if (ch.tag == B3D_MESH) {
      ReadB3dMesh(body, node.meshes.New());
    } else if (ch.tag == B3D_BONE) {
      ReadB3dBone(body, node);
    } else if (ch.tag == B3D_KEYS) {
      ReadB3dKeys(body, node);
    } else if (ch.tag == B3D_ANIM) {
      // Read by its fixed size, whatever the length says, when it lies inside the node.
      if (c.has(12)) {
        B3dAnim& a = node.anims.New();
        a.flags = c.i32();
        a.frames = c.i32();
        a.fps = c.f32();
        // Skips the jump to ch.end: with a wrong length of 0, that jump would take the animation's
        // fields for the next chunk header.
        continue;
      }
    }
    c.pos = ch.end;
  }
}
} // namespace

// The words overlap, so "lightmap" alone scores 10 + 2 + 1 + 1 = 14, and "wall_lm" scores 1.
Byte B3dLightmapScore(CChar8* name) {
  return Byte(10 * Contains(name, "lightmap") + 2 * Contains(name, "light") + Contains(name, "lm") +
              Contains(name, "li") + Contains(name, "map"));
}

Bool ReadB3dScene(const Byte* data, I64 size, B3dScene& scene) {
  B3dCursor c{data, 0, size};
  // Eight bytes are enough, since skip() stops at the end; such a file gives true and adds nothing
  // to the scene.
  if (!c.has(8) || UInt(c.i32()) != B3D_BB3D) return false;
  c.skip(4); // the file length: not used
  c.skip(4); // version: not used
  for (B3dChunk ch; NextB3dChunk(c, ch); c.pos = ch.end) {
    const B3dCursor body{c.data, c.pos, ch.end};
    if (ch.tag == B3D_TEXS) ReadB3dTextures(body, scene.textures);
    else if (ch.tag == B3D_BRUS) ReadB3dBrushes(body, scene.brushes, scene.textures);
    else if (ch.tag == B3D_NODE) ReadB3dNode(body, scene.nodes, null, 1);
  }
  return true;
}
} // namespace MV
