// The device interfaces the frame creates and releases, as far as the frame
// goes: the DirectInput object and the Direct3D object and device (C forms
// of their interface calls). Presenting shows nothing yet; the devices' own
// work arrives with the input and display layers.
#pragma once
#include "platform/win32/win_types.h"

namespace Platform::Win32 {
constexpr DWORD DIRECTINPUT_VERSION = 0x0800;
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, void** out);
DWORD   IDirectInput8_Release(void* input);

constexpr UINT D3D_SDK_VERSION = 32;
constexpr DWORD D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_NULLREF = 4;
void*   Direct3DCreate9(UINT sdk_version);
HRESULT IDirect3D9_CreateDevice(void* d3d, UINT adapter, DWORD type, HWND focus, DWORD flags, void** device);
HRESULT IDirect3DDevice9_Present(void* device);
DWORD   IDirect3DDevice9_Release(void* device);
DWORD   IDirect3D9_Release(void* d3d);

namespace Harness {
int LiveDevices(); // DirectInput and Direct3D objects and devices not yet released
} // namespace Harness
} // namespace Platform::Win32
