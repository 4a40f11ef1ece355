// DIB sections of the Win32 stand-in: one bitmap kind serves both a memory
// context that text is drawn into and read back from, and the colour half
// of an icon; malformed headers give no bitmap; a monochrome mask lends no
// 32-bit pixels to drawing or reading.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/win32/api_log.h"
#include "platform/win32/gdi.h"
#include "platform/win32/win32_cursor.h"
#include "platform/win32/win32_gdi_font.h"

namespace win32_dib_section_test {
namespace PW = Platform::Win32;

class DibSectionTest : public testing::Test {
 protected:
  void SetUp() override { PW::Reset(); }
  void TearDown() override { PW::Reset(); }
};

// Builds a valid 32-bit header with alpha in the top byte, then red, green and blue. The sign of h
// picks the row order: positive is bottom-up, negative is top-down. The malformed cases start from
// this header and spoil one thing at a time.
PW::BITMAPV5HEADER DibHeader(int w, int h) {
  PW::BITMAPV5HEADER v{};
  v.bV5Size = sizeof(v);
  v.bV5Width = w;
  v.bV5Height = h;
  v.bV5Planes = 1;
  v.bV5BitCount = 32;
  v.bV5Compression = PW::BI_BITFIELDS;
  v.bV5RedMask = 0xFF0000;
  v.bV5GreenMask = 0xFF00;
  v.bV5BlueMask = 0xFF;
  v.bV5AlphaMask = 0xFF000000;
  return v;
}
// The version 5 header begins with the same fields as the plain one, and its size field tells the
// callee how much of it to believe. The result points into v, so v must outlive its use.
const PW::BITMAPINFO* Info(const PW::BITMAPV5HEADER& v) { return reinterpret_cast<const PW::BITMAPINFO*>(&v); }
PW::HGDIOBJ Obj(PW::HBITMAP b) { return reinterpret_cast<PW::HGDIOBJ>(b); }

TEST_F(DibSectionTest, OneSectionIsDrawnIntoReadBackAndMadeIntoACursor) {
  PW::HDC screen = PW::GetDC(nullptr), mem = PW::CreateCompatibleDC(screen);
  ASSERT_NE(mem, nullptr);
  const PW::BITMAPV5HEADER v = DibHeader(32, 32); // bottom-up
  void* bits = nullptr;
  PW::HBITMAP dib = PW::CreateDIBSection(mem, Info(v), PW::DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  auto* px = static_cast<uint32_t*>(bits);
  // In memory the bottom row comes first, so the top row is row 31 and starts at index 31 * 32 =
  // 992. The same pixel has to turn up at index 0 in both top-down reads below.
  px[31 * 32] = 0xC0112233; // the top-left pixel of a bottom-up section
  EXPECT_TRUE(PW::Log().count("CreateDIBSection"));

  // Text drawn into it while selected, read back through GetDIBits.
  PW::HGDIOBJ stock = PW::SelectObject(mem, Obj(dib));
  // The bitmap that was selected before is kept so that it can be put back: a bitmap cannot be
  // deleted while a context still holds it.
  ASSERT_NE(stock, nullptr);
  PW::HFONT font = PW::CreateFontW(24, 0, 0, 0, PW::FW_NORMAL, 0, 0, 0, PW::DEFAULT_CHARSET, 0, 0,
                                   PW::ANTIALIASED_QUALITY, 0, u"Arial");
  ASSERT_NE(font, nullptr);
  PW::SelectObject(mem, reinterpret_cast<PW::HGDIOBJ>(font));
  PW::SetTextColor(mem, 0xFFFFFF);
  PW::SetBkMode(mem, PW::TRANSPARENT);
  ASSERT_TRUE(PW::TextOutW(mem, 8, 0, u"W", 1));
  PW::BITMAPINFO read{};
  // The height of -32 asks for the rows top-down, although the section itself is stored bottom-up.
  read.bmiHeader = {sizeof(PW::BITMAPINFOHEADER), 32, -32, 1, 32, PW::BI_RGB, 0, 0, 0, 0, 0};
  uint32_t rows[32 * 32];
  ASSERT_EQ(PW::GetDIBits(mem, dib, 0, 32, rows, &read, PW::DIB_RGB_COLORS), 32);
  // The top byte 0xC0 must come back as well: a BI_RGB read does not strip the alpha the caller
  // stored.
  EXPECT_EQ(rows[0], 0xC0112233u); // what the caller wrote, top row first
  int lit = 0;
  // The mask leaves the alpha byte out of the test, and index 0 is skipped because its colour
  // 0x112233 was written by hand and would count as lit.
  for (int i = 0; i < 32 * 32; i++) lit += (rows[i] & 0xFFFFFF) && i != 0;
  EXPECT_GT(lit, 20); // the glyph
  // The section is deselected first, then the context goes, and only then the font, which was
  // still selected until DeleteDC.
  PW::SelectObject(mem, stock);
  PW::DeleteDC(mem); // lets go of the font too
  EXPECT_TRUE(PW::DeleteObject(reinterpret_cast<PW::HGDIOBJ>(font)));

  // The same bitmap as a cursor's colour, with a monochrome mask.
  PW::HBITMAP mask = PW::CreateBitmap(32, 32, 1, 1, nullptr);
  ASSERT_NE(mask, nullptr);
  // FALSE in the first field asks for a cursor instead of an icon; the two zeros are the hot spot.
  PW::ICONINFO ii{PW::FALSE, 0, 0, mask, dib};
  PW::HICON icon = PW::CreateIconIndirect(&ii);
  ASSERT_NE(icon, nullptr);
  PW::Harness::IconRecord rec = PW::Harness::Icon(icon);
  EXPECT_EQ(rec.width, 32);
  EXPECT_FALSE(rec.isIcon);
  // The alpha mask comes from the section's header, so the record still knows that the top byte is
  // alpha.
  EXPECT_EQ(rec.masks[3], 0xFF000000u);
  EXPECT_EQ(rec.pixels[0], 0xC0112233u);
  for (int i = 0; i < 32 * 32; i++) ASSERT_EQ(rec.pixels[i], rows[i]) << i; // the icon copied the drawn pixels
  // The three are the section, the mask and the cursor made from them; the font is already gone.
  // The count falls to 0 once these three are released.
  EXPECT_EQ(PW::Harness::LiveCursorObjects(), 3);
  // A mask is not a colour bitmap.
  PW::ICONINFO swapped{PW::FALSE, 0, 0, dib, mask};
  EXPECT_EQ(PW::CreateIconIndirect(&swapped), nullptr);

  EXPECT_TRUE(PW::DeleteObject(Obj(dib)));
  EXPECT_TRUE(PW::DeleteObject(Obj(mask)));
  EXPECT_FALSE(PW::DeleteObject(Obj(mask))); // once only
  EXPECT_TRUE(PW::Harness::Icon(icon).exists); // the icon keeps its copy
  EXPECT_TRUE(PW::DestroyIcon(icon));
  // A zero here also shows that the refused icon above left no object behind.
  EXPECT_EQ(PW::Harness::LiveCursorObjects(), 0);
  EXPECT_EQ(PW::Harness::OpenBitmaps(), 0u);
  PW::ReleaseDC(nullptr, screen);
}

TEST_F(DibSectionTest, MalformedRequestsGiveNoBitmap) {
  PW::HDC mem = PW::CreateCompatibleDC(nullptr);
  // Each row changes one part of a good header. A size of BITMAPINFOHEADER ends the header before
  // the colour masks, INT32_MIN has no positive counterpart in 32 bits, and 65536 * 65536 pixels
  // is 2^32, which wraps to 0 in 32-bit arithmetic.
  struct Case {
    const char* what;
    void (*change)(PW::BITMAPV5HEADER&);
  } cases[] = {
      {"24 bits", [](PW::BITMAPV5HEADER& v) { v.bV5BitCount = 24; }},
      {"other masks", [](PW::BITMAPV5HEADER& v) { v.bV5RedMask = 0xFF; }},
      {"bit fields without their masks", [](PW::BITMAPV5HEADER& v) { v.bV5Size = sizeof(PW::BITMAPINFOHEADER); }},
      {"a header too short", [](PW::BITMAPV5HEADER& v) { v.bV5Size = 12; }},
      {"no width", [](PW::BITMAPV5HEADER& v) { v.bV5Width = 0; }},
      {"no height", [](PW::BITMAPV5HEADER& v) { v.bV5Height = 0; }},
      {"the lowest height", [](PW::BITMAPV5HEADER& v) { v.bV5Height = INT32_MIN; }},
      {"too large", [](PW::BITMAPV5HEADER& v) { v.bV5Width = v.bV5Height = 65536; }},
      {"compressed", [](PW::BITMAPV5HEADER& v) { v.bV5Compression = 1; }},
  };
  for (const Case& c : cases) {
    PW::BITMAPV5HEADER v = DibHeader(8, 8);
    c.change(v);
    // Starts as a non-null address, so the check below proves that a refused call writes null
    // instead of leaving the pointer alone.
    void* bits = &v;
    EXPECT_EQ(PW::CreateDIBSection(mem, Info(v), PW::DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.what;
    EXPECT_EQ(bits, nullptr) << c.what;
  }
  // From here the header is good, so each refusal comes from one other argument: the usage, the
  // section handle, the context or the missing header.
  const PW::BITMAPV5HEADER v = DibHeader(8, -8);
  void* bits = nullptr;
  EXPECT_EQ(PW::CreateDIBSection(mem, Info(v), PW::DIB_RGB_COLORS + 1, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(PW::CreateDIBSection(mem, Info(v), PW::DIB_RGB_COLORS, &bits, reinterpret_cast<PW::HANDLE>(1), 0), nullptr);
  EXPECT_EQ(PW::CreateDIBSection(reinterpret_cast<PW::HDC>(0x77), Info(v), PW::DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(PW::CreateDIBSection(mem, nullptr, PW::DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // The arguments are now all valid, and the failure is purely the injected one.
  PW::FailNext("CreateDIBSection");
  EXPECT_EQ(PW::CreateDIBSection(mem, Info(v), PW::DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // Plain colours and a top-down section are fine; no context is needed.
  PW::BITMAPV5HEADER plain = DibHeader(8, -8);
  plain.bV5Size = sizeof(PW::BITMAPINFOHEADER);
  plain.bV5Compression = PW::BI_RGB;
  // A null context is accepted, whereas 0x77, which names no context, was refused above.
  PW::HBITMAP b = PW::CreateDIBSection(nullptr, Info(plain), PW::DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(b, nullptr);
  static_cast<uint32_t*>(bits)[0] = 0x123456; // top row first
  PW::Detail::BitmapPixels copy;
  ASSERT_TRUE(PW::Detail::BitmapCopy(b, copy));
  EXPECT_EQ(copy.pixels[0], 0x123456u);
  EXPECT_EQ(copy.masks[0], 0xFF0000u);
  EXPECT_EQ(copy.masks[3], 0u);
  PW::DeleteObject(Obj(b));
  PW::DeleteDC(mem);
  EXPECT_EQ(PW::Harness::OpenBitmaps(), 0u);
}

TEST_F(DibSectionTest, AMaskLendsNoPixelsToDrawingOrReading) {
  PW::HDC     mem = PW::CreateCompatibleDC(nullptr);
  PW::HBITMAP mask = PW::CreateBitmap(16, 16, 1, 1, nullptr);
  ASSERT_NE(mask, nullptr);
  PW::HGDIOBJ stock = PW::SelectObject(mem, Obj(mask));
  PW::HFONT font = PW::CreateFontW(12, 0, 0, 0, PW::FW_NORMAL, 0, 0, 0, PW::DEFAULT_CHARSET, 0, 0,
                                   PW::ANTIALIASED_QUALITY, 0, u"Arial");
  PW::SelectObject(mem, reinterpret_cast<PW::HGDIOBJ>(font));
  // The context is valid and has a font, so the text fails only because the selected bitmap has no
  // 32-bit pixels to draw into.
  EXPECT_FALSE(PW::TextOutW(mem, 0, 0, u"W", 1));
  PW::BITMAPINFO read{};
  read.bmiHeader = {sizeof(PW::BITMAPINFOHEADER), 16, -16, 1, 32, PW::BI_RGB, 0, 0, 0, 0, 0};
  uint32_t rows[16 * 16];
  // GetDIBits answers with the number of rows copied, so 0 means that it failed.
  EXPECT_EQ(PW::GetDIBits(mem, mask, 0, 16, rows, &read, PW::DIB_RGB_COLORS), 0);
  PW::SelectObject(mem, stock);
  PW::DeleteDC(mem);
  EXPECT_TRUE(PW::DeleteObject(reinterpret_cast<PW::HGDIOBJ>(font)));
  EXPECT_TRUE(PW::DeleteObject(Obj(mask)));
}
} // namespace win32_dib_section_test
