// The world build's later passes read back what the earlier ones wrote into
// an area's game file: the overlay pass the meshes and embedded objects, the
// path pass the physical bodies, objects and water. The file is the build's
// own, but it is read from disk, so a damaged chunk is reported (the pass
// skips the area) instead of being half used.
#pragma once
#include "base/memc.h"
#include "game/game_area.h"

namespace MV::Edit {
// What to read; other chunks are passed over.
enum BUILT_AREA_READ : UInt {
  BUILT_MESH  = 1 << 0, // "Mesh" and "Terrain" version 0: the mesh group
  BUILT_PHYS  = 1 << 1, // "Phys" version 0 and the body after "Terrain"'s meshes
  BUILT_EMBED = 1 << 2, // "Embed Object" versions 0 and 1
  BUILT_OBJS  = 1 << 3, // "Object" and "Const Object" versions 0 and 1
  BUILT_WATER = 1 << 4, // "Water" version 0
};

struct BuiltArea {
  MeshGroup                        mesh;
  PhysBody                         phys;
  Memc<Game::Area::Data::EmbedObj> embeds;
  Box                              embedBox{Vec(0, 0, 0), Vec(0, 0, 0)};
  Memc<Game::AreaObj>              objs, constObjs;
  Memc<WaterArea>                  water;

  BuiltArea() = default;
  BuiltArea(const BuiltArea&) = delete;
  BuiltArea& operator=(const BuiltArea&) = delete;

  // The chunks named by `what` (names without regard to case; other
  // versions of them are passed over, as the game's reader does). An empty
  // file is an empty area; false when the bytes are not a chunk list or a
  // chunk asked for does not read whole. An object or embedded object
  // naming a file that does not load is damage too (the editor goes on).
  Bool read(File& f, UInt what);
  // The area's game file; a missing file is an empty area (true).
  Bool read(const Str& name, UInt what);
};
} // namespace MV::Edit
