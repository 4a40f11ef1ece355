/*
 * Runs the application from start-up to shut-down; App.del is called even when App.create fails.
 */
#include "application/win_main.h"

#include "base/app.h"
#include "platform/win32/modules.h"

namespace MV {
Int WinMain(Ptr instance, Ptr, CChar8* cmd_line, Int) {
  if (App.create(cmd_line, instance)) App.loop();
  App.del();
  return 0;
}

void StartMVManually(Ptr instance) {
  if (!instance) instance = Platform::Win32::GetModuleHandleW(null);
  WinMain(instance, null, null, 0);
}
} // namespace MV
