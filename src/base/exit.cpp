/*
 * Puts a fatal message into App.errorText and ends the process through ExitNow, which hands that
 * text to the exit callback before the error box is shown.
 */
#include "base/exit.h"

#include "base/app.h"
#include "platform/codepage.h"
#include "platform/process.h"

namespace MV {
static void SetErrorText(CChar* message) {
  Int i = 0;
  if (message)
    for (; i < Elms(App.errorText) - 1 && message[i]; i++) App.errorText[i] = message[i];
  App.errorText[i] = 0;
}

void Exit(CChar* message) {
  SetErrorText(message);
  ExitNow();
}

// Bytes are widened as unsigned, so codes from 128 up do not turn negative.
void Exit(CChar8* message) {
  Int i = 0;
  if (message)
    for (; i < Elms(App.errorText) - 1 && message[i]; i++)
      App.errorText[i] = Platform::AnsiToWide(static_cast<unsigned char>(message[i]));
  App.errorText[i] = 0;
  ExitNow();
}

void Exit(const Str& message) { Exit(message()); }

void ExitNow() {
  if (App.onExit) App.onExit(App.errorText);
  App.showError(false);
  if (App.flag & APP_BREAKPOINT_ON_ERROR) Break();
  Platform::ExitProcess(-1);
}

void Break() { Platform::DebugBreak(); }
} // namespace MV
