// Inside mvshdr: descriptions (shader_text.h) of the engine's own effect
// files: a complete "Main" for a shader model, the eight effect group files
// and mesh effect files from lists of technique names. Every program is the
// reference program named after its technique ("ref:<technique>"), so the
// stand-in device's draw log names what drew; the 2D techniques the
// stand-in rasterises read their constants at its fixed registers.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "graphics/display_enums.h"

namespace MV {
struct EngineShaderOptions {
  SHADER_MODEL          model = SM_3;
  std::set<std::string> omit;            // constants and techniques left out
  bool                  optional = true; // the optional techniques too
  std::string           extra;           // statements of the caller's own, appended
};

// "Main": every constant at the size the engine writes it, every texture
// slot, the required techniques (both font pairs) and the optional ones.
std::string EngineMainText(const EngineShaderOptions& o = {});
// The techniques of "Main" as the engine resolves them, required ones first.
std::vector<std::string> EngineMainTechniques(bool required, bool optional);

// The effect group files, by file name.
extern const char* const EngineGroupFiles[8];
// A group file ("Hdr", "Water", ...): its constants and techniques.
std::string EngineGroupText(const std::string& file, const EngineShaderOptions& o = {});

// A mesh effect file holding the named techniques.
std::string EngineTechsText(const std::vector<std::string>& names);
// The same for techniques that draw a mesh's colour or depth: the stand-in
// draws them with its mesh program (the bone matrices, the projection and
// the material at its fixed registers).
std::string EngineMeshTechsText(const std::vector<std::string>& names);

// The shader model's folder under "Shader": "GL", "2", "3" or "4".
std::string EngineShaderFolder(SHADER_MODEL model);
// Writes the description's compiled file to <dir>/Shader/<folder>/<name>;
// false with the reason in `error`.
bool EngineShaderWrite(const std::string& dir, SHADER_MODEL model, const std::string& name, const std::string& text,
                       std::string& error);
// "Main" and the eight groups of the model into <dir>/Shader/<folder>/.
bool EngineShadersWrite(const std::string& dir, const EngineShaderOptions& o, std::string& error);
} // namespace MV
