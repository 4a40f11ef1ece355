// Engine images made from pictures, and the material files made for an
// imported model's materials. Files are written under a temporary name in
// the same folder and then renamed over the old one.
#include "base/date_time.h"
#include "base/path.h"
#include "base/str.h"
#include "base/text_compare.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/element_files.h"
#include "edit/shell/file_replace.h"
#include "file/data_path.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "graphics/image.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"

namespace MV::Edit {
namespace {
Bool SaveImage(const Image& image, const Str& name) {
  return ReplaceWithTemporary(name, image.save(TemporaryName(name)));
}
Bool SaveMaterial(const Material& material, const Str& name) {
  return ReplaceWithTemporary(name, material.save(TemporaryName(name)));
}

// Whether `path` lies at or under `folder` (both non-empty).
Bool Inside(const Str& path, const Str& folder) { return folder.is() && path.is() && StartsPath(path(), folder()); }

// The folder a file of `source_folder` goes to: its own when inside the data
// folder or the model's folder, else the model's folder.
Str TargetFolder(const Str& source_folder, const Str& model_folder) {
  if (Inside(source_folder, DataPath()) || Inside(source_folder, model_folder)) return source_folder;
  return model_folder;
}

Str Join(const Str& folder, const Str& file) { return folder.is() ? folder + u"/" + file : file; }

Bool FolderExists(const Str& folder) {
  FileInfo fi;
  return folder.is() && fi.get(folder) && fi.type == FSTD_DIR;
}

Bool ImportOption(Int i) { return Editors.model.importOption ? Editors.model.importOption(i) : false; }

// The engine image of one texture in its target folder, taken from the
// cache when it exists, else built by `import` (reflection or light map).
void SpecialTexture(Material& m, const Str& texture, const Str& model_folder, ImagePtr& slot,
                    Bool (Material::*import)(Str, Str, Bool, Bool)) {
  if (!texture.is()) return;
  const Str folder = TargetFolder(GetPath(texture), model_folder);
  const Str gfx = Join(folder, GetBase(GetExtNot(texture)) + u".gfx");
  if (FExistStd(gfx)) slot.get(gfx());
  else (m.*import)(texture, folder, ImportOption(0), ImportOption(1));
}

// The material file of one imported material; empty when it has no name.
// `written` turns false when the file was to be made and could not be.
Str MaterialFile(const XMaterial& x, const Str& model_folder, Bool& written) {
  const Str file = x.fileName();
  if (!file.is()) return Str();
  const Str own = GetPath(x.name);
  const Str name = Join(TargetFolder(own.is() ? own : model_folder, model_folder), GetBase(file));
  if (FExistStd(name)) return name; // an existing material file is never overwritten

  Material m;
  m.reset();
  m.cull = x.cull;
  m.technique = MATERIAL_TECHNIQUE(x.technique);
  m.color = x.color;
  m.ambient = x.ambient;
  m.specular = Max(x.specular.x, Max(x.specular.y, x.specular.z));
  SpecialTexture(m, x.reflection_map, model_folder, m.reflection_map, &Material::importReflection);
  SpecialTexture(m, x.light_map, model_folder, m.light_map, &Material::importLightMap);

  if (x.color_map.is() || x.alpha_map.is() || x.bump_map.is() || x.normal_map.is() || x.specular_map.is()) {
    Str source = GetPath(x.color_map);
    if (!FolderExists(source)) {
      source.del();
      for (const Str* t : {&x.alpha_map, &x.bump_map, &x.normal_map, &x.specular_map})
        if (FolderExists(GetPath(*t))) {
          source = GetPath(*t);
          break;
        }
    }
    const Str folder = TargetFolder(source, model_folder);
    const Str base = Join(folder, GetExtNot(GetExtNot(GetBase(x.color_map))) + u".gfx");
    const Str normal = GetExtNot(base) + u".n.gfx";
    if (FExistStd(base)) {
      m.base_0.get(base());
      if (FExistStd(normal)) m.base_1.get(normal());
      m.adjustParams(x.bump_map.is(), x.normal_map.is(), x.specular_map.is(), x.glow_map.is(), x.alpha_map.is(),
                     false);
    } else {
      m.importTextures(x.color_map, x.alpha_map, x.bump_map, x.normal_map, x.specular_map, x.glow_map, folder,
                       ImportOption(0), ImportOption(1));
    }
  }
  if (m.light_map) m.ambient.set(1, 1, 1);
  if (SaveMaterial(m, name)) UpdateCachedMaterial(m, name);
  else written = false;
  return name;
}
} // namespace

Str ConvertImageToGfx(const Str& picture) {
  if (!picture.is()) return Str();
  if (Equal(GetExt(picture)(), u"gfx")) return picture;
  FileInfo src;
  if (!src.get(picture) || src.type != FSTD_FILE) return picture;
  const Str gfx = GetExtNot(picture) + u".gfx";
  FileInfo made;
  if (made.get(gfx) && made.type == FSTD_FILE && !Compare(made.modifyTimeUTC, src.modifyTimeUTC, 1)) return gfx;

  Image image;
  if (!image.ImportTry(picture, -1, IMAGE_TEXTURE, 0)) return picture;
  if (!SaveImage(image, gfx)) return picture;
  ImagePtr cached;
  if (cached.find(gfx())) Swap(*cached, image); // every user sees the new picture
  FSetTimeUTC(gfx, src.modifyTimeUTC);
  return gfx;
}

Bool ApplyImportedMaterials(const Str& model, Mesh& mesh, const Memc<XMaterial>& materials,
                            const Memc<Int>& part_materials, Str* unwritten) {
  const Str folder = GetPath(model);
  Memc<Str> files;
  Bool      all = true;
  for (Int i = 0; i < materials.elms(); i++) {
    Bool written = true;
    files.New() = MaterialFile(materials[i], folder, written);
    if (!written && all) {
      all = false;
      if (unwritten) *unwritten = files.last();
    }
  }
  const Int parts = Min(mesh.parts.elms(), part_materials.elms());
  for (Int i = 0; i < parts; i++) {
    const Int m = part_materials[i];
    if (UInt(m) < UInt(files.elms()) && files[m].is()) mesh.parts[i].setMaterial(MaterialPtr().get(files[m]()), 0);
  }
  mesh.setAutoTanBin();
  return all;
}
} // namespace MV::Edit
