// Meshes with named parts for the tests of the game's objects: the loaders
// name the parts the objects look for, and the tests read which are hidden.
#pragma once
#include <cstring>
#include <initializer_list>

#include "mesh/mesh.h"

namespace VedrinTest {
// One part per name, in order (the mesh's parts are made anew).
inline void NameParts(MV::Mesh& m, std::initializer_list<const char*> names) {
  m.create(MV::Int(names.size()));
  MV::Int i = 0;
  for (const char* n : names) std::strcpy(m.parts[i++].name, n);
}
inline bool Hidden(const MV::Mesh& m, MV::Int part) { return (m.parts[part].flag & MV::MSHP_HIDDEN) != 0; }
} // namespace VedrinTest
