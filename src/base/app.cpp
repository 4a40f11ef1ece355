#include "base/app.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "base/global_order.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/process.h"

extern "C" void __cxa_finalize(void*);

namespace MV {
// Constant-initialised, so it exists before any other global allocates.
MV_GLOBAL_ORDER(GlobalOrder::APP) constinit Application App;
void (*AppHideFullScreenWindow)() = null;

const Str& Application::exe() const {
  // Start-up fills it before other threads run; the lock keeps a first use
  // from two threads (tools and tests never run start-up) from racing.
  if (!exeKnown.load(std::memory_order_acquire)) {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    if (!exeKnown.load(std::memory_order_relaxed)) {
      if (!exePath.is()) exePath = Platform::ExePath().c_str();
      exeKnown.store(true, std::memory_order_release);
    }
  }
  return exePath;
}

Application& Application::name(const Str& name) {
  if (!appName.is() && name.is()) appName = name;
  return *this;
}

static CChar* ErrorCaption(LANG_TYPE lang) {
  switch (lang) {
    case LANG_POLISH: return u"Błąd";
    case LANG_RUSSIAN: return u"Ошибка";
    case LANG_PORTUGUESE: return u"Erro";
    case LANG_CHINESE: return u"错误";
    default: return u"Error";
  }
}

void Application::showError(Bool at_shut_down) {
  Bool finalized = false;
  if ((flag & APP_MEM_LEAKS) && memBlocks != 0 && !errorText[0] && at_shut_down) {
    // Globals free their blocks in their destructors, so they must be gone
    // before the count means anything.
    __cxa_finalize(nullptr);
    finalized = true;
    if (Int n = memBlocks) {
      std::string text = std::to_string(n < 0 ? -I64(n) : I64(n)) + " Memory Leak(s)";
      Int i = 0;
      for (; i < Int(text.size()) && i < Elms(errorText) - 1; i++) errorText[i] = Char(text[i]);
      errorText[i] = 0;
    }
  }
  if (errorText[0]) {
    // A full-screen window would cover the box.
    if (AppHideFullScreenWindow) AppHideFullScreenWindow();
    Platform::MessageBox(ErrorCaption(lang), errorText, Platform::MB_TOPMOST | Platform::MB_ICONERROR);
  }
  if (finalized) Platform::ExitProcess(-1);
}

} // namespace MV
