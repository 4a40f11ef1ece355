/*
 * Holds the global application record and the way a program ends with an error. The Exit overloads
 * put their message into App.errorText and pass to ExitNow, which calls onExit, shows the text and
 * ends the process. showError also serves the normal shut-down, where it can report memory blocks
 * still in use. The MLTC overloads pick a text by App.lang.
 */
#include "application/application.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/process.h"

extern "C" void __cxa_finalize(void*);

namespace MV {
// Constant-initialised, so it exists before any other global allocates.
constinit Application App;

static void SetErrorText(CChar* message) {
  Int i = 0;
  // A null message gives an empty text, and a long one is cut to leave room for the terminator.
  if (message)
    for (; i < Elms(App.errorText) - 1 && message[i]; i++) App.errorText[i] = message[i];
  App.errorText[i] = 0;
}

void Exit(CChar* message) {
  SetErrorText(message);
  ExitNow();
}

void Exit(CChar8* message) {
  Int i = 0;
  // Bytes are converted as unsigned: where char is signed, 0xE9 would otherwise arrive as -23.
  if (message)
    for (; i < Elms(App.errorText) - 1 && message[i]; i++)
      App.errorText[i] = Platform::AnsiToWide(static_cast<unsigned char>(message[i]));
  App.errorText[i] = 0;
  ExitNow();
}

void Exit(const Str& message) { Exit(message()); }

const Str& Application::exe() const {
  // Start-up fills it before other threads run; the lock keeps a first use
  // from two threads (tools and tests never run start-up) from racing.
  if (!exeKnown.load(std::memory_order_acquire)) {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    // Another thread may have stored the path while this one waited for the lock.
    if (!exeKnown.load(std::memory_order_relaxed)) {
      if (!exePath.is()) exePath = Platform::ExePath().c_str();
      // The release pairs with the acquire above: a thread that sees true also sees the finished
      // path.
      exeKnown.store(true, std::memory_order_release);
    }
  }
  return exePath;
}

Application& Application::name(const Str& name) {
  // The first non-empty name stays; later ones are ignored.
  if (!appName.is() && name.is()) appName = name;
  return *this;
}

void ExitNow() {
  // Runs before the message box, with the text already in place.
  if (App.onExit) App.onExit(App.errorText);
  App.showError(false);
  if (App.flag & APP_BREAKPOINT_ON_ERROR) Break();
  Platform::ExitProcess(-1);
}

void Break() { Platform::DebugBreak(); }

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
    // Read once, before the text is built, so memory the string takes cannot alter the number.
    // Widening to I64 lets even the lowest Int be negated.
    if (Int n = memBlocks) {
      std::string text = std::to_string(n < 0 ? -I64(n) : I64(n)) + " Memory Leak(s)";
      Int i = 0;
      for (; i < Int(text.size()) && i < Elms(errorText) - 1; i++) errorText[i] = Char(text[i]);
      errorText[i] = 0;
    }
  }
  if (errorText[0]) Platform::MessageBox(ErrorCaption(lang), errorText, Platform::MB_TOPMOST | Platform::MB_ICONERROR);
  // The globals are destroyed by now, so the process ends here, even with no leak found, instead
  // of returning to code that may use them.
  if (finalized) Platform::ExitProcess(-1);
}

CChar* MLTC(CChar* e) { return e; }
// The first matching language wins, and e serves when none matches.
CChar* MLTC(CChar* e, LANG_TYPE l0, CChar* t0) { return App.lang == l0 ? t0 : e; }
CChar* MLTC(CChar* e, LANG_TYPE l0, CChar* t0, LANG_TYPE l1, CChar* t1) {
  return App.lang == l0 ? t0 : App.lang == l1 ? t1 : e;
}
CChar* MLTC(CChar* e, LANG_TYPE l0, CChar* t0, LANG_TYPE l1, CChar* t1, LANG_TYPE l2, CChar* t2) {
  return App.lang == l0 ? t0 : App.lang == l1 ? t1 : App.lang == l2 ? t2 : e;
}
CChar* MLTC(CChar* e, LANG_TYPE l0, CChar* t0, LANG_TYPE l1, CChar* t1, LANG_TYPE l2, CChar* t2, LANG_TYPE l3,
            CChar* t3) {
  return App.lang == l0 ? t0 : App.lang == l1 ? t1 : App.lang == l2 ? t2 : App.lang == l3 ? t3 : e;
}
CChar* MLTC(CChar* e, LANG_TYPE l0, CChar* t0, LANG_TYPE l1, CChar* t1, LANG_TYPE l2, CChar* t2, LANG_TYPE l3,
            CChar* t3, LANG_TYPE l4, CChar* t4) {
  return App.lang == l0 ? t0 : App.lang == l1 ? t1 : App.lang == l2 ? t2 : App.lang == l3 ? t3 : App.lang == l4 ? t4 : e;
}
} // namespace MV
