// Edit::ObjBrush: the "Object Brush" window - a list of object files and a
// collision radius scale that the world editor paints with in its object
// mode: the right button scatters random entries under the brush, the
// left one removes listed objects near random points under it. The list
// and the radius are saved to and loaded from preset text files
// ("*.obj_list.txt", UTF-16, CR LF lines: "CollisionRadius = <r>" with three
// decimals, then one "Obj = \"<file>\"" per entry).
//
// Section index: entries; the preset record; the window; painting
// (obj_brush_paint.cpp).
#pragma once
#include "base/memc.h"
#include "edit/shell/closable_window.h"
#include "game/obj_params.h"
#include "gui/button.h"
#include "gui/cmenu.h"
#include "gui/list.h"
#include "gui/menu_bar.h"
#include "gui/region.h"
#include "gui/text.h"
#include "gui/text_line.h"
#include "gui/window_io.h"

namespace MV {
struct FileText;
namespace Edit {
// What a preset file holds, read and written without the window: the
// radius as its text and the entries' names in the file's order.
struct ObjBrushPreset {
  Str       radius;
  Memc<Str> names;

  // Line by line: the name before "=" compared ignoring case;
  // "CollisionRadius" takes the rest as text, "Obj" the quoted name;
  // other lines are ignored.
  void read(FileText& f);
  // "CollisionRadius = " with the radius read as a number (0 when it is
  // none) to three decimals, then the entries.
  void write(FileText& f) const;
};

// An entry's name: relative to the data folder, with forward slashes and no
// trailing one (so that path comparison orders names consistently: it takes
// the two separators as equal and ignores one at the end).
Str ObjBrushName(const Str& name);
// Names as above, without empty ones, sorted by path ignoring case and
// without repeats (the first of equal ones kept).
void ObjBrushSortedNames(Memc<Str>& names);

struct ObjBrush : ClosableWindow {
  // One entry: the object file relative to the data folder, and its
  // parameters from the cache (null for a file that cannot be loaded:
  // listed, never placed).
  struct Obj {
    Str                           name;
    Game::ObjParams::ObjParamsPtr params;
  };

  Node<CMenuElm> menuTree;
  Menu           menu; // "File"
  Region         region;
  List<Obj>      list;
  Memc<Obj>      objs; // sorted by name
  Button         addButton;
  Text           collisionText;
  TextLine       collisionRadius; // the scale, as text
  WindowIO       presetIO, addIO;
  Str            presetName;
  Flt            paintCount = 0; // the painting's running count (its fraction carries over)
  Bool           created = false;

  void create();
  GuiObj& show() override; // with the brush window
  GuiObj& hide() override;
  void    update(const GuiPC& gpc) override;

  using ClosableWindow::load;
  using ClosableWindow::save;
  // A file relative to the data folder; an empty or listed one is ignored.
  void add(const Str& name);
  void addSelected(); // the object files of the selected world objects
  // The title "Object Brush - <name>"; false when the file cannot be read
  // (the list left empty) or written.
  Bool load(const Str& name);
  Bool save(const Str& name);
  void newList();   // "New": no preset, no entries
  void reload();    // "Reload": the preset again, when there is one
  void overwrite(); // "Overwrite": saved over the preset, when there is one
  void refreshList();
  Flt  collisionScale() const; // the radius text as a number (0 when it is none)

  // --- painting (obj_brush_paint.cpp) ---
  // One frame of the object mode's painting (the world editor calls it while
  // the window shows with a non-empty list and nothing selected).
  void paint();
  // Whether params is one of the entries' (non-null) parameters.
  Bool listed(const Game::ObjParams* params) const;

  ObjBrush() = default;
  ~ObjBrush() override;

 private:
  void setTitle();
  void setNames(Memc<Str>& names); // the entries from names, sorted and without repeats
};
extern ObjBrush ObjBrushWindow;

// An object's reach on the ground: scale x (box width + box depth) / 2 of
// its mesh box; false without a mesh with a box.
Bool ObjBrushReach(const Game::ObjParams& params, Flt& reach);
// The footprint (box width x box depth, scaled) of the mesh box.
Bool ObjBrushFootprint(const Game::ObjParams& params, Flt& area);
} // namespace Edit
} // namespace MV
