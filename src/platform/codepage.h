// The ANSI code page: the 8-bit character set of Char8 text. Fixed tables
// stand in for the system's; Windows-1252 by default, 1250 for Central
// European data.
#pragma once

namespace Platform {
bool     SetAnsiCodePage(int code_page); // 1250 or 1252; false for others
int      AnsiCodePage();
char16_t AnsiToWide(unsigned char c);
char     AnsiFromWide(char16_t c);       // '?' for a character the page lacks
} // namespace Platform
