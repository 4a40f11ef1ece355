// Input devices: the keyboard's function keys, buttons and layouts as their
// enumerations, the mouse cursor taking its image by value, the kinematic
// controller's accumulated velocity by reference, the text editing state
// under the name scripts give it, and the read-only lookups that the texts
// give without const.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/text_edit.h"
#include "base/grid.h"
#include "graphics/image.h"
#include "mesh/mesh_base.h"
#include "physics/kinematic_controller.h"

namespace MV {
// The editing state of a text field, as scripts name it.
using TextED = TextEdit;
} // namespace MV

namespace MV::Departure {
// --- keyboard ----------------------------------------------------------------------------------
inline KB_FUNC KeyboardF(const Keyboard& k) { return KB_FUNC(k.f()); }
inline Bool    KeyboardFIs(const Keyboard& k, KB_FUNC f) { return k.f(f); }
inline KB_FUNC KeyboardNextBufferedFunc(Keyboard& k) { return KB_FUNC(k.nextBufferedFunc()); }
inline Str     KeyboardButtonName(const Keyboard& k, KB_BUTTON b) { return k.buttonName(b); }
inline Str     KeyboardFuncName(const Keyboard& k, KB_FUNC f) { return k.funcName(f); }
inline void    KeyboardEat(Keyboard& k, KB_BUTTON b) { k.eat(b); }
inline void    KeyboardLayout(Keyboard& k, KB_LAYOUT l) { k.layout(l); }

// --- mouse -------------------------------------------------------------------------------------
// The image is the call's own copy of the counted pointer.
inline Mouse& MouseCursorCopy(Mouse& m, ImagePtr image, Bool hardware) { return m.cursor(image, hardware); }
inline void   MouseEat(Mouse& m, Byte button) { m.eat(button); }

// --- others ------------------------------------------------------------------------------------
inline const Vec& KControllerAccumulatedForceVel(KController& k) { return k._accumulatedForceVel; }
inline Int*       MeshVtxsDup(MeshVtxs& v) { return v.dup(); }
inline _Cell*     GridFind(_Grid& g, const VecI2& xy) { return g.find(xy); }
inline Bool       GridSize(_Grid& g, RectI& rect) { return g.size(rect); }

// Not overwriting, copying allowed, the cursor at the start, no selection.
inline void TextEDReset(TextED& e) {
  e.overwrite = false;
  e.password = false;
  e.cur = 0;
  e.sel = -1;
}
} // namespace MV::Departure
