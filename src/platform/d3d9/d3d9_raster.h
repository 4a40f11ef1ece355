// Inside the Direct3D 9 stand-in: the reference rasteriser that runs the
// "ref:" programs of d3d9_ref_programs.h for the pipeline's draws.
#pragma once
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_internal.h"
#include "platform/d3d9/d3d9_pipeline.h"

namespace Platform::D3D9::Internal {
// One checked draw as the rasteriser needs it.
struct RasterDraw {
  std::string                    vs, ps; // tags without "ref:"
  D3DPRIMITIVETYPE               type = 0;
  UINT                           prims = 0;
  std::vector<D3DVERTEXELEMENT9> elements;
  const uint8_t*                 stream0 = nullptr; // stream 0 from its offset
  UINT                           stride = 0;
  int64_t                        base = 0;          // vertex index of index 0 (or the first vertex)
  const uint8_t*                 indices = nullptr; // from the first index read; null: not indexed
  UINT                           indexWidth = 2;
  const float (*vsConst)[4] = nullptr;
  const float (*psConst)[4] = nullptr;
  const IDirect3DBaseTexture9* const* textures = nullptr; // pixel stages 0..15
  const DWORD*                   rs = nullptr;
  const DWORD (*ss)[SAMPLER_STATES] = nullptr;
  RECT                           scissor{0, 0, 0, 0};
  D3DVIEWPORT9                   viewport{};
  Plane*                         target = nullptr;
  Plane*                         depth = nullptr; // the bound depth-stencil surface, if any
};
// Whether a draw of these tags (without "ref:") runs: both programs known,
// or the mesh vertex program with any pixel tag.
bool Runs(const std::string& vs, const std::string& ps);
// Runs the programs into the target; nothing unless Runs.
void Rasterise(const RasterDraw& draw);
} // namespace Platform::D3D9::Internal
