// The two resolution windows of the world editor.
#include "edit/world/resize_windows.h"

#include "base/mlt.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "edit/world/world_editor.h"
#include "gui/gui.h"

namespace MV::Edit {
// Two instances of one window class let the user pick a new resolution, one for the heightmap and
// one for the 2D paths. create() stores which of the two an instance serves and adds the controls,
// show() fills in the current resolution, and the button hides the window and hands the chosen
// number to World. The stored flag selects the value shown and the resize called, so create() has
// to come first.
ResizeWindow HeightmapResize, PathResize;

namespace {
void ResizePressed(Ptr w) { static_cast<ResizeWindow*>(w)->resizePressed(); }

// These texts are also the data: resizePressed() parses the chosen one back into a number, so each
// has to stay a plain integer. create() passes the length of both arrays as a literal 3.
CChar* const HeightmapValues[] = {u"32", u"64", u"128"};
CChar* const PathValues[] = {u"16", u"32", u"64"};
} // namespace

void ResizeWindow::create(Bool hm) {
  heightmap = hm;
  Window::create(Rect(-0.35f, -0.2f, 0.35f, 0.2f),
                 hm ? MLT(MLT(u"Resize Heightmap", LANG_CHINESE, u"调整高度图"), LANG_GERMAN, u"Heightmap resizen", LANG_POLISH,
                          u"Rozdzielczość Heightmapy", LANG_RUSSIAN, u"Изменение размера карты высот",
                          LANG_PORTUGUESE, u"Redimensionar Heightmap")
                    : Str(u"Resize Paths"));
  button[2].show();
  hide();
  if (Gui.desktop()) *Gui.desktop() += *this;
  *this += fromText.create(Vec2(0.1f, -0.06f),
                           MLT(MLT(u"From:", LANG_CHINESE, u"从:"), LANG_GERMAN, u"Von:", LANG_POLISH, u"Z:", LANG_RUSSIAN, u"С:",
                               LANG_PORTUGUESE, u"De:"));
  *this += fromValue.create(Vec2(0.3f, -0.06f));
  *this += toText.create(Vec2(0.1f, -0.14f),
                         MLT(MLT(u"To:", LANG_CHINESE, u"到:"), LANG_GERMAN, u"Zu:", LANG_POLISH, u"Do:", LANG_RUSSIAN, u"До:", LANG_PORTUGUESE,
                             u"Para:"));
  *this += to.create(Rect(0.2f, -0.17f, 0.45f, -0.11f), hm ? HeightmapValues : PathValues, 3);
  to.set(0, true);
  const Flt w = clientSize().x;
  *this += resize.create(Rect(w / 2 - 0.12f, -0.3f, w / 2 + 0.12f, -0.23f),
                         MLT(MLT(u"Resize", LANG_CHINESE, u"调整大小"), LANG_GERMAN, u"Resizen", LANG_POLISH, u"Zmień", LANG_RUSSIAN, u"Изменить",
                             LANG_PORTUGUESE, u"Redimensionar"))
               .func(ResizePressed, this);
}

GuiObj& ResizeWindow::show() {
  // One is taken off the heightmap's resolution so that it compares with the choices: 65 shows as
  // 64. The text is read only on the change from hidden to shown.
  if (hidden()) fromValue.set(TextInt(heightmap ? World.hmRes() - 1 : World.path2DRes()));
  return ClosableWindow::show();
}

void ResizeWindow::resizePressed() {
  hide();
  const Int n = TextInt(to.text()());
  if (heightmap) World.hmResize(n);
  else World.pathResize(n);
}

namespace WorldCmd {
void HeightmapResizeOpen() { HeightmapResize.activate(); }
void PathResizeOpen() { PathResize.activate(); }
} // namespace WorldCmd
} // namespace MV::Edit
