// The game menu's designs: "hud/menu/menu.gobj", the decoration shown with
// the menu (the game's logo at the top left), and "hud/menu/menuwindow.gobj",
// whose window "menuwin" is the panel the menu's windows and questions are
// drawn on; and the journal's design.
#include "credits_data.h"
#include "edit/gui/gui_objs2.h"
#include "file/file.h"
#include "game_data_parts.h"
#include "gui/gui_image.h"
#include "gui/window.h"
#include "journal_design.h"
#include "options_look.h"

using namespace MV;

namespace MVGameData {
namespace {
bool SaveMenuDesign(Out& out, const std::string& name, Edit::GuiObjs2& objs) {
  File f;
  if (!f.writeTry(out.path(name))) return out.done(name, false);
  objs.save(f);
  return out.done(name, f.close());
}

bool WriteMenuDecoration(Out& out) {
  Edit::GuiObjs2 objs;
  GuiImage&      logo = static_cast<GuiImage&>(*objs.New(GO_IMAGE));
  ImagePtr       picture;
  picture.require(u"hud/menu/vedrinlogoalpha.gfx");
  logo.create(Rect(-1.25f, 0.6f, -0.45f, 0.95f), picture);
  objs.named(&logo)->setName(u"logo");
  return SaveMenuDesign(out, "hud/menu/menu.gobj", objs);
}

bool WriteMenuWindowDesign(Out& out) {
  Edit::GuiObjs2 objs;
  Window&        panel = static_cast<Window&>(*objs.New(GO_WINDOW));
  panel.create(Rect(-0.6f, -0.9f, 0.6f, 0.6f), u""); // the options' controls reach 0.8 x width + 0.2
  panel.barVisible(false);
  objs.named(&panel)->setName(u"menuwin");
  // With the panel, the skin pictures of the windows drawn on it.
  return SaveMenuDesign(out, "hud/menu/menuwindow.gobj", objs) && WriteOptionsLook(out);
}

bool WriteJournalDesign(Out& out) {
  Edit::GuiObjs2 objs;
  BuildJournalDesign(objs);
  return SaveMenuDesign(out, JOURNAL_DESIGN, objs);
}
} // namespace

bool WriteMenuDesigns(Out& out) {
  return WriteMenuDecoration(out) && WriteMenuWindowDesign(out) && WriteJournalDesign(out) &&
         WriteCredits(out);
}
} // namespace MVGameData
