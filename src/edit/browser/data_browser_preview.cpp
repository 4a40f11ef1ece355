// The data browser's preview: choosing and loading the element under the
// cursor by its kind, the text fallback, the pak view, the information
// lines and the materials offered to other editors. The drawing is in
// data_browser_preview_draw.cpp.
//
// Index: loading · what is loaded.
#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_number.h"
#include "edit/browser/data_browser.h"
#include "file/data_path.h"
#include "file/file.h"
#include "file/file_info.h"
#include "file/file_text.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "gui/gui.h"

namespace MV::Edit {
// Loads one element at a time into the preview member that suits its extension and reports
// afterwards what is there. previewFile drives it: it records the path, empties the former
// preview, tries the loader for the extension and falls back to the file's first bytes as text
// when nothing loaded. No kind is stored; previewKind infers it from which member is filled, so
// clearPreview has to run before a new load. previewPath and previewSize are shared under
// previewLock, because a finished transfer calls resetPreview.
static constexpr Int TextPreviewBytes = 8192;

// --- loading ----------------------------------------------------------------------------
void DataBrowser::clearPreview() {
  previewImage.del(), previewImageCopy.del();
  previewMesh.del();
  previewMaterial.reset();
  materialPreviewed = false;
  for (MaterialImage& m : materialImages) m.clear();
  previewSkeleton.del(), previewAnimation.del(), previewPhys.del();
  previewObj = Game::ObjParams();
  previewParticles.del();
  previewText.clear();
  previewFont.del();
  // The two style objects keep their old contents; these flags alone tell previewKind whether they
  // belong to the current file.
  guiStyleLoaded = textStyleLoaded = false;
  browsedPak.del();
  pakRegion.del();
  pakUp.hide();
  setPakPath(S, S);
}

// The pose is built from the address of animSkeleton, so it is dropped before the skeleton
// changes. After a failed load both are empty and an animation preview stays a black background.
void DataBrowser::selectSkeleton(const Str& path) {
  animPose.del();
  if (animSkeleton.load(path)) animPose.create(&animSkeleton, 1, MatrixIdentity);
  else animSkeleton.del();
}

// Forgets the path, not the loaded objects: the next previewFile call with a file's path sees a
// difference and loads it again, even if it is the same file. The size of -1 keeps the file
// information from being drawn until then.
void DataBrowser::resetPreview() {
  CritSectLock lock(previewLock);
  previewPath.clear();
  previewSize = -1;
}

// The first bytes of a file as lines of text.
static Str TextOf(const Str& path) {
  File f;
  if (!f.readStdTry(path)) return Str();
  // A 20000-byte file gives 8192 bytes and a 300-byte file all 300, so the size fits an Int. The
  // cut may fall inside a line, which then ends early.
  const Long size = f.size() < TextPreviewBytes ? f.size() : TextPreviewBytes;
  Memc<Byte> bytes;
  bytes.setNum(Int(size));
  // An empty file skips the read; a failed read gives no text, the same as a file that can't be
  // opened.
  if (size && !f.get(bytes.data(), Int(size))) return Str();
  FileText t;
  t.readMem(bytes.data(), UInt(size));
  Str out;
  while (!t.end()) out += t.getLine() + u"\n";
  return out;
}

// The list passes its row as an untyped pointer, which must be a File. Folders and negative sizes
// leave the cell blank.
static Str PakColumnSize(CPtr data) {
  const DataBrowser::File& f = *static_cast<const DataBrowser::File*>(data);
  return f.type == FSTD_FILE && f.size >= 0 ? SizeText(f.size) : Str();
}
static Str PakColumnPacked(CPtr data) {
  const DataBrowser::File& f = *static_cast<const DataBrowser::File*>(data);
  return f.type == FSTD_FILE && f.packedSize >= 0 ? SizeText(f.packedSize) : Str();
}
static Str PakColumnDate(CPtr data) {
  const DataBrowser::File& f = *static_cast<const DataBrowser::File*>(data);
  return f.type == FSTD_DRIVE ? Str() : f.modifyTimeLocal.asText(true);
}
// The checksum travels in `spare`; zero leaves the cell blank, as a folder does.
static Str PakColumnCrc(CPtr data) {
  const DataBrowser::File& f = *static_cast<const DataBrowser::File*>(data);
  return f.type == FSTD_FILE && f.spare ? TextHex(U32(f.spare), 8) : Str();
}

// Called on each drawPreview, so the unchanged path must return early and cheaply.
void DataBrowser::previewFile(const Str& p) {
  // 1.
  {
    CritSectLock lock(previewLock);
    if (EqualPath(p, previewPath)) return;
    // Recorded before loading, so an element that fails to load is not tried again on the next
    // draw.
    previewPath = p;
    previewSize = -1;
  }
  // 2.
  clearPreview();
  if (!p.is()) return;
  // 3.
  FileInfo info;
  // A folder keeps the size -1, which leaves it without an information text. The disk is asked
  // outside the lock, which is then held just for the assignment.
  if (info.get(p) && info.type == FSTD_FILE) {
    CritSectLock lock(previewLock);
    previewSize = info.size;
  }
  // 4.
  const Str ext = GetExt(p);
  Bool      loaded = false;
  switch (ExtType(ext)) {
    case EXT_IMAGE:
      if ((loaded = previewImage.ImportTry(p, -1, -1, -1))) {
        // A copy is made when the image is not in texture mode or its larger side exceeds the
        // display's limit. With a limit of 4096, a 16384 x 1 image has s = 0.25: the width becomes
        // 4096 and the height rounds to 0, which Max raises to 1. The original stays loaded, so
        // previewInfo describes it and not the copy.
        const Int limit = D.maxTexSize(), w = previewImage.x(), h = previewImage.y(), larger = w > h ? w : h;
        if (previewImage.mode() != IMAGE_TEXTURE || (limit > 0 && larger > limit)) {
          const Flt s = limit > 0 && larger > limit ? Flt(limit) / larger : 1;
          const Int cw = Max(1, Round(w * s)), ch = Max(1, Round(h * s));
          previewImage.copyTry(previewImageCopy, cw, ch, 1, -1, IMAGE_TEXTURE, 1, FILTER_LINEAR);
        }
      }
      break;
    case EXT_MATERIAL:
      if ((loaded = previewMaterial.load(p))) {
        // The material is shown on a ball held in previewMesh, so this flag is what tells it from
        // a real mesh.
        materialPreviewed = true;
        previewMaterial.tex_scale = 1; // not stored by the oldest files
        previewMaterial.validate();
        previewMesh.create(1);
        previewMesh.parts[0].base.create(Ball(1, Vec(0, 0, 0)), 0x1E, 12);
        previewMesh.parts[0].base.transform(Matrix3().setRotateY(PI));
        // The ball takes the material fetched by path, while previewMaterial is the browser's own
        // object, read by fillMaterialImages.
        MaterialPtr m;
        m.get(p());
        previewMesh.parts[0].setMaterial(m);
        previewMesh.setRender();
        // drawPreview fits the camera to this box.
        previewMesh.setBox();
        fillMaterialImages();
      }
      break;
    case EXT_MESH:
      // An obj file is tried as object parameters first and as a mesh if that fails.
      if (Equal(ext(), u"obj") && previewObj.load(p)) loaded = true;
      else loaded = previewMesh.load(p);
      break;
    case EXT_PHYS: loaded = previewPhys.load(p); break;
    default:
      if (Equal(ext(), u"particle")) loaded = previewParticles.load(p);
      else if (Equal(ext(), u"skel")) loaded = previewSkeleton.load(p);
      else if (Equal(ext(), u"anim")) loaded = previewAnimation.load(p);
      else if (Equal(ext(), u"font")) loaded = previewFont.load(p);
      else if (Equal(ext(), u"gstl")) loaded = guiStyleLoaded = previewGuiStyle.load(p);
      else if (Equal(ext(), u"txds")) loaded = textStyleLoaded = previewTextStyle.load(p);
      else if (Equal(ext(), u"pak") && (loaded = browsedPak.load(p, null)) && preview.parent()) {
        *preview.parent() += pakRegion.create(preview.rect);
        pakRegion.barSize = 0.04f;
        pakUp.show();
        // The list outlives the region, which is made anew for each pak, so its columns are set up
        // once and the list is attached again below.
        if (!pakList.columns()) {
          ListColumn c[5];
          c[0] = ListColumn(&File::name, 0.4f, u"Name");
          c[1] = ListColumn(PakColumnSize, 0.15f, u"Size");
          c[2] = ListColumn(PakColumnPacked, 0.15f, u"Packed");
          c[3] = ListColumn(PakColumnDate, 0.32f, u"Date Modified");
          c[4] = ListColumn(PakColumnCrc, 0.2f, u"CRC32");
          pakList.create(c, 5);
          pakList.desc(u"Press RMB to go folder up");
          pakList.elmHeight(0.038f).textSize(0.038f, 0);
        }
        pakRegion += pakList;
        setPakPath(S, S);
      }
      break;
  }
  // 5.
  if (!loaded) previewText = TextOf(p);
  // 6.
  skeletonButton.visible(previewAnimation.is());
  // drawPreview reads the channel choice for images alone.
  channels.visible(previewImage.is());
}

// --- what is loaded ----------------------------------------------------------------------
DataBrowser::PREVIEW_KIND DataBrowser::previewKind() const {
  // The first filled member wins. An object is tested before a mesh, and one with neither mesh nor
  // body ends as PREVIEW_NONE, as does a pak without files.
  if (previewImage.is()) return PREVIEW_IMAGE;
  if (previewObj.mesh() || previewObj.phys()) return PREVIEW_OBJECT;
  if (previewMesh.is()) return materialPreviewed ? PREVIEW_MATERIAL : PREVIEW_MESH;
  if (previewParticles.is()) return PREVIEW_PARTICLES;
  if (previewSkeleton.is()) return PREVIEW_SKELETON;
  if (previewAnimation.is()) return PREVIEW_ANIMATION;
  if (previewPhys.is()) return PREVIEW_PHYS;
  if (previewText.is()) return PREVIEW_TEXT;
  if (previewFont.is()) return PREVIEW_FONT;
  if (guiStyleLoaded) return PREVIEW_GUI_STYLE;
  if (textStyleLoaded) return PREVIEW_TEXT_STYLE;
  if (browsedPak.files()) return PREVIEW_PAK;
  return PREVIEW_NONE;
}

Str DataBrowser::previewInfo() const {
  switch (previewKind()) {
    case PREVIEW_IMAGE: return ImageInfo(previewImage);
    case PREVIEW_MESH: {
      // The leading Str() makes the sum a text; a number plus a literal would be pointer
      // arithmetic.
      Str s = Str() + previewMesh.lods() + u" lod(s)\n" + previewMesh.parts.elms() + u" part(s)\n";
      return s + previewMesh.vtxs() + u" vtxs\n" + previewMesh.tris() + u" tris";
    }
    default: return Str();
  }
}

void DataBrowser::previewMaterials(Memc<MaterialPtr>& out) const {
  out.clear();
  // Skips null and repeats, comparing addresses: parts using A, B, A give A, B.
  auto add = [&](const MaterialPtr& m) {
    if (!m) return;
    for (Int i = 0; i < out.elms(); i++)
      if (out[i]() == m()) return;
    out.New() = m;
  };
  if (materialPreviewed) {
    MaterialPtr m;
    // Fetched by path, so the caller gets the shared material and not previewMaterial.
    m.get(previewPath());
    add(m);
  } else if (previewMesh.is()) {
    for (Int i = 0; i < previewMesh.parts.elms(); i++) add(previewMesh.parts[i].material(0));
  } else if (previewObj.material()) {
    // An object's own material replaces those of its mesh, as PreviewRender draws it, so the parts
    // are not listed.
    add(previewObj.material());
  } else if (const Mesh* mesh = previewObj.mesh()) {
    for (Int i = 0; i < mesh->parts.elms(); i++) add(mesh->parts[i].material(0));
  }
}

} // namespace MV::Edit
