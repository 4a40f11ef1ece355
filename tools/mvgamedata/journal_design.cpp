#include "journal_design.h"

#include <algorithm>

#include "edit/gui/gui_objs2.h"
#include "gui/button.h"
#include "gui/gui_image.h"
#include "gui/progress.h"
#include "gui/region.h"
#include "gui/text.h"
#include "gui/window.h"

using namespace MV;

namespace MVGameData {
void BuildJournalDesign(Edit::GuiObjs2& objs, const std::vector<std::u16string>& leaveOut) {
  const auto wanted = [&](const Str& name) {
    return std::find(leaveOut.begin(), leaveOut.end(), std::u16string(name())) == leaveOut.end();
  };
  const auto add = [&](GUI_OBJ_TYPE type, const Str& name) -> GuiObj* {
    if (!wanted(name)) return nullptr;
    GuiObj* o = objs.New(type);
    objs.named(o)->setName(name());
    return o;
  };
  // Attached once made: a widget's create starts by letting go of its parent.
  const auto attach = [](GuiObj* o, GuiObj* parent) {
    if (o && parent) *parent += *o;
    return o;
  };
  const auto text = [&](const Str& name, GuiObj* parent, const Rect& r) {
    if (GuiObj* o = add(GO_TEXT, name)) attach(&static_cast<Text&>(*o).create(r, name), parent);
  };
  const auto image = [&](const Str& name, GuiObj* parent, const Rect& r) {
    if (GuiObj* o = add(GO_IMAGE, name)) attach(&static_cast<GuiImage&>(*o).create(r), parent);
  };
  const auto window = [&](const Str& name, GuiObj* parent, const Rect& r) -> GuiObj* {
    GuiObj* o = add(GO_WINDOW, name);
    if (o) static_cast<Window&>(*o).create(r).barVisible(false);
    return attach(o, parent);
  };

  GuiObj* book = window(u"window", nullptr, Rect(-1.2f, -0.9f, 1.2f, 0.9f));
  if (book) book->hide();
  // The pages lie right of the profile buttons' column (x 0.02..0.3): a
  // page is a window, shown over its siblings, and would take their clicks. Their widgets are laid out on a 2.4-wide page and
  // narrowed by Page to the 2.08 the pages have.
  GuiObj* front = window(u"frontwindow", book, Rect(0.32f, -1.8f, 2.4f, 0));
  GuiObj* profile = window(u"profilewindow", book, Rect(0.32f, -1.8f, 2.4f, 0));
  const auto Page = [](Rect r) {
    r.min.x *= 0.85f, r.max.x *= 0.85f;
    return r;
  };

  // The front page: the spoken lines on the left, the day on the right.
  if (GuiObj* region = add(GO_REGION, u"Region")) {
    attach(&static_cast<Region&>(*region).create(Page(Rect(0.1f, -1.5f, 1.1f, -0.3f))), front);
    text(u"Journal", region, Rect(0, -3, 0.8f, 0));
  }
  text(u"Title1", front, Page(Rect(0.1f, -0.25f, 1.1f, -0.1f)));
  text(u"Riddle", front, Page(Rect(0.1f, -1.75f, 1.1f, -1.55f)));
  image(u"OuijiJournal", front, Page(Rect(0.9f, -1.75f, 1.1f, -1.55f)));
  text(u"chapter", front, Page(Rect(1.3f, -0.2f, 2.3f, -0.1f)));
  text(u"dayTitle", front, Page(Rect(1.3f, -0.3f, 2.3f, -0.2f)));
  text(u"Title2", front, Page(Rect(1.3f, -0.4f, 2.3f, -0.3f)));
  text(u"behaText", front, Page(Rect(1.3f, -0.5f, 2.3f, -0.4f)));
  text(u"choreTitle", front, Page(Rect(1.3f, -0.6f, 2.3f, -0.5f)));
  for (Int k = 0; k < 9; k++) {
    const Flt y = -0.65f - 0.09f * k;
    text(S + "chore" + k, front, Page(Rect(1.4f, y - 0.08f, 2.3f, y)));
    image(S + "choreDone" + k, front, Page(Rect(1.3f, y - 0.08f, 1.38f, y)));
  }
  if (GuiObj* bar = add(GO_PROGRESS, u"choreProg"))
    attach(&static_cast<Progress&>(*bar).create(Page(Rect(1.3f, -1.55f, 2.3f, -1.5f))), front);
  text(u"choreStatus", front, Page(Rect(1.3f, -1.65f, 2.3f, -1.57f)));
  for (Int k = 1; k <= 3; k++) image(S + "reward0" + k, front, Page(Rect(1.2f + 0.3f * k, -1.78f, 1.45f + 0.3f * k, -1.68f)));

  // The profile page's hints.
  for (Int h = 0; h < 5; h++) text(S + "hint" + h, profile, Page(Rect(1.3f, -0.3f - 0.25f * h, 2.3f, -0.1f - 0.25f * h)));

  // One button per named profile ("btn0" + i below ten, "btn" + i above)
  // and the back button, copied onto the pages by the journal.
  for (Int i = 1; i <= 19; i++) {
    const Str name = i < 10 ? Str(S + "btn0" + i) : Str(S + "btn" + i);
    const Flt y = -0.1f - 0.085f * i;
    if (GuiObj* b = add(GO_BUTTON, name)) attach(&static_cast<Button&>(*b).create(Rect(0.02f, y - 0.08f, 0.3f, y), name), book);
  }
  // The back button and its label, which the journal moves together onto
  // the profile page (at the same place on the page).
  if (GuiObj* b = add(GO_BUTTON, u"back")) attach(&static_cast<Button&>(*b).create(Rect(0.02f, -0.17f, 0.3f, -0.1f)), book);
  text(u"Back", book, Rect(0.02f, -0.17f, 0.3f, -0.1f));
}
} // namespace MVGameData
