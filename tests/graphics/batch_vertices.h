// The vertex positions a drawing call put in a batch, for the drawing tests.
#pragma once
#include "graphics/vtx_ind_buf.h"

namespace MVTest {
inline const MV::Vec2& V2(const MV::DrawBatch& b, MV::Int i) { return b.vtxAs<MV::Vtx2DFlat>(i).pos; }
inline const MV::Vec& V3(const MV::DrawBatch& b, MV::Int i) { return b.vtxAs<MV::Vtx3DFlat>(i).pos; }
} // namespace MVTest
