// The GUI's test driver. A fixture that starts the frame on the stand-ins
// with a data folder written at test time (the skin's 30 images as tiny GFX
// files and a fixed-pitch font under the default font's name, so text
// widths are exact), so the display's creation loads the skin and makes the
// first desktop. Tests feed synthetic input through the stand-ins'
// harness (keys by scan code, typed characters, mouse moves, buttons and
// wheel, touches) and run frames: each advances the one manual clock, runs
// the input update, Gui.update() and Gui.draw() into the batcher's
// recording view (VI.batches()), which the test then reads.
//
// Header-only: test programs that link the GUI library include it.
#pragma once
#include "application/input_fixture.h" // the frame's input fixture (tests/application)
#include "file/data_path.h"
#include "file/fs.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/gui.h"
#include "platform/win32/win_types.h"
#include "testing/temp_dir.h"

namespace MVTest {
// The skin's files under "Gui/", as GUI::createSkin names them.
inline const char* const GuiSkinFiles[30] = {
    "button",         "checkbox0",   "checkbox1",     "checkbox2",    "progress0",      "progress1",
    "list_column",    "menu",        "cmenu",         "desc",         "slidebar",       "slider0",
    "slider1",        "shadow",      "win_bar",       "win_back",     "win_minimize",   "win_maximize",
    "win_close",      "drag",        "resize_x",      "resize_y",     "resize_ru",      "resize_rd",
    "resize_column",  "shape_check", "shape_arrow_down", "shape_arrow_left", "shape_arrow_right", "shape_arrow_up"};

// The test font: 10 pixels high, every printable ASCII character 5 pixels
// wide, no kerning ink bands.
constexpr int GuiFontHeight = 10, GuiFontWidth = 5;

// Writes the skin images (4 x 2 pixels, opaque white) and the test font
// under `dir`; false when a file cannot be written.
inline bool WriteGuiData(const std::string& dir) {
  using namespace MV;
  const Str root = Str(dir.c_str());
  FCreateDirs(root + u"/Gui");
  FCreateDirs(root + u"/font");
  Image img;
  if (!img.createTry(4, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1)) return false;
  if (!img.lock()) return false;
  for (Int y = 0; y < 2; y++)
    for (Int x = 0; x < 4; x++) img.color(x, y, Color(255, 255, 255, 255));
  img.unlock();
  for (const char* name : GuiSkinFiles)
    if (!img.save(root + u"/Gui/" + Str(name) + u".gfx")) return false;
  Font font;
  font.fontHeight = GuiFontHeight;
  const Int n = 127 - 32;
  font.glyphs.setNum(n);
  for (Int i = 0; i < n; i++) {
    FontGlyph& g = font.glyphs[i];
    g.chr = UShort(32 + i);
    g.width = GuiFontWidth;
    g.texRect[0] = Flt(i) / n, g.texRect[1] = 0, g.texRect[2] = Flt(i + 1) / n, g.texRect[3] = 1;
  }
  font.images.setNum(1);
  if (!font.images[0].createTry(8, 8, 1, IMAGE_L8A8, IMAGE_SOFT, 1)) return false;
  font.setRemap();
  return font.save(root + u"/font/Arial.font");
}

class GuiFrame : public InputFixture {
 protected:
  TempDir data;

  void SetUp() override {
    using namespace MV;
    InputFixture::SetUp(); // empties the frame's hooks: the GUI's go back in
    GuiRegisterHooks();
    ASSERT_TRUE(WriteGuiData(data.path()));
    prepareData(data.path());
    DataPath(Str(data.path().c_str()));
    VtxIndBuf::registerHooks();
    Start(0, true); // the window; the display (fonts, skin, first desktop); the devices
    ASSERT_NE(Gui.desktop(), nullptr);
    VI.record(true);
    VI.clearBatches();
  }
  void TearDown() override {
    using namespace MV;
    VI.cancel();
    VI.clearBatches();
    VI.record(false);
    Gui.runFuncCalls(); // nothing queued leaks into the next test
    InputFixture::TearDown(); // deletes the display, and with it the desktops
    GuiRegisterHooks();
    Gui.drag(nullptr, nullptr);
    Gui.descObj = nullptr;
    DataPath(Str());
  }

  // Runs after the data folder is written, before the display loads it.
  virtual void prepareData(const std::string& dir) { (void)dir; }

  // One frame: the input of the stand-ins, Gui.update(), then Gui.draw()
  // into a fresh recording.
  static void frame(int ms = 16) {
    using namespace MV;
    Frame(ms);
    Gui.update();
    VI.clearBatches();
    D.lock.on();
    Gui.draw();
    VI.end();
    D.lock.off();
  }
  static void frames(int n, int ms = 16) {
    for (int i = 0; i < n; i++) frame(ms);
  }

  // --- input, taken by the next frame ---
  static void key(int scan_code, bool down) { PW::Harness::DiKey(scan_code, down); }
  static void tap(int scan_code) { key(scan_code, true), key(scan_code, false); }
  // A typed character, as the window procedure receives it.
  void type(MV::Char c) const { PW::PostMessageW(Window(), PW::WM_CHAR, PW::WPARAM(c), 0); }
  // The cursor onto a screen position.
  void mouseTo(const MV::Vec2& p) const {
    MV::VecI2 px = MV::Mouse::screenToPixel(p);
    PW::POINT pt{px.x, px.y};
    PW::ClientToScreen(Window(), &pt);
    PW::Harness::SetCursorPosition(pt.x, pt.y);
  }
  static void button(int b, bool down) { PW::Harness::DiMouseButton(b, down); }
  static void wheel(int steps) { PW::Harness::DiMouseWheel(steps * 120); }
  // With touches simulated, the left button acts as one finger.
  static void touches(bool on) { MV::SimulateTouches(on); }
  // Moves there, then presses and releases the button over two frames.
  void click(const MV::Vec2& p, int b = 0) {
    mouseTo(p);
    button(b, true);
    frame();
    button(b, false);
    frame();
  }

  // --- the draw log of the last frame ---
  static int batches(MV::Int type) {
    int n = 0;
    for (MV::Int i = 0; i < MV::VI.batches().elms(); i++) n += MV::VI.batches()[i].type == type;
    return n;
  }
};
} // namespace MVTest
