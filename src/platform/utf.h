// UTF-16 <-> UTF-8 conversion for handing engine text to the operating system.
#pragma once
#include <string>
#include <string_view>

namespace Platform {
// Unpaired surrogates become U+FFFD.
std::string    ToUtf8 (std::u16string_view text);
// The same into `out`, which holds three bytes a unit of the text (no
// terminator); the bytes written.
size_t         ToUtf8 (std::u16string_view text, char* out);
std::u16string ToUtf16(std::string_view    text);
// Whether every surrogate of the text is paired, so that ToUtf8 keeps it
// whole (no U+FFFD in its place).
bool           PairedUtf16(std::u16string_view text);
} // namespace Platform
