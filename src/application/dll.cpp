/*
 * Loads a library through the system or through the in-memory loader and looks functions up in
 * whichever one is held. Both loading methods call del() first, so at most one of the two handles
 * is set at a time.
 */
#include "application/dll.h"

#include "application/mem_module.h"
#include "platform/win32/modules.h"

namespace MV {
namespace PW = Platform::Win32;

Bool DLL::createFile(const Str& name) {
  del();
  _module = PW::LoadLibraryW(name.is() ? name() : u"");
  return _module != null;
}

Bool DLL::createMem(CPtr data, UIntPtr size) {
  del();
  _mem = MemLoadLibrary(data, size);
  return _mem != null;
}

DLL& DLL::del() {
  if (_mem) {
    MemFreeLibrary(_mem);
    _mem = null;
  }
  if (_module) {
    PW::FreeLibrary(static_cast<PW::HMODULE>(_module));
    _module = null;
  }
  return *this;
}

Ptr DLL::getFunc(const Str8& name) const {
  CChar8* n = name.is() ? name() : "";
  if (_mem) return MemGetProcAddress(_mem, n);
  if (_module) return reinterpret_cast<Ptr>(PW::GetProcAddress(static_cast<PW::HMODULE>(_module), n));
  return null;
}
} // namespace MV
