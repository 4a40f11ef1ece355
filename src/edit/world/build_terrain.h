// The world build's terrain pass and the game area file it starts: for one
// area with its build mark, the terrain's "Heightmap", "Mesh" and "Phys",
// its objects by access mode, decals, the walkability grid and the area
// data's own chunks; large embedded objects go to the build's embed list,
// mesh overlays to its overlay list, object ids to its UID lists.
#pragma once
#include "base/str.h"
#include "file/chunk.h"
#include "file/file.h"

namespace MV::Edit {
struct Area;
struct BuildState;
struct HeightmapWorkspace;

// A game area file opened for appending only when its first chunk comes, so
// that an area with nothing to write gets no file.
struct BuildAreaFile {
  explicit BuildAreaFile(Str name) : _name(static_cast<Str&&>(name)) {}
  ~BuildAreaFile() { close(); }
  BuildAreaFile(const BuildAreaFile&) = delete;
  BuildAreaFile& operator=(const BuildAreaFile&) = delete;

  // The chunk's data go into the returned file; null when it cannot be opened.
  File* chunk(CChar* name, UInt version);
  ChunkWriter* writer(); // for a caller that begins its own chunks (null as chunk)
  Bool close();          // true when every write was taken (or nothing was written)

 private:
  Str         _name;
  File        _f;
  ChunkWriter _cw;
  Bool        _open = false, _failed = false;
};

void BuildTerrainPass(BuildState& b, Area& area, HeightmapWorkspace& ws);
} // namespace MV::Edit
