// The batcher's recorded batches of one vertex type, in draw order, for
// tests that read what 2D drawing produced.
#pragma once
#include "base/memc.h"
#include "graphics/vtx_ind_buf.h"

namespace MVTest {
inline MV::Memc<const MV::DrawBatch*> BatchesOfType(MV::Int type) {
  MV::Memc<const MV::DrawBatch*> r;
  for (MV::Int i = 0; i < MV::VI.batches().elms(); i++)
    if (MV::VI.batches()[i].type == type) r.New() = &MV::VI.batches()[i];
  return r;
}
} // namespace MVTest
