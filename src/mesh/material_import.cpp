// Material textures built from source images (the editors' imports), the
// factors that suit them, and the merge of base_1 into base_0 for weak
// hardware. Every step that can fail runs before the first file is written,
// and each file is written whole under a temporary name before it replaces
// the old one, so a failure leaves the slots and the files as they were.
// Section index: helpers; adjustParams; mergeTextures; the imports; simplify.
#include "base/integer.h"
#include "base/path.h"
#include "file/file.h"
#include "file/fs.h"
#include "mesh/material.h"

namespace MV {
namespace {
// --- helpers ------------------------------------------------------------------------------------
constexpr Flt FactorEps = 0.0002f; // at or below this a factor counts as none

Bool AlphaBits(const Image& i) { return i.is() && ImageTI[i.type()].a > 0; }
Int  Pow2(Int x, Bool pow2) { return pow2 ? Int(NearestPow2(UInt(x))) : x; }

// A source file read as a soft image of the type (< 1: its own); a missing
// or unreadable file leaves the image empty.
void Read(Image& image, const Str& name, Int type) {
  image.del();
  if (name.is() && !image.ImportTry(name, type, IMAGE_SOFT, 1)) image.del();
}

// The folder with a separator at its end (nothing for an empty one).
Str Folder(const Str& folder) {
  if (!folder.is() || IsSlash(folder[folder.length() - 1])) return folder;
  return folder + u'/';
}
// A file's name without its folder and its last one or two extensions.
Str Base1(const Str& file) { return GetExtNot(GetBase(file)); }
Str Base2(const Str& file) { return GetExtNot(GetExtNot(GetBase(file))); }

// A soft copy of the type, for reading (the same image when it already is one).
const Image* As(const Image& src, IMAGE_TYPE type, Image& tmp) {
  if (src.type() == type && src.mode() == IMAGE_SOFT) return &src;
  if (!src.copyTry(tmp, -1, -1, 1, type, IMAGE_SOFT, 1, FILTER_LINEAR)) return null;
  return &tmp;
}
// Resized in place (soft images), when the size differs.
Bool Fit(Image& image, Int w, Int h, FILTER_TYPE filter) {
  if (!image.is() || (image.x() == w && image.y() == h)) return true;
  Image out;
  if (!image.copyTry(out, w, h, 1, -1, IMAGE_SOFT, 1, filter)) return false;
  Swap(out, image);
  return true;
}
// The grey level of a soft "L8" image; the alpha channel of one with alpha.
Byte Grey(const Image& i, Int x, Int y) { return i.color(x, y).r; }

// A finished image converted for the device, ready to be saved.
struct Texture {
  Image image;
  Str   file;
  Str   staged; // the temporary file holding it, until it is committed
};
Bool Convert(Texture& t, const Image& src, Bool compress, FILTER_TYPE filter, const Str& file) {
  t.file = file;
  return src.copyTry(t.image, -1, -1, -1, compress ? IMAGE_DXT5 : IMAGE_B8G8R8A8, IMAGE_TEXTURE, 0, filter);
}
// Written whole under a temporary name beside its file: a failed write
// leaves the old file as it was.
Bool Stage(Texture& t) {
  t.staged = t.file + u"@new";
  File f;
  if (!f.writeTry(t.staged)) return false;
  Bool ok = t.image.save(f) && f.writeOK();
  ok = f.close() && ok;
  if (!ok) {
    FDel(t.staged);
    t.staged.clear();
  }
  return ok;
}
void Unstage(Texture& t) {
  if (t.staged.is()) FDel(t.staged);
  t.staged.clear();
}
// The staged file renamed over the old one, loaded again where the cache
// holds it, and put into the slot.
Bool Commit(Texture& t, ImagePtr& slot) {
  if (!FRename(t.staged, t.file)) {
    Unstage(t);
    return false;
  }
  t.staged.clear();
  ImagePtr cached;
  if (cached.find(t.file)) cached->load(t.file);
  ImagePtr p;
  if (!p.get(t.file)) return false;
  slot = p;
  return true;
}
Bool Store(Texture& t, ImagePtr& slot) { return Stage(t) && Commit(t, slot); }

// The maps the packing reads, as soft images.
struct Maps {
  Image color, alpha, bump, normal, specular, glow;
};
} // namespace

// --- adjustParams -------------------------------------------------------------------------------
Material& Material::adjustParams(Bool bump_map, Bool normal_map, Bool specular_map, Bool glow_map, Bool alpha_map,
                                 Bool keep_params) {
  if (bump_map) {
    if (bump <= FactorEps) bump = MaterialDefault.bump;
    if (normal_map) rough = 1;
    else if (rough <= FactorEps) rough = MaterialDefault.rough;
  } else {
    bump = 0;
    rough = normal_map ? 1.0f : 0.0f;
  }
  if (!keep_params) {
    if (specular_map && specular <= FactorEps) specular = 1;
    if (glow_map && glow <= FactorEps) glow = 1;
    if (alpha_map) {
      if (!hasBlend()) {
        if (color.w >= 0.9998f) color.w = 0.9f;
        if (!hasAlpha()) technique = MATERIAL_TECH_ALPHA_TEST;
      }
    } else if (hasAlpha()) {
      technique = MATERIAL_TECH_DEFAULT;
    }
  }
  return validate();
}

// --- mergeTextures ------------------------------------------------------------------------------
Bool Material::mergeTextures(Image& color_in, Image& alpha_in, Image& bump_in, Image& normal_in, Image& specular_in,
                             Image& glow_in, Str name, Bool compress, Bool pow2, Bool keep_params) {
  // 1.
  if (!color_in.is()) return false;
  const Bool has_bump = bump_in.is(), has_normal = normal_in.is(), has_specular = specular_in.is();
  Maps m;
  // 2. The alpha: the colour's own when it has some that is not opaque, or
  // the grey level of a given image whose alpha is opaque but whose colour is not.
  const Image* alpha = alpha_in.is() ? &alpha_in : null;
  if (!alpha && AlphaBits(color_in)) {
    Image  tmp;
    const Image* src = As(color_in, IMAGE_B8G8R8A8, tmp);
    if (!src || !m.alpha.createSoftTry(src->x(), src->y(), 1, IMAGE_A8)) return false;
    Int low = 255;
    for (Int y = 0; y < src->y(); y++)
      for (Int x = 0; x < src->x(); x++) {
        const Byte a = src->color(x, y).a;
        if (a < low) low = a;
        m.alpha.pixel(x, y, a);
      }
    if (low > 252) m.alpha.del();
    else alpha = &m.alpha;
  } else if (alpha && ImageTI[alpha->type()].channels > 1 && AlphaBits(color_in)) {
    Image        tmp;
    const Image* src = As(*alpha, IMAGE_B8G8R8A8, tmp);
    if (!src) return false;
    Int low_alpha = 255, low_color = 255;
    for (Int y = 0; y < src->y(); y++)
      for (Int x = 0; x < src->x(); x++) {
        const Color c = src->color(x, y);
        const Int   top = c.r > c.g ? (c.r > c.b ? c.r : c.b) : (c.g > c.b ? c.g : c.b);
        if (c.a < low_alpha) low_alpha = c.a;
        if (top < low_color) low_color = top;
      }
    if (low_alpha >= 253 && low_color < 253) {
      if (!alpha->copyTry(m.alpha, -1, -1, 1, IMAGE_L8, IMAGE_SOFT, 1, FILTER_LINEAR)) return false;
      alpha = &m.alpha;
    }
  }
  if (alpha && alpha != &m.alpha && !alpha->copyTry(m.alpha, -1, -1, 1, -1, IMAGE_SOFT, 1, FILTER_LINEAR)) return false;
  const Bool has_alpha = alpha != null;
  // 3.
  if (!color_in.copyTry(m.color, -1, -1, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, FILTER_LINEAR)) return false;
  if (has_normal && !normal_in.copyTry(m.normal, -1, -1, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, FILTER_LINEAR)) return false;
  if (has_bump && !bump_in.copyTry(m.bump, -1, -1, 1, -1, IMAGE_SOFT, 1, FILTER_LINEAR)) return false;
  if (has_specular && !specular_in.copyTry(m.specular, -1, -1, 1, -1, IMAGE_SOFT, 1, FILTER_LINEAR)) return false;
  if (!has_alpha && glow_in.is() && !glow_in.copyTry(m.glow, -1, -1, 1, -1, IMAGE_SOFT, 1, FILTER_LINEAR)) return false;
  const Bool has_glow = m.glow.is();

  // 4.
  const Bool need_1 = has_bump || has_normal || has_specular || has_glow;
  Texture    t1, t0;
  if (need_1) {
    if (!has_normal) {
      if (has_bump) {
        m.bump.bumpToNormal(m.normal, 16);
        if (!m.normal.is()) return false;
        Image soft;
        if (m.normal.mode() != IMAGE_SOFT || m.normal.type() != IMAGE_B8G8R8A8) {
          if (!m.normal.copyTry(soft, -1, -1, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, FILTER_LINEAR)) return false;
          Swap(soft, m.normal);
        }
      } else {
        if (!m.normal.createSoftTry(1, 1, 1, IMAGE_B8G8R8A8)) return false;
        m.normal.color(0, 0, Color(128, 128, 255, 0));
      }
    }
    // 5.
    Int w = 0, h = 0;
    for (const Image* i : {&m.alpha, &m.normal, &m.specular, &m.glow})
      if (i->is()) {
        w = Max(w, Pow2(i->x(), pow2));
        h = Max(h, Pow2(i->y(), pow2));
      }
    Image alpha_grey, specular_grey, glow_grey;
    for (Image* i : {&m.alpha, &m.normal, &m.specular, &m.glow})
      if (!Fit(*i, w, h, FILTER_CUBIC)) return false;
    const Image* a = null;
    const Bool   alpha_channel = AlphaBits(m.alpha);
    if (m.alpha.is() && !(a = alpha_channel ? &m.alpha : As(m.alpha, IMAGE_L8, alpha_grey))) return false;
    const Image* s = m.specular.is() ? As(m.specular, IMAGE_L8, specular_grey) : null;
    const Image* g = m.glow.is() ? As(m.glow, IMAGE_L8, glow_grey) : null;
    if ((m.specular.is() && !s) || (m.glow.is() && !g)) return false;
    Image packed;
    if (!packed.createSoftTry(w, h, 1, IMAGE_B8G8R8A8)) return false;
    for (Int y = 0; y < h; y++)
      for (Int x = 0; x < w; x++) {
        const Color n = m.normal.color(x, y);
        const Byte  b = a ? (alpha_channel ? a->color(x, y).a : Grey(*a, x, y)) : g ? Grey(*g, x, y) : 255;
        packed.color(x, y, Color(s ? Grey(*s, x, y) : 255, n.g, b, n.r));
      }
    if (!Convert(t1, packed, compress, FILTER_LINEAR, name + u".n.gfx")) return false;
  }

  // 6. base_0's alpha: the bump height beside base_1, else the alpha.
  const Image* a0 = need_1 ? (m.bump.is() ? &m.bump : null) : (m.alpha.is() ? &m.alpha : null);
  Int w = Pow2(m.color.x(), pow2), h = Pow2(m.color.y(), pow2);
  if (a0) {
    w = Max(w, Pow2(a0->x(), pow2));
    h = Max(h, Pow2(a0->y(), pow2));
  }
  if (!Fit(m.color, w, h, FILTER_CUBIC)) return false;
  Image        a0_fit, a0_grey;
  const Image* a = null;
  Bool         a_channel = false;
  if (a0) {
    if (!a0->copyTry(a0_fit, w, h, 1, -1, IMAGE_SOFT, 1, FILTER_CUBIC)) return false;
    a_channel = a0 == &m.alpha && AlphaBits(a0_fit); // a bump height is always a grey level
    if (!(a = a_channel ? &a0_fit : As(a0_fit, IMAGE_L8, a0_grey))) return false;
  }
  const Byte fixed = need_1 ? 128 : 255;
  for (Int y = 0; y < h; y++)
    for (Int x = 0; x < w; x++) {
      Color c = m.color.color(x, y);
      c.a = a ? (a_channel ? a->color(x, y).a : Grey(*a, x, y)) : fixed;
      m.color.color(x, y, c);
    }
  if (!Convert(t0, m.color, compress, FILTER_LINEAR, name + u".gfx")) return false;

  // Everything is made: now the files, both written before either replaces
  // an old one, then the slots.
  if ((need_1 && !Stage(t1)) || !Stage(t0)) {
    Unstage(t1);
    Unstage(t0);
    return false;
  }
  ImagePtr b0, b1;
  if (need_1) {
    if (!Commit(t1, b1)) {
      Unstage(t0);
      return false;
    }
  } else {
    FDel(name + u".n.gfx");
  }
  if (!Commit(t0, b0)) return false;
  base_0 = b0;
  base_1 = b1;
  // 7.
  adjustParams(has_bump, has_normal, has_specular, has_glow, has_alpha, keep_params);
  validate();
  return true;
}

// --- the imports --------------------------------------------------------------------------------
Bool Material::importTextures(Str color_file, Str alpha_file, Str bump_file, Str normal_file, Str specular_file,
                              Str glow_file, Str folder, Bool compress, Bool pow2) {
  if (!color_file.is()) return false;
  Maps m;
  Read(m.color, color_file, -1);
  Read(m.alpha, alpha_file, -1);
  Read(m.bump, bump_file, IMAGE_L8);
  Read(m.normal, normal_file, IMAGE_B8G8R8A8);
  Read(m.specular, specular_file, IMAGE_L8);
  Read(m.glow, glow_file, IMAGE_L8);
  return mergeTextures(m.color, m.alpha, m.bump, m.normal, m.specular, m.glow, Folder(folder) + Base2(color_file),
                       compress, pow2, false);
}

Bool Material::importDetail(Str color_file, Str bump_file, Str normal_file, Str folder, Bool compress, Bool pow2) {
  Image col, bmp, nrm;
  Read(col, color_file, IMAGE_L8);
  Read(bmp, bump_file, IMAGE_L8);
  Read(nrm, normal_file, IMAGE_B8G8R8A8);
  if (!col.is() && !bmp.is() && !nrm.is()) return false;
  const Str& first = color_file.is() ? color_file : bump_file.is() ? bump_file : normal_file;
  const Str  file = Folder(folder) + Base2(first) + u".gfx";
  if (nrm.is()) bmp.del();
  Int w = 0, h = 0;
  for (const Image* i : {&col, &bmp, &nrm})
    if (i->is()) {
      w = Max(w, Pow2(i->x(), pow2));
      h = Max(h, Pow2(i->y(), pow2));
    }
  for (Image* i : {&col, &bmp, &nrm})
    if (!Fit(*i, w, h, FILTER_CUBIC)) return false;
  if (bmp.is()) {
    Image made;
    bmp.bumpToNormal(made, 16);
    if (!made.is() || !made.copyTry(nrm, -1, -1, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, FILTER_LINEAR)) return false;
  }
  Image out;
  if (!out.createSoftTry(w, h, 1, IMAGE_B8G8R8A8)) return false;
  for (Int y = 0; y < h; y++)
    for (Int x = 0; x < w; x++) {
      const Byte  c = col.is() ? Grey(col, x, y) : 128;
      const Color n = nrm.is() ? nrm.color(x, y) : Color(128, 128, 128, 128);
      out.color(x, y, Color(c, n.g, c, n.r));
    }
  Texture t;
  if (!Convert(t, out, compress, FILTER_LINEAR, file)) return false;
  t.image.fadeMipMapsToGrey();
  if (!Store(t, detail_map)) return false;
  validate();
  return true;
}

namespace {
// A plain texture from one file (macro and light maps).
Bool ImportPlain(const Str& image, const Str& folder, Bool compress, Bool pow2, ImagePtr& slot) {
  Image src;
  Read(src, image, IMAGE_B8G8R8A8);
  if (!src.is()) return false;
  if (!Fit(src, Pow2(src.x(), pow2), Pow2(src.y(), pow2), FILTER_CUBIC)) return false;
  Texture t;
  if (!Convert(t, src, compress, FILTER_CUBIC, Folder(folder) + Base1(image) + u".gfx")) return false;
  return Store(t, slot);
}
} // namespace

Bool Material::importMacro(Str image, Str folder, Bool compress, Bool pow2) {
  if (!ImportPlain(image, folder, compress, pow2, macro_map)) return false;
  validate();
  return true;
}

Bool Material::importLightMap(Str image, Str folder, Bool compress, Bool pow2) {
  if (!ImportPlain(image, folder, compress, pow2, light_map)) return false;
  if (Max(ambient.x, Max(ambient.y, ambient.z)) <= FactorEps) ambient = Vec(1, 1, 1);
  validate();
  return true;
}

Bool Material::importReflection(Str image, Str folder, Bool compress, Bool pow2) {
  Image src;
  Read(src, image, IMAGE_B8G8R8A8);
  if (!src.is()) return false;
  if (pow2) {
    const Bool strip = Dbl(src.x()) >= 3.5 * Dbl(src.y());
    const Int  face = Int(NearestPow2(UInt(strip ? src.y() : (src.x() + src.y()) / 2)));
    if (!Fit(src, strip ? 6 * face : face, face, FILTER_CUBIC)) return false;
  }
  Texture t;
  t.file = Folder(folder) + Base1(image) + u".gfx";
  if (!t.image.toCube(src, compress ? IMAGE_DXT5 : IMAGE_B8G8R8A8)) return false;
  if (!Store(t, reflection_map)) return false;
  validate();
  return true;
}

Bool Material::importReflection(Str f0, Str f1, Str f2, Str f3, Str f4, Str f5, Str folder, Bool compress, Bool pow2) {
  Texture t;
  t.file = Folder(folder) + Base2(f0) + u".gfx";
  if (!t.image.ImportCubeTry(f0, f1, f2, f3, f4, f5, compress ? IMAGE_DXT5 : IMAGE_B8G8R8A8, 0, pow2)) return false;
  if (!Store(t, reflection_map)) return false;
  validate();
  return true;
}

// --- simplify -----------------------------------------------------------------------------------
Bool Material::simplify(Int type, Int max_size) {
  // 1.
  if (!base_0 || !base_1 || !base_0->is() || !base_1->is()) return false;
  CChar* name_0 = _Images.name(base_0());
  CChar* name_1 = _Images.name(base_1());
  if (!name_0 || !name_1) return false;
  const Str file_0 = MakeFullDataPath(name_0), file_1 = MakeFullDataPath(name_1);
  // 2.
  const Image& b0 = *base_0;
  Image        merged;
  if (!b0.copyTry(merged, -1, -1, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, FILTER_CUBIC)) return false;
  if (hasAlpha()) {
    Image b1;
    if (!base_1->copyTry(b1, merged.x(), merged.y(), 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, FILTER_CUBIC)) return false;
    for (Int y = 0; y < merged.y(); y++)
      for (Int x = 0; x < merged.x(); x++) {
        Color c = merged.color(x, y);
        c.a = b1.color(x, y).b;
        merged.color(x, y, c);
      }
  } else {
    for (Int y = 0; y < merged.y(); y++)
      for (Int x = 0; x < merged.x(); x++) {
        Color c = merged.color(x, y);
        c.a = 255;
        merged.color(x, y, c);
      }
  }
  // 3.
  Int w = b0.x(), h = b0.y();
  if (max_size > 0) w = Min(w, max_size), h = Min(h, max_size);
  Int t = type >= 1 ? type : b0.type();
  if (t == IMAGE_PVRTC2 || t == IMAGE_PVRTC4) w = h = Int(NearestPow2(UInt((w + h) / 2)));
  if (t == IMAGE_ETC1 && hasAlpha()) t = b0.type() == IMAGE_ETC1 ? IMAGE_DXT5 : b0.type();
  // 4.
  Image out;
  if (!merged.copyTry(out, w, h, 1, t, b0.mode(), b0.mipMaps() <= 1 ? 1 : 0, FILTER_CUBIC)) return false;
  if (!out.save(file_0)) return false;
  base_1.clear();
  FDel(file_1);
  Swap(const_cast<Image&>(*base_0), out);
  validate();
  return true;
}
} // namespace MV
