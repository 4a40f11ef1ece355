// The generator's order: texts, pictures and sounds, fonts and shaders, the
// world, then "engine.pak" from the engine's own shaders. The data path is
// the folder while the files are made, so that the files that name others
// (meshes their materials, designs their images) store data-path names.
#include "game_data.h"

#include <algorithm>
#include <filesystem>

#include "base/enum.h"
#include "base/path.h"
#include "engine_shaders.h"
#include "file/data_path.h"
#include "file/file.h"
#include "file/file_text.h"
#include "file/fs.h"
#include "file/pak_create.h"
#include "game_data_parts.h"
#include "graphics/display.h"
#include "graphics/fur.h"
#include "graphics/image.h"
#include "graphics/shader.h"
#include "mesh/default_shader.h"
#include "base/text_compare.h"

using namespace MV;

namespace MVGameData {
Str Out::path(const std::string& name) {
  const Str p = Str((folder + "/" + name).c_str());
  FCreateDirs(GetPath(p));
  return p;
}

bool Out::saveTexture(const std::string& name, const Image& soft) {
  Image tex;
  D.lock.on();
  const bool made = soft.copyTry(tex, -1, -1, -1, IMAGE_R8G8B8A8, IMAGE_TEXTURE, 1);
  D.lock.off();
  return done(name, made && tex.save(path(name)));
}

bool Out::done(const std::string& name, bool ok) {
  // Two writers of one file would leave only the last one's bytes: an error.
  if (ok && std::find(files.begin(), files.end(), name) != files.end()) {
    if (error.empty()) error = "'" + name + "' is written twice";
    return false;
  }
  if (ok) files.push_back(name);
  else if (error.empty()) error = "can't write '" + name + "'";
  return ok;
}

bool Out::enumeration(const std::string& file, const char* type, std::initializer_list<const char*> elements) {
  const std::string h = file + ".h";
  {
    FileText f;
    if (!f.write(path(h), UTF_8)) return done(h, false);
    f.putLine(S + "enum " + type);
    f.putLine(u"{");
    for (const char* e : elements) f.putLine(S + "   " + e + ",");
    f.putLine(u"};");
    if (!done(h, f.close())) return false;
  }
  Enum e;
  Str  reason;
  if (!e.loadHTry(path(h), reason)) {
    error = h + ": " + std::string(Str8(reason)());
    return false;
  }
  return done(file, e.save(path(file)));
}

namespace {
const char* const PAK_STAGING = "engine.pak.d";
}

std::vector<std::string> EnginePakFiles() {
  std::vector<std::string> v{"Shader/" + EngineShaderFolder(SM_3) + "/Main"};
  for (const char* g : EngineGroupFiles) v.push_back("Shader/" + EngineShaderFolder(SM_3) + "/" + g);
  for (Int i = 0; i < FUR_IMAGES; i++) v.push_back(std::string(Str8(FurImageName(i))()));
  return v;
}

namespace {
// The fur shells: noise of falling density, one image a shell.
bool WriteFurImages(const std::string& staging, std::string& error) {
  Seeded rnd(300);
  for (Int i = 0; i < FUR_IMAGES; i++) {
    Image img;
    img.createSoft(16, 16, 1, IMAGE_R8G8B8A8);
    for (Int y = 0; y < 16; y++)
      for (Int x = 0; x < 16; x++) {
        const Byte v = rnd.unit() * FUR_IMAGES > i ? 255 : 0;
        img.color(x, y, Color(v, v, v, v));
      }
    const Str name = Str((staging + "/").c_str()) + FurImageName(i);
    FCreateDirs(GetPath(name));
    if (!img.save(name)) {
      error = "can't write '" + std::string(Str8(name)()) + "'";
      return false;
    }
  }
  return true;
}

// The node of a folder path under `roots`, made when missing.
PakNode& Folder(Memb<PakNode>& roots, const std::string& path, DateTime& when) {
  Memb<PakNode>* list = &roots;
  PakNode*       node = nullptr;
  size_t         at = 0;
  while (at < path.size()) {
    const size_t end = std::min(path.find('/', at), path.size());
    const Str    part = Str(path.substr(at, end - at).c_str());
    node = nullptr;
    for (Int i = 0; i < list->elms() && !node; i++)
      if (Equal((*list)[i].name(), part())) node = &(*list)[i];
    if (!node) node = &list->New().set(part, null, &when, true, 0, true);
    list = &node->children;
    at = end + 1;
  }
  return *node;
}
} // namespace

bool WriteEnginePak(Out& out, const std::string& staging) {
  EngineShaderOptions o;
  o.model = SM_3;
  // The videos' colour conversion (the intro and the narration draw through it).
  o.extra = "tech YUV vs ref:YUV ps ref:YUV\nvs-range Coords 0 1 0\nsampler 0 Col\nsampler 1 Col1\nsampler 2 Col2\n";
  if (!EngineShadersWrite(staging, o, out.error) || !WriteFurImages(staging, out.error)) return false;
  // The tree made here with one fixed time: the pak holds no time of this run.
  DateTime when;
  when.year = 2020, when.month = 1, when.day = 1;
  Memb<PakNode> roots;
  Memb<File>    data;
  for (const std::string& name : EnginePakFiles()) {
    File& f = data.New();
    File  disk;
    f.writeMem();
    if (!disk.readTry(Str((staging + "/" + name).c_str())) || !disk.copy(f)) {
      out.error = "can't read '" + staging + "/" + name + "'";
      return false;
    }
    f.pos(0);
    const size_t slash = name.rfind('/');
    Folder(roots, name.substr(0, slash), when).children.New().set(Str(name.substr(slash + 1).c_str()), f, &when);
  }
  return out.done("engine.pak", PakCreate(roots, out.path("engine.pak")));
}

bool WriteGameData(const std::string& folder, std::string& error, std::vector<std::string>* files) {
  Out out;
  out.folder = folder;
  while (out.folder.size() > 1 && out.folder.back() == '/') out.folder.pop_back();
  std::error_code ec;
  std::filesystem::create_directories(out.folder, ec);
  const std::string staging = out.folder + "/" + PAK_STAGING;
  const Str         data = Str(DataPath());
  DataPath(Str((out.folder + "/").c_str()));
  const bool ok = WriteTexts(out) && WriteMedia(out) && WriteRender(out) && WriteHud(out) && WriteDesigns(out) &&
                  WriteWorld(out) && WriteScreensData(out) && WriteFinalScene(out) && WriteScenes35To43(out) && WriteEnvironment(out) &&
                  WriteExtraLevels(out) && WriteEnginePak(out, staging);
  // The meshes the writers loaded chose their techniques from the shader
  // files just written: those go with the data path, their device programs
  // before the display.
  ShaderChoiceReset();
  Shaders.del();
  DataPath(data);
  std::filesystem::remove_all(staging, ec);
  if (files) *files = out.files;
  error = out.error;
  return ok;
}
} // namespace MVGameData
