// What the world build's per-area passes after the terrain share: the four
// planes through an area's edges, and appending chunks to its game file.
#pragma once
#include "file/chunk.h"
#include "file/file.h"
#include "math/plane.h"
#include "math/vec_int.h"

namespace MV::Edit {
// Epsilon of the passes' clips and splits.
constexpr Flt BUILD_CLIP_EPS = 0.000035f;

// Through the area's edges with outward normals: what lies behind all four
// lies over the area's square.
void AreaPlanes(const VecI2& xz, Flt area_size, Plane (&planes)[4]);

// The area's game file opened at its end with a chunk writer attached (the
// list's tag written only when the file is new). close tells whether every
// byte was written.
struct AreaFileAppend {
  File        file;
  ChunkWriter cw;

  Bool  open(const Str& name);
  File* chunk(CChar* name, UInt ver) { return cw.beginChunk(name, ver); }
  Bool  close();
};
} // namespace MV::Edit
