// Edit::ParticlesEditor (global Edit::PE): the windows with which the model
// editor's Particle mode edits ME.particles - the main window (emission and
// motion parameters, the emission source), and the side windows for finite
// life, the particle image with its animation frames, and multiple colours.
// It holds no particle system: toGui fills the windows from one, fromGui
// writes them into one. The Particle mode calls fromGui every frame, so the
// windows are the master copy while the mode is active.
//
// Section index: source entries; colour rows; members; operations; globals.
// Sources: particles_editor.cpp (windows, parameter table, toGui/fromGui,
// buttons, preview), particles_mode.cpp (the mode's input, the image
// import, the defaults, the hooks).
#pragma once
#include "base/memc.h"
#include "base/memx.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/combo_box.h"
#include "gui/property.h"
#include "gui/region.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "gui/viewport.h"
#include "gui/window.h"
#include "math/shape.h"

namespace MV {
struct Particles;
} // namespace MV

namespace MV::Edit {
struct ParticlesEditor : Window {
  // --- source entries: what the "Source" box offers ---
  struct ParticleSource {
    enum KIND : Int { SHAPE = 1, SHAPE_PTR = 2, SKELETON = 5, MESH = 6 };
    Str   name;
    Shape shape;
    Int   kind = SHAPE;
  };

  // --- colour rows: one (begin, end) pair of the colour table ---
  struct ColorRow {
    ParticlesEditor* owner = null;
    Color            begin{0, 0, 0, 0}, end{0, 0, 0, 0};
    Memx<Property>   props; // "Begin", "End"
    Button           remove;
  };

  // --- members (in this order) ---
  Window         image_window, life_window, colors_window;
  Memx<Property> props, image_props, life_props;
  CheckBox       multi_colors;
  ComboBox       source;
  Text           source_text, multi_colors_text;
  Button         save_imga, reset_life, add_color;
  Viewport       image_view;
  Region         colors_region;
  TextDS         text_style;
  Property      *frames_x = null, *frames_y = null;
  ImagePtr       image;
  Memc<ParticleSource> sources;
  Memx<ColorRow> color_rows;

  ParticlesEditor() = default;
  ParticlesEditor(const ParticlesEditor&) = delete;
  ParticlesEditor& operator=(const ParticlesEditor&) = delete;
  ~ParticlesEditor() override;

  // --- operations ---
  using Window::update;
  using Window::visible;
  // The four windows (hidden) and their rows, the source entries, then the
  // model editor's default particles. Once, from the model editor's create.
  void create();
  void visible(Bool on); // the four windows together
  // The wheel over the value field or the handle of "Frames X" or "Frames Y"
  // adds its movement to that value.
  void update();
  // The selected entry's shape when it is a shape source, else null.
  const Shape* curShape() const;
  Shape*       curShape();
  void fromGui(Particles& p);
  void toGui(Particles& p);

  // The buttons.
  void resetLife();
  Bool saveImageAnim(); // false when there is no image name or the file is not written
  void addColor();
  void removeColor(ColorRow& row);

  // Whether the GUI object under the mouse or with the keyboard focus is a
  // control of the frame-count rows (the preview then shows the frames).
  Bool framesEdited() const;
  // The window of a side panel: 0 image, 1 life, 2 colours; null otherwise.
  Window* panel(Int i);

 private:
  void layoutColorRows();
  // Rows rebuilt through a temporary system, "Use Multiple Colors" on
  // meanwhile; `edit` changes the temporary's table in between.
  void rebuildColors(void (*edit)(Particles& tmp, ParticlesEditor& pe));
};

// --- globals ---
extern ParticlesEditor PE;

// The model editor's particle defaults: the "Particle/fire.gfx" image, 50
// elements, a ball source of radius 0.3, palette mode, some random velocity
// and an upward acceleration, every particle reset.
void DefaultParticles(Particles& p);
// The model editor opening an image in the Particle mode: a picture that is
// not ".gfx" is converted (alpha from brightness when it has none, DXT5,
// sides rounded down to powers of two) and written beside it as ".gfx";
// the image becomes the particles' one with its ".imga" frame counts.
// False when nothing could be imported or written, or the image is missing.
Bool SetParticlesImage(const Str& file);
// The Particle mode's update: the source shape dragged in the views, the
// wheel over the frame counts, the windows into ME.particles, one step.
void UpdateParticleMode();
// Fills the model editor's hooks (create, visibility, toGui, current shape,
// defaults, image, the mode's update) and the shell's particle panels.
void InstallParticlesEditor();
} // namespace MV::Edit
