// Edit::TransPanel (global Edit::TransPanelWin): the model editor's floating
// "Transform" window. It builds one matrix from a move offset, per-axis
// scale factors or a rotation angle, typed or dragged in one of the four
// views; the model editor draws the mesh through `current` while the panel
// shows, and "Apply" bakes it into the model.
//
// Steps already committed stay in `base`; `current` is `base` followed by
// the step being edited. Switching operation commits the step in progress.
#pragma once
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/combo_box.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/text_line.h"
#include "math/matrix.h"

namespace MV::Edit {
struct TransPanel : ClosableWindow {
  enum OP : Int { MOVE, SCALE, ROTATE };
  // The anchor of Scale and Rotate (the combo box's index).
  enum ANCHOR : Int {
    BOX_CENTER, BOX_LEFT, BOX_RIGHT, BOX_DOWN, BOX_UP, BOX_BACK, BOX_FORWARD, WORLD_CENTER, CAMERA_TARGET, ANCHORS
  };

  Flt      angle = 0;          // degrees (Rotate)
  Vec      vec{0, 0, 0};       // Move: offset; Scale: factors; Rotate: the axis when no single lock is on
  Matrix   base{1.0f};         // the committed steps
  Matrix   current{1.0f};      // base followed by the step being edited
  Button   x, y, z;            // axis locks (toggles)
  Button   apply, reset, resetAll;
  Tabs     tabs;               // Move, Scale, Rotate
  TextLine moveX, moveY, moveZ, scaleX, scaleY, scaleZ, rotateAngle;
  Text     anchorText;
  ComboBox anchor;

  void create();
  void setOp(Int op); // 0 to 2: that tab, the step committed; other values hide the panel
  void resetCurrent();
  void computeMatrix();
  void toGui();
  Vec  anchorPoint() const; // by the anchor's entry, through base for the box points
  void applyPressed();
  void resetAllPressed();
  void axisToggled(Button& b);
  void valueChanged(TextLine& line);

  GuiObj& hide() override; // a visible panel forgets `current` first
  GuiObj& show() override; // a hidden one clears the locks and resets all first
  void    update(const GuiPC& gpc) override;

 private:
  void drag(const Vec2& d);
  Int  lockedAxes(Bool (&on)[3]) const; // the number of locks on
};
extern TransPanel TransPanelWin;

// Fills the model editor's hooks for the panel (create, hide, operation,
// pending matrix, visibility).
void InstallTransPanel();
} // namespace MV::Edit
