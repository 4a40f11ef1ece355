// The display D: the screen space of 2D drawing and the 3D view (near and far
// distances, field of view) with the view record and the projection derived
// from it.
//
// Screen space: x runs from -D.w() to +D.w(), y from -D.h() (bottom) to
// +D.h() (top). Without a device the screen has the automatic aspect 4:3
// (w 1.3333334, h 1) and the view always covers the whole screen.
#pragma once
#include "base/crit_sect.h"
#include "math/matrix4.h"
#include "math/rect.h"

namespace MV {
// How the field of view is given: 0..2 perspective angles, 3..5 orthographic
// half sizes. The other axis follows from the view's aspect.
enum FOV_MODE : Byte {
  FOV_Y        = 0, // vertical angle given
  FOV_X        = 1, // horizontal angle given
  FOV_XY       = 2, // both angles given
  FOV_ORTHO_Y  = 3, // vertical half size given
  FOV_ORTHO_X  = 4, // horizontal half size given
  FOV_ORTHO_XY = 5, // both half sizes given
};

// The view record: what the frustum and the projections read.
struct DisplayViewport {
  Flt      from = 0, range = 0; // near and far distances
  Vec2     fov{0, 0};           // angles (perspective) or half sizes (orthographic)
  Vec2     fov_sin{0, 0};       // of half of each angle (perspective only)
  Vec2     fov_cos{0, 0};
  Vec2     fov_tan{0, 0};       // of half of each angle; orthographic: the half sizes
  Vec2     center{0, 0};        // centre of the view in screen space
  FOV_MODE fov_mode = FOV_Y;

  Bool perspective() const { return fov_mode < FOV_ORTHO_Y; }

  // The whole screen with the given distances and field of view; the missing
  // angle or size follows from the screen's aspect.
  DisplayViewport& set(Flt from, Flt range, const Vec2& fov, FOV_MODE mode);
  // ProjMatrix from this view.
  void setProjMatrix() const;
};

struct Display {
  Display();
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Held by the main thread around each frame's drawing and by loaders that
  // create device resources; resource caches give it up while they wait.
  CritSect lock;

  // --- the device, as far as the application frame drives it ---------------------------
  // The display layer fills in the device's own work (capabilities, modes,
  // render targets, resets) behind these calls.
  // Makes the Direct3D object and the device with the application's window
  // (once). Without a hardware device, APP_ALLOW_NO_GPU takes the null
  // reference device (canDraw false); otherwise the program ends.
  void create();
  void del();  // releases the device, then the Direct3D object; safe when nothing was made
  Bool flip(); // presents the frame; true, also without a device
  // The requested mode: x, y <= 0 keep the width and height, full < 0 keeps
  // the full-screen flag. Without a device the values are only stored.
  Display& mode(Int x, Int y, Int full);
  // The view over a pixel rectangle, or the whole screen for null.
  Display& viewRect(const RectI* rect);

  Bool d3dCreated() const { return _d3d != null; }
  Bool created() const { return _device != null; }
  Bool canDraw() const { return _canDraw; } // a hardware device exists
  Bool nullRef() const { return _nullRef; } // the device is the null reference device
  Bool full() const { return _full; }       // full screen wanted (active once the device exists)
  Int  x() const { return _x; }             // resolution in pixels; 0 while unset
  Int  y() const { return _y; }
  Int  freq() const { return 0; }           // refresh rate in Hz; 0: the display reports none

  // Half sizes of the screen space.
  Flt w() const { return _w; }
  Flt h() const { return _h; }

  Flt      viewFrom() const { return _viewFrom; }   // near clipping distance
  Flt      viewRange() const { return _viewRange; } // far distance
  Flt      viewFov() const { return _viewFov; }     // as given last
  Flt      viewFovX() const { return _viewFovX; }   // in effect
  Flt      viewFovY() const { return _viewFovY; }
  FOV_MODE viewFovMode() const { return _viewFovMode; }
  Flt      grassRange() const { return _grassRange; } // grass is drawn up to here

  // Each changes one value of the view and applies it again (the view record
  // and ProjMatrix follow).
  Display& viewFrom(Flt from);
  Display& viewRange(Flt range);
  Display& viewFov(Flt fov, FOV_MODE mode); // mode above 5 is taken as 5
  Display& grassRange(Flt range);           // at least 0

 private:
  Flt      _w = 1.3333334f, _h = 1;
  Flt      _viewFrom = 0.05f, _viewRange = 100;
  Flt      _viewFov = 1.3089969f, _viewFovX = 1.3089969f, _viewFovY = 1.3089969f;
  FOV_MODE _viewFovMode = FOV_Y;
  Flt      _grassRange = 50;
  Ptr      _d3d = null, _device = null;
  Bool     _canDraw = false, _nullRef = false, _full = false;
  Int      _x = 0, _y = 0;

  Int  modeSet(Int x, Int y, Int full); // 0 when done (the reset results arrive with the device)
  void view(Flt from, Flt range, const Vec2& fov, FOV_MODE mode);
};

extern Display D;

// The desktop's own display mode, changed for full screen with
// APP_WINDOWED_FULL_SCREEN: entering switches the desktop to the display's
// resolution unless it already is that size; leaving restores the desktop's
// stored mode when entering changed it. False when the system refuses.
Bool SetDisplayMode(Bool full);
extern DisplayViewport MainViewport; // the display's current view
// The projection of the current view, row form: a view-space point (x, y, z, 1)
// times it gives clip coordinates whose w is the perspective depth (z), or 1
// for orthographic views.
extern Matrix4 ProjMatrix;
} // namespace MV
