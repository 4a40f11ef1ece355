// Inside the Direct3D 9 stand-in: the drawing half of a device, kept by the
// device (d3d9_device.cpp) and made in d3d9_pipeline.cpp.
#pragma once
#include "platform/d3d9/d3d9_buffers.h"

namespace Platform::D3D9::Internal {
class Pipeline;
// The device's render states, sampler states, scissor rectangle, viewport
// and presented frames, read at each draw.
struct DeviceStates {
  const DWORD*        rs;
  const DWORD (*ss)[SAMPLER_STATES];
  const RECT*         scissor;
  const D3DVIEWPORT9* viewport;
  const int*          frames;
};
Pipeline* NewPipeline(IDirect3DDevice9* device, const DeviceStates& states);
void      DeletePipeline(Pipeline* pipeline);
// Bindings and constants back to the start, as a reset leaves them.
void      ResetPipeline(Pipeline* pipeline);
Pipeline* PipelineOf(const IDirect3DDevice9* device); // null for another kind of device

IDirect3DDevice9Drawing& Drawing(Pipeline* pipeline);
// Render target `index` as set (null: none set; the back buffer for 0).
IDirect3DSurface9* PipelineTarget(Pipeline* pipeline, DWORD index);
// The depth-stencil surface as set (null: none).
IDirect3DSurface9* PipelineDepth(Pipeline* pipeline);
// A released resource leaves every binding of the pipeline (a texture its
// stages), as buffers and programs do.
void PipelineForget(Pipeline* pipeline, const void* object);
} // namespace Platform::D3D9::Internal
