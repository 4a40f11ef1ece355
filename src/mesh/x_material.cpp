// Imported materials: their file name, the repair of their texture paths and
// the plug-in record.
#include "mesh/x_material.h"

#include "base/path.h"
#include "file/file.h"
#include "file/fs.h"
#include "mesh/mesh_file.h"

namespace MV {
namespace {
constexpr Int TECHNIQUE_MAX = 11;

// Kept when empty or an existing file; else under the folder (when
// relative), then by its file part there; else cleared.
void FixOne(Str& path, const Str& folder) {
  // With the folder "m\", the path "tex\a.png" is tried as it stands, then as "m\tex\a.png", then
  // as "m\a.png". A full path skips the middle step.
  if (!path.is() || FExist(path)) return;
  if (!FullPath(path)) {
    Str t = PathFix(folder + path);
    if (FExist(t)) {
      path = t;
      return;
    }
  }
  Str t = folder + GetBase(path);
  if (FExist(t)) path = t;
  else path.clear();
}
} // namespace

Str XMaterial::fileName() const {
  Str n = CleanFileName(name);
  if (!n.is()) n = CleanFileName(GetBase(color_map));
  // Returned before the suffix is added, so a material without any usable name gives an empty
  // string and not a bare ".mtrl".
  if (!n.is()) return n;
  n += ".mtrl";
  return n;
}

void XMaterial::fixPath(Str folder) {
  // FixOne() joins by plain concatenation and needs the separator. An empty folder stays empty, as
  // a lone separator would turn relative paths into rooted ones.
  if (folder.is() && !IsSlash(folder.last())) folder += '\\';
  for (Str* p : {&color_map, &alpha_map, &light_map, &normal_map, &bump_map, &specular_map, &reflection_map})
    FixOne(*p, folder);
}

Str XMaterial::texturePath() const {
  for (const Str* p : {&color_map, &alpha_map, &normal_map, &glow_map, &light_map, &bump_map, &specular_map,
                       &reflection_map}) {
    if (!p->is()) continue;
    Str folder = GetPath(*p);
    if (FExist(folder)) return folder;
  }
  return Str();
}

Bool XMaterial::load(File& f) {
  // The last test covers the 45 bytes of fixed fields (flag, technique, three colours) at once,
  // because the reads below are not checked one by one.
  if (f.left() < 1 || f.decUIntV() != 0 || f.left() < 1 + 4 + 16 + 12 + 12) return false;
  cull = f.getBool();
  technique = f.getInt();
  // Out-of-range numbers are pulled to the nearest end, so 15 loads as 11.
  technique = technique < 0 ? 0 : technique > TECHNIQUE_MAX ? TECHNIQUE_MAX : technique;
  f.get(&color, 16);
  f.get(&ambient, 12);
  f.get(&specular, 12);
  // The strings carry no tags, so this order must match the one in save(). A failure here leaves
  // the fields read so far changed.
  for (Str* p : {&name, &color_map, &alpha_map, &normal_map, &glow_map, &light_map, &bump_map, &specular_map,
                 &reflection_map})
    if (!GetStrWhole(f, *p)) return false;
  return true;
}

Bool XMaterial::save(File& f) const {
  f.cmpUIntV(0);
  f.putBool(cull).putInt(technique);
  f.put(&color, 16);
  f.put(&ambient, 12);
  f.put(&specular, 12);
  for (const Str* p : {&name, &color_map, &alpha_map, &normal_map, &glow_map, &light_map, &bump_map, &specular_map,
                       &reflection_map})
    f.putStr(*p);
  return f.writeOK();
}
} // namespace MV
