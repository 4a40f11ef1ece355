// The mini-map window and the preparation of a mini-map build.
#include "edit/world/mini_map.h"

#include "base/mlt.h"
#include "base/text_scan.h"
#include "edit/shell/editor.h"
#include "edit/world/build_messages.h"
#include "edit/world/world_editor.h"
#include "file/file.h"
#include "file/file_replace.h"
#include "file/fs.h"
#include "game/mini_map.h"
#include "gui/gui.h"
#include "math/scalar.h"

namespace MV::Edit {
MiniMap MiniMapWindow;

// These texts are also the data: NearestChoice and buildMiniMap read the number at the start of
// the chosen text, so a new entry must begin with its number.
CChar* const MiniMap::AreasChoices[AREAS_CHOICES] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"12", u"16", u"24"};
CChar* const MiniMap::SizeChoices[SIZE_CHOICES] = {u"16x16",   u"32x32",   u"64x64",     u"128x128",
                                                   u"256x256", u"512x512", u"1024x1024", u"2048x2048"};

namespace {
// The button's user pointer carries a small number made by Kind, not an address. Passing the
// address of the local rectangle works because buildMiniMap copies the rectangle before it
// returns.
void Build(Ptr kind) {
  const RectI visible = World.visibleArea();
  switch (Int(reinterpret_cast<IntPtr>(kind))) {
    case 0: World.buildMiniMap(false, &visible); break;
    case 1: World.buildMiniMap(true, &visible); break;
    default: World.buildMiniMap(true, null); break;
  }
}
Ptr Kind(Int k) { return reinterpret_cast<Ptr>(IntPtr(k)); }
} // namespace

void MiniMap::create() {
  Window::create(Rect(-0.375f, -0.25f, 0.375f, 0.25f), u"World Mini Maps");
  button[2].show();
  hide();
  if (Gui.desktop()) *Gui.desktop() += *this;
  *this += areasText.create(Vec2(0.2f, -0.06f), u"Areas per Image");
  *this += areas.create(Rect(0.4f, -0.085f, 0.7f, -0.035f), AreasChoices, AREAS_CHOICES);
  // Entry 3 is "4", and entry 4 of the sizes below is "256x256"; show replaces both when the world
  // has an earlier build.
  areas.set(3, true);
  *this += sizeText.create(Vec2(0.2f, -0.12f), u"Image Size");
  *this += size.create(Rect(0.4f, -0.145f, 0.7f, -0.095f), SizeChoices, SIZE_CHOICES);
  size.set(4, true);
  const Flt cx = clientSize().x / 2;
  *this += updateVisible.create(Rect(cx - 0.25f, -0.265f, cx + 0.25f, -0.215f), u"Update Visible").func(Build, Kind(0));
  *this += cleanVisible.create(Rect(cx - 0.25f, -0.325f, cx + 0.25f, -0.275f), u"Clean All and Create Visible")
               .func(Build, Kind(1));
  *this += cleanAll.create(Rect(cx - 0.25f, -0.385f, cx + 0.25f, -0.335f), u"Clean All and Create All").func(Build, Kind(2));
}

// For 10 areas, "8" and "12" are both 2 away; "8" is met first, then "12" replaces it as the
// larger number. An empty list gives -1.
Int MiniMap::NearestChoice(CChar* const texts[], Int n, Int value) {
  Int best = -1, best_dist = 0, best_num = 0;
  for (Int i = 0; i < n; i++) {
    const Int num = TextInt(texts[i]), dist = Abs(num - value);
    if (best < 0 || dist < best_dist || (dist == best_dist && num > best_num)) {
      best = i;
      best_dist = dist;
      best_num = num;
    }
  }
  return best;
}

GuiObj& MiniMap::show() {
  // A window that is already open keeps what the user has chosen in it; the stored settings are
  // loaded just when it comes up from hidden.
  if (hidden() && World.dirSave.is()) {
    Game::MiniMap previous;
    if (previous.load(World.dirSave)) {
      areas.set(NearestChoice(AreasChoices, AREAS_CHOICES, previous.areasPerImage()), true);
      size.set(NearestChoice(SizeChoices, SIZE_CHOICES, previous.imageSize()), true);
    }
  }
  return ClosableWindow::show();
}

// Runs its checks first, then prepares the folder, writes the settings and picks the areas, and
// switches to the building state as the last step. A failure on the way shows a message and
// returns, so the state is not entered with a half-prepared folder.
void WorldEditor::buildMiniMap(Bool clean, const RectI* rect) {
  if (!StateMiniMaps) {
    Gui.msgBox(u"Error", u"No MiniMap Building State Set in World.create");
    return;
  }
  if (!dirSave.is()) {
    Gui.msgBox(BuildErrorTitle(), BuildSaveFirstText());
    return;
  }
  // Set before the folder is touched, because the comparison with the previous build below needs
  // the new number of areas per image.
  miniMapAreasPerImage = Mid(TextInt(MiniMapWindow.areas.text()()), 1, 64);
  miniMapImageSize = Mid(TextInt(MiniMapWindow.size.text()()), 16, 512);
  miniMapPath = Str(dirSave).tailSlash(true) + u"MiniMap\\";
  // A build without a rectangle covers the whole world, so it deletes the old folder even if clean
  // is false.
  if (!rect || clean) {
    // A link named "MiniMap" goes itself; what it points at stays.
    FDelDirs(miniMapPath);
    // If the folder is still there, the deletion did not succeed, and building on would mix old
    // images with new ones.
    if (FExistStd(miniMapPath)) {
      Gui.msgBox(BuildErrorTitle(), BuildCleanFolderText(miniMapPath));
      return;
    }
  } else {
    // Another version of the file reads as no previous build.
    Game::MiniMap previous;
    // Images outside the visible part stay from the previous build, so they must cover the same
    // ground as the new ones. Going from 4 to 8 areas per image, for example, is refused until a
    // clean build is made. Area sizes are compared with a tolerance of 0.01, since they are
    // floats.
    if (previous.load(dirSave) &&
        (previous.areasPerImage() != miniMapAreasPerImage || !Equal(previous.areaSize(), areaSize(), 0.01f))) {
      Gui.msgBox(BuildErrorTitle(),
                 MLT(u"Can't update only the visible part,\nbecause previous build used different Settings.\nPlease perform "
                     u"clean first.",
                     LANG_GERMAN,
                     u"Es kann nicht nur der sichtbare Teil aktualisiert werden\nweil der vorherige Build andere Settings "
                     u"benutzt.\nBitte nutzen Sie zuert clean.",
                     LANG_POLISH,
                     u"Nie można zaktualizować tylko widocznych obszarów,\nponieważ poprzednia kompilacja używa innych "
                     u"ustawień.\nProszę wykońać pierw czyszczenie."));
      return;
    }
  }
  FCreateDirs(miniMapPath);
  const Str settings = miniMapPath + u"Settings";
  const Int per = miniMapAreasPerImage, image = miniMapImageSize;
  const Flt area = areaSize();
  // This record is what later calls compare with and what show offers as choices, so a build does
  // not start without it.
  if (!WriteReplace(settings, [&](File& f) {
        f.cmpUIntV(0);
        f.putInt(per).putInt(image).putFlt(area);
        return f.writeOK();
      })) {
    Gui.msgBox(BuildErrorTitle(), Str(u"Can't save \"") + settings + u"\"");
    return;
  }
  if (rect) miniMapAreasUpdate = *rect;
  else {
    Memc<VecI2> existing;
    existingAreas(existing);
    if (!existing.elms()) return; // nothing to draw
    // Grows from the first area to the box around all existing ones: areas (2, 5) and (-1, 7) give
    // (-1, 5) to (2, 7). Both corners belong to the box, and it can include positions that have no
    // area.
    miniMapAreasUpdate.set(existing[0], existing[0]);
    for (Int i = 1; i < existing.elms(); i++) miniMapAreasUpdate.include(existing[i]);
  }
  StateMiniMaps->set();
}

namespace WorldCmd {
void MiniMapOpen() { MiniMapWindow.activate(); }
} // namespace WorldCmd
} // namespace MV::Edit
