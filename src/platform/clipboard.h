// The clipboard's Unicode text, kept inside the process.
#pragma once
#include <string>
#include <string_view>

namespace Platform {
bool           ClipboardSetText(std::u16string_view text);
std::u16string ClipboardGetText();
} // namespace Platform
