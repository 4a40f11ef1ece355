// Image import: the choice of reader, the conversion to what the caller
// asked for, cube textures from six files, and the failure messages.
#include "base/exit.h"
#include "base/integer.h"
#include "base/lang.h"
#include "base/mlt.h"
#include "base/path.h"
#include "graphics/display.h"
#include "graphics/image.h"
#include "graphics/image_import_limit.h"
#include "math/matrix3.h"

namespace MV {
Str ImageImportError(const Str& name) {
  return MLT(S + u"Can't import image \"" + name + u"\"", LANG_POLISH,
             S + u"Nie można zaimportować obrazka \"" + name + u"\"");
}

Str ImageImportCubeError(const Str& f0, const Str& f1, const Str& f2, const Str& f3, const Str& f4, const Str& f5) {
  Str names = S + u"\"" + f0 + u"\", \"" + f1 + u"\", \"" + f2 + u"\", \"" + f3 + u"\", \"" + f4 + u"\", \"" + f5 + u"\"";
  return MLT(S + u"Can't import images as Cube Texture " + names, LANG_POLISH,
             S + u"Nie można zaimportować obrazków jako Cube Texture " + names);
}

// The limit is on the pixel count, not on each side: with a largest texture of 4096, a picture of
// 16384 x 1024 has exactly 4096 * 4096 pixels and passes. Readers that need a limit per side check
// it themselves.
Bool ImageImportPixelsAllowed(Long w, Long h) {
  const Long side = D.maxTexSize() > 0 ? D.maxTexSize() : 16384;
  return w > 0 && h > 0 && w * h <= side * side;
}

// Reads the file, then converts the result in place. load() isn't told the type, mode or mip
// count, so for "gfx" files the copy below is what applies them.
Bool Image::ImportTry(const Str& name, Int type, Int mode, Int mip_maps) {
  const Bool ok = GetExt(name) == u"gfx" ? load(name) : importAny(name, type, mode, mip_maps);
  if (!ok) return false;
  if (copyTry(*this, -1, -1, -1, type, mode, mip_maps, FILTER_LINEAR, true)) return true;
  del();
  return false;
}

Image& Image::Import(const Str& name, Int type, Int mode, Int mip_maps) {
  if (!ImportTry(name, type, mode, mip_maps)) Exit(ImageImportError(name));
  return *this;
}

// Tries the engine's readers in turn and leaves to D3DX what they refuse. BMP, PSD and DDS are
// recognised by their leading bytes; TGA has no such signature, so its extension decides.
Bool Image::importAny(const Str& name, Int type, Int mode, Int mip_maps) {
  // 1.
  if (!name.is() || (mode >= 0 && mode != IMAGE_TEXTURE && mode != IMAGE_CUBE && mode != IMAGE_SOFT &&
                     mode != IMAGE_SURF_SCRATCH && mode != IMAGE_SURF_SYSMEM && mode != IMAGE_SURF_DEFAULT)) {
    del();
    return false;
  }
  // 2-3.
  if (ImportBMP(name) || ImportPSD(name) || ImportDDS(name, type, mode, mip_maps) ||
      (GetExt(name) == u"tga" && ImportTGA(name, type, mode, mip_maps))) {
    // BMP and PSD readers make soft images whatever was asked, so the conversion happens here.
    // Once a reader has taken the file, a failed conversion is final and D3DX isn't tried.
    const Bool ok = mode == IMAGE_CUBE ? toCube(*this, type)
                                       : copyTry(*this, -1, -1, -1, type, mode, mip_maps, FILTER_LINEAR, true);
    if (!ok) del();
    return ok;
  }
  // 4.
  return importD3DX(name, type, mode, mip_maps);
}

// Loads all six files as soft images before the cube is made, so an unreadable file is found
// before any cube is created. File i becomes face DIR_ENUM(i).
Bool Image::ImportCubeTry(const Str& f0, const Str& f1, const Str& f2, const Str& f3, const Str& f4, const Str& f5,
                          Int type, Int mip_maps, Bool pow2) {
  const Str* files[6] = {&f0, &f1, &f2, &f3, &f4, &f5};
  Image      faces[6];
  for (Int i = 0; i < 6; i++)
    if (!faces[i].ImportTry(*files[i], -1, IMAGE_SOFT, 1)) {
      del();
      return false;
    }
  // A type outside 1..IMAGE_TYPES - 1 means the first face's type.
  const IMAGE_TYPE t = IMAGE_TYPE(type > 0 && type < IMAGE_TYPES ? type : faces[0].type());
  // The first face's width alone sets the cube's size.
  const Int        size = pow2 ? Int(NearestPow2(UInt(faces[0].x()))) : faces[0].x();
  if (!createCubeTry(size, t, mip_maps, true)) return false;
  // Faces go in from 5 down to 0: if face 2 fails, faces 5, 4 and 3 are already written and the
  // mip maps are not updated.
  for (Int i = 5; i >= 0; i--)
    if (!injectMipMap(faces[i], 0, DIR_ENUM(i))) return false; // the faces done so far stay
  // This must follow the loop, as the faces are written to level 0 only.
  updateMipMaps(false, false);
  return true;
}

Image& Image::ImportCube(const Str& f0, const Str& f1, const Str& f2, const Str& f3, const Str& f4, const Str& f5,
                         Int type, Int mip_maps, Bool pow2) {
  if (!ImportCubeTry(f0, f1, f2, f3, f4, f5, type, mip_maps, pow2)) Exit(ImageImportCubeError(f0, f1, f2, f3, f4, f5));
  return *this;
}
} // namespace MV
