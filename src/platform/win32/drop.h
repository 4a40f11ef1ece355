// Files dropped on a window (shell drag and drop) in the Win32 slice.
#pragma once
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

namespace Platform::Win32 {
// index 0xFFFFFFFF: the number of files. A null buffer: the length of the
// name (without terminator). Else copies at most size - 1 characters and a
// terminator and gives the characters copied; 0 for a bad index or handle.
UINT DragQueryFileW(HDROP drop, UINT index, char16_t* buffer, UINT size);
void DragFinish(HDROP drop);

namespace Harness {
// Posts WM_DROPFILES with a new drop of these full paths; false (nothing
// posted) when the window does not accept files (WS_EX_ACCEPTFILES).
bool DropFiles(HWND hwnd, const std::vector<std::u16string>& files);
size_t OpenDrops(); // drops not yet finished
} // namespace Harness
} // namespace Platform::Win32
