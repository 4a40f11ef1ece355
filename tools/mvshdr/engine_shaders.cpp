// The engine's effect files as descriptions. Section index: name lists;
// constants; techniques; files.
#include "engine_shaders.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>

#include "../common/tool_file.h"
#include "file/file.h"
#include "shader_text.h"

namespace MV {
namespace {
// --- name lists --------------------------------------------------------------------------------------------
typedef std::vector<std::string> EngineNames;

// Every concatenation of one choice per part, the first part varying slowest.
EngineNames EngineExpand(const std::vector<EngineNames>& parts) {
  // The single empty string is the seed that the first part's choices are joined to. {"BlurX",
  // "BlurY"} with {"", "H"} gives BlurX, BlurXH, BlurY, BlurYH. A part without choices makes the
  // whole result empty.
  EngineNames out{""};
  for (const EngineNames& choices : parts) {
    EngineNames next;
    for (const std::string& head : out)
      for (const std::string& c : choices) next.push_back(head + c);
    out.swap(next);
  }
  return out;
}
// The empty choice comes first, so the name without the letter precedes the one with it.
EngineNames EngineFlag(const char* letter) { return {"", letter}; }
// Both ends are included: 0 to 2 gives "0", "1", "2". With `from` above `to` the list is empty,
// and so is any expansion that uses it.
EngineNames EngineDigits(int from, int to) {
  EngineNames d;
  for (int i = from; i <= to; i++) d.push_back(std::to_string(i));
  return d;
}
// Appends without looking for duplicates; EngineTechList drops those. `more` must not be `to`
// itself, as a vector cannot insert a range of its own elements.
void EngineAdd(EngineNames& to, const EngineNames& more) { to.insert(to.end(), more.begin(), more.end()); }

EngineNames EngineRequired() {
  EngineNames n{"Draw2DFlat", "Draw3DFlat", "Draw2DCol", "Draw3DCol", "DrawTex", "DrawTexC", "DrawMask", "FontH", "FontHD",
          "Font", "FontD", "Laser", "LaserN", "Simple", "SetCol", "Draw", "DrawC", "Blend", "MaxX", "MaxY", "ColTrans",
          "ColTransHB", "ColTransHSB", "Ripple", "RippleF", "Titles", "Fade", "EdgeMask", "ClearSkyVel", "Combine",
          "CombineSS", "CombineSSAlpha", "SunRaysPre", "SunRaysH", "SunRays", "Fog", "ShdStencilDir", "ShdStencilDirS",
          "ShdStencilPnt", "ShdStencilPntS", "ParticleDraw", "Bilb", "Decal", "DecalN", "DecalP"};
  EngineAdd(n, EngineExpand({{"BlurX", "BlurY"}, EngineFlag("H")}));
  EngineAdd(n, EngineExpand({{"ShdBlur"}, EngineFlag("H"), EngineFlag("W")}));
  // 1 * 2 * 2 * 3 = 12 names, from ParticleTex to ParticleTexPSAA.
  EngineAdd(n, EngineExpand({{"ParticleTex"}, EngineFlag("P"), EngineFlag("S"), {"", "A", "AA"}}));
  // A part with one choice is a fixed piece inside the name: this gives eight names from BloomDS
  // to BloomGDSCH. EngineTechText finds them by the prefixes "BloomDS" and "BloomGDS", so the "G"
  // has to stay in front of "DS".
  EngineAdd(n, EngineExpand({{"Bloom"}, EngineFlag("G"), {"DS"}, EngineFlag("C"), EngineFlag("H")}));
  // Adds Bloom and BloomD, which have exact entries in EngineTechText, unlike the family above.
  EngineAdd(n, EngineExpand({{"Bloom"}, EngineFlag("D")}));
  return n;
}

EngineNames EngineOptional() {
  EngineNames n{"DrawTexX",   "DrawTexZ",    "DrawTexW",        "DrawTexNrm", "DrawTexHq", "DrawMs1",   "DrawMsAvg",
          "DrawMsPs",   "Outline",     "OutlineSS",       "CelShade",   "EdgeDetect", "EdgeDetectA", "DownSampleDepth",
          "Dither",     "CombineMS",   "Fog1",            "Volume0",    "Volume1",   "Volume2",   "EdgeSoften",
          "EdgeSoftenF", "FXAA",       "MLAAEdge",        "MLAABlend",  "MLAA",       "SunRaysSoft"};
  // Three stems with three endings each, nine names: FogBox, FogBox0, FogBox1, then the same for
  // FogHgt and FogBall.
  EngineAdd(n, EngineExpand({{"FogBox", "FogHgt", "FogBall"}, {"", "0", "1"}}));
  EngineAdd(n, EngineExpand({{"LinearizeDepthRAWZ"}, EngineFlag("P")}));
  EngineAdd(n, EngineExpand({{"LinearizeDepth"}, EngineFlag("P"), EngineDigits(0, 2)}));
  EngineAdd(n, EngineExpand({{"RebuildDepth"}, EngineFlag("P")}));
  // Gives SkyTF1, SkyTF1C, SkyTF2, SkyTF2C; the digit comes before the flag because the parts are
  // joined in the order listed.
  EngineAdd(n, EngineExpand({{"SkyTF"}, EngineDigits(1, 2), EngineFlag("C")}));
  EngineAdd(n, EngineExpand({{"SkyT"}, EngineDigits(1, 2), EngineDigits(0, 2)}));
  EngineAdd(n, EngineExpand({{"SkyAF"}, EngineFlag("V"), EngineFlag("S"), EngineFlag("C")}));
  EngineAdd(n, EngineExpand({{"SkyA"}, EngineFlag("V"), EngineFlag("S"), EngineFlag("D"), EngineDigits(0, 2)}));
  EngineAdd(n, EngineExpand({{"ShdDir"}, EngineDigits(1, 6), EngineFlag("C")}));
  EngineAdd(n, {"ShdPnt", "ShdCone"});
  // 3 * 2 * 2 * 2 = 24 names, from LightDir to LightSqrSMW. EngineLightText tells the kinds apart
  // by the sixth character, so a new stem here needs a case there.
  EngineAdd(n, EngineExpand({{"LightDir", "LightPnt", "LightSqr"}, EngineFlag("S"), EngineFlag("M"), EngineFlag("W")}));
  // The cone has a list of its own because only it takes the "I" flag: 16 names, from LightCone to
  // LightConeSIMW.
  EngineAdd(n, EngineExpand({{"LightCone"}, EngineFlag("S"), EngineFlag("I"), EngineFlag("M"), EngineFlag("W")}));
  // Of these six only ColLight0 has an entry in EngineTechText; the others get its general
  // statements.
  EngineAdd(n, EngineExpand({{"ColLight"}, EngineDigits(0, 2), EngineFlag("C")}));
  return n;
}

// --- constants ---------------------------------------------------------------------------------------------
// One constant: packed bytes of one element and the element count (0: not
// an array). Each element takes whole float4 registers, one translation
// entry a register.
struct EngineConst {
  const char* name;
  int         bytes, elements;
};

// EngineMainText writes these in table order. A size here also fixes the register count, which the
// ranges in EngineLightText and EngineMeshTechsText repeat as plain numbers, so a changed size has
// to be carried over to them.
const EngineConst ENGINE_MAIN_CONSTS[] = {
    {"PixSize", 8, 0},          {"ImgSize", 8, 0},          {"RTSizeI", 8, 0},           {"Coords", 16, 0},
    {"Viewport", 96, 0},        {"PixelOffset", 8, 0},      {"MatrixAngVelCam", 12, 0},  {"MatrixAngVel", 12, 0},
    {"MatrixVel", 12, 60},      {"MatrixOC", 48, 60},       {"MatrixCam", 48, 0},        {"MatrixProj", 32, 0},
    {"ClipPlane", 16, 0},       {"Material", 64, 0},        {"MultiMaterial0", 96, 0},   {"MultiMaterial1", 96, 0},
    {"MultiMaterial2", 96, 0},  {"MultiMaterial3", 96, 0},  {"Light_dir", 36, 0},        {"Light_point", 36, 0},
    {"Light_sqr", 36, 0},       {"Light_cone", 84, 0},      {"AmbColor", 16, 0},         {"Step", 4, 0},
    {"Color", 16, 4},           {"Highlight", 16, 0},       {"BehindBias", 4, 0},        {"AllowBackFlip", 4, 0},
    {"VtxSkinning", 4, 0},      {"VtxHeightmap", 4, 0},     {"VtxNrmMulAdd", 8, 0},      {"FontShadow", 4, 0},
    {"FontPow", 4, 0},          {"FontShade", 4, 0},        {"FontDepth", 4, 0},         {"LightMapScale", 4, 0},
    {"LightMapColAdd", 12, 0},  {"LightMapSpecular", 4, 0}, {"BendTime", 16, 0},         {"BumpAspectSteps", 12, 0},
    {"Volume", 52, 0},          {"Sun", 32, 0},             {"SkyDnsExp", 4, 0},         {"SkyHorExp", 4, 0},
    {"SkyBoxBlend", 4, 0},      {"SkyHorCol", 16, 0},       {"SkySkyCol", 16, 0},        {"SkyStarOrn", 36, 0},
    {"SkyFracMulAdd", 8, 0},    {"SkyDnsMulAdd", 8, 0},     {"SkySunHighlight", 8, 0},   {"SkySunPos", 12, 0},
    {"FogColor_Density", 16, 0}, {"LocalFogColor_Density", 16, 0}, {"LocalFogInside", 12, 0},
    {"VertexFogMulAdd", 8, 0},  {"VertexFogColor", 12, 0},  {"ShdStep", 4, 6},           {"ShdStencilVec", 12, 0},
    {"ShdStencilRange", 4, 0},  {"ShdJitterDir", 8, 0},     {"ShdJitter", 8, 0},         {"ShdRange", 4, 0},
    {"ShdRangeMulAdd", 8, 0},   {"ShdOpacity", 8, 0},       {"ShdMatrix", 48, 0},        {"ShdMatrix4", 64, 0},
    {"ShdMatrix6", 64, 6},      {"ParticleFrames", 8, 0},   {"DecalParams", 8, 0},       {"OverlayParams", 64, 0},
    // Set by name by the screen effects and the volumetric light pass.
    {"ColTransMatrix", 16, 3},  {"ColTransHsb", 12, 0},     {"Rppl", 16, 3},             {"Ttls", 16, 2},
    {"VolMax", 12, 0},
    // Set by name by the layered clouds when present.
    {"LCScaleY", 4, 0},         {"LCMaskContrast", 8, 0},
    // The identity position transform of the techniques drawn in clip space.
    {"ClipCoords", 16, 0},
    // Sent by the display's bloom settings.
    {"BloomOriginal", 4, 0},    {"BloomScale", 4, 0},       {"BloomCut", 4, 0},          {"BloomContrast", 8, 0},
};

std::string EngineConstText(const EngineConst& c) {
  // Rounds one element up to whole 16-byte registers: 36 bytes take 3, 84 take 6. A constant that
  // is not an array counts as one element for the sizes.
  const int regs = (c.bytes + 15) / 16, n = c.elements > 0 ? c.elements : 1;
  // The cpu size is packed, the gpu size counts whole registers: MatrixVel, 60 elements of 12
  // bytes, gives cpu 720 and gpu 960.
  std::string s = "param " + std::string(c.name) + " cpu " + std::to_string(c.bytes * n) + " gpu " +
                  std::to_string(16 * regs * n);
  if (c.elements) s += " elements " + std::to_string(c.elements);
  s += "\n";
  for (int e = 0; e < n; e++)
    for (int r = 0; r < regs; r++) {
      // The last register of an element takes what is left over: the 52 bytes of Volume are split
      // into 16, 16, 16 and 4.
      const int size = c.bytes - 16 * r < 16 ? c.bytes - 16 * r : 16;
      // The source offset steps by packed elements and the target by whole registers: element 2 of
      // ShdStep, 4 bytes each, gives "tr 8 32 4".
      s += "tr " + std::to_string(c.bytes * e + 16 * r) + " " + std::to_string(16 * regs * e + 16 * r) + " " +
           std::to_string(size) + "\n";
    }
  if (std::string(c.name) == "Color") s += "default 1 1 1 1\n"; // the batch colour starts white
  if (std::string(c.name) == "ClipCoords") s += "default 1 1 0 0\n";
  return s;
}

// --- techniques ---------------------------------------------------------------------------------------------
// The light techniques read their kind's block from register 0 and
// "ShdOpacity" after it, so that tests find what a light pass sent.
std::string EngineLightText(const std::string& name) {
  // compare() gives 0 on a match, hence the negation. The cone is tested first, as the letter test
  // below would take its "C" for the square light.
  const bool  cone = !name.compare(0, 9, "LightCone");
  // Reads the character after "Light", so the name must be longer than that; the prefix test in
  // EngineTechText sees to it.
  const char* block = cone ? "Light_cone" : name[5] == 'D' ? "Light_dir" : name[5] == 'P' ? "Light_point" : "Light_sqr";
  // Must equal the registers EngineConstText works out for the block: 84 bytes for Light_cone make
  // 6, 36 bytes for the others make 3.
  const int   regs = cone ? 6 : 3;
  // The register count doubles as the place of ShdOpacity: register 6 after a cone's block,
  // register 3 after the others.
  return "vs ref:Fx\nsampler 0 Col\nps-range " + std::string(block) + " 0 " + std::to_string(regs) +
         " 0\nps-range ShdOpacity " + std::to_string(regs) + " 1 0\n";
}

// The statements after "tech", for the techniques the stand-in rasterises
// (their constants at its fixed registers); others sample "Col" at stage 0.
std::string EngineTechText(const std::string& name) {
  // Declared before ENGINE_RUNS, whose initialiser copies it for Bloom and BloomD.
  static const std::string ENGINE_BLOOM = "vs ref:DrawTex\nvs-range ClipCoords 0 1 0\nsampler 0 Col\nsampler 1 Col1\n"
                                          "ps-range BloomOriginal 8 1 0\nps-range BloomScale 9 1 0\n";
  // Looked up by exact name. Each value starts with its "vs" line, because the end of this
  // function moves that first line into the "tech" statement. The table is built once, on the
  // first call.
  static const std::map<std::string, std::string> ENGINE_RUNS = {
      // "Draw" also copies images through the batcher in screen units, so it
      // keeps "Coords"; "SetCol" and "DrawC" are only drawn by the
      // technique's own quad, whose corners are already in clip space, and
      // get the identity transform.
      {"Draw", "vs ref:Draw\nvs-range Coords 0 1 0\nsampler 0 Col\n"},
      {"Draw2DFlat", "vs ref:Draw2DFlat\nvs-range Coords 0 1 0\nps-range Color 0 2 0\n"},
      {"SetCol", "vs ref:Draw2DFlat\nvs-range ClipCoords 0 1 0\nps-range Color 0 2 0\n"},
      {"Draw2DCol", "vs ref:Draw2DCol\nvs-range Coords 0 1 0\n"},
      {"DrawTex", "vs ref:DrawTex\nvs-range Coords 0 1 0\nsampler 0 Col\n"},
      {"DrawTexC", "vs ref:DrawTex\nvs-range Coords 0 1 0\nsampler 0 Col\nps-range Color 0 2 0\n"},
      {"DrawC", "vs ref:DrawTex\nvs-range ClipCoords 0 1 0\nsampler 0 Col\nps-range Color 0 2 0\n"},
      {"DrawTexHq", "vs ref:DrawTex\nvs-range Coords 0 1 0\nsampler 0 Col\nps-range Color 0 2 0\nps-range ImgSize 2 1 0\n"},
      {"DrawMask", "vs ref:DrawMask\nvs-range Coords 0 1 0\nsampler 0 Col\nsampler 1 Col1\nps-range Color 0 2 0\n"},
      {"ColTrans",
       "vs ref:DrawTex\nvs-range Coords 0 1 0\nsampler 0 Col\nps-range ColTransMatrix 4 3 0\nps-range Step 7 1 0\n"},
      {"Fade", "vs ref:DrawTex\nsampler 0 Col\nsampler 1 Col1\n"},
      {"Draw3DFlat", "vs ref:Draw3DFlat\nps-range Color 0 1 0\n"},
      {"Draw3DCol", "vs ref:Draw3DCol\n"},
      {"Simple", "vs ref:Simple\n"},
      // The scene's way to the screen: the albedo lit by the light buffer,
      // then the bloom over it (its bright part drawn by the "BloomDS" family).
      {"ColLight0", "vs ref:DrawTex\nvs-range ClipCoords 0 1 0\nsampler 0 Col\nsampler 1 Lum\n"},
      {"Bloom", ENGINE_BLOOM},
      {"BloomD", ENGINE_BLOOM},
  };
  static const std::string ENGINE_FONT = "vs ref:Font\nvs-range Coords 0 1 0\nsampler 0 Col\nps-range Color 0 2 0\nps-range FontShade 3 1 0\n";
  std::string vs_and_rest;
  // Exact names win, then families are matched by prefix, since their flags and digits make many
  // names with the same statements: ShdDir3C is caught by "ShdDir". The last branch catches every
  // name left over, so a new technique gets usable text without an entry here.
  if (auto it = ENGINE_RUNS.find(name); it != ENGINE_RUNS.end()) vs_and_rest = it->second;
  else if (name == "Font" || name == "FontD" || name == "FontH" || name == "FontHD") vs_and_rest = ENGINE_FONT;
  else if (!name.compare(0, 7, "BloomDS") || !name.compare(0, 8, "BloomGDS"))
    vs_and_rest = "vs ref:DrawTex\nvs-range ClipCoords 0 1 0\nsampler 0 Col\nps-range BloomContrast 8 1 0\n"
                  "ps-range BloomCut 9 1 0\n";
  else if (!name.compare(0, 8, "LightDir") || !name.compare(0, 8, "LightPnt") || !name.compare(0, 8, "LightSqr") ||
           !name.compare(0, 9, "LightCone"))
    vs_and_rest = EngineLightText(name);
  else if (!name.compare(0, 6, "ShdDir") || !name.compare(0, 6, "ShdPnt") || !name.compare(0, 7, "ShdCone"))
    vs_and_rest = "vs ref:Fx\nsampler 0 Col\nsampler 1 ShdMap\n"; // the shadow term reads the light's maps
  else if (!name.compare(0, 5, "Apply")) // the water's apply pass: its colour and the scene under it
    vs_and_rest = "vs ref:Fx\nsampler 0 Col\nsampler 1 Col1\nsampler 2 Col2\n";
  else if (name == "VolPnt")
    vs_and_rest = "vs ref:Fx\nsampler 0 Col\nps-range Light_point_range 0 1 0\n";
  else if (name == "ColTransHB" || name == "ColTransHSB" || name == "Ripple" || name == "RippleF" || name == "Titles")
    vs_and_rest = "vs ref:DrawTex\nsampler 0 Col\n";
  else vs_and_rest = "vs ref:Fx\nsampler 0 Col\n";
  // "tech <name> vs <program> ps <program>" on one line, the rest after it.
  size_t line = vs_and_rest.find('\n');
  // Splits at the first line break, which the statements of every branch contain. "Fade" becomes
  // "tech Fade vs ref:DrawTex ps ref:Fade", followed by its two sampler lines. The pixel program
  // is named after the technique even where the vertex program is shared.
  return "tech " + name + " " + vs_and_rest.substr(0, line) + " ps ref:" + name + "\n" + vs_and_rest.substr(line + 1);
}

// A technique's statements without the register ranges of omitted constants,
// so that a file missing a constant still loads and the engine names it.
std::string EngineWithoutOmitted(const std::string& text, const std::set<std::string>& omit) {
  std::string out;
  size_t      at = 0;
  while (at < text.size()) {
    size_t            end = text.find('\n', at);
    // The line keeps its line break, so the lines that stay are copied byte for byte; a last line
    // without one runs to the end of the text.
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    at = end == std::string::npos ? text.size() : end + 1;
    // Both keywords with their space are nine characters long, which is why the name starts at
    // offset 9 for either.
    const bool range = !line.compare(0, 9, "ps-range ") || !line.compare(0, 9, "vs-range ");
    // Takes the word up to the next space: "ps-range Color 0 2 0" gives "Color". The whole word is
    // compared, so omitting "Color" leaves "ColTransMatrix" and its like alone. Sampler and "tech"
    // lines are kept whatever `omit` holds.
    if (range && omit.count(line.substr(9, line.find(' ', 9) - 9))) continue;
    out += line;
  }
  return out;
}

// `omit` does two jobs: a technique named in it is left out whole, and a constant named in it
// loses only its ranges in the techniques that stay. A repeated name is written once, at its first
// place.
std::string EngineTechList(const EngineNames& names, const std::set<std::string>& omit) {
  std::set<std::string> seen;
  std::string           s;
  for (const std::string& n : names)
    if (!omit.count(n) && seen.insert(n).second) s += EngineWithoutOmitted(EngineTechText(n), omit);
  return s;
}

// Declares the images that the sampler statements of "Main" name, such as Col, Col1, Lum and
// ShdMap. These are written whatever `omit` holds.
const char* const ENGINE_MAIN_IMAGES[] = {"Col",  "Col1", "Col2",   "Col3",    "Nrm", "Nrm1",  "Nrm2",  "Nrm3",
                                   "Det",  "Det1", "Det2",   "Det3",    "Mac", "Mac1",  "Mac2",  "Mac3",
                                   "Rfl",  "Lum",  "ShdMap", "ShdMap1", "Fur", "Pos",   "ColMS", "NrmMS",
                                   "LumMS", "PosMS", "DepthMS", "Cub",  "Vol", "Vol1"};

// A group: its constants, required and optional techniques.
struct EngineGroup {
  std::vector<EngineConst> consts;
  EngineNames              required, optional;
};

// The name is compared exactly. An unknown one gives an empty group and no error, and
// EngineGroupText then writes only its image line and the extra statements.
EngineGroup EngineGroupOf(const std::string& file) {
  EngineGroup g;
  if (file == "Ambient Occlusion") {
    g.consts = {{"NrmSize", 8, 0}, {"PixMul", 8, 0}};
    // 4 * 2 * 2 = 16 names, from AO0 to AO3JN; the three AOBlur names follow.
    g.required = EngineExpand({{"AO"}, EngineDigits(0, 3), EngineFlag("J"), EngineFlag("N")});
    EngineAdd(g.required, EngineExpand({{"AOBlur"}, EngineDigits(0, 2)}));
  } else if (file == "Layered Clouds") {
    // Four elements of 32 bytes: two registers each, eight in all.
    g.consts = {{"CL", 32, 4}};
    g.required = EngineExpand({{"Clouds"}, EngineDigits(1, 4), EngineFlag("B"), EngineFlag("M")});
  } else if (file == "Volumetric Clouds") {
    // The group has no handles: the cloud drawing asks for these by name.
    g.consts = {{"Cloud", 72, 0}};
    g.required = {"Clouds", "CloudsD", "CloudsDraw", "CloudsMap"};
  } else if (file == "Volumetric Lights") {
    // Declared here because the statements EngineTechText gives VolPnt hold a range of this name.
    g.consts = {{"Light_point_range", 4, 0}};
    g.required = EngineExpand({{"VolDir"}, EngineDigits(1, 6), EngineFlag("C")});
    EngineAdd(g.required, {"VolPnt", "VolSqr", "VolCone", "Volumetric", "VolumetricA"});
  } else if (file == "Hdr") {
    // Gives HdrDS0, HdrDS0W, HdrDS0C and HdrDS0CW. The 0 is part of the stem, as HdrDS1 has no
    // variants.
    g.required = EngineExpand({{"HdrDS0"}, EngineFlag("C"), EngineFlag("W")});
    EngineAdd(g.required, {"HdrDS1", "HdrUpdate", "Hdr"});
  } else if (file == "Motion Blur") {
    // This group has no required techniques: with the optional ones switched off, its text
    // declares none.
    g.optional = {"MtnExplosion"};
    EngineAdd(g.optional, EngineExpand({{"MBlurConvert"}, EngineFlag("H"), EngineFlag("C")}));
    EngineAdd(g.optional, EngineExpand({{"OverlapX", "OverlapY"}, EngineFlag("H")}));
    EngineAdd(g.optional, EngineExpand({{"LeakRemove"}, EngineFlag("H"), EngineFlag("C")}));
    EngineAdd(g.optional, EngineExpand({{"MBlur"}, EngineFlag("H"), EngineFlag("C"), EngineFlag("D")}));
  } else if (file == "Depth of Field") {
    g.optional = EngineExpand({{"DofDS"}, EngineFlag("H"), EngineFlag("C")});
    EngineAdd(g.optional, {"DofCopy", "DofBX", "DofBY", "Dof", "DofD", "DofBXH", "DofBYH"});
  } else if (file == "Water") {
    // Set by name by the water passes.
    g.consts = {{"WaterPlnPos", 12, 0}, {"WaterPlnNrm", 12, 0},    {"WaterUnder", 4, 0},      {"WaterUnderRfr", 4, 0},
                {"WaterDns", 8, 0},     {"WaterUnderCol0", 16, 0}, {"WaterUnderCol1", 16, 0},
                // The surfaces' parameters and drawing state.
                {"WaterBumpDot", 16, 0}, {"WaterScaleDif", 4, 0}, {"WaterScaleNrm", 4, 0}, {"WaterScaleBump", 4, 0},
                {"WaterRfr", 4, 0},     {"WaterRgh_2", 4, 0},     {"WaterRflFake", 4, 0},   {"WaterSpc", 4, 0},
                {"WaterWave", 4, 0},    {"WaterFresnelPow", 4, 0}, {"WaterFresnelRough", 4, 0},
                {"WaterFresnelColor", 12, 0}, {"WaterCol", 12, 0}, {"WaterRfl", 4, 0}, {"WaterRfrRfl", 4, 0},
                {"WaterFlow", 4, 0},    {"WaterOfs", 8, 0},       {"WaterRes", 4, 0},       {"WaterClamp", 16, 0},
                {"WaterYMulAdd", 8, 0}};
    g.required = {"Ocean", "Lake", "River"};
    // 3 * 7 * 2 = 42 names, from OceanL0 to RiverL6S, besides the three plain ones.
    EngineAdd(g.required, EngineExpand({{"OceanL", "LakeL", "RiverL"}, EngineDigits(0, 6), EngineFlag("S")}));
    // Apply, ApplyM, ApplyR and ApplyRM; EngineTechText gives all four the same statements through
    // the prefix "Apply".
    g.optional = EngineExpand({{"Apply"}, EngineFlag("R"), EngineFlag("M")});
    EngineAdd(g.optional, EngineExpand({{"Under"}, EngineFlag("R")}));
  }
  return g;
}
} // namespace

// --- files -----------------------------------------------------------------------------------------------------
const char* const EngineGroupFiles[8] = {"Ambient Occlusion", "Layered Clouds", "Volumetric Clouds", "Volumetric Lights",
                                         "Hdr",               "Motion Blur",    "Depth of Field",    "Water"};

// Required names come first. With both arguments false the list is empty.
std::vector<std::string> EngineMainTechniques(bool required, bool optional) {
  EngineNames n;
  if (required) EngineAdd(n, EngineRequired());
  if (optional) EngineAdd(n, EngineOptional());
  return n;
}

// Constants and images are written before the techniques that refer to them, and the caller's
// extra statements last. Those are added as they stand: `omit` is not applied to them.
std::string EngineMainText(const EngineShaderOptions& o) {
  std::string s;
  for (const EngineConst& c : ENGINE_MAIN_CONSTS)
    if (!o.omit.count(c.name)) s += EngineConstText(c);
  for (const char* i : ENGINE_MAIN_IMAGES) s += std::string("image ") + i + "\n";
  s += EngineTechList(EngineMainTechniques(true, o.optional), o.omit);
  return s + o.extra;
}

std::string EngineGroupText(const std::string& file, const EngineShaderOptions& o) {
  EngineGroup       g = EngineGroupOf(file);
  std::string s = "image Col\n";
  for (const EngineConst& c : g.consts)
    if (!o.omit.count(c.name)) s += EngineConstText(c);
  // Only the techniques depend on `optional`; the group's constants are written either way, unless
  // omitted.
  EngineNames techs = g.required;
  if (o.optional) EngineAdd(techs, g.optional);
  s += EngineTechList(techs, o.omit);
  return s + o.extra;
}

// Declares one image and no constants, and omits nothing, so the ranges of the named techniques
// stay in the text.
std::string EngineTechsText(const std::vector<std::string>& names) { return "image Col\n" + EngineTechList(names, {}); }

std::string EngineMeshTechsText(const std::vector<std::string>& names) {
  // Names are written once each, as in EngineTechList, which is not used here because a mesh
  // technique has its own statements.
  std::set<std::string> seen;
  std::string           s = "image Col\n";
  // The constants the ranges name, as "Main" holds them: the file loads
  // without it too (a tool's meshes choose their techniques without one).
  for (const EngineConst& c : ENGINE_MAIN_CONSTS)
    for (const char* used : {"MatrixProj", "VtxSkinning", "MatrixOC", "Material"})
      if (std::string(c.name) == used) s += EngineConstText(c);
  // The ranges follow the sizes in ENGINE_MAIN_CONSTS and must not overlap: MatrixProj, 32 bytes,
  // fills registers 1 and 2, VtxSkinning register 3, and MatrixOC, 60 elements of 3 registers, the
  // 180 from register 4 on. Of Material only the first of its four registers is bound.
  for (const std::string& n : names)
    if (seen.insert(n).second)
      s += "tech " + n + " vs ref:Mesh ps ref:" + n +
           "\nsampler 0 Col\nvs-range MatrixProj 1 2 0\nvs-range VtxSkinning 3 1 0\nvs-range MatrixOC 4 180 0\n"
           "ps-range Material 8 1 0\n";
  return s;
}

// Anything from SM_4 up shares the folder "4"; a model that is none of those tested goes to "GL".
std::string EngineShaderFolder(SHADER_MODEL model) {
  return model >= SM_4 ? "4" : model == SM_3 ? "3" : model == SM_2 ? "2" : "GL";
}

bool EngineShaderWrite(const std::string& dir, SHADER_MODEL model, const std::string& name, const std::string& text,
                       std::string& error) {
  // The text is parsed before the disk is touched, so a mistake in it creates no folder and no
  // file. The file's name is put before the parser's message, as EngineShadersWrite makes many
  // files in one call.
  ShaderFile file;
  if (!ShaderTextRead(text, file, error)) {
    error = name + ": " + error;
    return false;
  }
  File f;
  // Saved to memory first, so that the finished bytes go to disk in a single WriteWhole call.
  f.writeMem();
  file.save(f);
  std::string bytes(size_t(f.size()), '\0');
  // Saving leaves the position at the end; without going back to 0 the read would not start at the
  // first byte.
  f.pos(0);
  f.get(bytes.data(), Int(bytes.size()));
  const std::string folder = dir + "/Shader/" + EngineShaderFolder(model);
  // Parents come before children because mkdir() makes one level at a time; the folder that holds
  // `dir` must exist already. EEXIST is accepted, as each further file of a set finds the folders
  // made by the one before.
  for (const std::string& d : {dir, dir + "/Shader", folder})
    if (::mkdir(d.c_str(), 0777) != 0 && errno != EEXIST) {
      error = "can't create '" + d + "': " + ToolFile::Reason(errno);
      return false;
    }
  return ToolFile::WriteWhole(folder + "/" + name, bytes, error);
}

// Stops at the first failure, with `error` set by EngineShaderWrite; files written before it stay
// on disk.
bool EngineShadersWrite(const std::string& dir, const EngineShaderOptions& o, std::string& error) {
  if (!EngineShaderWrite(dir, o.model, "Main", EngineMainText(o), error)) return false;
  // A copy, so that the extra statements can be cleared while the model, the omitted names and the
  // optional switch still apply to the groups.
  EngineShaderOptions group = o;
  group.extra.clear(); // the caller's statements are Main's
  for (const char* g : EngineGroupFiles)
    if (!EngineShaderWrite(dir, o.model, g, EngineGroupText(g, group), error)) return false;
  return true;
}
} // namespace MV
