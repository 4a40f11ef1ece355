// "World Mini Maps": how many areas one mini-map image covers and how large
// an image is, and the three ways to start a mini-map build (the visible
// areas on top of the previous build, or after deleting it, the visible
// areas or the whole world). WorldEditor::buildMiniMap checks and prepares
// the world's "MiniMap" folder and hands over to the mini-map building
// state the application gave the editor.
#pragma once
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/combo_box.h"
#include "gui/text.h"

namespace MV::Edit {
struct MiniMap : ClosableWindow {
  static constexpr Int AREAS_CHOICES = 11, SIZE_CHOICES = 8;
  static CChar* const AreasChoices[AREAS_CHOICES]; // "1" .. "24"
  static CChar* const SizeChoices[SIZE_CHOICES];   // "16x16" .. "2048x2048"

  Text     areasText, sizeText;
  ComboBox areas, size;
  Button   updateVisible, cleanVisible, cleanAll;

  void create();
  // When it was hidden: the choices nearest to the open world's previous
  // mini-map settings, when it has readable ones.
  GuiObj& show() override;
  // The entry whose leading number is nearest to value; of two equally
  // near the larger.
  static Int NearestChoice(CChar* const texts[], Int n, Int value);
};
extern MiniMap MiniMapWindow;

namespace WorldCmd {
void MiniMapOpen(); // "World/Build/Mini Map"
} // namespace WorldCmd
} // namespace MV::Edit
