/*
 * Asks what to do with unsaved elements and reports the outcome through a callback. A call to set
 * stores the elements and the completion and opens the window; the buttons find the dialog through
 * the pointer given with their functions. Yes and No go through the elements, clear the dialog and
 * then run the completion, while Cancel only hides the window and leaves the stored data in place.
 */
#include "edit/shell/save_changes.h"

#include "graphics/display.h"
#include "gui/gui.h"

namespace MV::Edit {
SaveChanges SaveChangesDialog;

namespace {
void Yes(Ptr user) { static_cast<SaveChanges*>(user)->doSave(); }
void No(Ptr user) { static_cast<SaveChanges*>(user)->doClose(); }
void Cancel(Ptr user) { static_cast<SaveChanges*>(user)->hide(); }
} // namespace

SaveChanges& SaveChanges::create() {
  Window::create(u"Save changes to following elements?");
  GuiObj::hide();
  Gui += *this;
  button[2].show();
  region.create();
  *this += region;
  yes.create(u"Yes").func(Yes, this);
  no.create(u"No").func(No, this);
  cancel.create(u"Cancel").func(Cancel, this);
  *this += yes;
  *this += no;
  *this += cancel;
  static const ListColumn column(&Elm::displayName, -1, u"name");
  list.create(&column, 1);
  list.elmHeight(0.035f).textSize(0.035f, 0);
  region += list;
  setRect(Rect(-0.55f, -0.285f, 0.55f, 0.285f));
  return *this;
}

void SaveChanges::set(const Memc<Elm>& elements, void (*func)(Bool, Ptr), Ptr user) {
  elms = elements;
  completion = func;
  completionUser = user;
  list.setData(elms);
  if (elms.elms()) {
    activate();
    yes.kbSet();
  } else {
    hide();
  }
}

void SaveChanges::set(const Elm& element, void (*func)(Bool, Ptr), Ptr user) {
  Memc<Elm> one;
  one.New() = element;
  set(one, func, user);
}

void SaveChanges::doSave() {
  Bool all = true;
  // A failed save does not end the loop: the remaining elements are still saved and closed, and
  // the completion gets false.
  for (Int i = 0; i < elms.elms(); i++)
    if (!elms[i].doSaveClose()) all = false;
  // Copied first because clear nulls both, and called last so that a completion which calls set
  // again does not have its new elements wiped.
  auto func = completion;
  Ptr  user = completionUser;
  clear();
  if (func) func(all, user);
}

void SaveChanges::doClose() {
  for (Int i = 0; i < elms.elms(); i++) elms[i].doClose();
  auto func = completion;
  Ptr  user = completionUser;
  clear();
  if (func) func(true, user);
}

void SaveChanges::clear() {
  completion = null;
  completionUser = null;
  list.clear();
  elms.clear();
  hide();
}

Rect SaveChanges::sizeLimit() const {
  return Rect(0.9f, 0.3f, 2 * D.w(), 2 * D.h());
}

GuiObj& SaveChanges::setRect(const Rect& r) {
  Window::setRect(r);
  const Vec2 size = clientSize();
  // Client y runs from 0 at the top down to -h, so the buttons end 0.035 above the bottom and are
  // 0.05 high. At a client width of 0.9 their centres are 0.225 apart and each is 0.22 wide, so
  // they just fit.
  const Flt  w = size.x, h = size.y, bottom = 0.035f - h, top = 0.085f - h;
  const Flt  xs[3] = {0.25f * w, 0.5f * w, 0.75f * w};
  Button*    buttons[3] = {&yes, &no, &cancel};
  for (Int i = 0; i < 3; i++) buttons[i]->setRect(Rect(xs[i] - 0.11f, bottom, xs[i] + 0.11f, top));
  region.setRect(Rect(0.05f, top + 0.025f, w - 0.05f, -0.025f));
  return *this;
}
} // namespace MV::Edit
