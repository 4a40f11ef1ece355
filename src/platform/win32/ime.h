// The input method (IMM) of the Win32 slice: each window has a default
// input context holding the composition the harness types (text, cursor,
// clause boundaries as character offsets, result) and a candidate list.
// While a window's context is detached (ImmAssociateContext with null) the
// input method sends it nothing.
#pragma once
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

namespace Platform::Win32 {
HIMC ImmGetContext(HWND hwnd); // the context associated with the window; null while detached
BOOL ImmReleaseContext(HWND hwnd, HIMC himc);
HIMC ImmAssociateContext(HWND hwnd, HIMC himc); // the context associated before
// GCS_CURSORPOS: the cursor itself. GCS_COMPSTR, GCS_RESULTSTR: UTF-16 text
// without terminator; GCS_COMPCLAUSE: 32-bit character offsets. With no
// buffer, the bytes there are; else the bytes copied (at most `bytes`).
// Negative for a context that does not exist.
LONG  ImmGetCompositionStringW(HIMC himc, DWORD index, void* buffer, DWORD bytes);
// The candidate list `index` in the CANDIDATELIST layout: with size 0 the
// bytes it needs; else the bytes copied, 0 when the buffer is too small or
// there is no list.
DWORD ImmGetCandidateListW(HIMC himc, DWORD index, CANDIDATELIST* list, DWORD size);
constexpr LONG IMM_ERROR_GENERAL = -2;

namespace Harness {
// Sets the composition of the window's default context and posts
// WM_IME_COMPOSITION (GCS_COMPSTR | GCS_CURSORPOS, with GCS_COMPCLAUSE when
// there are clauses and GCS_RESULTSTR when there is a result). False while
// the window's context is detached.
bool ImeCompose(HWND hwnd, const std::u16string& text, int cursor, const std::vector<uint32_t>& clauses,
                const std::u16string& result = u"");
// Builds the candidate list of the window's context.
void ImeCandidates(HWND hwnd, DWORD style, const std::vector<std::u16string>& items, DWORD selection,
                   DWORD page_start, DWORD page_size);
// The candidate list as raw bytes, for damaged lists.
void ImeCandidateBytes(HWND hwnd, const std::vector<uint8_t>& bytes);
// Posts WM_IME_NOTIFY with the command (IMN_*).
bool ImeNotify(HWND hwnd, WPARAM command);
} // namespace Harness
} // namespace Platform::Win32
