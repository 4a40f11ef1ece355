// The editor's windows from scripts: forms whose operands or results
// differ from the engine operation's.
// - Hiding and showing reach the object's virtual operation through its
//   GuiObj base, so a window's own hiding runs whatever class the script
//   names; the reference the operation returns is the result, as the class
//   the text names.
// - The model editor's mode and operation are its members, read directly.
// - The file forms the texts give without the engine's answer drop it; the
//   material editor's switch takes its own copy of the material pointer.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "edit/asset/material_editor.h"
#include "edit/asset/model_editor.h"
#include "edit/gui/style_editors.h"
#include "edit/shell/environment_options.h"
#include "edit/shell/font_maker.h"
#include "edit/shell/video_options.h"
#include "edit/world/brush.h"
#include "gui/button.h"
#include "gui/color_picker.h"
#include "gui/window.h"
#include "gui/window_io.h"
#include "script/bindings/gui_obj_mgr_departures.h"

namespace MV::Departure {
// --- hiding, showing and emptying, through the virtual operation ---
inline Button&      ButtonHide(Button& o) { return Result(o, Virtual(o).hide()); }
inline Button&      ButtonShow(Button& o) { return Result(o, Virtual(o).show()); }
inline ColorPicker& ColorPickerShow(ColorPicker& o) { return Result(o, Virtual(o).show()); }
inline Window&      WindowHide(Window& o) { return Result(o, Virtual(o).hide()); }
inline Window&      WindowShow(Window& o) { return Result(o, Virtual(o).show()); }
inline WindowIO&    WindowIOHide(WindowIO& o) { return Result(o, Virtual(o).hide()); }
inline Edit::FontMaker& FontMakerDel(Edit::FontMaker& o) { return Result(o, Virtual(o).del()); }

// --- the model editor's members ---
inline Int ModelEditorMode(Edit::ModelEditor& o) { return o.curMode; }
inline Int ModelEditorOp(Edit::ModelEditor& o) { return o.curOp; }

// --- const operations the texts name without const, and dropped answers ---
inline Bool EnvironmentOptionsSaveTxt(Edit::EnvironmentOptions& o, const Str& name) { return o.saveTxt(name); }
inline Bool FontMakerCreateFont(Edit::FontMaker& o, Font& font, const Str& chars, Bool smooth) {
  return o.create(font, chars, smooth);
}
inline Str  FontMakerParamsChars(Edit::FontMaker::Params& o) { return o.chars(); }
inline void MaterialEditorFrom(Edit::MaterialEditor& o, MaterialPtr mtrl, Bool ask) { o.from(mtrl, ask); }
inline void MaterialEditorSave(Edit::MaterialEditor& o, const Str& name) { o.save(name); }
inline void TextDSEditorSave(Edit::TextDSEditor& o, const Str& name) { o.save(name); }
inline void GuiStyleEditorSave(Edit::GuiStyleEditor& o, const Str& name) { o.save(name); }
} // namespace MV::Departure
