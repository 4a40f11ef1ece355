// Edit::VideoOptions: the display and renderer quality choices while the
// program runs: one label and choice box per row, each choice applied to D
// or Renderer the moment it is made, choices the renderer cannot use
// hidden, a GUI scale row, and the frame rate in the title. The window
// stores nothing of its own: the settings belong to the display and the
// renderer.
//
// Rows (1 to 21) use the label and box pairs 1 to 16 and 18 to 22; pair 17
// is never created.
#pragma once
#include "base/memc.h"
#include "base/memx.h"
#include "edit/shell/closable_window.h"
#include "gui/combo_box.h"
#include "gui/property.h"
#include "gui/text.h"
#include "math/vec_int.h"

namespace MV::Edit {
struct VideoOptions : ClosableWindow {
  static constexpr Int PAIRS = 22, ROWS = 21;
  enum ROW : Int {
    MODE = 1, FULLSCREEN, SYNC, RENDERER, SUPER_SAMPLING, EDGE_SOFTENING, SHADOWS, SHADOW_MAP_SIZE,
    SHADOW_MAP_NUM, SHADOW_SOFT, SHADOW_JITTER, BUMP_MAPPING, MOTION_BLUR, MOTION_LEAKS, AMBIENT_OCCLUSION,
    VOLUMETRIC_LIGHTING, HDR, HP_RT, TEXTURE_FILTERING, DETAIL_TEXTURE, SOFT_PARTICLES,
  };

  Text           text[PAIRS];
  ComboBox       combo[PAIRS];
  Memx<Property> props{32}; // the GUI scale row
  Memc<VecI2>    modes;     // the display's mode sizes the Mode box lists

  // The pair of a row (0-based).
  static Int Pair(Int row) { return row <= 16 ? row - 1 : row; }
  ComboBox& box(Int row) { return combo[Pair(row)]; }
  Text&     label(Int row) { return text[Pair(row)]; }

  VideoOptions& create();
  void toGui();   // nothing while disabled
  void fromGui(); // every row in order, then the GUI scale

  GuiObj& show() override; // then toGui
  void    update(const GuiPC& gpc) override;
};

// The row's setting from its box, as choosing it does; rows 4, 7 and 13 then toGui.
void VideoOptionsApply(VideoOptions& w, Int row);
} // namespace MV::Edit
