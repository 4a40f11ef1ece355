/*
 * Keeps input contexts in memory and answers the IMM calls from them. ImeCompose stores a
 * composition and posts the message for it, while candidates are stored first and announced by a
 * separate ImeNotify; the getters then read the data back by context handle. A window gets its
 * default context on first use. One lock guards the maps; DefaultOf and Of expect it to be held,
 * and messages are posted after it is released.
 */
#include "platform/win32/ime.h"

#include <cstring>
#include <map>
#include <mutex>

#include "platform/win32/api_log.h"
#include "platform/win32/window.h"

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Hex;
using Detail::Note;

namespace {
struct Context {
  std::u16string        text, result;
  LONG                  cursor = 0;
  std::vector<uint32_t> clauses;
  std::vector<uint8_t>  candidates; // the CANDIDATELIST bytes; empty: none
};
struct Imm {
  std::mutex                     lock;
  std::map<uintptr_t, Context>   contexts;  // by handle
  std::map<uintptr_t, uintptr_t> defaults;  // window -> its default context
  std::map<uintptr_t, uintptr_t> associated; // window -> context now (0: detached)
  // Survives ResetIme, so a handle kept from before a reset matches no context made after it.
  uintptr_t                      next = 1;
};
Imm& I() {
  static Imm i;
  return i;
}

// The window's default context, made on first use (lock held).
uintptr_t DefaultOf(HWND hwnd) {
  uintptr_t w = uintptr_t(hwnd);
  auto it = I().defaults.find(w);
  if (it != I().defaults.end()) return it->second;
  uintptr_t h = 0x600000 + (I().next++) * 16;
  I().contexts[h];
  I().defaults[w] = h;
  I().associated[w] = h;
  return h;
}

// Null for an unknown handle, including the null one of a detached window. Use the pointer only
// while the lock is held.
Context* Of(HIMC himc) { // lock held
  auto it = I().contexts.find(uintptr_t(himc));
  return it == I().contexts.end() ? nullptr : &it->second;
}
} // namespace

void Detail::ResetIme() {
  std::lock_guard<std::mutex> g(I().lock);
  I().contexts.clear();
  I().defaults.clear();
  I().associated.clear();
}

HIMC ImmGetContext(HWND hwnd) {
  HIMC r = nullptr;
  if (IsWindow(hwnd) && !Faulted("ImmGetContext")) {
    std::lock_guard<std::mutex> g(I().lock);
    // Called for its side effect of recording the first association. Without it the lookup below
    // would insert 0 for a new window, which reads as detached.
    DefaultOf(hwnd);
    r = reinterpret_cast<HIMC>(I().associated[uintptr_t(hwnd)]);
  }
  Note("ImmGetContext", Hex(uintptr_t(hwnd)), int64_t(uintptr_t(r)));
  return r;
}

// Nothing is counted or freed: success only means that the handle names a context. The window is
// logged but not checked.
BOOL ImmReleaseContext(HWND hwnd, HIMC himc) {
  BOOL ok;
  {
    std::lock_guard<std::mutex> g(I().lock);
    ok = Of(himc) != nullptr && !Faulted("ImmReleaseContext");
  }
  Note("ImmReleaseContext", Hex(uintptr_t(hwnd)) + "|" + Hex(uintptr_t(himc)), ok);
  return ok;
}

HIMC ImmAssociateContext(HWND hwnd, HIMC himc) {
  HIMC prev = nullptr;
  if (IsWindow(hwnd) && !Faulted("ImmAssociateContext")) {
    std::lock_guard<std::mutex> g(I().lock);
    // Has to run before the store below: for a window not seen before it sets the association
    // itself, which also makes the default the previous context.
    DefaultOf(hwnd);
    prev = reinterpret_cast<HIMC>(I().associated[uintptr_t(hwnd)]);
    I().associated[uintptr_t(hwnd)] = uintptr_t(himc);
  }
  Note("ImmAssociateContext", Hex(uintptr_t(hwnd)) + "|" + Hex(uintptr_t(himc)), int64_t(uintptr_t(prev)));
  return prev;
}

LONG ImmGetCompositionStringW(HIMC himc, DWORD index, void* buffer, DWORD bytes) {
  // The error value doubles as a marker: it stays non-zero for the indexes that yield bytes, while
  // an unknown index sets 0 and skips the copy.
  LONG r = IMM_ERROR_GENERAL;
  if (!Faulted("ImmGetCompositionStringW")) {
    std::lock_guard<std::mutex> g(I().lock);
    if (Context* c = Of(himc)) {
      const void* src = nullptr;
      size_t      size = 0;
      switch (index) {
        case GCS_CURSORPOS: r = c->cursor; break;
        case GCS_COMPSTR: src = c->text.data(); size = c->text.size() * 2; break;
        case GCS_RESULTSTR: src = c->result.data(); size = c->result.size() * 2; break;
        case GCS_COMPCLAUSE: src = c->clauses.data(); size = c->clauses.size() * 4; break;
        default: r = 0; break;
      }
      if (index != GCS_CURSORPOS && r != 0) {
        if (!buffer || !bytes) r = LONG(size);
        else {
          // A short buffer gets a cut copy, even inside a unit: "ab" is 4 bytes, so a 3-byte
          // buffer receives 3 and the call returns 3.
          size_t n = std::min<size_t>(size, bytes);
          if (n) std::memcpy(buffer, src, n);
          r = LONG(n);
        }
      }
    }
  }
  Note("ImmGetCompositionStringW", Hex(uintptr_t(himc)) + "|" + Hex(index) + "|" + std::to_string(bytes), r);
  return r;
}

DWORD ImmGetCandidateListW(HIMC himc, DWORD index, CANDIDATELIST* list, DWORD size) {
  DWORD r = 0;
  if (!Faulted("ImmGetCandidateListW")) {
    std::lock_guard<std::mutex> g(I().lock);
    Context* c = Of(himc);
    if (c && index == 0 && !c->candidates.empty()) {
      DWORD need = DWORD(c->candidates.size());
      // Unlike the composition getter, this never cuts: with 42 bytes stored, size 0 returns 42,
      // size 41 returns 0 and size 42 copies them all.
      if (size == 0) r = need;
      else if (list && size >= need) {
        std::memcpy(list, c->candidates.data(), need);
        r = need;
      }
    }
  }
  Note("ImmGetCandidateListW", Hex(uintptr_t(himc)) + "|" + std::to_string(index) + "|" + std::to_string(size), r);
  return r;
}

namespace Harness {
bool ImeCompose(HWND hwnd, const std::u16string& text, int cursor, const std::vector<uint32_t>& clauses,
                const std::u16string& result) {
  if (!IsWindow(hwnd)) return false;
  {
    std::lock_guard<std::mutex> g(I().lock);
    DefaultOf(hwnd);
    // The composition goes into the context associated now, which may not be the default one.
    uintptr_t h = I().associated[uintptr_t(hwnd)];
    if (!h) return false;
    Context& c = I().contexts[h];
    c.text = text;
    c.cursor = cursor;
    c.clauses = clauses;
    c.result = result;
  }
  LPARAM flags = GCS_COMPSTR | GCS_CURSORPOS;
  if (!clauses.empty()) flags |= GCS_COMPCLAUSE;
  if (!result.empty()) flags |= GCS_RESULTSTR;
  // The last unit of the result, else of the text, else 0: "ab" with an empty result gives 'b'.
  char16_t last = !result.empty() ? result.back() : !text.empty() ? text.back() : 0;
  return PostMessageW(hwnd, WM_IME_COMPOSITION, last, flags);
}

void ImeCandidates(HWND hwnd, DWORD style, const std::vector<std::u16string>& items, DWORD selection,
                   DWORD page_start, DWORD page_size) {
  // Header of six DWORDs, the offsets, then the texts with their zeros.
  size_t header = 6 * 4 + items.size() * 4;
  // For the items "a" and "bc" the header is 24 + 8 = 32 bytes and the texts take 4 + 6, so the
  // size is 42 and the offsets are 32 and 36.
  size_t size = header;
  for (const auto& s : items) size += (s.size() + 1) * 2;
  std::vector<uint8_t> bytes(size);
  auto put = [&](size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
  put(0, uint32_t(size));
  put(4, style);
  put(8, uint32_t(items.size()));
  put(12, selection);
  put(16, page_start);
  put(20, page_size);
  size_t at = header;
  for (size_t i = 0; i < items.size(); i++) {
    put(24 + i * 4, uint32_t(at));
    std::memcpy(bytes.data() + at, items[i].data(), items[i].size() * 2);
    at += (items[i].size() + 1) * 2;
  }
  ImeCandidateBytes(hwnd, bytes);
}

// Writes to the default context even while the window is detached. Empty bytes remove the list,
// and nothing is posted.
void ImeCandidateBytes(HWND hwnd, const std::vector<uint8_t>& bytes) {
  if (!IsWindow(hwnd)) return;
  std::lock_guard<std::mutex> g(I().lock);
  I().contexts[DefaultOf(hwnd)].candidates = bytes;
}

bool ImeNotify(HWND hwnd, WPARAM command) { return PostMessageW(hwnd, WM_IME_NOTIFY, command, 0); }
} // namespace Harness
} // namespace Platform::Win32
