#include "graphics/image.h"

#include <cstring>

#include "base/cache_loader.h"
#include "base/member_desc.h"

namespace MV {
Bool Image::load(const Str& name) { return LoadResource(*this, name); }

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
