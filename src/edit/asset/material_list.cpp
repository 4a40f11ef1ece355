// The material list window: layout, the folder scan, the per-frame update
// (closing keys, tool tip, the two buttons' routing) and the lazy loading.
//
// Section index: globals; element; window; scan; update; loading; install.
#include "edit/asset/material_list.h"

#include <set>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/global_order.h"
#include "base/lang.h"
#include "base/mlt.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "edit/asset/material_editor.h"
#include "edit/asset/model_editor.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "edit/world/map_import.h"
#include "edit/world/material_brush.h"
#include "file/data_path.h"
#include "file/file_find.h"
#include "file/fs_sys.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- globals -------------------------------------------------------------------------------------
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) MaterialList MaterialListWin;

namespace {
// The folders below the data path searched for materials, in this order.
CChar* const MaterialDataFolders[] = {u"Mtrl", u"Material", u"Materials"};

const ListColumn& ListColumns(Int i) {
  static const ListColumn columns[2] = {ListColumn(&MaterialList::Material::image, 0.22f, u"Image"),
                                        ListColumn(&MaterialList::Material::name, 0.88f, u"Path")};
  return columns[i];
}

Bool IsMaterialFile(const Str& name) { return Equal(GetExt(name)(), u"mtrl"); }

// The world editor's terrain takes no material with alpha and no fur.
Bool WorldRefuses(const MV::Material& m) {
  return Mode() == MODE_WORLD && (m.hasAlpha() || m.technique == MATERIAL_TECH_FUR);
}
} // namespace

// --- element -------------------------------------------------------------------------------------
void MaterialList::Material::set(UInt found_in_data, CChar* file) {
  foundInData = found_in_data;
  name = SkipStartPath(Str(file), Str(DataPath()));
}

// --- window --------------------------------------------------------------------------------------
MaterialList::~MaterialList() = default;

void MaterialList::create() {
  Window::create(Rect(-0.595f, -0.5f, 0.595f, 0.5f),
                 MLT(u"Material List", LANG_GERMAN, u"Material Liste", LANG_POLISH, u"Lista Materiałów", LANG_RUSSIAN,
                     u"Список материалов", LANG_PORTUGUESE, u"Lista de Materiais"));
  Window::hide();
  Gui += *this;
  button[2].show();
  const Vec2 c = clientSize();
  *this += region.create(Rect(0.02f, -c.y + 0.02f, c.x - 0.02f, -0.02f));
  const ListColumn columns[2] = {ListColumns(0), ListColumns(1)};
  region += list.create(columns, 2);
  list.elmHeight(0.15f).imageSize(0.22f, 0);
  list.setElmImageColor(&Material::color);
  requester = null;
}

void MaterialList::select(Ptr target) {
  requester = target;
  if (hidden()) activate();
  else hide();
}

GuiObj& MaterialList::show() {
  if (hidden()) load();
  return Window::show();
}

void MaterialList::release() {
  list.clear();
  data.clear();
  requester = null;
}

// --- scan ----------------------------------------------------------------------------------------
void MaterialList::add(UInt found_in_data, const Str& file) { data.New().set(found_in_data, file()); }

// Depth first, in the order the file search gives; a folder reached again
// (a link to a folder already walked, a link loop) is not entered twice.
void MaterialList::scan(const Str& folder, Int depth, Ptr visited) {
  auto& seen = *static_cast<std::set<DiskId>*>(visited);
  DiskId id;
  if (depth > MaxDepth || !GetDiskId(folder, id) || !seen.insert(id).second) return;
  for (FileFind f(folder); f();) {
    if (f.type == FSTD_DIR) scan(f.pathName(), depth + 1, visited);
    else if (f.type == FSTD_FILE && IsMaterialFile(f.name)) add(1, f.pathName());
  }
}

void MaterialList::load() {
  // 1.
  list.clear();
  data.clear();
  // 2. A mesh not saved yet has no folder to search.
  if (Mode() == MODE_MODEL && ME.meshName.is())
    for (FileFind f(GetPath(ME.meshName), u"mtrl"); f();)
      if (f.type == FSTD_FILE) add(0, f.pathName());
  // 3.
  std::set<DiskId> visited;
  for (CChar* folder : MaterialDataFolders) scan(Str(DataPath()) + folder, 0, &visited);
  // 4.
  list.setData(data);
}

// --- update --------------------------------------------------------------------------------------
Bool MaterialList::apply(const MaterialPtr& m) {
  if (Mode() == MODE_MODEL) return ME.applyMaterial(m);
  if (Mode() == MODE_WORLD) {
    if (requester == &MaterialBrushWindow) MaterialBrushWindow.setMaterial(MaterialBrushWindow.selectedSlot, m);
    else MtrlImport.listPicked(requester, m);
    return true;
  }
  MaterialEdit.from(m, true);
  return true;
}

void MaterialList::update(const GuiPC& gpc) {
  Window::update(gpc);
  // 1.
  if (Gui.window() == this && (Kb.b(KB_ESC) || Kb.bp(SCAN_NAV_BACK) || Ms.b(2))) {
    Kb.eat(KB_ESC);
    Kb.eat(SCAN_NAV_BACK);
    Ms.eat(2);
    hide();
  }
  if (visible()) {
    // 2.
    Material* under = Gui.ms() == &list ? list(list.lit) : null;
    list.desc(under ? Str(u"Material \"") + under->name +
                          u"\"\nPress LMB to apply material\nPress RMB to edit material"
                    : Str());
    // 3. - 4. An element not loaded yet is loaded for the click; one that
    // cannot be loaded (or that the world editor would drop once loaded)
    // changes nothing: applying nothing would take the selected parts'
    // materials away.
    if (under && (Ms.bp(0) || Ms.bp(1))) {
      MaterialPtr m = under->material;
      if (!m) m.get(under->name());
      if (m && !WorldRefuses(*m)) {
        if (Ms.bp(0)) {
          if (apply(m)) hide();
        } else {
          MaterialEdit.from(m, true);
          hide();
        }
      }
    }
  }
  // 5.
  loadSome();
}

// --- loading -------------------------------------------------------------------------------------
Bool MaterialList::loadSome(Flt budget) {
  const Flt t0 = Time.curTime();
  Bool      removed = false, pending = false;
  for (Int i = 0; i < data.elms(); i++) {
    Material& e = data[i];
    if (e.material) continue;
    if (Time.curTime() - t0 > budget) {
      pending = true;
      break;
    }
    // A file that cannot be loaded stays listed without an image and is tried again next frame.
    if (!e.material.get(e.name())) {
      pending = true;
      continue;
    }
    const MV::Material& m = *e.material;
    if (WorldRefuses(m)) {
      data.remove(i--, true);
      removed = true;
      continue;
    }
    e.image = m.base_0;
    e.color = Color(m.color);
    e.alpha = m.hasAlpha() && !m.base_1;
  }
  if (removed) list.setData(data, null, true);
  return pending;
}

// --- install -------------------------------------------------------------------------------------
namespace {
void ListCreate() { MaterialListWin.create(); }
Window* ListWindow() { return MaterialListWin.is(GO_WINDOW) ? &MaterialListWin : null; }
void ListDel() { MaterialListWin.release(); }
void ListSelect(Ptr target) { MaterialListWin.select(target); }
void ListSelectForBrush(MaterialBrush& brush) { MaterialListWin.select(&brush); }
} // namespace

void InstallMaterialList() {
  MaterialListHooks& h = Editors.materialList;
  h.create = ListCreate;
  h.window = ListWindow;
  h.del = ListDel;
  MEHooks.materialListSelect = ListSelect;
  MaterialBrush::materialListSelect = ListSelectForBrush;
  MaterialImport::materialListSelect = ListSelect;
}
} // namespace MV::Edit
