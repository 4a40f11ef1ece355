// WMI, headless, as far as listing plug-and-play devices goes: the locator
// made through CoCreateInstance, its services for a namespace, the proxy
// blanket, and an enumerator of "Win32_PNPEntity" objects over the DeviceID
// strings the harness lists. Every call is logged and can be made to fail
// (api_log.h), which is how tests make the whole query fail.
#pragma once
#include <string>
#include <vector>

#include "platform/win32/com.h"

namespace Platform::Win32 {
typedef const char16_t* BSTR; // the stand-in's strings are plain wide texts
typedef uint16_t        VARTYPE;
constexpr VARTYPE VT_EMPTY = 0, VT_NULL = 1, VT_BSTR = 8;
struct VARIANT {
  VARTYPE        vt;
  std::u16string bstrVal; // owned by the variant
};
void    VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);

constexpr HRESULT WBEM_S_NO_ERROR = 0, WBEM_S_FALSE = 1, WBEM_S_TIMEDOUT = 0x40004;
constexpr HRESULT WBEM_E_FAILED = int32_t(0x80041001u), WBEM_E_NOT_FOUND = int32_t(0x80041002u),
                  WBEM_E_INVALID_CLASS = int32_t(0x80041010u), WBEM_E_INVALID_NAMESPACE = int32_t(0x8004100Eu);
constexpr LONG  WBEM_FLAG_RETURN_IMMEDIATELY = 0x10, WBEM_FLAG_FORWARD_ONLY = 0x20, WBEM_INFINITE = -1;
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD RPC_C_AUTHN_WINNT = 10, RPC_C_AUTHZ_NONE = 0, RPC_C_AUTHN_LEVEL_CALL = 3,
                RPC_C_IMP_LEVEL_IMPERSONATE = 3, EOAC_NONE = 0;

struct IWbemClassObject : IUnknown {
  virtual HRESULT Get(const char16_t* name, LONG flags, VARIANT* value, LONG* type, LONG* flavor) = 0;
};
struct IEnumWbemClassObject : IUnknown {
  // Up to `count` objects; WBEM_S_FALSE when fewer than asked were left.
  virtual HRESULT Next(LONG timeout_ms, ULONG count, IWbemClassObject** objects, ULONG* returned) = 0;
};
struct IWbemServices : IUnknown {
  virtual HRESULT CreateInstanceEnum(BSTR class_name, LONG flags, void* context, IEnumWbemClassObject** out) = 0;
};
struct IWbemLocator : IUnknown {
  virtual HRESULT ConnectServer(BSTR name_space, BSTR user, BSTR password, BSTR locale, LONG flags, BSTR authority,
                                void* context, IWbemServices** out) = 0;
};

constexpr GUID CLSID_WbemLocator{0x4590F811, 0x1D3A, 0x11D0, {0x89, 0x1F, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};
constexpr GUID IID_IWbemLocator{0xDC12A687, 0x737F, 0x11CF, {0x88, 0x4D, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};

// Only the WMI locator can be made.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);
HRESULT CoSetProxyBlanket(IUnknown* proxy, DWORD authn, DWORD authz, const char16_t* principal, DWORD authn_level,
                          DWORD imp_level, void* auth_info, DWORD capabilities);

namespace Harness {
void WmiDeviceIds(const std::vector<std::u16string>& ids);
int  WmiLiveObjects(); // WMI objects not yet released
} // namespace Harness
} // namespace Platform::Win32
