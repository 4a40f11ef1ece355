// The readers Import dispatches to, one slot per foreign format. A slot is
// null while its reader is not part of the program; Import then returns
// false for that extension. Tests may put their own reader in a slot.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct Animation;
struct Mesh;
struct Skeleton;
struct XAnimation;
struct XMaterial;

// Mesh, skeleton, one animation, materials, part material indexes.
typedef Bool (*ImportSingleAnimFunc)(const Str&, Mesh*, Skeleton*, Animation*, Memc<XMaterial>*, Memc<Int>*);
// Mesh, skeleton, animations, materials, part material indexes.
typedef Bool (*ImportFullFunc)(const Str&, Mesh*, Skeleton*, Memc<XAnimation>*, Memc<XMaterial>*, Memc<Int>*);
// Mesh, materials, part material indexes.
typedef Bool (*ImportGeometryFunc)(const Str&, Mesh*, Memc<XMaterial>*, Memc<Int>*);
typedef Bool (*ImportSkelAnimFunc)(const Str&, Skeleton*, Animation*);
typedef Bool (*ImportSkinFunc)(const Str&, Mesh*, Skeleton*, Memc<XMaterial>*, Memc<Int>*);
typedef Bool (*ImportAnimsFunc)(const Str&, Skeleton*, Memc<XAnimation>*);
typedef Bool (*ImportMeshFunc)(const Str&, Mesh*);

struct ImportFormats {
  ImportSingleAnimFunc dae = null, b3d = null, ms3d = null;
  ImportSkelAnimFunc   bvh = null;
  ImportFullFunc       fbx = null, x = null, ogre = null;
  ImportGeometryFunc   ase = null, obj = null, _3ds = null;
  ImportSkinFunc       psk = null;
  ImportAnimsFunc      psa = null;
  ImportMeshFunc       wrl = null;

  // The readers this program has (import_formats.cpp).
  ImportFormats();
};
extern ImportFormats ImportReaders;
} // namespace MV
