// The engine's default material shader files ("Simple", "Deferred",
// "Position" ...) with every technique the engine's choice can give the data
// set's meshes: a mesh made ready for drawing chooses a technique for each
// render mode, and a file or technique it does not find ends the program.
//
// The data set's materials are untextured colours (a base texture at most),
// without detail, reflection, light or macro maps, alpha test or fur, on
// meshes with normals, unskinned or skinned; the options below range over
// what such a mesh can give, in the order of the engine's choice.
#include <set>

#include "engine_shaders.h"
#include "game_data_parts.h"
#include "graphics/tech_names.h"

using namespace MV;

namespace MVGameData {
namespace {
using Names = std::set<std::string>;

void Add(Names& n, const Str8& name) { n.insert(name()); }

// `drawn`: the file's techniques draw the mesh's colour or depth (the
// stand-in device draws those; the others it only logs).
bool WriteFile(Out& out, const char* file, const Names& names, bool drawn = false) {
  const std::vector<std::string> list(names.begin(), names.end());
  if (!EngineShaderWrite(out.folder, SM_3, file, drawn ? EngineMeshTechsText(list) : EngineTechsText(list), out.error))
    return false;
  out.files.push_back("Shader/" + EngineShaderFolder(SM_3) + "/" + file);
  return true;
}
} // namespace

bool WriteMaterialShaders(Out& out) {
  Names simple, earlyZ, deferred, ambient, tattoo, setColor, behind, blend, position, blendLight, forward;
  // The forward renderer's set of one key: unlit one technique, lit one a light.
  auto forwardSet = [&](Int skin, Int textures, Int bump, Int colour) {
    auto add = [&](std::initializer_list<Int> light) {
      Int d[9] = {};
      Int i = 0;
      for (Int l : light) d[i++] = l;
      Add(forward, TechNameForward(skin, 1, textures, bump, 0, 0, 0, colour, 0, d[0], d[1], d[2], d[3], d[4], d[5], d[6],
                                   d[7], d[8], 0));
    };
    add({});
    if (!bump) return;
    for (auto light : {std::initializer_list<Int>{1}, {0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 1},
                       {0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 1, 1}})
      add(light);
    for (Int n = 1; n <= 6; n++) add({1, 1, n});
  };
  for (Int skin = 0; skin <= 1; skin++) {
    Add(earlyZ, TechNameEarlyZ(skin));
    Add(tattoo, TechName2(skin, 0));
    Add(setColor, TechNameOf("T", {skin, 0, 0}));
    Add(behind, TechName2(skin, 0));
    Add(position, TechNamePosition(skin, 0, 0, 0, 0));
    for (Int light_map = 0; light_map <= 2; light_map++) Add(ambient, TechNameAmbient(skin, light_map, 0));
    for (Int colour = 0; colour <= 1; colour++) {
      for (Int precision = 0; precision <= 1; precision++) {
        Add(simple, TechNameSimple(skin, 1, 0, 0, 0, colour, 0, precision, 0)); // without normals
        for (Int textures = 0; textures <= 2; textures++)
          Add(simple, TechNameSimple(skin, 1, textures, 1, 0, colour, 0, precision, 0));
      }
      Add(deferred, TechNameDeferred(skin, 1, 0, 0, 0, 0, 0, 0, colour, 0, 0));
      forwardSet(skin, 0, 0, 0);
      for (Int textures = 0; textures <= 2; textures++) {
        Add(blend, TechNameBlend(skin, colour, 0, textures));
        for (Int bump = 0; bump <= 2; bump++) forwardSet(skin, textures, bump, colour);
        for (Int bump = 1; bump <= 2; bump++)
          for (Int precision = 0; precision <= 1; precision++)
            for (Int splits = 0; splits <= (precision ? 6 : 0); splits++)
              Add(blendLight, TechNameBlendLight(skin, colour, textures, bump, 0, 0, precision, splits));
        for (Int bump = 0; bump <= 2; bump++)
          for (Int macro = 0; macro <= 1; macro++)
            Add(deferred, TechNameDeferred(skin, 1, textures, bump, 0, 0, macro, 0, colour, 0, 0));
      }
    }
  }
  return WriteFile(out, "Simple", simple, true) && WriteFile(out, "Early Z", earlyZ, true) &&
         WriteFile(out, "Deferred", deferred, true) && WriteFile(out, "Ambient", ambient) &&
         WriteFile(out, "Tattoo", tattoo) && WriteFile(out, "Set Color", setColor) && WriteFile(out, "Behind", behind) &&
         WriteFile(out, "Blend", blend, true) && WriteFile(out, "Position", position) &&
         WriteFile(out, "Blend Light", blendLight, true) && WriteFile(out, "Forward", forward, true);
}
} // namespace MVGameData
