// "Bool MV.MeshLod.is()": scripts call it on a level they may change, the
// engine's test of its part count is const (the lists name it with via=).
#pragma once
#include "mesh/mesh.h"

namespace MV::Departure {
inline Bool MeshLodIs(MeshLod& lod) { return lod.is(); }
} // namespace MV::Departure
