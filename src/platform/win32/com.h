// The COM basics the input stand-ins share: GUIDs, the IUnknown base and the
// result helpers. DirectInput, XInput's neighbours and WMI build on them.
#pragma once
#include <cstdint>

#include "platform/win32/win_types.h"

namespace Platform::Win32 {
struct GUID {
  uint32_t Data1;
  uint16_t Data2, Data3;
  uint8_t  Data4[8];
};
inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; i++)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
typedef const GUID& REFGUID;
typedef const GUID& REFIID;
typedef const GUID& REFCLSID;
typedef uint32_t    ULONG;

constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = int32_t(0x80004002u);
constexpr HRESULT E_POINTER = int32_t(0x80004003u);
constexpr HRESULT E_INVALIDARG = int32_t(0x80070057u);
constexpr HRESULT E_ACCESSDENIED = int32_t(0x80070005u);
constexpr HRESULT E_OUTOFMEMORY = int32_t(0x8007000Eu);
constexpr HRESULT REGDB_E_CLASSNOTREG = int32_t(0x80040154u);
constexpr bool SUCCEEDED(HRESULT r) { return r >= 0; }
constexpr bool FAILED(HRESULT r) { return r < 0; }

struct IUnknown {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0; // the count left; the object goes at 0
 protected:
  virtual ~IUnknown() = default;
};
} // namespace Platform::Win32
