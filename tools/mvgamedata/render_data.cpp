// The game's fonts (rendered from the Liberation faces the GDI stand-in
// maps, with the engine's font maker) and its shaders (through the shader
// descriptions mvshdr reads): the engine's "Main" and effect groups for
// "engine.pak", and the game's "User/..." shaders beside the data.
#include <filesystem>

#include "engine_shaders.h"
#include "game_data_parts.h"
#include "graphics/display.h"
#include "graphics/font.h"
#include "graphics/image.h"

using namespace MV;

namespace MVGameData {
namespace {
// Printable ASCII: the game's English texts.
Str TextChars() {
  Str chars;
  for (Int c = 32; c < 127; c++) chars += Char(c);
  return chars;
}

bool WriteFont(Out& out, const std::string& name, CChar* face, Int size) {
  const Str chars = TextChars();
  Image     strip;
  if (!FontMake(strip, face, chars, size, false)) {
    out.error = name + ": the font maker made no strip";
    return false;
  }
  Font font;
  D.lock.on();
  const bool made = font.create(strip, chars, false);
  D.lock.off();
  return out.done(name, made && font.save(out.path(name)));
}

// The game's material shaders (user shader types 1, 3, 4, 5 and 6): one
// technique each, named after the file; the TV shader has the frame offset
// its material walks.
struct UserShader {
  const char* file;
  const char* tech;
  const char* extra;
};
const UserShader USER_SHADERS[] = {
    {"User/Refraction_ice", "RefractionIce", ""},
    {"User/Instance", "Instance", ""},
    {"User/Rain", "Rain", ""},
    {"User/BloodFlow", "BloodFlow", ""},
    {"User/Tv", "Tv", "param tvframes float2\n"},
};
} // namespace

bool WriteRender(Out& out) {
  if (!WriteFont(out, "fonts/Times New Roman64.font", u"Times New Roman", 64) ||
      !WriteFont(out, "fonts/TrebuchetMS.font", u"Trebuchet MS", 24))
    return false;
  std::error_code ec;
  std::filesystem::create_directories(out.folder + "/Shader/" + EngineShaderFolder(SM_3) + "/User", ec);
  if (!WriteMaterialShaders(out)) return false;
  for (const UserShader& s : USER_SHADERS) {
    const std::string text = std::string(s.extra) + EngineTechsText({s.tech});
    if (!EngineShaderWrite(out.folder, SM_3, s.file, text, out.error)) return false;
    out.files.push_back("Shader/" + EngineShaderFolder(SM_3) + "/" + s.file);
  }
  return true;
}
} // namespace MVGameData
