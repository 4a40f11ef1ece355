// The material editor's material switching, files and texture tools:
// from, load, save, revert, the unsaved-changes element, the buttons'
// commands, dropped files, the X and Y flips and Make Bump.
//
// Section index: helpers; switching; files; commands; drops; texture tools.
#include "base/mlt.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/asset/material_editor.h"
#include "edit/asset/texture_role.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/element_files.h"
#include "edit/shell/save_changes.h"
#include "application/window_proc.h"
#include "file/file.h"
#include "file/file_replace.h"
#include "file/fs.h"
#include "graphics/color.h"
#include "gui/gui.h"
#include "math/scalar.h"

namespace MV::Edit {
// --- helpers -------------------------------------------------------------------------
namespace {
// Switches the editor between materials, moves them to and from files, and imports or reworks
// their textures. An action that would drop unsaved edits goes through MtrlAskFirst(): it parks
// its argument in a pending member, and the dialog's completion calls the same action again
// without asking. Edits are made directly in the cached material, so switching first calls
// revert() to reread its file. After a change, toGui() refreshes the controls and changed()
// informs the hook. Files are written through WriteReplace(), and `edited` and `editedRef` are
// updated together.
MaterialEditor& MtrlEditorOf(Ptr user) { return *static_cast<MaterialEditor*>(user); }

Str MtrlErrorTitle() {
  // The inner call's result serves as the outer call's default text.
  return MLT(MLT(u"Error", LANG_CHINESE, u"错误"), LANG_POLISH, u"Błąd", LANG_RUSSIAN, u"Ошибка", LANG_PORTUGUESE,
             u"Erro");
}
void MtrlErrorSaving(const Str& name) {
  // Carries the closing quote, so each translation adds just its own opening part.
  const Str q = name + u"\"";
  Gui.msgBox(MtrlErrorTitle(), MLT(Str(u"Error saving to \"") + q, LANG_GERMAN, Str(u"Error beim speichern in \"") + q,
                               LANG_POLISH, Str(u"Błąd podczas zapisywania do \"") + q, LANG_RUSSIAN,
                               Str(u"Ошибка сохранения в \"") + q, LANG_PORTUGUESE, Str(u"Erro ao gravar em \"") + q));
}

// The material file written whole through a temporary file.
Bool MtrlWriteFile(const Material& m, const Str& name) {
  // The folder is handed to saveData() as null, not as an empty text, when the name has none.
  const Str path = GetPath(name);
  return WriteReplace(name, [&](File& f) {
    f.put("MTRL", 4);
    return m.saveData(f, path.is() ? path() : null);
  });
}
// An engine image file written whole through a temporary file.
Bool MtrlWriteImage(const Image& image, const Str& name) {
  return WriteReplace(name, [&](File& f) { return image.save(f); });
}

// Asks about the unsaved changes; true when it did (the action then waits
// for the dialog), false when there is nothing to ask about.
Bool MtrlAskFirst(MaterialEditor& e, void (*completion)(Bool all_saved, Ptr user)) {
  // getChanges() adds an element just when something is unsaved, so an empty list means the caller
  // can go on at once. The completion is a plain function pointer that cannot capture anything: it
  // receives the editor as `user`, and callers must store other arguments in the editor before
  // calling this.
  Memc<SaveChangesElm> changes;
  e.getChanges(changes);
  if (!changes.elms()) return false;
  SaveChangesDialog.set(changes, completion, &e);
  return true;
}
} // namespace

// --- switching -----------------------------------------------------------------------
void MaterialEditor::from(const MaterialPtr& mtrl, Bool ask) {
  // Choosing the material already being edited keeps its unsaved changes and just brings the
  // window up. A null mtrl does not stop here, so "New" also works while the own material is
  // edited.
  if (mtrl && mtrl() == edited) {
    activate();
    return;
  }
  if (ask) {
    CChar* n = mtrl ? _Materials.name(mtrl()) : null;
    // The choice is kept by cache name until the dialog finishes; an empty name stands for a new
    // material.
    pendingEdit = n ? Str(n) : Str();
    if (MtrlAskFirst(*this, [](Bool ok, Ptr u) {
          // Without the dialog's consent the current material stays edited. Otherwise the material
          // is fetched again by name, and the second call passes false so that it does not ask
          // again.
          if (!ok) return;
          MaterialPtr p;
          if (MtrlEditorOf(u).pendingEdit.is()) p.get(MtrlEditorOf(u).pendingEdit());
          MtrlEditorOf(u).from(p, false);
        }))
      return;
  }
  // Must come before `edited` changes, since revert() works on the current material. Without it
  // the discarded edits would remain in the cached material.
  if (unsaved) revert();
  if (mtrl) {
    edited = mtrl();
    editedRef = mtrl;
  } else {
    // The file name is cleared along with the values, or the title would still show the last file
    // loaded into the own material.
    ownMaterial.reset();
    ownFile.clear();
    edited = &ownMaterial;
    editedRef.clear();
  }
  toGui();
  unsaved = false;
  activate();
}

void MaterialEditor::from(const Memc<MaterialPtr>& list) {
  if (!list.elms()) {
    from(MaterialPtr(), true);
    return;
  }
  Int at = -1;
  for (Int i = 0; i < list.elms(); i++)
    if (list[i]() == edited) {
      at = i;
      break;
    }
  // With three entries, index 2 leads to (2 + 1) % 3 = 0. A list holding just the edited material
  // leads back to it, and from() then merely activates the window.
  from(list[at < 0 ? 0 : (at + 1) % list.elms()], true);
}

// --- files ---------------------------------------------------------------------------
void MaterialEditor::load(const Str& name, Bool ask) {
  if (ask) {
    // Stored before asking, because the completion reads it from the editor.
    pendingLoad = name;
    if (MtrlAskFirst(*this, [](Bool ok, Ptr u) {
          if (ok) MtrlEditorOf(u).load(MtrlEditorOf(u).pendingLoad, false);
        }))
      return;
  }
  // 1.
  if (unsaved) revert();
  // 2.
  const Str full = MakeFullDataPath(name);
  // Points the file dialog at this file, so that a later save starts from its folder and name; a
  // path without a folder leaves the dialog's folder alone.
  if (GetPath(full).is()) io.path(GetPath(full));
  io.name.set(GetExtNot(GetBase(full)), true);
  // 3. The cache is asked without a dummy for a file it cannot read, so
  // that such a file is tried into the own material.
  MaterialPtr p;
  if (p.find(full())) {
    // A material already in the cache is reread in place, so that it matches the file and other
    // holders of the pointer see the same values.
    p->load(full);
  } else {
    // The mode belongs to the shared cache, so the previous one is put back right after this one
    // request.
    const UInt mode = _Materials.mode(CACHE_NULL);
    p.get(full());
    _Materials.mode(mode);
  }
  if (p) {
    edited = p();
    // Keeps a counted reference for as long as the raw pointer in `edited` is used.
    editedRef = p;
  } else {
    ownMaterial.load(full); // a failure leaves the default material
    ownFile = full;
    edited = &ownMaterial;
    editedRef.clear();
  }
  // 4.
  toGui();
  activate();
  changed();
  unsaved = false;
}

Bool MaterialEditor::save(const Str& name) {
  // The file is written first: on failure the function leaves before touching the cache, `edited`
  // or `unsaved`, so the changes still count as unsaved.
  if (!MtrlWriteFile(*edited, name)) {
    MtrlErrorSaving(name);
    return false;
  }
  // The cache's material of the file takes the values it now holds (read
  // back from it when the cache already had one).
  MaterialPtr p;
  if (p.find(name())) {
    // The edited material already holds what was written. A different cached material, as when
    // saving over another file, has to be reread.
    if (p() != edited) p->load(name);
  } else {
    p.get(name());
  }
  if (p) {
    // After saving under a new name, editing continues on the cache's material of that file. If
    // the cache delivers none, the current material stays edited.
    edited = p();
    editedRef = p;
  }
  ElementChanged(name, true);
  Call(Editors.objProps.refreshMaterials);
  toGui();
  saved();
  changed();
  unsaved = false;
  return true;
}

void MaterialEditor::revert() {
  const Str name = materialName();
  // The own material has no cache name and is left as it is, `unsaved` included; from() and load()
  // set that flag themselves afterwards.
  if (!name.is()) return;
  // Loads into the same object, so `edited` and other pointers to this material stay valid.
  edited->load(MakeFullDataPath(name));
  toGui();
  changed();
  unsaved = false;
}

void MaterialEditor::getChanges(Memc<SaveChangesElm>& changes) {
  // Adding nothing is how MtrlAskFirst() learns that there is nothing to ask.
  if (!unsaved) return;
  SaveChangesElm& e = changes.New();
  e.name = materialName();
  e.displayName = Str(u"Material - \"") + e.name + u"\"";
  e.id.zero();
  e.user = this;
  // A function without captures, so it gets the editor back from elm.user.
  e.save = [](SaveChangesElm& elm) {
    MaterialEditor& m = MtrlEditorOf(elm.user);
    // A material without a name has no file yet. The save is handed to the file dialog, and false
    // tells the caller that this element was not saved here.
    if (!elm.name.is()) {
      m.detectPath();
      m.io.save();
      return false;
    }
    return m.save(MakeFullDataPath(elm.name));
  };
  e.close = null;
}

// --- commands ------------------------------------------------------------------------
void MaterialEditor::reloadCmd() {
  // A cached material has a known file and is reread without a dialog; the own material needs one
  // chosen.
  if (materialName().is()) {
    revert();
    return;
  }
  detectPath();
  io.load();
}

void MaterialEditor::overwriteCmd() {
  // An own material has no file to overwrite, so this becomes a save through the file dialog.
  if (materialName().is()) {
    save(MakeFullDataPath(materialName()));
    return;
  }
  detectPath();
  io.save();
}

void MaterialEditor::loadCmd() {
  // Asks before a file is chosen. The comma keeps both calls under the condition, so a refusal
  // opens no dialog.
  if (MtrlAskFirst(*this, [](Bool ok, Ptr u) {
        if (ok) MtrlEditorOf(u).detectPath(), MtrlEditorOf(u).io.load();
      }))
    return;
  detectPath();
  io.load();
}

// --- drops ---------------------------------------------------------------------------
Int MaterialEditor::slotUnderMouse() const {
  // May be null when the mouse is over no object, hence the test in the loop.
  const GuiObj* ms = Gui.ms();
  for (Int i = 0; i < SLOTS; i++)
    if (ms && (ms == &slotImage[i] || ms == &slotLabel[i])) return i;
  return -1;
}

Bool MaterialEditor::dropTarget(Int& slot) const {
  slot = slotUnderMouse();
  const GuiObj* ms = Gui.ms();
  // `slot` is filled in even when this is false, so callers must test the result first. The
  // preview window is checked separately because it is not a child of the editor.
  return ms && !hidden() && (contains(ms) || (!previewWindow.hidden() && previewWindow.contains(ms)));
}

Bool MaterialEditor::drop(const Str& name) {
  Int slot = -1;
  // False leaves the drop to others. From here on the result is true even when nothing is
  // imported, since the drop did land on this editor.
  if (!dropTarget(slot)) return false;
  const Str ext = GetExt(name);
  if (Equal(ext(), u"mtrl")) {
    load(name, true);
    return true;
  }
  if (ExtType(ext) != EXT_IMAGE) return true;
  if (Equal(ext(), u"gfx")) {
    // An engine image is assigned to one slot and so needs one under the mouse. Other pictures may
    // land anywhere in the two windows.
    if (slot < 0) return true;
    // A file the image cache cannot read leaves the slot as it was.
    ImagePtr   image;
    const UInt mode = _Images.mode(CACHE_NULL);
    image.get(name());
    _Images.mode(mode);
    if (!image) {
      Gui.msgBox(MtrlErrorTitle(), Str(u"Error importing \"") + name + u"\"");
      return true;
    }
    slotTexture(slot) = image;
    // Acts when the largest ambient component is at most 0.0002: (0, 0, 0) becomes (1, 1, 1),
    // while (0.1, 0, 0) is kept.
    if (slot == SLOT_LIGHTMAP && Max(edited->ambient.x, Max(edited->ambient.y, edited->ambient.z)) <= 0.0002f)
      edited->ambient = Vec(1, 1, 1);
    edited->validate();
  } else if (!importImages(name, slot)) {
    Gui.msgBox(MtrlErrorTitle(), Str(u"Error importing \"") + name + u"\"");
    return true;
  }
  toGui();
  activate();
  changed();
  unsaved = true;
  return true;
}

Bool MaterialEditor::importImages(const Str& name, Int slot) {
  // Every file dropped together, by role; a later one of a role replaces
  // an earlier one. Cube faces come from the second extensions.
  Str role[TEXTURE_ROLE_NUM], face[6];
  auto take = [&](const Str& file) {
    // Engine images are skipped here, since drop() assigns them to a slot directly.
    if (Equal(GetExt(file)(), u"gfx")) return;
    role[TextureRole(file)] = file;
    const Int f = CubeFace(file);
    if (f >= 0) face[f] = file;
  };
  // The first name has already been taken from the drop, so it is added by hand before the loop
  // fetches the others.
  take(name);
  while (CChar* more = DropName()) take(Str(more));
  const Str folder = GetPath(name);
  Material& m = *edited;
  switch (slot) {
    case SLOT_DETAIL:
      // Uses the colour, bump and normal roles; files of other roles in the drop are ignored for
      // this slot.
      return m.importDetail(role[TEXTURE_COLOR], role[TEXTURE_BUMP], role[TEXTURE_NORMAL], folder, compress(),
                            pow2());
    case SLOT_MACRO: return m.importMacro(name, folder, compress(), pow2());
    case SLOT_REFLECT: {
      // A cube needs its six faces. If one is missing, the first dropped file is imported as a
      // single reflection image instead.
      Bool all = true;
      for (const Str& f : face) all &= f.is();
      if (all)
        return m.importReflection(face[0], face[1], face[2], face[3], face[4], face[5], folder, compress(), pow2());
      return m.importReflection(name, folder, compress(), pow2());
    }
    case SLOT_LIGHTMAP: return m.importLightMap(name, folder, compress(), pow2());
    // Both base slots and a drop outside the slots (-1) come here, and the files are combined by
    // role into the base textures.
    default:
      return m.importTextures(role[TEXTURE_COLOR], role[TEXTURE_ALPHA], role[TEXTURE_BUMP], role[TEXTURE_NORMAL],
                              role[TEXTURE_SPECULAR], role[TEXTURE_GLOW], GetPath(role[TEXTURE_COLOR]), compress(),
                              pow2());
  }
}

// --- texture tools -------------------------------------------------------------------
void MaterialEditor::flip(Int axis) {
  Image* image = edited->base_1();
  if (!image) return;
  // The normal's X is stored in alpha and its Y in green. The chosen channel becomes 1 - v, so
  // 0.25 turns into 0.75, and the others are multiplied by 1 and stay.
  const Vec4 mul = axis ? Vec4(1, -1, 1, 1) : Vec4(1, 1, 1, -1), add = axis ? Vec4(0, 1, 0, 0) : Vec4(0, 0, 0, 1);
  // Flipped in a copy first: the texture in memory only changes once its
  // file holds the change.
  Image flipped;
  if (!image->copyTry(flipped)) {
    Gui.msgBox(MtrlErrorTitle(), u"Error");
    return;
  }
  flipped.mulAdd(mul, add);
  CChar* name = _Images.name(image);
  // An image without a cache name has no file, so it is flipped in memory alone.
  if (name && name[0]) {
    const Str full = MakeFullDataPath(name);
    if (!MtrlWriteImage(flipped, full)) {
      MtrlErrorSaving(full);
      return;
    }
  }
  // Swaps the contents and keeps the Image object, so other users of the texture see the flip
  // through their existing pointers.
  Swap(*image, flipped);
}

void MaterialEditor::makeBump() {
  Material& m = *edited;
  const Image* base0 = m.base_0();
  CChar*       base0_name = base0 ? _Images.name(base0) : null;
  // The name is needed because the merged textures are saved under it; without one nothing is
  // done.
  if (!base0_name || !base0_name[0]) return;
  // 1.
  Image color;
  // A software copy with one mip map, whose pixels can be read directly. Leaving here, or at a
  // later failed allocation, changes nothing in the material.
  if (!base0->copyTry(color, -1, -1, 1, IMAGE_R8G8B8, IMAGE_SOFT, 1)) return;
  // 2.
  Image bump;
  if (!bump.createSoftTry(color.x(), color.y(), 1, IMAGE_L8)) return;
  for (Int y = 0; y < color.y(); y++)
    for (Int x = 0; x < color.x(); x++) {
      const Vec4 c = color.colorF(x, y);
      // The bump height is the colour's brightness: 0.6 becomes 153. Blurring then softens it and
      // normalizing stretches the range.
      bump.pixel(x, y, UInt(Mid(Round(RgbToHsb(Vec(c.x, c.y, c.z)).z * 255), 0, 255)));
    }
  bump.blur(2).normalize();
  // 3.
  Image alpha, normal, specular, glow;
  // The second base texture is taken apart, so that merging with the new bump map keeps its other
  // channels: red is specular, alpha and green are the normal, and blue is opacity or glow.
  if (const Image* base1 = m.base_1()) {
    Image src;
    if (!base1->copyTry(src, -1, -1, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1)) return;
    Bool has_normal = false;
    for (Int y = 0; y < src.y() && !has_normal; y++)
      for (Int x = 0; x < src.x() && !has_normal; x++) {
        const Color c = src.color(x, y);
        // 128 is the neutral value and a difference of up to 3 is tolerated: 131 still counts as
        // flat, 132 does not. If no pixel stands out, `normal` stays empty.
        has_normal = Abs(Int(c.a) - 128) > 3 || Abs(Int(c.g) - 128) > 3;
      }
    if (has_normal && !normal.createSoftTry(src.x(), src.y(), 1, IMAGE_R8G8)) return;
    if (!specular.createSoftTry(src.x(), src.y(), 1, IMAGE_I8)) return;
    // Blue holds opacity for a material with alpha and glow otherwise, so just one of the two
    // images is created, and the loop below must make the same choice.
    Image& third = m.hasAlpha() ? alpha : glow;
    if (!third.createSoftTry(src.x(), src.y(), 1, m.hasAlpha() ? IMAGE_A8 : IMAGE_I8)) return;
    for (Int y = 0; y < src.y(); y++)
      for (Int x = 0; x < src.x(); x++) {
        const Color c = src.color(x, y);
        specular.pixel(x, y, c.r);
        if (m.hasAlpha()) alpha.color(x, y, Color(0, 0, 0, c.b));
        else glow.pixel(x, y, c.b);
        if (has_normal) normal.color(x, y, Color(c.a, c.g, 0, 0));
      }
  } else if (m.hasAlpha()) {
    // Without a second base texture the opacity is in the first one's alpha channel.
    if (!base0->copyTry(alpha, -1, -1, 1, IMAGE_A8, IMAGE_SOFT, 1)) return;
  }
  // 4. The textures are written whole before either replaces its file.
  if (!m.mergeTextures(color, alpha, bump, normal, specular, glow, MakeFullDataPath(GetExtNot(Str(base0_name))),
                       compress(), pow2(), true)) {
    MtrlErrorSaving(MakeFullDataPath(Str(base0_name)));
    return;
  }
  // 5.
  const Str name = materialName();
  // The material's file is rewritten to go with the new textures; the own material has no cache
  // name and is skipped.
  if (name.is() && !MtrlWriteFile(m, MakeFullDataPath(name))) MtrlErrorSaving(MakeFullDataPath(name));
  toGui();
  changed();
  unsaved = true;
}
} // namespace MV::Edit
