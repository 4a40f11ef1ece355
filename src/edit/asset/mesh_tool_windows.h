// Three small tool windows of the model editor's Mesh mode, each built
// hidden by the model editor's create step (Escape hides them):
// - Edit::MaterialLeaf (global Edit::MaterialLeafWin, "Select Leaf
//   Attachment from Texture"): the colour texture of the part's material;
//   clicking or dragging on it sets the mesh's leaf attachment points from
//   the texture position under the mouse.
// - Edit::FurLength (global Edit::FurLengthWin, "Fur Length Control"): the
//   fur-length brush's mode and level.
// - Edit::TexMap (global Edit::TexMapWin, "Texture Mapping"): a plane, ball
//   or tube, placed by right-dragging in the views, from which "Apply"
//   computes texture coordinates.
//
// Sources: material_leaf.cpp, fur_length.cpp, tex_map.cpp.
#pragma once
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/gui_image.h"
#include "gui/slider.h"
#include "gui/tabs.h"
#include "math/ball.h"
#include "math/plane.h"
#include "math/tube.h"

namespace MV::Edit {
struct MaterialLeaf : ClosableWindow {
  GuiImage image;

  ~MaterialLeaf() override;
  void create();
  void update(const GuiPC& gpc) override;
  // The texture shown: the selected part's material's, else the first
  // textured part's, else the material editor's.
  static ImagePtr Texture();
};
extern MaterialLeaf MaterialLeafWin;

struct FurLength : ClosableWindow {
  enum TAB : Int { INCREASE_DECREASE, SET_TO_LEVEL };
  Tabs   tabs;
  Slider slider; // 0 .. 1

  ~FurLength() override;
  void create();
};
extern FurLength FurLengthWin;

struct TexMap : ClosableWindow {
  enum TAB : Int { PLANE, BALL, TUBE };
  Tabs   tabs;
  Button apply;
  Vec    dir{0, 0, 0}; // the rotation drag's accumulator
  Plane  plane{Vec(0, 0, 0), Vec(0, 0, 1)};
  Ball   ball{0.1f, Vec(0, 0, 0)};
  Tube   tube{0.1f, 0.25f, Vec(0, 0, 0), Vec(0, 1, 0)};

  ~TexMap() override;
  void create();
  void tabChanged();
  void applyPressed();
  // The shape dragged with the right button in a view (Mesh mode tool 4).
  void drag();
  // The shape of the selected tab in the views.
  void drawShape() const;
};
extern TexMap TexMapWin;

// Fill the model editor's hooks of each window (create, hide, show,
// visible; the fur brush's settings; the mapping drag).
void InstallMaterialLeaf();
void InstallFurLength();
void InstallTexMap();
} // namespace MV::Edit
