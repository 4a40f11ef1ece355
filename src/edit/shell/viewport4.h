// Viewport4: the editors' 3D view, four Viewport widgets each with its own
// camera, laid out as a 2 x 2 grid or as one maximised view. It turns the
// mouse and keyboard into camera motion: orbiting, panning, zooming,
// first-person turning, four cameras locked to one target at fixed angle
// offsets, and short animated turns.
//
// Section index: View; the screen controls; the viewport's fields; set-up
// and layout; projection and camera operations; moves of the controls. The
// per-frame update is in viewport4_update.cpp, the controls in
// viewport4_cube.cpp, viewport4_pads.cpp and viewport4_drag.cpp.
#pragma once
#include "graphics/camera.h"
#include "gui/gui_custom.h"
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

  // --- the screen controls: one of each kind over every view ---
  struct Control : GuiCustom {
    Viewport4* owner = null;
    View*      view = null;
    // Neither it nor its parent context is hidden or disabled.
    Bool live(const GuiPC& gpc) const { return !hidden() && !disabled() && !gpc.hidden && !gpc.disabled; }

   protected:
    struct Pointer {
      Vec2 pos{0, 0};
      Bool pushed = false; // went down in this frame
    };
    // The newest held touch on this control (when `touches`), else the
    // mouse while this control is the GUI's mouse object with its first
    // button held.
    Bool    pointer(Pointer& p, Bool touches) const;
    // Hit only inside the circle of half the height around the centre.
    GuiObj* testCircle(const GuiPC& gpc, const Vec2& pos);
  };
  // Turns the view to axis-aligned directions picked on a cube mesh.
  struct Cube : Control {
    Int    hoverPart = -1; // mesh part under the pointer
    Flt    pressTime = 0;
    Vec2   pressPos{0, 0};
    Matrix matrix; // where the cube stands while the display is set up
    // The cube's own view and camera on the display, and back.
    void setDisplay(const GuiPC& gpc);
    void restoreDisplay();
    GuiObj* test(const GuiPC& gpc, const Vec2& pos) override;
    void    update(const GuiPC& gpc) override;
    void    draw(const GuiPC& gpc) override;

   private:
    Vec2 drift{0, 0}; // the frozen mouse's travel since the press
    struct Saved {
      Camera   cam;
      RectI    rect{0, 0, 0, 0};
      Flt      from = 0, range = 0;
      Vec2     fov{0, 0};
      FOV_MODE mode = FOV_Y;
    } saved;
  };
  struct Zoom : Control {
    void update(const GuiPC& gpc) override;
    void draw(const GuiPC& gpc) override;
  };
  struct DPad : Control {
    Bool pressed = false;
    Flt  angle = 0; // the snapped direction
    GuiObj* test(const GuiPC& gpc, const Vec2& pos) override;
    void    update(const GuiPC& gpc) override;
    void    draw(const GuiPC& gpc) override;
  };
  struct DPadY : Control {
    Int  dir = 0; // -1, 0 or +1
    void update(const GuiPC& gpc) override;
    void draw(const GuiPC& gpc) override;
  };
  struct APad : Control {
    Bool pressed = false;
    Vec2 origin{0, 0}, current{0, 0}; // pointer positions from the pad's centre
    GuiObj* test(const GuiPC& gpc, const Vec2& pos) override;
    void    update(const GuiPC& gpc) override;
    void    draw(const GuiPC& gpc) override;
  };
  struct APadY : Control {
    Bool pressed = false;
    Flt  origin = 0, current = 0; // vertical pointer positions from the pad's centre
    void update(const GuiPC& gpc) override;
    void draw(const GuiPC& gpc) override;
  };
  struct Drag : Control {
    GuiObj* test(const GuiPC& gpc, const Vec2& pos) override;
    void    update(const GuiPC& gpc) override;
    void    draw(const GuiPC& gpc) override;
  };
  struct DragY : Control {
    void update(const GuiPC& gpc) override;
    void draw(const GuiPC& gpc) override;
  };
  struct Arrows : Control {
    Bool pressed[6] = {};
    Rect cell[6];
    GuiObj& setRect(const Rect& r) override;
    void    update(const GuiPC& gpc) override;
    void    draw(const GuiPC& gpc) override;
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
  Cube      cube[4];
  Zoom      zoom[4];
  DPad      dpad[4];
  DPadY     dpadY[4];
  APad      apad[4];
  APadY     apadY[4];
  Drag      drag[4];
  DragY     dragY[4];
  Arrows    arrows[4];

  // The fixed yaw and pitch each view adds to the base camera.
  static Flt YawOffset(Int i);
  static Flt PitchOffset(Int i);
  static constexpr Flt FovPerspective = 1.3089969f; // 75 degrees
  static constexpr Flt HalfFov = 0.65449846f;       // 37.5 degrees
  // 1 + f growing, 1 / (1 - f) shrinking, so equal steps either way cancel.
  static Flt ZoomFactor(Flt f) { return f >= 0 ? 1 + f : 1 / (1 - f); }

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

  // --- moves of the controls ---
  // The cube mesh when it has parts to draw and hit, else null.
  Mesh* cubeReady() const;
  // A 2D control vector (x right, y forward) as a world offset for view v.
  Vec   planeOffset(const View& v, const Vec2& dir) const;
  // The axis of the vertical controls for view v.
  Vec   verticalAxis(const View& v) const;
  // Adds the offset to all four cameras when locked, else to v's.
  void  moveCameras(View& v, const Vec& offset);
  // Multiplies the zoom of all four views when locked, else of v's.
  void  zoomBy(View& v, Flt factor);
  // The camera a cube turns: view 2's when locked, else v's.
  Camera& turnedCamera(View& v) { return lockOn ? view[2].camera : v.camera; }

 private:
  Bool created = false;
  void refresh(); // visibility again when a view is shown
  void setBase(View& v, Int i, Flt pitch, Bool keepDist); // spherical from the defaults
  void scaleSizes(Flt factor);
  Bool keyboardFree();
};
} // namespace MV::Edit
