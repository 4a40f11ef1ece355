// GDI fonts of the Win32 slice: fonts made by face name, height, weight,
// character set and quality; the text state of a context (colour, alignment, background mode) and
// TextOutW into the bitmap selected in a memory context. Glyphs are rendered
// by FreeType from Debian's Liberation families (mono for monospace face
// names, serif for serif names, sans otherwise), with DejaVu Sans for the
// characters they lack; CLEARTYPE_QUALITY gives per-channel (LCD) coverage,
// other qualities grey coverage in every channel. Each thread renders with
// its own FreeType faces. Every call is logged and can be failed.
#pragma once
#include <cstddef>
#include <string>

#include "platform/win32/gdi.h" // contexts and DIB sections to draw into
#include "platform/win32/win_types.h"

namespace Platform::Win32 {
typedef struct HFONT__* HFONT;
typedef DWORD           COLORREF; // 0x00BBGGRR

constexpr int   FW_NORMAL = 400, FW_BOLD = 700;
constexpr DWORD DEFAULT_CHARSET = 1, ANSI_CHARSET = 0, RUSSIAN_CHARSET = 204;
constexpr DWORD OUT_DEFAULT_PRECIS = 0, CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0, ANTIALIASED_QUALITY = 4, CLEARTYPE_QUALITY = 5;
constexpr DWORD DEFAULT_PITCH = 0, FF_DONTCARE = 0;
constexpr UINT  TA_LEFT = 0, TA_TOP = 0, TA_CENTER = 6;
constexpr int   TRANSPARENT = 1, OPAQUE = 2;
constexpr UINT  GDI_ERROR = 0xFFFFFFFF;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;


HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, const char16_t* face);
COLORREF SetTextColor(HDC dc, COLORREF color); // the previous colour, CLR_INVALID on failure
UINT     SetTextAlign(HDC dc, UINT align);     // the previous alignment, GDI_ERROR on failure
int      SetBkMode(HDC dc, int mode);          // the previous mode, 0 on failure
// The text with its reference point at (x, y): the top of the cell, and its
// left edge (TA_LEFT) or the middle of its advance (TA_CENTER).
BOOL TextOutW(HDC dc, int x, int y, const char16_t* text, int length);

namespace Harness {
size_t OpenFonts(); // fonts not yet deleted
// The font file a face name and weight render with.
std::string FontFileFor(const std::u16string& face, int weight);
} // namespace Harness

namespace Detail {
// For gdi.cpp: fonts are selected and deleted through the common calls.
bool IsFont(HGDIOBJ object);
HGDIOBJ SelectFont(HDC dc, HGDIOBJ font); // the font selected before (null the first time)
bool DeleteFont(HGDIOBJ font);            // false while a context has it selected
void ForgetDcFont(HDC dc);                // the context went
void ResetGdiFonts();
bool DcExists(HDC dc); // from gdi.cpp
} // namespace Detail
} // namespace Platform::Win32
