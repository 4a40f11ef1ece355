// Viewport4: the editors' 3D view, four Viewport widgets each with its own
// camera, laid out as a 2 x 2 grid or as one maximised view. It turns the
// mouse and keyboard into camera motion: orbiting, panning, zooming,
// first-person turning, four cameras locked to one target at fixed angle
// offsets, and short animated turns.
//
// Section index: View; the viewport's fields; set-up and layout; projection
// and camera operations; the per-frame update (viewport4_update.cpp).
#pragma once
#include "graphics/camera.h"
#include "gui/viewport.h"
#include "mesh/meshes.h"

namespace MV::Edit {
struct Viewport4 {
  typedef Int MOVE_MODE; // 0 none, 1 digital pad, 2 analog pad, 3 drag, 4 arrows

  struct View : Viewport {
    Camera camera;
    // The display view of this widget, then its camera made the active one.
    void setViewportCamera();
  };

  View      view[4]; // 0 top left, 1 top right, 2 bottom left, 3 bottom right
  Bool      perspectiveOn = true, horizontalOn = true, keyboardOn = true, fppOn = false, lockOn = true;
  Bool      drawCubeOn = true, drawZoomOn = false;
  Int       selected = 0;
  MOVE_MODE moveModeOn = 0;
  Flt       defaultPitch = 0, defaultYaw = 0, defaultDist = 1;
  Flt       animTime = 0, animYawFrom = 0, animYawTo = 0, animPitchFrom = 0, animPitchTo = 0;
  Rect      rect{0, 0, 0, 0};
  View*     focus_ = null;
  View*     active = &view[0];
  View*     animView = null;
  MeshPtr   cubeMesh;

  // The fixed yaw and pitch each view adds to the base camera.
  static Flt YawOffset(Int i);
  static Flt PitchOffset(Int i);
  static constexpr Flt FovPerspective = 1.3089969f; // 75 degrees
  static constexpr Flt HalfFov = 0.65449846f;       // 37.5 degrees

  Viewport4& create(void (*draw)(Viewport& viewport), Flt pitch, Flt yaw, Flt dist, Flt from, Flt range);
  Viewport4& update();
  Viewport4& setRect(const Rect& r);

  Viewport4& visible(Bool on);
  Viewport4& show() { return visible(true); }
  Viewport4& hide() { return visible(false); }
  Bool       visible() const;

  Viewport4& sel(Int i);
  Int        sel() const { return selected; }
  Viewport4& toggleView(Int i) { return sel(selected == i ? -1 : i); }

  Viewport4& moveMode(MOVE_MODE m);
  MOVE_MODE  moveMode() const { return moveModeOn; }
  Viewport4& toggleMoveMode(MOVE_MODE m) { return moveMode(moveModeOn == m ? 0 : m); }

  Viewport4& perspective(Bool on);
  Bool       perspective() const { return perspectiveOn; }
  Viewport4& togglePerspective() { return perspective(!perspectiveOn); }
  Viewport4& horizontal(Bool on) { horizontalOn = on; return *this; }
  Bool       horizontal() const { return horizontalOn; }
  Viewport4& toggleHorizontal() { horizontalOn = !horizontalOn; return *this; }
  Viewport4& keyboard(Bool on) { keyboardOn = on; return *this; }
  Bool       keyboard() const { return keyboardOn; }
  Viewport4& toggleKeyboard() { keyboardOn = !keyboardOn; return *this; }
  Bool       fpp() const { return fppOn; }
  Viewport4& toggleFpp() { fppOn = !fppOn; return *this; }
  Bool       lock() const { return lockOn; }
  Viewport4& toggleLock();
  Bool       drawCube() const { return drawCubeOn; }
  Viewport4& toggleCube();
  Bool       drawZoom() const { return drawZoomOn; }
  Viewport4& toggleZoom();

  Viewport4& resetPosOrn();
  Viewport4& axisAlign();
  Viewport4& moveTo(const Vec& p);
  Viewport4& setViewportCamera();

  View* focus() const { return focus_; }
  View* lit() const;
  View* getView(GuiObj* obj);
  Flt   moveSpeed(const View* v, Bool scaleByTime) const;
  Bool  horizontalMove() const { return horizontalOn && !fppOn; }
  Int   index(const View* v) const { return v ? Int(v - view) : -1; }

 private:
  Bool created = false;
  void refresh(); // visibility again when a view is shown
  void setBase(View& v, Int i, Flt pitch, Bool keepDist); // spherical from the defaults
  void scaleSizes(Flt factor);
};
} // namespace MV::Edit
