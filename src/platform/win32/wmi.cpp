/*
 * Answers a device query from an in-memory list of ID strings. CoCreateInstance gives a locator,
 * ConnectServer gives services, CreateInstanceEnum gives an enumerator with its own copy of the
 * list, and Next wraps each string in an object that Get reads. The four object types count their
 * references, and a total of live ones sits beside the list under one mutex. Calls that can fail
 * check their arguments first, then look for a fault, and log the result last.
 */
#include "platform/win32/wmi.h"

#include <algorithm>
#include <mutex>

#include "platform/utf.h"
#include "platform/win32/api_log.h"
#include "platform/win32/win32_input.h"

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Hex;
using Detail::Note;

namespace {
struct Wmi {
  std::mutex                  lock;
  std::vector<std::u16string> ids;
  // Raised and lowered by Counted's constructor and destructor, so it counts objects, not
  // references.
  int                         live = 0;
};
Wmi& M() {
  static Wmi m;
  return m;
}

// A fault whose result is 0 becomes WBEM_E_FAILED, because 0 is WBEM_S_NO_ERROR and would read as
// success.
HRESULT Fault(const char* function, HRESULT normal) {
  int64_t f;
  if (Faulted(function, &f)) return f ? HRESULT(f) : WBEM_E_FAILED;
  return normal;
}

// The first reference belongs to whoever receives the pointer. The Release that reaches zero
// deletes the object, so instances must come from new.
template <typename Base> struct Counted : Base {
  ULONG       refs = 1;
  const char* releaseName;
  explicit Counted(const char* name) : releaseName(name) {
    std::lock_guard<std::mutex> g(M().lock);
    M().live++;
  }
  ~Counted() override {
    std::lock_guard<std::mutex> g(M().lock);
    M().live--;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    ULONG left = --refs;
    // Must come before the delete, since releaseName is a member of the object being destroyed.
    Note(releaseName, "", left);
    if (!left) delete this;
    return left;
  }
};

struct Object final : Counted<IWbemClassObject> {
  std::u16string id;
  explicit Object(std::u16string i) : Counted("IWbemClassObject_Release"), id(std::move(i)) {}
  HRESULT Get(const char16_t* name, LONG, VARIANT* value, LONG*, LONG*) override {
    HRESULT r = !name || !value ? E_INVALIDARG
                : std::u16string(name) == u"DeviceID" ? Fault("IWbemClassObject_Get", WBEM_S_NO_ERROR)
                                                      : WBEM_E_NOT_FOUND;
    // The variant gets its own copy of the text, so it stays valid after the object is released.
    // On failure the variant is left as it was.
    if (value && r == WBEM_S_NO_ERROR) value->vt = VT_BSTR, value->bstrVal = id;
    Note("IWbemClassObject_Get", name ? ToUtf8(name) : std::string(), r);
    return r;
  }
};

struct Enumerator final : Counted<IEnumWbemClassObject> {
  std::vector<std::u16string> ids;
  size_t                      next = 0;
  Enumerator() : Counted("IEnumWbemClassObject_Release") {}
  HRESULT Next(LONG timeout, ULONG count, IWbemClassObject** objects, ULONG* returned) override {
    HRESULT r = !objects || !returned ? E_INVALIDARG : Fault("IEnumWbemClassObject_Next", WBEM_S_NO_ERROR);
    ULONG n = 0;
    if (r == WBEM_S_NO_ERROR) {
      // next never passes ids.size(), so the subtraction cannot wrap. With three IDs and a count
      // of 2, the calls return 2 objects with WBEM_S_NO_ERROR, then 1 with WBEM_S_FALSE, then 0
      // with WBEM_S_FALSE.
      n = ULONG(std::min<size_t>(count, ids.size() - next));
      for (ULONG i = 0; i < n; i++) objects[i] = new Object(ids[next++]);
      if (n < count) r = WBEM_S_FALSE;
    }
    if (returned) *returned = n;
    Note("IEnumWbemClassObject_Next", std::to_string(timeout) + "|" + std::to_string(count), r);
    return r;
  }
};

struct Services final : Counted<IWbemServices> {
  Services() : Counted("IWbemServices_Release") {}
  HRESULT CreateInstanceEnum(BSTR class_name, LONG flags, void*, IEnumWbemClassObject** out) override {
    HRESULT r = !out || !class_name ? E_INVALIDARG
                : std::u16string(class_name) == u"Win32_PNPEntity"
                    ? Fault("IWbemServices_CreateInstanceEnum", WBEM_S_NO_ERROR)
                    : WBEM_E_INVALID_CLASS;
    if (out) {
      *out = nullptr;
      if (r == WBEM_S_NO_ERROR) {
        // Created before the lock is taken: Counted's constructor locks the same non-recursive
        // mutex and would deadlock. The copied list keeps a running enumeration unaffected by
        // later WmiDeviceIds calls.
        auto* e = new Enumerator;
        std::lock_guard<std::mutex> g(M().lock);
        e->ids = M().ids;
        *out = e;
      }
    }
    Note("IWbemServices_CreateInstanceEnum", (class_name ? ToUtf8(class_name) : std::string()) + "|" + Hex(flags), r);
    return r;
  }
};

struct Locator final : Counted<IWbemLocator> {
  Locator() : Counted("IWbemLocator_Release") {}
  HRESULT ConnectServer(BSTR ns, BSTR, BSTR, BSTR, LONG, BSTR, void*, IWbemServices** out) override {
    // Only these two spellings match, and the comparison is case-sensitive.
    HRESULT r = !out || !ns ? E_INVALIDARG
                : std::u16string(ns) == u"\\\\.\\root\\cimv2" || std::u16string(ns) == u"ROOT\\CIMV2"
                    ? Fault("IWbemLocator_ConnectServer", WBEM_S_NO_ERROR)
                    : WBEM_E_INVALID_NAMESPACE;
    if (out) *out = r == WBEM_S_NO_ERROR ? new Services : nullptr;
    Note("IWbemLocator_ConnectServer", ns ? ToUtf8(ns) : std::string(), r);
    return r;
  }
};
} // namespace

void VariantInit(VARIANT* v) {
  if (v) v->vt = VT_EMPTY, v->bstrVal.clear();
}
HRESULT VariantClear(VARIANT* v) {
  VariantInit(v);
  return S_OK;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown*, DWORD context, REFIID iid, void** out) {
  HRESULT r = !out ? E_POINTER
              : !(clsid == CLSID_WbemLocator) ? REGDB_E_CLASSNOTREG
              : !(iid == IID_IWbemLocator)    ? E_NOINTERFACE
                                              : S_OK;
  if (r == S_OK) {
    int64_t f;
    if (Faulted("CoCreateInstance", &f)) r = f ? HRESULT(f) : E_FAIL;
  }
  // Converted to the interface pointer before it becomes void*, so that the caller can cast it
  // back to IWbemLocator*.
  if (out) *out = r == S_OK ? static_cast<IWbemLocator*>(new Locator) : nullptr;
  Note("CoCreateInstance", Hex(clsid.Data1) + "|" + Hex(context), r);
  return r;
}

HRESULT CoSetProxyBlanket(IUnknown* proxy, DWORD authn, DWORD authz, const char16_t*, DWORD level, DWORD imp, void*,
                          DWORD caps) {
  HRESULT r = proxy ? S_OK : E_INVALIDARG;
  if (r == S_OK) {
    int64_t f;
    if (Faulted("CoSetProxyBlanket", &f)) r = f ? HRESULT(f) : E_FAIL;
  }
  Note("CoSetProxyBlanket",
       std::to_string(authn) + "|" + std::to_string(authz) + "|" + std::to_string(level) + "|" + std::to_string(imp) +
           "|" + std::to_string(caps),
       r);
  return r;
}

// The live count is kept, because objects still held will lower it when they are released; zeroing
// it here would let it go negative.
void Detail::ResetWmi() {
  std::lock_guard<std::mutex> g(M().lock);
  M().ids.clear();
}

namespace Harness {
void WmiDeviceIds(const std::vector<std::u16string>& ids) {
  std::lock_guard<std::mutex> g(M().lock);
  M().ids = ids;
}
int WmiLiveObjects() {
  std::lock_guard<std::mutex> g(M().lock);
  return M().live;
}
} // namespace Harness
} // namespace Platform::Win32
