// Edit::AnimationLength (global Edit::AnimLengthWin): the model editor's
// small "Animation Length" window. It makes the edited animation 10 %
// slower or faster (keys, events and the time cursor rescaled with it), or
// gives it a typed length, with or without rescaling the keys.
#pragma once
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/text.h"
#include "gui/text_line.h"

namespace MV::Edit {
struct AnimationLength : ClosableWindow {
  // --- members (in this order) ---
  TextLine length;          // the new length
  Text     lengthText, rescaleText;
  CheckBox rescale;         // "Rescale Keyframes"
  Button   slower, faster, apply;

  ~AnimationLength() override;

  void create();
  // A hidden window first shows the animation's current length.
  GuiObj& show() override;

  void slowerPressed();
  void fasterPressed();
  // The typed length; text that is not a number, a negative or an endless
  // one changes nothing, not even the undo snapshot.
  void applyPressed();
};
extern AnimationLength AnimLengthWin;

// Fills the model editor's hooks for the window (create, hide, show, visible).
void InstallAnimationLength();
} // namespace MV::Edit
