// The game menu: loading, opening and closing, the frame's update and draw,
// the version line, and the helpers that hide or fade every window.
//
// Index: life · load · show · update and draw · version · window helpers
#include "ui/game_menu.h"

#include "application/mouse.h"
#include "base/exit.h"
#include "characters/enemy_manager.h"
#include "file/file_text.h"
#include "file/fs.h"
#include "frame/device_data.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "frame/text_styles.h"
#include "graphics/color_matrix.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/font.h"
#include "graphics/renderer.h"
#include "gui/gui.h"
#include "objects/game_globals.h"
#include "ui/game_hud.h"
#include "ui/game_version.h"
#include "ui/map_book.h"

using namespace MV;

// --- life ---------------------------------------------------------------------------------------

GameMenu& GetGameMenu() {
  static GameMenu m;
  // The comma operator makes the registration part of a static's initialiser, so the callback is
  // handed over once, on the first call. The lambda needs no capture because m has static storage.
  static const bool kept = (KeepsDeviceData([] { m.shadeImage.del(); }), true);
  (void)kept;
  return m;
}

GameMenu::GameMenu() {
  // The casts give the braced list one element type; pointers to different window classes would
  // not deduce one.
  for (Window* w : {static_cast<Window*>(&loadWindow), static_cast<Window*>(&optionsWindow),
                    static_cast<Window*>(&mainWindow), static_cast<Window*>(&creditsWindow),
                    static_cast<Window*>(&extrasWindow), static_cast<Window*>(&keyBindingWindow),
                    static_cast<Window*>(&caughtWindow)})
    w->hide();
}

// --- load ---------------------------------------------------------------------------------------

// Black, opaque over the first 16 columns and clear from column 100 on: the
// left part of the screen behind the buttons is darkened.
static void MakeMenuShade(Image& img) {
  if (!img.create2DTry(256, 256, IMAGE_B8G8R8A8, 1) || !img.lock(LOCK_WRITE)) return;
  // Alpha falls by 3 a column: 255 up to column 15, 252 at 16, 150 at 50, 3 at 99. Without Mid the
  // product turns negative past column 100 and the Byte conversion would wrap it, giving 253 at
  // column 101.
  for (Int y = 0; y < 256; y++)
    for (Int x = 0; x < 256; x++) img.color(x, y, Color(0, 0, 0, Byte(Mid(3 * (100 - x), 0, 255))));
  img.unlock();
}

// The menu's look over the engine's skin: window titles in the menu's text
// style, plain texts white, windows without box, border or shadow, and no
// focus frame.
static void ApplyMenuSkin() {
  Gui.kbLit = Color(0, 0, 0, 0);
  // A reference into the shared skin: the load and the settings after it change style 8 itself,
  // not a copy.
  TextDS& title = Gui.textStyles[8];
  if (!title.load(u"gui/text/menu.txds")) Exit("Missing font menu.txds");
  title.shadow = title.shade = 200;
  title.align.set(1, 0);
  title.scale.set(0.07f, 0.07f);
  Gui.textStyles[7].color = WHITE;
  Gui.windowStyle.back_color = Gui.windowStyle.border_color = Color(0, 0, 0, 0);
  Gui.windowStyle.shadow_size = 0;
  Gui.imageShadows = false;
}

Bool GameMenu::load() {
  MakeMenuShade(shadeImage);
  open = true;
  inGame = false;
  loadName = "0";
  loadRequested = reinitRequested = false;
  ApplyMenuSkin();
  if (menuObjects.load(u"hud/menu/menu.gobj") && Gui.desktop()) Gui += menuObjects;
  font = Fonts.get(u"fonts/Times New Roman64.font");
  loadWindow.create();
  optionsWindow.create();
  mainWindow.create();
  creditsWindow.create();
  journal.create();
  keyBindingWindow.create();
  caughtWindow.create();
  extrasWindow.create();
  GetMapBook().load();
  // The result is ignored: without a readable version the menu still loads and GameVersion keeps
  // what it held.
  readVersion();
  GetGameMusic().play(3);
  return true;
}

// --- show ---------------------------------------------------------------------------------------

void GameMenu::show(Bool on) {
  GameHud& hud = GetGameHud();
  if (on) {
    Renderer.setFade(1.5f);
    Ms.visible(true);
    GetGameMusic().play(3);
    mainWindow.fadeIn();
    mainWindow.show();
    // Only the window is hidden. journalNoticeVisible stays set, which is how the closing branch
    // knows to bring the note back.
    if (hud.journalNoticeVisible) hud.noteWindow.hide();
    menuObjects.show();
  } else {
    Renderer.setFade(0.5f);
    GetGameMusic().play(GetGameMusic().previousSituation);
    Ms.visible(false);
    // Leaves mainWindow out, hence its own two calls below.
    hideWindows();
    mainWindow.fadeOut();
    mainWindow.hide();
    if (hud.journalNoticeVisible) hud.noteWindow.show();
  }
  // Stored before the loop over the enemies, so code that asks the menu from there sees the new
  // state. The loop runs on opening and closing alike.
  open = on;
  GameGlobals& g = GetGameGlobals();
  for (Int i = 0; i < g.enemies.elms(); i++) g.enemies[i].pauseVoiceInMenu();
}

// --- update and draw ----------------------------------------------------------------------------

Bool GameMenu::update() {
  updates++;
  if (keyBindingWindow.visible()) keyBindingWindow.update();
  if (loadWindow.visible()) loadWindow.update();
  if (journal.visible()) journal.update();
  if (mainWindow.visible()) mainWindow.update();
  Gui.update();
  return true;
}

// Layers from back to front: the picture already on screen loses its colour, fully over a running
// game and partly (0.6) over the menu world, then come the shade, the windows and the version
// line.
void GameMenu::draw() {
  ColorMatrix mono;
  mono.setMono();
  mono.draw(inGame ? 1.0f : 0.6f);
  shadeImage.draw(Rect(-D.w(), -D.h(), D.w(), D.h()));
  Gui.draw();
  // The version line, small, in the bottom right corner.
  TextDS ds = GetTextStyle(3);
  // ds is a copy, so this alignment does not reach other users of style 3.
  ds.align.set(-1, 1);
  DisplayDraw::text(ds, D.w() - 0.02f, -D.h() + 0.02f, GameVersion());
}

// --- version ------------------------------------------------------------------------------------

Bool GameMenu::readVersion() {
  FileText f;
  if (f.read(u".svn/entries")) {
    // Metadata that can be read but holds no version ends the search here; version.txt is not
    // tried. When it does hold one, the copy written next lets a later run without the metadata
    // find it.
    if (!VersionFromEntries(f, GameVersion)) return false;
    WriteVersionFile(u"Data/LocalData/version.txt", GameVersion); // a failure changes nothing
    return true;
  }
  return f.read(u"Data/LocalData/version.txt") && VersionFromFile(f, GameVersion);
}

// --- window helpers -----------------------------------------------------------------------------

void GameMenu::hideWindows() {
  for (Window* w : {static_cast<Window*>(&loadWindow), static_cast<Window*>(&optionsWindow),
                    static_cast<Window*>(&creditsWindow), static_cast<Window*>(&extrasWindow),
                    static_cast<Window*>(&keyBindingWindow), static_cast<Window*>(&caughtWindow)})
    w->hide();
  journal.hide();
  menuObjects.hide();
}

// Unlike hideWindows, this leaves caughtWindow and menuObjects as they are, and it also cancels a
// question in the main window.
void GameMenu::fadeOutWindows() {
  for (Window* w : {static_cast<Window*>(&loadWindow), static_cast<Window*>(&optionsWindow),
                    static_cast<Window*>(&creditsWindow), static_cast<Window*>(&extrasWindow),
                    static_cast<Window*>(&keyBindingWindow)})
    w->fadeOut();
  journal.fadeOut();
  mainWindow.cancelQuestion();
}

void GameMenu::showMenuObjects() {
  mainWindow.fadeIn();
  menuObjects.show();
}

void GameMenu::showCaughtWindow() { caughtWindow.fadeIn(); }

void GameMenu::rebuildTexts() {
  if (!open) return;
  mainWindow.rebuild();
  loadWindow.create();
  optionsWindow.create();
  // The one window faded in again after its rebuild; the others stay as create leaves them.
  optionsWindow.fadeIn();
  creditsWindow.create();
  journal.create();
  keyBindingWindow.create();
  caughtWindow.create();
  extrasWindow.create();
  GetMapBook().load();
}
