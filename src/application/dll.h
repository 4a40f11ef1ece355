// DLL: the engine's handle of a dynamic library, loaded from a file by the
// system or mapped by the engine from an image in memory (application/
// mem_module.h); functions are looked up by name in either kind alike.
#pragma once
#include "base/str.h"

namespace MV {
struct MemModule;

struct DLL {
  DLL() = default;
  ~DLL() { del(); }
  DLL(const DLL&) = delete;
  DLL& operator=(const DLL&) = delete;

  // Each frees what was loaded before, of either kind.
  Bool createFile(const Str& name);
  // The image is read, not kept: the buffer may go once this returns.
  Bool createMem(CPtr data, UIntPtr size);
  DLL& del();

  Bool is() const { return _module || _mem; }
  // The exported function, or null (nothing loaded, or no such export).
  Ptr getFunc(const Str8& name) const;

  const MemModule* memModule() const { return _mem; }

 private:
  Ptr        _module = null; // loaded from a file by the system
  MemModule* _mem = null;    // mapped from memory
};
} // namespace MV
