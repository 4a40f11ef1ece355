// The tags that open the mesh file kinds (a 32-bit little-endian value of
// the four letters).
#pragma once
#include "base/types.h"
#include "mesh/material.h"

namespace MV {
constexpr UInt MESH_TAG = 0x4853454D; // "MESH" whole meshes
constexpr UInt MSHB_TAG = 0x4248534D; // "MSHB" editable data alone
constexpr UInt MSHR_TAG = 0x5248534D; // "MSHR" render buffers alone
constexpr UInt MSHG_TAG = 0x4748534D; // "MSHG" mesh groups
constexpr UInt MSHL_TAG = 0x4C48534D; // "MSHL" one level (read only)
} // namespace MV

namespace MV {
struct File;
struct Mesh;
struct Str;
// The skeleton of a mesh by file name, registered by the animation library:
// binding a loaded name (false when the cache cannot load it), and the name
// to store for the bound skeleton relative to `path`.
extern Bool (*MeshSkeletonLoad)(Mesh& mesh, const Str& name, CChar* path);
extern Str (*MeshSkeletonName)(const Mesh& mesh, CChar* path);
// A string whose characters all lie in what is left (false, empty, else).
Bool GetStrWhole(File& f, Str& s);
// The older 8-bit form: an Int count n, then n characters and a terminator.
Bool GetOldStr8Whole(File& f, Str& s);
// A material reference by name (mesh_file.cpp): an empty name gives none; a
// name the cache cannot load is logged ("Can't load") and fails.
Bool LoadMaterial(MaterialPtr& m, const Str& name, CChar* path = nullptr);
// The name to store for m relative to path (empty without a material).
Str MaterialName(const MaterialPtr& m, CChar* path = nullptr);
} // namespace MV
