// Vertex and index buffers and shaders of the Direct3D 9 stand-in (made by
// the device's drawing half, platform/d3d9/d3d9_pipeline.h).
#pragma once
#include "platform/d3d9/d3d9.h"

namespace Platform::D3D9 {
extern const IID IID_IDirect3DVertexBuffer9, IID_IDirect3DIndexBuffer9, IID_IDirect3DVertexShader9,
    IID_IDirect3DPixelShader9;

struct IDirect3DVertexBuffer9 : IDirect3DResource9 {
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};

struct IDirect3DIndexBuffer9 : IDirect3DResource9 {
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;
};

// GetFunction with null data gives the size; the code as it was made,
// its end token included.
struct IDirect3DVertexShader9 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual HRESULT GetFunction(void* data, UINT* size) = 0;
};
struct IDirect3DPixelShader9 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual HRESULT GetFunction(void* data, UINT* size) = 0;
};
} // namespace Platform::D3D9
