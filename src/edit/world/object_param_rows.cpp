// The object properties window's parameter rows: building them from the
// current parameters and their base chain or merged over the selection,
// their controls and what each writes back, the colour swatch, the rename
// window and the lookup of enumerations by name.
//
// Section index: building; enumeration lookup; one row; writing back;
// colour swatch; rename window.
#include <algorithm>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/enum.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_scan.h"
#include "edit/world/edit_mode_object.h"
#include "edit/world/object_properties.h"
#include "edit/world/world_editor.h"
#include "file/data_path.h"
#include "graphics/display_draw.h"
#include "gui/gui.h"

namespace MV::Edit {
namespace {
constexpr Flt ROW = 0.042f;
const Str     ROW_MULTIPLE = u"<Multiple Values>";

Bool SameName(const Str& a, const Str& b) { return Equal(a(), b()); }
} // namespace

// --- building ------------------------------------------------------------------------------------
void ObjectProperties::buildRows() {
  params.clear();
  if (cur) {
    // 1. The set's own parameters, then the base chain's under new names.
    for (Int i = 0; i < cur->params.elms(); i++) {
      Param& r = params.New();
      // source is a bit mask: 2 for a parameter the set holds itself, 1 for one found in its base
      // chain, 3 for both. With an own "Speed" and a base holding "Speed" and "Mass", the rows end
      // as Speed 3 and Mass 1.
      r.source = 2;
      r.param = cur->params[i];
    }
    Int depth = 0;
    // The nearest base comes first, so its value stays when a farther one has the same name. The
    // depth limit also ends the walk if bases refer to each other in a circle.
    for (const Game::ObjParams* b = cur->base()(); b && depth < Game::ObjParams::BASE_DEPTH_MAX;
         b = b->base()(), depth++)
      for (Int i = b->params.elms() - 1; i >= 0; i--) {
        const MV::Param& bp = b->params[i];
        if (!bp.name.is()) continue;
        Param* found = null;
        for (Int r = 0; r < params.elms() && !found; r++)
          if (SameName(params[r].param.name, bp.name)) found = &params[r];
        // Matching here is by name alone, so an own parameter hides a base one even when their
        // types differ.
        if (found) found->source |= 1;
        else {
          Param& r = params.New();
          r.source = 1;
          r.param = bp;
        }
      }
  } else {
    // 2. Merged over the selection: one row per type and name.
    const Memc<Obj*>& sel = World.objSel;
    for (Int o = sel.elms() - 1; o >= 0; o--)
      for (Int i = sel[o]->params.elms() - 1; i >= 0; i--) {
        const MV::Param& sp = sel[o]->params[i];
        Param*           found = null;
        for (Int r = 0; r < params.elms() && !found; r++)
          if (params[r].param.type == sp.type && SameName(params[r].param.name, sp.name)) found = &params[r];
        if (found) {
          // The row keeps the first value met, starting from the last selected object; a later
          // object with another value only sets the flag. Objects that lack the parameter do not
          // set it.
          if (Compare(found->param, sp)) found->differs = true;
        } else {
          Param& r = params.New();
          r.multi = true;
          r.source = 2;
          r.param = sp;
        }
      }
  }
  // 3. Sorted, then each row given its controls at its place.
  Memc<Int> order;
  for (Int i = 0; i < params.elms(); i++) order.New() = i;
  // Indices are sorted rather than rows, since a row carries its controls. The stable sort keeps
  // equal parameters in the order they were gathered.
  std::stable_sort(order.data(), order.data() + order.elms(),
                   [&](Int a, Int b) { return Compare(params[a].param, params[b].param) < 0; });
  Memx<Param> sorted;
  for (Int i = 0; i < order.elms(); i++) {
    Param& from = params[order[i]];
    Param& to = sorted.New();
    to.multi = from.multi;
    to.differs = from.differs;
    to.source = from.source;
    to.param = from.param;
  }
  params.clear();
  for (Int i = 0; i < sorted.elms(); i++) {
    Param& to = params.New();
    to.multi = sorted[i].multi;
    to.differs = sorted[i].differs;
    to.source = sorted[i].source;
    to.param = sorted[i].param;
  }
  // Controls are made last: create() hands the row's address to the callbacks, so the rows must
  // already be at their final places.
  for (Int i = 0; i < params.elms(); i++) params[i].create(i);
}

// Compares addresses, not contents. The index is the row's position at this moment and goes stale
// once rows are added, removed or rebuilt.
ObjectProperties::Param* ObjectProperties::rowOf(const GuiObj* control, Int& index) {
  for (Int i = 0; i < params.elms(); i++) {
    Param& r = params[i];
    const GuiObj* cs[] = {&r.override, &r.remove, &r.clear, &r.filePath, &r.type, &r.name, &r.boolValue, &r.value,
                          &r.enumValue, &r.color};
    for (const GuiObj* c : cs)
      if (c == control) {
        index = i;
        return &r;
      }
  }
  index = -1;
  return null;
}

// --- enumeration lookup --------------------------------------------------------------------------
Enum* ObjectProperties::FindEnum(const Str& name) {
  if (!name.is() || Equal(name(), u"enum")) return null;
  const Str8 n8 = Str8(name);
  Enums.lock();
  Enum* found = null;
  for (Int i = Enums.elms() - 1; i >= 0 && !found; i--)
    if (Equal(Enums.lockedData(i).name, n8())) found = &Enums.lockedData(i);
  Enums.unlock();
  if (found) return found;
  // A name without a file: a temporary enumeration of that name.
  static Int counter = 0;
  // The counter keeps each cache name unique, "World Editor temp enum 0" and then 1, while the
  // wanted name goes into e->name below. The search above compares that field, so a second lookup
  // can find this enumeration instead of making another.
  const Str  temp = Str(u"World Editor temp enum ") + counter++;
  // Enums.mode() hands back the previous mode, which is restored right after get() so that other
  // enumerations load as before.
  const UInt mode = Enums.mode(CACHE_ALL_DUMMY); // an empty one, no file read
  Enum*      e = Enums.get(temp());
  Enums.mode(mode);
  if (!e) return null;
  const Int n = Min(n8.length(), Int(sizeof(e->name)) - 1);
  for (Int i = 0; i < n; i++) e->name[i] = n8[i];
  e->name[n] = 0;
  return e;
}

// --- one row -------------------------------------------------------------------------------------
namespace {
// A copy of the row's parameter before a change.
struct Change {
  ObjectProperties::Param* row;
  MV::Param                old;
  // row is declared before old and so is initialised first, which old(row->param) relies on.
  // applyParams() needs the old type and name to find the parameter in the selected objects once
  // the row has changed.
  explicit Change(Ptr user) : row(static_cast<ObjectProperties::Param*>(user)), old(row->param) {}
};

// Ticking adds a second row with source 2 holding the base's value, as applyParams() writes only
// rows with that bit into cur. Unticking drops the row and with it the set's own value, so the
// base's counts again. If Mass is 5 in the base, ticking stores 5 in cur, and the next buildRows()
// gives one Mass row with source 3.
void OnOverride(Ptr user) {
  Change c(user);
  ObjProps.setUndo();
  const Bool on = c.row->override();
  const MV::Param param = c.row->param;
  Int index;
  ObjProps.rowOf(&c.row->override, index);
  if (!on) ObjProps.params.removeValid(index, true);
  else {
    ObjectProperties::Param& n = ObjProps.params.New();
    n.source = 2;
    n.param = param;
  }
  ObjProps.applyParams(true, true, null, null, false);
}

void OnRemove(Ptr user) {
  Change c(user);
  ObjProps.setUndo();
  Int index;
  ObjProps.rowOf(&c.row->remove, index);
  // The row is gone after this, so applyParams() gets the copy in c.old. The null new value tells
  // it to delete the match from the selected objects when the rows are merged.
  ObjProps.params.removeValid(index, true);
  ObjProps.applyParams(true, true, &c.old, null, false);
}

void OnClear(Ptr user) {
  Change c(user);
  ObjProps.setUndo();
  c.row->param.clearValue();
  ObjProps.applyParams(true, true, &c.old, &c.row->param, false);
}

void OnType(Ptr user) {
  Change c(user);
  const Int t = c.row->type();
  // A child of "Enum" reports the enumeration's name as its text.
  const Bool is_enum = t == PARAM_ENUM || (t < 0 && c.row->type.text().is());
  // A negative index with empty text is not an enumeration; it is clamped to 0, so the cast stays
  // within the range up to PARAM_COLOR.
  const PARAM_TYPE type = is_enum ? PARAM_ENUM : PARAM_TYPE(Mid(t, 0, Int(PARAM_COLOR)));
  c.row->param.changeType(type, is_enum ? ObjectProperties::FindEnum(c.row->type.text()) : null);
  ObjProps.applyParams(true, true, &c.old, &c.row->param, true);
}

void OnName(Ptr user) {
  Change c(user);
  c.row->param.name = c.row->name();
  ObjProps.applyParams(false, true, &c.old, &c.row->param, false);
}

void OnBool(Ptr user) {
  Change c(user);
  c.row->param.value.b = c.row->boolValue();
  ObjProps.applyParams(false, true, &c.old, &c.row->param, false);
}

void OnValue(Ptr user) {
  Change c(user);
  MV::Param& p = c.row->param;
  const Str& t = c.row->value();
  switch (p.type) {
    case PARAM_INT: p.value.i = TextInt(t()); break;
    case PARAM_FLT: p.value.f = TextFlt(t()); break;
    case PARAM_STR: p.text = t; break;
    case PARAM_VEC2: p.value.v2 = TextVec2(t()); break;
    case PARAM_VEC: p.value.v = TextVec(t()); break;
    case PARAM_VEC4: p.value.v4 = TextVec4(t()); break;
    default: return;
  }
  ObjProps.applyParams(false, true, &c.old, &p, false);
}

void OnEnum(Ptr user) {
  Change c(user);
  // The element is stored by its name, not by its index, so reordering the enumeration does not
  // change what is stored.
  c.row->param.text = c.row->enumValue.text();
  ObjProps.applyParams(false, true, &c.old, &c.row->param, false);
}

void OnColor(Ptr user) {
  Change c(user);
  c.row->param.value.c = Color(c.row->picker());
  ObjProps.applyParams(false, true, &c.old, &c.row->param, false);
}

void OnFilePath(Ptr user) {
  Int index;
  ObjProps.rowOf(&static_cast<ObjectProperties::Param*>(user)->filePath, index);
  ObjProps.filePathRow = index;
  ObjProps.ioFilePath.load();
}

} // namespace

void ObjectProperties::Param::create(Int i) {
  Region& r = ObjProps.region;
  r += override.create(false);
  override.desc(u"Override default value");
  override.func(OnOverride, this);
  r += remove.create(u"R");
  remove.desc(u"Remove this parameter");
  remove.func(OnRemove, this);
  r += clear.create(u"C");
  clear.desc(u"Clear this value");
  clear.func(OnClear, this);
  r += filePath.create(u"...");
  filePath.desc(u"Set File Path");
  filePath.func(OnFilePath, this);
  r += type.create(ParamTypes);
  type.desc(u"Parameter Type");
  type.func(OnType, this);
  r += name.create();
  name.desc(u"Parameter Name");
  name.func(OnName, this);
  r += boolValue.create(false);
  boolValue.desc(u"Parameter Value");
  boolValue.func(OnBool, this);
  r += value.create();
  value.desc(u"Parameter Value");
  value.func(OnValue, this);
  r += enumValue.create();
  enumValue.desc(u"Parameter Value");
  enumValue.func(OnEnum, this);
  color.row = this;
  r += color.create();
  color.desc(u"Parameter Value");
  // layout() goes first because toGui() reads filePath.rect to end the value line. Whether that
  // button shows is only settled in toGui(), which is why it sets the edge again.
  layout(i);
  toGui();
}

void ObjectProperties::Param::layout(Int i) {
  const Region& r = ObjProps.region;
  // W is what the name and value columns share, 40 to 60, once the scroll bar, the 0.05 and 0.24
  // columns at the left and the 0.042 clear button are taken off. With 1.332 left beside the bar W
  // is 1: name runs from 0.29 to 0.69, value to 1.29, and clear ends at 1.332.
  const Flt W = r.rect.w() - r.barSize - 0.05f - 0.24f - 0.042f;
  const Flt y0 = -ROW * Flt(i), y1 = y0 - ROW;
  override.setRect(Rect(0.004f, y1 + 0.004f, 0.046f, y0 - 0.004f));
  remove.setRect(Rect(0, y1, 0.05f, y0));
  type.setRect(Rect(0.05f, y1, 0.29f, y0));
  const Flt n1 = 0.29f + 0.4f * W, v1 = n1 + 0.6f * W;
  name.setRect(Rect(0.29f, y1, n1, y0));
  value.setRect(Rect(n1, y1, v1, y0));
  enumValue.setRect(Rect(n1, y1, v1, y0));
  const Flt vc = (n1 + v1) / 2;
  boolValue.setRect(Rect(vc - ROW / 2, y1, vc + ROW / 2, y0));
  color.setRect(Rect(vc - ROW / 2, y1, vc + ROW / 2, y0));
  filePath.setRect(Rect(v1 - ROW, y1, v1, y0));
  clear.setRect(Rect(v1, y1, v1 + ROW, y0));
  // The value line ends at the "..." button while that shows.
  Rect vr = value.rect;
  vr.max.x = filePath.visible() ? filePath.rect.min.x : filePath.rect.max.x;
  value.setRect(vr);
}

void ObjectProperties::Param::toGui() {
  // Source 1 gives an unticked override box and locked fields, 3 a ticked box with only the value
  // editable, and 2 a remove button with the type open too, and the name unless the row is merged.
  // Type and name stay locked while a base has the parameter, since buildRows() pairs the two by
  // name.
  const Bool own = source & 2, only_own = source == 2;
  // 1. and 2.
  override.visible(source & 1);
  override.set(own, true);
  remove.visible(only_own);
  clear.visible(own);
  filePath.visible(own && param.type == PARAM_STR);
  // 3.
  type.set(param.type, true);
  type.disabled(!only_own);
  name.set(param.name, true);
  name.disabled(!only_own || multi);
  boolValue.disabled(!own);
  value.disabled(!own);
  enumValue.disabled(!own);
  color.disabled(!own);
  // 4.
  switch (param.type) {
    case PARAM_BOOL:
      boolValue.set(param.value.b, true);
      if (differs) boolValue.setMulti();
      break;
    case PARAM_INT:
    case PARAM_FLT:
    case PARAM_STR:
    case PARAM_VEC2:
    case PARAM_VEC:
    case PARAM_VEC4: value.set(differs ? ROW_MULTIPLE : param.asText(), true); break;
    case PARAM_ENUM:
      if (param.enumType) {
        type.setText(Str(Str8(param.enumType->name)), true, true);
        enumMenu.children.del();
        for (Int i = 0; i < param.enumType->elms(); i++) {
          const Str n = Str(Str8(param.enumType->elm(i).name));
          (enumMenu += n).create(n);
        }
        enumValue.setData(enumMenu);
      } else
        enumValue.clear();
      enumValue.setText(differs ? ROW_MULTIPLE : param.text, true, true);
      break;
    case PARAM_COLOR:
      // Made only when the row first shows a colour, so other rows need no picker window. GuiColor
      // checks pickerMade before touching it.
      if (!pickerMade) {
        picker.create(u"Parameter Color");
        picker.func(OnColor, this);
        picker.hide();
        pickerMade = true;
      }
      picker.set(differs ? Vec4(1, 1, 1, 1) : param.value.c.asVec4(), true);
      break;
    default: value.clear(true); break;
  }
  // 5.
  boolValue.visible(param.type == PARAM_BOOL);
  value.visible(param.type != PARAM_BOOL && param.type != PARAM_ENUM && param.type != PARAM_COLOR);
  enumValue.visible(param.type == PARAM_ENUM);
  color.visible(param.type == PARAM_COLOR);
  // 6.
  Rect vr = value.rect;
  vr.max.x = filePath.visible() ? filePath.rect.min.x : filePath.rect.max.x;
  value.setRect(vr);
}

// --- writing back --------------------------------------------------------------------------------
void ObjectProperties::applyParams(Bool refresh_window, Bool rebuild, const MV::Param* old, const MV::Param* now,
                                   Bool type_change) {
  // 1.
  if (rebuild) {
    if (cur) {
      cur->params.clear();
      for (Int i = 0; i < params.elms(); i++)
        if (params[i].source & 2) cur->params.New() = params[i].param;
      cur->sortParams();
    } else if (old) {
      for (Int o = World.objSel.elms() - 1; o >= 0; o--) {
        Game::ObjParams& p = *World.objSel[o];
        // Runs backwards so that remove() cannot shift an entry still to be visited.
        for (Int i = p.params.elms() - 1; i >= 0; i--) {
          MV::Param& x = p.params[i];
          if (x.type != old->type || !SameName(x.name, old->name)) continue;
          if (!now) p.params.remove(i, true);
          else if (type_change) x.changeType(now->type, now->enumType);
          else {
            x.type = now->type;
            x.enumType = now->enumType;
            x.name = now->name;
            x.value = now->value;
            x.text = now->text;
          }
        }
        p.sortParams();
      }
    }
  }
  // 2. to 4.
  changedDone(refresh_window);
}

// --- colour swatch -------------------------------------------------------------------------------
void ObjectProperties::Param::GuiColor::update(const GuiPC& gpc) {
  GuiCustom::update(gpc);
  // A row with only a base value has bit 2 clear, so its swatch shows the colour but opens
  // nothing.
  if (row && Gui.ms() == this && Ms.bp(0) && (row->source & 2) && row->pickerMade) row->picker.activate();
}

void ObjectProperties::Param::GuiColor::draw(const GuiPC& gpc) {
  if (gpc.hidden || hidden() || !row) return;
  D.clip(gpc.clip);
  const Rect r = rect + gpc.offset;
  const Vec4 c = row->pickerMade ? row->picker() : row->param.value.c.asVec4();
  DisplayDraw::rect(Color(c), r);
  DisplayDraw::rectL(ColorAlpha(BLACK, 0.5f), r);
}

// --- rename window -------------------------------------------------------------------------------
void ObjectProperties::RenameWindow::create() {
  Window::create(Rect(-0.5f, -0.07f, 0.5f, 0.07f), u"Rename");
  Window::hide();
  Gui += *this;
  const Vec2 c = clientSize();
  *this += textline.create(Rect(0.01f, -c.y + 0.01f, c.x - 0.01f, -0.01f));
}

void ObjectProperties::RenameWindow::set(const Str& n, Int t) {
  // Name and type are the key update() searches with, so the old name has to be kept apart from
  // the text being edited.
  name = n;
  type = t;
  Window::set(Str(u"Rename \"") + n + u"\" parameter");
  activate();
  textline.set(n, true);
  textline.selectAll();
  // Comes after the window's own activate(), so the keyboard ends at the text line, where the
  // selected old name can be typed over.
  textline.activate();
}

void ObjectProperties::RenameWindow::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  if (hidden() || Gui.window() != this || !Kb.bp(KB_ENTER)) return;
  ObjectProperties& w = ObjProps;
  w.setUndo();
  // Reaches the whole selection, whichever object the name came from; parameters with the same
  // name but another type keep it.
  for (Int o = World.objSel.elms() - 1; o >= 0; o--) {
    Game::ObjParams& p = *World.objSel[o];
    for (Int i = p.params.elms() - 1; i >= 0; i--)
      if (SameName(p.params[i].name, name) && p.params[i].type == type) p.params[i].name = textline();
  }
  w.changedDone(true);
  hide();
}
} // namespace MV::Edit
