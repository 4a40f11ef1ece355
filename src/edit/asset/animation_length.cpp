// The animation length window: layout, the two 10 % steps and Apply.
//
// Section index: globals; window; buttons; hooks.
#include "edit/asset/animation_length.h"

#include <cmath>

#include "base/calc_value.h"
#include "base/text_scan.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/asset/tool_window_hooks.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- globals -------------------------------------------------------------------------------------
AnimationLength AnimLengthWin;

namespace {
constexpr Flt Slower = 1.1f, Faster = 0.9090909f; // one step and its inverse

void SlowerPressed(Ptr) { AnimLengthWin.slowerPressed(); }
void FasterPressed(Ptr) { AnimLengthWin.fasterPressed(); }
void LengthApplied(Ptr) { AnimLengthWin.applyPressed(); }

// Centred on x, from y0 down to y1 (client space, y up).
Rect ButtonRow(Flt x, Flt half, Flt y0, Flt y1) { return Rect(x - half, y0, x + half, y1); }

// The length and the cursor scaled by one step.
void Step(Flt f) {
  MEUndo.set();
  ME.animChanged = true;
  ME.anim.length(ME.anim.length() * f, true);
  ME.setAnimTime(ME.animTime * f);
}
} // namespace

// --- window --------------------------------------------------------------------------------------
AnimationLength::~AnimationLength() = default;

void AnimationLength::create() {
  Window::create(Rect(D.w() - 0.7f, -0.25f, D.w(), 0.25f), u"Animation Length");
  Window::hide();
  if (Gui.desktop()) *Gui.desktop() += *this;
  button[2].show();
  const Flt w = clientSize().x;
  *this += slower.create(ButtonRow(w * 0.25f, 0.15f, -0.11f, -0.05f), u"10% Slower");
  *this += faster.create(ButtonRow(w * 0.75f, 0.15f, -0.11f, -0.05f), u"10% Faster");
  *this += lengthText.create(Vec2(0.15f, -0.25f), u"New Length");
  *this += length.create(Rect(0.42f, -0.28f, 0.62f, -0.22f));
  *this += rescaleText.create(Vec2(0.22f, -0.31f), u"Rescale Keyframes");
  *this += rescale.create(Rect(0.42f, -0.335f, 0.47f, -0.285f), true);
  *this += apply.create(ButtonRow(w * 0.5f, 0.125f, -0.42f, -0.36f), u"Apply");
  slower.func(SlowerPressed);
  faster.func(FasterPressed);
  apply.func(LengthApplied);
}

GuiObj& AnimationLength::show() {
  if (hidden()) length.set(Str() + ME.anim.length(), true);
  return ClosableWindow::show();
}

// --- buttons -------------------------------------------------------------------------------------
void AnimationLength::slowerPressed() { Step(Slower); }
void AnimationLength::fasterPressed() { Step(Faster); }

void AnimationLength::applyPressed() {
  CalcValue v;
  _TextNumber(length(), v);
  const Flt value = TextFlt(length());
  // Garbage reads as 0 and an overflow as endless: neither is a length anyone typed.
  if (v.type == CVAL_NONE || !std::isfinite(value) || value < 0) return;
  MEUndo.set();
  ME.animChanged = true;
  const Flt old = ME.anim.length();
  const Bool r = rescale();
  ME.anim.length(value, r);
  if (r) ME.setAnimTime(old > 0 ? ME.animTime * value / old : 0);
  else ME.updateTarget();
}

// --- hooks ---------------------------------------------------------------------------------------
void InstallAnimationLength() { InstallToolWindow<AnimLengthWin>(ModelEditor::TOOL_ANIMATION_LENGTH); }
} // namespace MV::Edit
