#include "graphics/image.h"

#include <cstring>

#include "base/cache_loader.h"
#include "base/exit.h"
#include "base/lang.h"
#include "base/member_desc.h"
#include "base/memory.h"
#include "base/mlt.h"

namespace MV {
Bool Image::load(const Str& name) { return LoadResource(*this, name); }

// --- soft images ---------------------------------------------------------------------
Bool Image::createSoftTry(Int x, Int y, Int z, IMAGE_TYPE type) {
  del();
  if (!x && !y && !z) return true; // an empty image
  if (x <= 0 || y <= 0 || z <= 0 || type != IMAGE_B8G8R8A8) return false;
  const Byte byte_pp = 4;
  ULong pitch = ULong(x) * byte_pp, pitch2 = pitch * ULong(y), size = pitch2 * ULong(z);
  if (pitch > 0xFFFFFFFFu || pitch2 > 0xFFFFFFFFu || size > 0x7FFFFFFFu) return false;
  _data = static_cast<Byte*>(Alloc(UIntPtr(size)));
  _type = _hwType = type;
  _mode = IMAGE_SOFT;
  _mipMaps = 1;
  _bytePP = byte_pp;
  _x = _lx = _hwX = x;
  _y = _ly = _hwY = y;
  _z = _lz = _hwZ = z;
  _pitch = UInt(pitch);
  _pitch2 = UInt(pitch2);
  return true;
}

Image& Image::createSoft(Int x, Int y, Int z, IMAGE_TYPE type) {
  if (!createSoftTry(x, y, z, type)) {
    Str size = S + x + u"x" + y + u"x" + z;
    CChar8* name = type == IMAGE_B8G8R8A8 ? "B8G8R8A8" : "";
    Exit(MLT(S + u"Can't create texture " + size + u", type " + name + u", mode " + Int(IMAGE_SOFT) + u".", LANG_POLISH,
             S + u"Nie można utworzyć tekstury " + size + u", typ " + name + u", tryb " + Int(IMAGE_SOFT) + u"."));
  }
  return *this;
}

Bool Image::lock(LOCK_MODE, Int, Int) { return _mode == IMAGE_SOFT && _data; }

Image& Image::unlock() { return *this; } // a soft image stays locked

Image& Image::del() {
  if (_mode == IMAGE_SOFT) {
    Ptr block = _data;
    Free(block);
  }
  _mipMaps = _lMipMap = _lockFace = _lockMode = _bytePP = 0;
  _x = _y = _z = _lx = _ly = _lz = _hwX = _hwY = _hwZ = 0;
  _pitch = _pitch2 = 0;
  _data = null;
  _type = _hwType = IMAGE_NONE;
  _mode = IMAGE_TEXTURE;
  return *this;
}

Cache<Image> _Images;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("gfx", ReloadCounted<Image, _Images>);
ImageCache   Images;

// --- image members ---------------------------------------------------------------

MemberDesc& MemberDesc::set(Image& m, CPtr r) { return setMember(DATA_IMAGE, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(Image*& m, CPtr r) { return setMember(DATA_IMAGE_PTR, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(ImagePtr& m, CPtr r) { return setMember(DATA_IMAGEPTR, &m, Int(sizeof(m)), r); }

namespace {
// Members are read by bytes: a description may name any offset.
Image* ImagePointer(CPtr p) {
  Image* image;
  std::memcpy(&image, p, sizeof(image));
  return image;
}
Image* CachedImage(CPtr p) { return (*static_cast<const ImagePtr*>(p))(); }

Bool RegisterImageMembers() {
  MemberKind inline_image;
  inline_image.asImage = [](CPtr p) { return const_cast<Image*>(static_cast<const Image*>(p)); };
  SetMemberKind(DATA_IMAGE, inline_image);

  MemberKind pointer;
  pointer.size = Int(sizeof(Image*));
  pointer.asText = [](CPtr p) -> Str { return _Images.name(ImagePointer(p)); };
  pointer.fromText = [](Ptr p, const Str& text) {
    Image* image = _Images.find(text);
    std::memcpy(p, &image, sizeof(image));
  };
  pointer.asImage = ImagePointer;
  SetMemberKind(DATA_IMAGE_PTR, pointer);

  MemberKind counted;
  counted.size = Int(sizeof(ImagePtr));
  counted.asText = [](CPtr p) -> Str { return _Images.name(CachedImage(p)); };
  counted.fromText = [](Ptr p, const Str& text) { static_cast<ImagePtr*>(p)->get(text); };
  counted.asImage = CachedImage;
  SetMemberKind(DATA_IMAGEPTR, counted);
  return true;
}
[[maybe_unused]] const Bool ImageMembersRegistered = RegisterImageMembers();
} // namespace
} // namespace MV
