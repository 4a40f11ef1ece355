// Library images from memory: a hostile image must be refused or loaded,
// never crash the loader, make it run away, or leave a mapping behind.
#include <cstddef>
#include <cstdint>

#include "application/dll.h"
#include "platform/win32/api_log.h"
#include "platform/win32/modules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace PW = Platform::Win32;
  static const bool ready = [] {
    PW::SetLogging(false);
    // Library names come from the input: only the fake modules may load.
    PW::Harness::SetSystemModules(false);
    PW::Harness::AddFakeModule("Fake.dll", {{"Alpha", 1, nullptr}, {"Beta", 2, nullptr}, {"", 7, nullptr}});
    PW::Harness::SetDllEntryHook([](void*, uint32_t, PW::DWORD) { return true; });
    return true;
  }();
  (void)ready;
  MV::DLL dll;
  if (dll.createMem(data, size)) {
    dll.getFunc("Run");
    dll.getFunc("Twice");
  }
  return 0;
}
