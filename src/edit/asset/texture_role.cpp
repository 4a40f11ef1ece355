#include "edit/asset/texture_role.h"

#include "base/path.h"
#include "base/text_compare.h"

namespace MV::Edit {
namespace {
struct TextureRoleNames {
  TEXTURE_ROLE role;
  CChar8*      sub[9];  // equal to the second-to-last extension; null ends
  CChar8*      ends[7]; // the end of the name before its extension; null ends
};
// The first row that matches decides.
const TextureRoleNames TextureRoles[] = {
    {TEXTURE_NORMAL, {"n", "nr", "nrm", "norm"}, {"_n", "_norm", "_normal", "_nrm"}},
    {TEXTURE_BUMP,
     {"b", "bm", "bmp", "bump", "h", "hm", "hmp", "height"},
     {"_b", "_bump", "_h", "_height", "_heightmap", "_hmp"}},
    {TEXTURE_SPECULAR, {"s", "sp", "spc", "spec"}, {"_s", "_spec", "_specular", "_spc"}},
    {TEXTURE_GLOW, {"g", "gl", "glw", "glow", "e", "em", "emi", "emiss"}, {"_g", "_glow", "_e", "_emi", "_emissive"}},
    {TEXTURE_ALPHA, {"a", "al", "alp", "alpha"}, {"_a", "_alpha"}},
};

// The name without its folder and its last extension.
Str NameWithoutExt(const Str& name) { return GetExtNot(GetBase(name)); }
} // namespace

TEXTURE_ROLE TextureRole(const Str& name) {
  const Str base = NameWithoutExt(name), sub = GetExt(base);
  for (const TextureRoleNames& r : TextureRoles) {
    for (CChar8* s : r.sub)
      if (s && sub.is() && Equal(sub(), s)) return r.role;
    for (CChar8* e : r.ends)
      if (e && base.is() && Ends(base(), e)) return r.role;
  }
  return TEXTURE_COLOR;
}

Int CubeFace(const Str& name) {
  const Str sub = GetExt(NameWithoutExt(name));
  if (!sub.is()) return -1;
  CChar8* faces[] = {"r", "l", "u", "d", "f", "b"};
  for (Int i = 0; i < 6; i++)
    if (Equal(sub(), faces[i])) return i;
  return -1;
}
} // namespace MV::Edit
