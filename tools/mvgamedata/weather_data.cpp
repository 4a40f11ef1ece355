// The weather's data: the "watermesh" trigger over the house and the yard
// (a flat square the rain and snow fall from), the garden ground east of
// the house on the garden's materials with their "_snow" and "_fall"
// variants (the grass on technique 10), the two grass tufts the rain
// darkens ("grassObject01", "grassObject02"), the drop, splash and rain
// screen pictures, the rain and wind sounds and the rain screen's shader;
// the hall's ceiling, the house's one cover from the rain.
#include <string>
#include <vector>

#include "engine_shaders.h"
#include "game/game_area.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char GARDEN[] = "Scene/outside/garden/ground/materials/";
constexpr Int  GRASS_TECHNIQUE = 10;
constexpr Flt  WATER_HALF = 20;
const Vec      WATER_AT(16, 12, 16);
// The hall's ceiling over "start" (8.5, 10.8) and the north wall: the only
// cover from the rain inside the house, whose other rooms are open to the
// sky. A step south from "start" leaves it (the table lies well beyond).
const Box      HALL_CEILING(Vec(-1.5f, 0, -1), Vec(1.5f, 0.1f, 1.2f));
const Vec      HALL_CEILING_AT(8.5f, 2.6f, 10.8f);
const char* const TUFT_MATERIALS[2] = {"Mtrl/Outside/grass_tuft01.mtrl", "Mtrl/Outside/grass_tuft02.mtrl"};

std::string Garden(const char* name, const char* variant) { return std::string(GARDEN) + name + variant + ".mtrl"; }

bool WriteMaterial(Out& out, const std::string& name, const Vec4& color, Int technique) {
  Material m;
  m.color = color;
  m.technique = MATERIAL_TECHNIQUE(technique);
  m.specular = 0.2f;
  return out.done(name, m.save(out.path(name)));
}

// Each garden material in its three looks: its own, snow-covered and fall.
bool WriteGardenMaterials(Out& out) {
  const struct {
    const char* name;
    Vec4        own, snow, fall;
    Int         technique;
  } defs[] = {{"grass", Vec4(0.3f, 0.6f, 0.25f, 1), Vec4(0.92f, 0.94f, 1, 1), Vec4(0.65f, 0.5f, 0.2f, 1), GRASS_TECHNIQUE},
              {"soil", Vec4(0.4f, 0.3f, 0.2f, 1), Vec4(0.95f, 0.95f, 0.98f, 1), Vec4(0.45f, 0.3f, 0.15f, 1), 0}};
  for (const auto& d : defs)
    if (!WriteMaterial(out, Garden(d.name, ""), d.own, d.technique) ||
        !WriteMaterial(out, Garden(d.name, "_snow"), d.snow, d.technique) ||
        !WriteMaterial(out, Garden(d.name, "_fall"), d.fall, d.technique))
      return false;
  for (const char* tuft : TUFT_MATERIALS)
    if (!WriteMaterial(out, tuft, Vec4(0.35f, 0.7f, 0.3f, 1), GRASS_TECHNIQUE)) return false;
  return true;
}

// One quad: a point drawn on it is uniform over the square (the engine
// picks faces by index, so a box's thin sides would take most drops).
bool WriteWaterMesh(Out& out) {
  const std::string name = "Obj/Outside/watermesh.mesh";
  Mesh              m;
  m.create(1);
  MeshBase& b = m.parts[0].base;
  b.create(4, 0, 0, 1, VTX_POS);
  b.vtx.pos(0) = Vec(-WATER_HALF, 0, -WATER_HALF);
  b.vtx.pos(1) = Vec(WATER_HALF, 0, -WATER_HALF);
  b.vtx.pos(2) = Vec(WATER_HALF, 0, WATER_HALF);
  b.vtx.pos(3) = Vec(-WATER_HALF, 0, WATER_HALF);
  b.quad.ind(0).set(0, 3, 2, 1);
  b.setNormals();
  m.parts[0].render.create(b, ~0u, true, true);
  m.setBox();
  return out.done(name, m.save(out.path(name)));
}

bool WriteRainShader(Out& out) {
  // The screen technique with the values drawRain sets, and the ripple the
  // rain step sets for the water materials.
  const std::string text =
      "param pulse float2\nparam rainalpha float\nparam ripple float3\nimage img\n" + EngineTechsText({"CustomTechnique"});
  if (!EngineShaderWrite(out.folder, SM_3, "User/2Drain", text, out.error)) return false;
  out.files.push_back("Shader/" + EngineShaderFolder(SM_3) + "/User/2Drain");
  return true;
}
} // namespace

bool WriteWeatherModels(Out& out) {
  return WriteGardenMaterials(out) && WriteWaterMesh(out) &&
         WriteNamedBoxModel(out, "Obj/Outside/garden_ground",
                            {{"grass", Box(Vec(-3, 0, -3), Vec(3, 0.02f, 1)), Garden("grass", "").c_str()},
                             {"soil", Box(Vec(-3, 0, 1), Vec(3, 0.02f, 3)), Garden("soil", "").c_str()}}) &&
         WriteBoxModel(out, "Outside/grass_tuft01", TUFT_MATERIALS[0], Box(Vec(-0.3f, 0, -0.3f), Vec(0.3f, 0.3f, 0.3f))) &&
         WriteBoxModel(out, "Outside/grass_tuft02", TUFT_MATERIALS[1], Box(Vec(-0.3f, 0, -0.3f), Vec(0.3f, 0.3f, 0.3f))) &&
         WriteBoxModel(out, "House/hall_ceiling", "Mtrl/Outside/roof.mtrl", HALL_CEILING) &&
         WritePictureFile(out, "particle/bee.gfx", 16, 16, Color(220, 230, 255, 200), 1051, true) &&
         WritePictureFile(out, "mtrl/raintexture.gfx", 64, 64, Color(128, 128, 255, 255), 1052, false) &&
         WriteToneSound(out, "sound/sfx/ambience_rain.wav", 150) && WriteToneSound(out, "sound/sfx/ambient_wind.ogg", 150) &&
         WriteRainShader(out);
}

// The water mesh: a trigger with no body, so neither rays nor the player
// meet it.
Game::AreaObj WaterTrigger(Int id, const Vec& at) {
  Game::AreaObj water = Placed(id, "OBJ_TRIGGER", nullptr, at);
  water.mesh(true, MeshPtr().require(u"Obj/Outside/watermesh.mesh"));
  NewParam(water, u"name", PARAM_STR).text = u"watermesh";
  NewParam(water, u"disabled", PARAM_BOOL).value.b = true;
  water.sortParams();
  return water;
}

void HouseWeather(std::vector<Game::AreaObj>& v, Int& n) {
  v.push_back(WaterTrigger(++n, WATER_AT));
  v.push_back(Placed(++n, "OBJ_STATIC", "Outside/garden_ground", Vec(20, 0.01f, 8)));
  v.push_back(Placed(++n, "OBJ_STATIC", "House/hall_ceiling", HALL_CEILING_AT));
  const char16_t* const tufts[2] = {u"grassObject01", u"grassObject02"};
  for (Int i = 0; i < 2; i++) {
    Game::AreaObj t = Placed(++n, "OBJ_STATIC", i ? "Outside/grass_tuft02" : "Outside/grass_tuft01",
                             Vec(18 + 2.5f * Flt(i), 0.01f, 12));
    NewParam(t, u"name", PARAM_STR).text = tufts[i];
    t.sortParams();
    v.push_back(t);
  }
}
} // namespace MVGameData
