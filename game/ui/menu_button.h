// MenuButton: the button every menu window uses. It draws only its label,
// in one of the game's text styles (GetTextStyle), coloured by its state,
// with a whispering hover sound and two trembling orange copies of the
// label while the mouse is over it, and a click sound when pressed.
#pragma once
#include "gui/button.h"
#include "sound/sound.h"

struct MenuButton : MV::Button {
  MV::Int   style = 8; // text style of the label (GetTextStyle)
  MV::Int   align = 0; // -1 left edge, 0 centred, 1 right edge (always centred vertically)
  MV::Sound whisper;   // while lit
  MV::Sound click;     // when pressed

  using MV::Button::create;
  // A button with that label and style: the menu's usual creation.
  MenuButton& create(const MV::Rect& rect, const MV::Str& text, MV::Int style, MV::Int align = 0);

  void draw(const MV::GuiPC& gpc) override;
};
