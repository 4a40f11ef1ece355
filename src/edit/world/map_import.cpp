// What the three map imports share: the area rectangle and its limits, the
// window's common rows, the picture source (file dialog, a click on the
// preview, drops), "Allow Undo", Apply and the walk over the areas, the
// drops and the menu commands.
//
// Section index: rectangle; preview; window rows; picture; update; apply;
// drops and seams; commands.
#include "edit/world/map_import.h"

#include "application/mouse.h"
#include "base/mlt.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "edit/world/area.h"
#include "edit/world/edit_mode_heightmap.h"
#include "edit/world/world_editor.h"
#include "file/data_path.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- rectangle -----------------------------------------------------------------------------------
Bool ImportRect::fitsInt() const {
  // The corners are kept in 64 bits so that a position plus an extent cannot wrap. apply() asks
  // this before it narrows them with rectI().
  const auto in = [](I64 v) { return v >= INT_MIN && v <= INT_MAX; };
  return in(x0) && in(z0) && in(x1) && in(z1);
}

// Both corners belong to the rectangle, hence the + 1: from -5 to 5 is 11 areas. The corners must
// be in order, as ImportAreaRect() leaves them; otherwise w could be 0 and the division would
// fail.
I64 ImportRect::areas() const {
  const I64 w = x1 - x0 + 1, h = z1 - z0 + 1;
  // Dividing before multiplying detects a product beyond 64 bits. The count then stays at the
  // maximum, which is still "too many" for the callers' limits.
  return h > INT64_MAX / w ? INT64_MAX : w * h;
}

// Corners outside the Int range are held at its ends instead of wrapping. After fitsInt() has
// passed, this changes nothing.
RectI ImportRect::rectI() const {
  const auto held = [](I64 v) { return Int(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v); };
  return RectI(held(x0), held(z0), held(x1), held(z1));
}

// Turns the position and the second pair of fields into an inclusive rectangle, with x0 <= x1 and
// z0 <= z1 in every mode. The position's own area is always part of it, and an unknown mode yields
// that area alone.
ImportRect ImportAreaRect(Int mode, Int px, Int pz, Int ex, Int ez) {
  ImportRect r;
  r.x0 = r.x1 = px;
  r.z0 = r.z1 = pz;
  switch (mode) {
    case IMPORT_RADIUS: {
      // A negative radius counts as 0. Position 0 with radius 5 gives -5..5, so both axes together
      // make 121 areas.
      const I64 rx = ex > 0 ? ex : 0, rz = ez > 0 ? ez : 0;
      r.x0 -= rx, r.x1 += rx, r.z0 -= rz, r.z1 += rz;
    } break;
    case IMPORT_SIZE:
      // The position is the first area of the size, so the far corner lies one less away: size 5
      // at 0 covers 0..4, and -5 covers -4..0. Size 0 leaves the single area, the same as size 1.
      if (ex > 0) r.x1 += I64(ex) - 1;
      else if (ex < 0) r.x0 += I64(ex) + 1;
      if (ez > 0) r.z1 += I64(ez) - 1;
      else if (ez < 0) r.z0 += I64(ez) + 1;
      break;
    case IMPORT_TARGET:
      // The target may lie on either side of the position; each axis is put in order by itself.
      // Position 3 with target -2 gives -2..3.
      if (ex < px) r.x0 = ex;
      else r.x1 = ex;
      if (ez < pz) r.z0 = ez;
      else r.z1 = ez;
      break;
    default: break;
  }
  return r;
}

// Limits undo by the number of vertices to be kept, not by areas alone. With 129 vertices on a
// side an area has 16641, so the 121 areas of a radius of 5 come to 2013561.
Bool ImportUndoAllowed(const ImportRect& r, Int hm_res) {
  const I64 areas = r.areas();
  if (areas > IMPORT_UNDO_VERTICES) return false; // the product below stays within 64 bits
  return areas * I64(hm_res) * I64(hm_res) <= IMPORT_UNDO_VERTICES;
}

// --- preview -------------------------------------------------------------------------------------
void ImportPreview::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Rect r = rect + gpc.offset;
  if (!Cuts(r, gpc.clip)) return;
  DisplayState::clip(gpc.clip);
  if (src && src->is()) {
    // An opaque preview is drawn with blending off, so that the picture's alpha channel cannot
    // make parts of it vanish. The former mode is put back for whatever is drawn next.
    const ALPHA_MODE was = DisplayState::alpha(opaque ? ALPHA_OFF : ALPHA_BLEND);
    src->drawFit(r);
    DisplayState::alpha(was);
  }
  // The frame is drawn without a picture too, so an empty preview still shows where to click or
  // drop.
  if (rectColor.a) DisplayDraw::rectL(rectColor, r);
}

// --- window rows ---------------------------------------------------------------------------------
namespace {
// The Ptr must have been made from a MapImport*, as createTop() and createBottom() do with this; a
// pointer to a derived window turned into Ptr directly might not cast back correctly.
void ApplyPressed(Ptr w) { static_cast<MapImport*>(w)->apply(); }
// Leads to the setImage() of the window that opened the dialog, the same entry that a dropped
// picture takes.
void PictureChosen(Str name, Ptr w) { static_cast<MapImport*>(w)->setImage(name); }

// The index is the tab's place in areaMode, and areaRect64() hands the chosen tab to
// ImportAreaRect() as its mode. The cases here and in AreaModeTip() must therefore keep the order
// of IMPORT_RADIUS, IMPORT_SIZE and IMPORT_TARGET.
CChar* AreaModeCaption(Int i) {
  switch (i) {
    case 0: return MLTC(u"Radius", LANG_POLISH, u"Promień", LANG_GERMAN, u"Radius", LANG_RUSSIAN, u"Радиус",
                        LANG_PORTUGUESE, u"Raio", LANG_CHINESE, u"半径");
    case 1: return MLTC(u"Size", LANG_POLISH, u"Rozmiar", LANG_GERMAN, u"Größe", LANG_RUSSIAN, u"Размер",
                        LANG_PORTUGUESE, u"Tamanho", LANG_CHINESE, u"大小");
    default: return MLTC(u"Target", LANG_POLISH, u"Cel", LANG_GERMAN, u"Ziel", LANG_RUSSIAN, u"Цель",
                         LANG_PORTUGUESE, u"Alvo", LANG_CHINESE, u"目标");
  }
}
CChar* AreaModeTip(Int i) {
  switch (i) {
    case 0:
      return MLTC(u"Update areas around the given position by specified radius", LANG_POLISH,
                  u"Aktualizuj obszary wokół podanej pozycji o podany promień", LANG_GERMAN,
                  u"Gebiete um die angegebene Position im angegebenen Radius aktualisieren", LANG_RUSSIAN,
                  u"Обновить области вокруг заданной позиции в указанном радиусе", LANG_PORTUGUESE,
                  u"Atualizar as áreas em volta da posição dada pelo raio especificado", LANG_CHINESE,
                  u"按指定半径更新给定位置周围的区域");
    case 1:
      return MLTC(u"Update areas of given position and size", LANG_POLISH,
                  u"Aktualizuj obszary o podanej pozycji i rozmiarze", LANG_GERMAN,
                  u"Gebiete der angegebenen Position und Größe aktualisieren", LANG_RUSSIAN,
                  u"Обновить области заданной позиции и размера", LANG_PORTUGUESE,
                  u"Atualizar as áreas da posição e tamanho dados", LANG_CHINESE, u"更新给定位置和大小的区域");
    default:
      return MLTC(u"Update areas from given position to specified target", LANG_POLISH,
                  u"Aktualizuj obszary od podanej pozycji do podanego celu", LANG_GERMAN,
                  u"Gebiete von der angegebenen Position bis zum angegebenen Ziel aktualisieren", LANG_RUSSIAN,
                  u"Обновить области от заданной позиции до указанной цели", LANG_PORTUGUESE,
                  u"Atualizar as áreas da posição dada até o alvo especificado", LANG_CHINESE,
                  u"更新从给定位置到指定目标的区域");
  }
}
// The title of the imports' error messages.
CChar* ImportErrorTitle() {
  return MLTC(u"Error", LANG_POLISH, u"Błąd", LANG_GERMAN, u"Fehler", LANG_RUSSIAN, u"Ошибка", LANG_PORTUGUESE, u"Erro",
              LANG_CHINESE, u"错误");
}
CChar* FieldTip() {
  return MLTC(u"X (area coordinates)", LANG_POLISH, u"X (współrzędne obszaru)", LANG_GERMAN, u"X (Gebietskoordinaten)",
              LANG_RUSSIAN, u"X (координаты области)", LANG_PORTUGUESE, u"X (coordenadas da área)", LANG_CHINESE,
              u"X（区域坐标）");
}
CChar* FieldTipZ() {
  return MLTC(u"Z (area coordinates)", LANG_POLISH, u"Z (współrzędne obszaru)", LANG_GERMAN, u"Z (Gebietskoordinaten)",
              LANG_RUSSIAN, u"Z (координаты области)", LANG_PORTUGUESE, u"Z (coordenadas da área)", LANG_CHINESE,
              u"Z（区域坐标）");
}
} // namespace

// Places a field just right of a caption that ends at caption_end: 0.48 gives a field from 0.49 to
// 0.67, reaching 0.03 above and below y.
Rect MapImport::FieldRect(Flt caption_end, Flt y) { return Rect(caption_end + 0.01f, y - 0.03f, caption_end + 0.19f, y + 0.03f); }

// Only the picture's address is stored, so the image has to live as long as the preview does. It
// may be empty at this point; draw() checks it each time.
void MapImport::AddPreview(GuiObj& parent, ImportPreview& preview, const Image& picture) {
  parent += preview.create(Rect(0.4f, -0.68f, 0.7f, -0.38f));
  preview.src = &picture;
  preview.desc(MLTC(u"Drag and Drop image here to use it", LANG_POLISH,
                    u"Przeciągnij i upuść tutaj obraz, aby go użyć", LANG_GERMAN,
                    u"Bild hierher ziehen und ablegen, um es zu verwenden", LANG_RUSSIAN,
                    u"Перетащите сюда изображение, чтобы использовать его", LANG_PORTUGUESE,
                    u"Arraste e solte a imagem aqui para usá-la", LANG_CHINESE, u"将图像拖放到此处以使用它"));
}

// The first half of a window's create(). The derived window adds its own rows after it, using
// applyMode and the two styles, and then calls createBottom().
void MapImport::createTop(const Rect& r, const Str& title, CChar* const* apply_captions, Int apply_count,
                          Int apply_initial) {
  Window::create(r, title);
  button[2].show();
  // The window starts hidden; the menu commands bring it up with activate().
  hide();
  if (Gui.desktop()) *Gui.desktop() += *this;
  // The texts are given the address of these styles, which is why they are members and not locals,
  // and they are filled in before the first text is created.
  leftStyle = TextDS();
  leftStyle.scale.set(0.0438f, 0.0438f);
  leftStyle.align.set(1, 0);
  // Made from leftStyle after its scale is set, then a little smaller and aligned the other way,
  // so that these captions end at their point, right before the field.
  rightStyle = leftStyle;
  rightStyle.scale *= 0.9f;
  rightStyle.align.set(-1, 0);
  *this += applyModeText.create(Vec2(0.02f, -0.06f),
                                MLTC(u"Apply Mode:", LANG_POLISH, u"Tryb:", LANG_GERMAN, u"Anwendungsmodus:",
                                     LANG_RUSSIAN, u"Режим применения:", LANG_PORTUGUESE, u"Modo de Aplicação:",
                                     LANG_CHINESE, u"应用模式:"),
                                &leftStyle);
  *this += applyMode.create(Rect(0.4f, -0.084f, 1.0f, -0.036f), 0, const_cast<CChar**>(apply_captions), apply_count);
  applyMode.valid(true);
  applyMode.set(apply_initial, true);
  *this += positionText.create(Vec2(0.02f, -0.13f),
                               MLTC(u"Position:", LANG_POLISH, u"Pozycja:", LANG_RUSSIAN, u"Позиция:", LANG_PORTUGUESE,
                                    u"Posição:", LANG_CHINESE, u"位置:"),
                               &leftStyle);
  // A row: "X:" ending at 0.48, its field, "Z:" ending 0.13 right of that field, its field.
  const auto row = [&](Text& xt, TextLine& xf, Text& zt, TextLine& zf, Flt y, CChar* value) {
    *this += xt.create(Vec2(0.48f, y), u"X:", &rightStyle);
    const Rect fx = FieldRect(0.48f, y);
    *this += xf.create(fx, value);
    xf.desc(FieldTip());
    // The first field ends at 0.67, which puts the end of "Z:" at 0.80 and its field at
    // 0.81..0.99.
    const Flt zx = fx.max.x + 0.13f;
    *this += zt.create(Vec2(zx, y), u"Z:", &rightStyle);
    *this += zf.create(FieldRect(zx, y), value);
    zf.desc(FieldTipZ());
  };
  row(posXText, posX, posZText, posZ, -0.13f, u"0");
  CChar* modes[3] = {AreaModeCaption(0), AreaModeCaption(1), AreaModeCaption(2)};
  *this += areaMode.create(Rect(0.02f, -0.2225f, 0.41f, -0.1775f), 0, modes, 3);
  areaMode.valid(true);
  areaMode.set(IMPORT_RADIUS, true);
  for (Int i = 0; i < 3; i++) areaMode.tab(i).desc(AreaModeTip(i));
  // The second pair of fields is a radius, a size or a target, depending on areaMode. With the
  // starting values the import covers 5 areas on each side of area 0, 0.
  row(extXText, extX, extZText, extZ, -0.2f, u"5");
}

// The second half of create(), shared by the import windows: undo, picture and Apply rows, and the
// file dialog. It needs leftStyle and the window's size, so createTop() must have run.
void MapImport::createBottom() {
  *this += allowUndoText.create(Vec2(0.02f, -0.34f),
                                MLTC(u"Allow Undo:", LANG_POLISH, u"Zezwól na cofnięcie:", LANG_GERMAN,
                                     u"Rückgängig erlauben:", LANG_RUSSIAN, u"Разрешить отмену:", LANG_PORTUGUESE,
                                     u"Permitir Desfazer:", LANG_CHINESE, u"允许撤销:"),
                                &leftStyle);
  *this += allowUndo.create(Rect(0.4f, -0.365f, 0.45f, -0.315f), true);
  allowUndo.desc(MLTC(
      u"Allow undo for importing heightmap.\nEnabling this option requires storing a copy of the processed areas in the "
      u"memory.\nIn case of importing big amounts of areas, the memory usage can be huge.\nIn order to avoid high "
      u"memory usage when importing heightmaps, please disable this option.\n\nThis option is automatically hidden "
      u"for a large number of areas to process.",
      LANG_POLISH,
      u"Zezwól na cofnięcie importu heightmapy.\nWłączenie tej opcji wymaga przechowywania kopii przetwarzanych "
      u"obszarów w pamięci.\nW przypadku importowania dużej ilości obszarów zużycie pamięci może być ogromne.\nAby "
      u"uniknąć dużego zużycia pamięci podczas importu heightmap, wyłącz tę opcję.\n\nTa opcja jest automatycznie "
      u"ukrywana dla dużej liczby przetwarzanych obszarów.",
      LANG_GERMAN,
      u"Rückgängig für den Heightmap Import erlauben.\nDiese Option erfordert, eine Kopie der bearbeiteten Gebiete im "
      u"Speicher zu halten.\nBeim Import vieler Gebiete kann der Speicherverbrauch sehr groß werden.\nUm hohen "
      u"Speicherverbrauch beim Import von Heightmaps zu vermeiden, deaktivieren Sie diese Option.\n\nDiese Option "
      u"wird bei einer großen Zahl zu bearbeitender Gebiete automatisch ausgeblendet.",
      LANG_RUSSIAN,
      u"Разрешить отмену импорта карты высот.\nЭта опция требует хранения копии обрабатываемых областей в "
      u"памяти.\nПри импорте большого количества областей расход памяти может быть огромным.\nЧтобы избежать "
      u"большого расхода памяти при импорте карт высот, отключите эту опцию.\n\nЭта опция автоматически скрывается "
      u"при большом количестве обрабатываемых областей.",
      LANG_PORTUGUESE,
      u"Permitir desfazer a importação do heightmap.\nAtivar esta opção requer guardar uma cópia das áreas "
      u"processadas na memória.\nAo importar grandes quantidades de áreas, o uso de memória pode ser enorme.\nPara "
      u"evitar um alto uso de memória ao importar heightmaps, desative esta opção.\n\nEsta opção é escondida "
      u"automaticamente para um grande número de áreas a processar.",
      LANG_CHINESE,
      u"允许撤销高度图导入。\n启用此选项需要在内存中保存已处理区域的副本。\n导入大量区域时，内存占用可能非常大。\n"
      u"为避免导入高度图时占用过多内存，请禁用此选项。\n\n当要处理的区域数量很大时，此选项会自动隐藏。"));
  *this += imageText.create(Vec2(0.02f, -0.41f),
                            MLTC(u"Image:", LANG_POLISH, u"Obraz:", LANG_GERMAN, u"Bild:", LANG_RUSSIAN, u"Изображение:",
                                 LANG_PORTUGUESE, u"Imagem:", LANG_CHINESE, u"图像:"),
                            &leftStyle);
  // The button is placed from the client area's size, not at fixed coordinates: centred, 0.28
  // wide, with its lower edge 0.03 above the bottom. Windows of different heights can thus share
  // this code.
  const Vec2 c = clientSize();
  *this += applyButton.create(Rect(c.x / 2 - 0.14f, 0.03f - c.y, c.x / 2 + 0.14f, 0.1f - c.y),
                              MLTC(u"Apply", LANG_POLISH, u"Zastosuj", LANG_GERMAN, u"Anwenden", LANG_RUSSIAN,
                                   u"Применить", LANG_PORTUGUESE, u"Aplicar", LANG_CHINESE, u"应用"))
                 .func(ApplyPressed, this);
  io.create(S, S, DataPath(), PictureChosen, PictureChosen, this);
}

// --- picture -------------------------------------------------------------------------------------
Bool MapImport::ReadPicture(const Str& name, Image& raw) {
  // raw holds a picture only when the result is true; every failing path leaves it empty. An empty
  // name or an unreadable file fails without a message from here, while a picture that is too
  // large is reported by PictureFits().
  raw.del();
  if (!name.is() || !raw.ImportTry(name, -1, IMAGE_SOFT, -1)) return false;
  if (PictureFits(raw, name)) return true;
  raw.del();
  return false;
}

// The limit applies to each side by itself and is inclusive: a side of exactly IMPORT_MAX_PICTURE
// pixels passes, and one pixel more on either side brings up the message.
Bool MapImport::PictureFits(const Image& raw, const Str& name) {
  if (raw.x() <= IMPORT_MAX_PICTURE && raw.y() <= IMPORT_MAX_PICTURE) return true;
  Gui.msgBox(ImportErrorTitle(),
             Str(u"The picture \"") + name + u"\" is " + TextInt(raw.x()) + u" x " + TextInt(raw.y()) +
                 u" pixels; pictures larger than " + TextInt(IMPORT_MAX_PICTURE) + u" pixels on a side cannot be imported.");
  return false;
}

// --- update --------------------------------------------------------------------------------------
ImportRect MapImport::areaRect64() const {
  // Parsed from the fields at each call, with nothing cached, so the "Allow Undo" row and apply()
  // work from the same rule and the current text.
  return ImportAreaRect(areaMode(), TextInt(posX()()), TextInt(posZ()()), TextInt(extX()()), TextInt(extZ()()));
}

// Follows the fields while they are edited: a rectangle too large for undo hides the tick box, and
// a smaller one brings it back. The box's own value is not changed here.
void MapImport::refreshUndo() { allowUndo.visible(ImportUndoAllowed(areaRect64(), World.hmRes())); }

void MapImport::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  // Asked after the base update, so that a window hidden during it does no more work. Only the
  // current window goes on, which keeps the others from reacting to a click on a preview.
  if (Gui.window() != this || hidden()) return;
  refreshUndo();
  if (previewPushed()) io.load();
}

// --- apply ---------------------------------------------------------------------------------------
namespace {
// What apply() hands through the walk's untyped user pointer. It lives on the stack of apply(), so
// areasFuncCreate() must have made its last call before it returns.
struct ApplyWalk {
  MapImport* window;
  RectI      rect;
};
// The bridge from the world's plain callback to the window's applyArea(), called once for an area
// of the rectangle.
void ApplyCell(Area& area, Ptr user) {
  ApplyWalk& w = *static_cast<ApplyWalk*>(user);
  w.window->applyArea(area, w.rect);
}
} // namespace

// Checks everything first, then walks the areas, and reports at the end. Without a picture it does
// nothing.
void MapImport::apply() {
  if (!imageSample.is()) return;
  const ImportRect r = areaRect64();
  // Both limits are tested before anything is touched, so a refused import leaves the world and
  // its undo as they were. Position 2147483647 with radius 5 covers few areas but fails fitsInt().
  // If both tests fail, the message is the one about coordinates.
  if (r.areas() > IMPORT_MAX_AREAS || !r.fitsInt()) {
    Gui.msgBox(ImportErrorTitle(),
               r.fitsInt() ? Str(u"The import would reach ") + TextInt(r.areas()) + u" areas; at most " +
                                 TextInt(IMPORT_MAX_AREAS) + u" areas can be imported at once."
                           : Str(u"The import would reach areas beyond the coordinates an area can have."));
    return;
  }
  World.delUndo();
  // Counted up by applyArea() during the walk; without the reset, failures of an earlier import
  // would be reported again.
  unsaved = 0;
  ApplyWalk walk{this, r.rectI()};
  World.areasFuncCreate(walk.rect, ApplyCell, &walk);
  // One message for the whole import, instead of a box for each area that failed.
  if (unsaved)
    Gui.msgBox(ImportErrorTitle(),
               TextInt(unsaved) + u" of the imported areas could not be saved; they stay loaded with their changes.");
}

// Takes one area through the whole import: load, make sure of a heightmap, change the vertices,
// save, unload. Only applyVertices() and readFields() differ between the kinds of import.
void MapImport::applyArea(Area& area, const RectI& rect) {
  const Bool undo = undoOn();
  // Loading comes before hmCreate(), so that the area's stored data is in place before a heightmap
  // is asked for.
  area.load();
  area.hmCreate(false, undo);
  if (area.heightmap()) {
    // Read for each area, although the fields stay the same during the walk; applyVertices()
    // relies on these values being set.
    readFields();
    // The undo choice is passed on while the heightmap still holds its old vertices. Moved below
    // applyVertices(), it would come too late to keep the state before the import.
    area.setChanged(undo, null);
    applyVertices(area, rect);
    area.hmChanged(); // the mesh is built again from the new vertices when the area shows
  }
  // Saved, then unloaded; an area whose save fails keeps its changes in memory.
  if (area.loaded && area.needsSave() && !area.save()) {
    // Returning here skips the unload below, which would throw the unsaved changes away. The count
    // ends up in the message of apply().
    unsaved++;
    return;
  }
  // Done inside the walk, area by area, so that a large import does not pile up all its areas in
  // memory.
  area.unload(false);
}

// --- drops and seams -----------------------------------------------------------------------------
namespace {
// A material file over a material slot (the last slot first).
Bool DropOnImportSlot(const Str& name) {
  // True means that the drop was taken. A material dropped beside the slots returns false, and
  // DropOnImportWindow() turns it down as well, by its extension.
  MaterialImport& w = MtrlImport;
  if (w.hidden() || !Equal(GetExt(name)(), u"mtrl")) return false;
  for (Int i = MaterialImport::SLOTS - 1; i >= 0; i--)
    if (Gui.ms() == &w.slotImages[i]) {
      // The path is cut down to the part below the data folder before the material is looked up by
      // it.
      w.setMaterial(i, MaterialPtr().get(SkipStartPath(name, DataPath())()));
      return true;
    }
  return false;
}
// Any other picture over one of the windows becomes its picture.
Bool DropOnImportWindow(const Str& name) {
  // Works by exclusion: the listed types are left for other drop targets, and any other file goes
  // to setImage(), where reading it decides whether it is a picture.
  const Str ext = GetExt(name);
  for (CChar* not_picture : {u"world", u"txt", u"obj", u"mesh", u"phys", u"mtrl"})
    if (Equal(ext(), not_picture)) return false;
  MapImport* windows[3] = {&HmImport, &ColorImport, &MtrlImport};
  for (MapImport* w : windows)
    if (w->visible() && Gui.ms() && w->contains(Gui.ms())) {
      // The pointer may be over any control inside the window, not just the preview. The drop
      // counts as taken even if the picture is then refused.
      w->setImage(name);
      return true;
    }
  return false;
}
} // namespace

void InstallMapImports() {
  // The two handlers do not compete for a file: the first takes nothing but "mtrl", which the
  // second refuses.
  World.dropTargets.include(DropOnImportSlot);
  World.dropTargets.include(DropOnImportWindow);
}

// --- commands ------------------------------------------------------------------------------------
namespace WorldCmd {
// The commands only bring up a window that already exists, so its fields and picture are still
// those of its last use.
void ImportHeight() { HmImport.activate(); }
void ImportColor() { ColorImport.activate(); }
void ImportMaterial() { MtrlImport.activate(); }
} // namespace WorldCmd
} // namespace MV::Edit
