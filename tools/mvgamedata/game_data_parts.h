// Inside the generator: the writers of each kind of file, and the file
// list they share. Each writer adds the paths it wrote (relative to the
// data folder) and returns false with a reason.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/str.h"
#include "graphics/color.h"
#include "math/box.h"

namespace MV {
struct Image;
struct MeshPart;
struct Vec;
struct PathSettings;
struct VecI2;
namespace Game {
struct AreaObj;
}
} // namespace MV

namespace MVGameData {
struct Out {
  std::string              folder; // the data folder, no trailing slash
  std::vector<std::string> files;
  std::string              error;

  // The engine path of a data file, its folders made.
  MV::Str path(const std::string& name);
  // Records a file written by a writer that reported `ok`; a name already
  // recorded (a second writer of one file) fails with its error.
  bool done(const std::string& name, bool ok);
  // A picture made in memory saved as the texture the game draws (a soft
  // image would load soft, and soft images are not drawn).
  bool saveTexture(const std::string& name, const MV::Image& soft);
  // An enumeration written as its header (`enum <type> { ... };`, UTF-8)
  // and as the engine's file built from it; both recorded.
  bool enumeration(const std::string& file, const char* type, std::initializer_list<const char*> elements);
};

// A small deterministic generator (the data set's seed is fixed).
struct Seeded {
  uint64_t state;
  explicit Seeded(uint64_t seed) : state(seed * 6364136223846793005ull + 1442695040888963407ull) {}
  uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(state >> 33);
  }
  float unit() { return float(next() & 0xFFFFFF) / float(0x1000000); } // 0..1
  int   range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
};

bool WriteTexts(Out& out);   // enum, localisation, text styles
bool WriteMedia(Out& out);   // pictures, sounds
bool WriteHud(Out& out);     // the HUD's and the effects' pictures, particles, decal materials, shader
bool WriteDesigns(Out& out); // the progress-bar design with the HUD's meter windows (after the pictures)
bool WriteMenuDesigns(Out& out); // the game menu's decoration and window panel (after the pictures)
// The sounds the effects play, written with the other sounds.
std::vector<std::string> EffectSounds();
bool WriteRender(Out& out);  // fonts, shaders
bool WriteMaterialShaders(Out& out); // the engine's default material shader files
bool WriteWorld(Out& out);   // "World/world.world"
bool WriteScreensData(Out& out); // the intro, the menu world, the map design (after the world's models)
// The writers the menu's data shares with the worlds and the media: a world's
// settings file and one of its areas (the objects' walls block the grid), a
// picture of soft noise over `base` and a short tone as WAVE or Ogg Vorbis.
constexpr MV::Flt WORLD_AREA_SIZE = 32;
bool WriteWorldSettings(Out& out, const std::string& world);
// A box model "Obj/<name>" (its mesh and physical body) of that material.
bool WriteBoxModel(Out& out, const char* name, const char* material, const MV::Box& box);
bool WriteWorldArea(Out& out, const std::string& world, const MV::VecI2& xz, const MV::PathSettings& ps,
                    const std::vector<MV::Game::AreaObj>& objs, bool door);
bool WritePictureFile(Out& out, const std::string& name, MV::Int w, MV::Int h, const MV::Color& base, uint64_t seed,
                      MV::Bool alpha);
bool WriteToneSound(Out& out, const std::string& name, int ms);
bool WriteEnvironment(Out& out); // "gfx/sky/stars.gfx" and the environment presets
bool WriteCharacters(Out& out);  // the character model, animations and templates, the doors' models
bool WriteCutsceneAnimations(Out& out); // the test cutscene's poses and sound, the flashlight pose
// The presets' names, as "Data/LocalData/" + name + ".environment.txt".
const std::vector<std::string>& EnvironmentPresetNames();
// A character's own body "<base>" (its mesh, body and skeleton): the
// characters' rig with further points on its first bone, and one box part
// of each name in the characters' cloth, or in `material` when one is named
// (after the characters' model).
bool WriteCharacterBody(Out& out, const std::string& base, std::initializer_list<const char*> parts,
                        std::initializer_list<std::pair<const char*, MV::Vec>> points,
                        const char* material = nullptr);
// The house's doors and its character, appended to its objects (ids from n + 1).
void HouseDoorsAndCharacters(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The characters' walks: their waypoints (one of each loop mode) and the
// walkers' bodies (after the characters' model), and the walkers with the
// large door across the butler's walk appended to the house's objects.
bool WriteWalks(Out& out, const std::string& world);
void HouseWalkers(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The scenery's models and animations (after the world's models), and the
// house's scenery and room markers appended to its objects (ids from n + 1).
bool WriteSceneryModels(Out& out);
void HouseSceneryAndRooms(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The cutscene camera markers' "MoveDir" enumeration (before the world's
// areas), and the house's markers appended to its objects (ids from n + 1).
bool WriteCameraEnums(Out& out);
void HouseCameraMarkers(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The n-th object: a camera marker of that name at `at` turned by `angle`
// about y, drifting by "MoveDir" element moveDir (0 forward, 1 left, 2
// right, 3 back).
MV::Game::AreaObj CameraMarker(MV::Int n, const char* name, const MV::Vec& at, MV::Flt angle, MV::Int moveDir);
// The waypoint "<world>/Game/Waypoint/<name>" through `points`, walked as
// `mode`, with its points' lengths along the way.
bool WriteWalk(Out& out, const std::string& world, const char* name, std::span<const MV::Vec> points,
               MV::Int mode = 0);
inline bool WriteWalk(Out& out, const std::string& world, const char* name, std::initializer_list<MV::Vec> points,
                      MV::Int mode = 0) {
  return WriteWalk(out, world, name, std::span<const MV::Vec>(points.begin(), points.size()), mode);
}
// The player's body, animations, template, the guide arrow and the ground
// kinds (before the world, whose materials name the kinds).
bool WritePlayer(Out& out);
// The house's items: their templates, with icons for the pocket items
// (after the world's models).
struct ItemDef {
  const char* name;      // the item's "name"
  const char* model;     // under "Obj/", without extension
  int         weight;    // its weight class
  int         description; // its text number, 0 none
  MV::Color   iconColor; // transparent: no icon
  int         key;       // the doors it opens (their "key"), 0 none
  bool        notebook;  // the notebook: owned, it opens the journal
};
extern const ItemDef ITEMS[];
extern const int     ITEM_COUNT;
bool WriteItemTemplates(Out& out);
// An item's inventory icon: a round badge of its colour.
bool WriteItemIcon(Out& out, const std::string& name, const MV::Color& c);
// The items of the further kinds (item_data.cpp): their models, pieces,
// cloth, icons and templates, the dust cloud of a breaking item and the
// large one of a character's fall or death (after
// the world's models and the HUD's particle images); the sounds the items
// play (written with the other sounds); and the items placed in the house,
// appended to its objects (ids from n + 1).
bool                     WriteItemKinds(Out& out);
std::vector<std::string> ItemSounds();
void                     HouseItemKinds(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// A mesh part of a box (its render form skinned or not) in a material; a
// model "<base>" of named box parts on a one-bone skeleton ("<base>.skel",
// the bone from `from` to `to`, with the named points on it) with a body of
// their union (item_data.cpp).
void Part(MV::MeshPart& part, const char* name, const MV::Box& box, const char* material, bool skinned);
bool WriteSkinnedModel(Out& out, const std::string& base, const char* bone, const MV::Vec& from, const MV::Vec& to,
                       std::initializer_list<std::pair<const char*, MV::Box>> parts, const char* material,
                       std::initializer_list<std::pair<const char*, MV::Vec>> points = {});
// The pieces of a box as a destruct mesh "<name>": its quarters about the
// vertical axis, each a convex part cooked by the physics layer (which must
// exist), neighbours joined (item_data.cpp).
bool WriteDestructMesh(Out& out, const std::string& name, const MV::Box& box, const char* material);
// A named box part of a model; one without a material of its own takes the
// model's.
struct NamedBox {
  const char* name;
  MV::Box     box;
  const char* material = nullptr;
};
// A model "<base>" of named box parts (not skinned) with a body of their
// union (item_data.cpp).
bool WriteNamedBoxModel(Out& out, const std::string& base, std::initializer_list<NamedBox> parts,
                        const char* material = nullptr);
// The usable animated objects' models, animations and sounds (after the
// world's models and the items'), and the objects with the hall light they
// switch appended to the house's objects (usable_data.cpp).
bool WriteUsableModels(Out& out);
void HouseUsables(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The yard's world objects (world_objects_data.cpp): the emitters, triggers,
// fuse, sound sources and walls, with their models, materials, particles,
// plane mesh and tones (after the world's models and the item icons); and
// the objects, appended to the house's (ids from n + 1).
bool WriteWorldObjectModels(Out& out);
void HouseWorldObjects(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The house's animated and reflecting decoration (decor_data.cpp): the
// clocks', the devil's, the parallel stone's and the mirror's models, the
// mirror's glass material, the animations and the tick (after the world's
// models); and the objects, appended to the house's (ids from n + 1).
bool WriteDecorModels(Out& out);
void HouseDecor(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// Mary's kitchen (maid01_data.cpp): the thermostat's, the gas oven's, the
// pizza's and the padlock's models, the padlock's icon and template (after
// the world's models), and the kitchen placed in the house, appended to its
// objects (ids from n + 1).
bool WriteKitchen(Out& out);
void HouseKitchen(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// Ivor's corner (janitor_data.cpp): his body, animations, props and their
// templates, his sounds and his waypoints in the
// world `world` (after the characters' model and the item icons), and he
// with his props placed, appended to the house's objects (ids from n + 1).
bool WriteJanitorModels(Out& out, const std::string& world);
void HouseJanitor(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// Jovita's part of the yard (maid02_data.cpp): her body with her points,
// her actions, the tray, basket, duster and rat poison, her waypoints and
// sounds (after the characters' model), and her with her props, the puzzle's triggers and
// her camera markers placed north of the house, appended to its objects.
bool WriteMaid02Models(Out& out);
void HouseMaid02(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// Susan's undressed double (maid03naked_data.cpp): her body and actions,
// the hair dryer's and the tub's models, the splash particles, the shock's
// sound and her waypoint "nakedmaid" in `world` (after the characters' and
// the usables' models and the HUD's particle images); and she with the
// bath, its trigger, wire, switch, light and marker, and the day-7 lamp with
// its switch, appended to the house's objects (ids from n + 1).
bool WriteMaid03nakedModels(Out& out, const std::string& world);
void HouseMaid03naked(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// Alastair's props (butler_data.cpp): the light socket's, the bulbs' (their
// own material), the ice field's, the cup mark's and his items' models, the
// items' and the ice field's templates, his actions
// and his paths "butler_day5" and "butlerLights" (after the world's models
// and the items' kinds); and the props, the beds' triggers and the camera
// marker placed in the house, his actions given to his walker (after the
// walkers), appended to its objects (ids from n + 1).
bool WriteButlerModels(Out& out);
void HouseButler(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// Antonio's lawn (gardener_data.cpp): his body with "LawnMower" and
// "HeadPoint", his actions, the mower, the jerry can and the rocks, the
// grass emitter's template, his sounds and his walks "gardener" and
// "Gardener_flower" (after the characters' model and the world's models);
// and he, his props and the rocks' triggers placed east of the shed,
// appended to the house's objects (ids from n + 1).
bool WriteGardenerModels(Out& out);
void HouseGardener(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// Gene's corner (guest01_data.cpp): his body, sit-down and light, the gas,
// smoke and flame particles, the glass's, the stove's and its knob's models
// and templates and his walk "guest01" in `world` (after the characters'
// model and the HUD's particle images), and the corner with Gene placed in
// the yard, appended to the house's objects (ids from n + 1).
bool WriteGuest01Models(Out& out, const std::string& world);
void HouseGuest01(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
void HouseGuest01Wine(std::vector<MV::Game::AreaObj>& objs, MV::Int& n); // appended last
// The tutorial room's lessons (tutorial_data.cpp): the props' models and
// templates "scene/tutorial/<name>.obj" (the toy car, the box and its
// trigger, the breakable coffee cup, the boombox, the test person, the meat;
// after the characters' models and the items'), and Lucifer with the
// notebook and the flashlight of the first lesson placed in the room,
// appended to its objects (ids from n + 1).
bool WriteTutorialModels(Out& out);
void TutorialRoomLessons(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The yard's wire with its lamp, the cabinet's drawers with their two keys
// and the washing between its poles (furnishing_data.cpp): their models,
// skeleton, cloth mesh and templates (after the world's models and the item
// icons), and the objects appended to the house's (ids from n + 1).
bool WriteFurnishingModels(Out& out);
void HouseFurnishings(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The chores' tricycle, a breakable cross with its glow texture and
// heartbeat, the fire ball's embers and a blood pool: their models and
// templates (after the world's models and the HUD's particles), and the
// objects appended to the house's (ids from n + 1) (chores_props_data.cpp).
bool WriteChoresPropsModels(Out& out);
void HouseChoresProps(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The weather's data (weather_data.cpp): the water mesh, the garden ground's
// materials with their snow and fall variants, the grass tufts, the rain's
// pictures, sounds and screen shader (after the world's models and the
// render data); and the water mesh, the garden ground and the tufts placed
// around the house, appended to its objects (ids from n + 1).
bool WriteWeatherModels(Out& out);
void HouseWeather(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The water mesh's trigger "watermesh" (the rain and snow fall from it; a
// world a rainy or snowy day enters needs one) at `at`, with that id.
MV::Game::AreaObj WaterTrigger(MV::Int id, const MV::Vec& at);
// Jed's butchery (butcher_data.cpp): his body and actions, the saw's, the
// carcass's, the freezer's and the lamp's models (the lamp's pieces and its
// own material), the cleaver's, the saw button's, the bulb's (with its icon)
// and the meat's templates (after the characters' and the world's models and
// the usables' animations); his waypoint "butcher"; and the butchery placed
// north of the house, appended to its objects (ids from n + 1).
bool WriteButcherModels(Out& out);
bool WriteButcherWaypoint(Out& out, const std::string& world);
void HouseButcher(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The powers' templates: combustion's fires and explosion (particle
// emitters) and its fire ball (after the world's models).
bool WritePowerTemplates(Out& out);
// The bicycle and inventory sounds, written with the other sounds.
std::vector<std::string> PlayerSounds();
// Tom's corner (tom_data.cpp): the bottles' model and templates, his
// drinking and Susan's loops, his room's, bed's and Susan's waypoints
// (after the world's models and the item templates); and his door, the
// poisoned bottle's trigger, his television, the trigger "Grandfather" and
// the two bottles placed, appended to the house's objects (ids from n + 1).
bool WriteTomModels(Out& out, const std::string& world);
void HouseTom(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// Agnes (agnes_data.cpp): her body with the bread and the pen and her meal
// with its events (after the characters' model); and she, placed in the
// yard, appended to the house's objects (ids from n + 1).
bool WriteAgnesModels(Out& out);
void HouseAgnes(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// James's classroom (tutor_data.cpp): his body and his wait, the answer
// cards', the revolver's and the bullets' models and templates, the splats'
// and the corpses' models, his lesson place "teacherDeath" and his walk
// "tutor" in `world` (after the characters' model and the item icons); and
// the classroom with the revolver's trigger, the splats, the corpses and
// James placed in the world's south area, appended to the house's objects.
bool WriteTutorModels(Out& out, const std::string& world);
void HouseTutor(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// Susan's corner (maid03_data.cpp): her actions, the washing machine's and
// the bath tap's models, her flashlight's and the washing powder's
// templates, her waypoints "maid03c", "maid03_clothes", "Helper3",
// "vedrin_grandfather3" and "susanNight10" (after the items' kinds and the
// usables' animations); and she with the machine, the trigger "maid03", the
// powder, the tap, the door "peepwc" and the marker "bathroom_door" placed
// in the world's east area, appended to the house's objects (ids from n + 1).
bool WriteMaid03Models(Out& out);
void HouseMaid03(std::vector<MV::Game::AreaObj>& v, MV::Int& n);
// Michael's garage (driver_data.cpp): his body, actions, props, sounds and
// waypoints (after the characters' model, the item templates and the
// particles); and he, his car, props, emitters, trigger, markers and corpse,
// appended to the house's objects (ids from n + 1).
bool WriteDriverModels(Out& out, const std::string& world);
void HouseDriver(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// Fabius (grandfather_data.cpp): his body, reading and kneeling, his
// mumbling, the cellar's props (the shackles, strap and strapped look, the
// candles with their flame, the cups and the wine, the knife), their models
// and templates, and his waypoints in `world` (after the characters' model,
// the item icons and the HUD's particle images); and he with his room's and
// the cellar's objects (the cups' usable triggers, "straps", "hatch")
// placed in the world's far area, appended to its objects (ids from n + 1).
bool WriteGrandfatherModels(Out& out, const std::string& world);
void HouseGrandfather(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// Wayne's cellar of day 11 (guest02_data.cpp): his body with its jacket,
// his wait, knife swing and cross turn with their events, his voice-overs
// and the knife's swings, and the places before the crosses "crosses" in
// `world` (after the characters' model and the usables' models and
// animations); and the three crosses, their wall and the door
// "chamberdoor" placed in the world's far area beside Fabius's (whose knife
// and waiting place Wayne takes), appended to its objects (ids from n + 1).
bool WriteGuest02Models(Out& out, const std::string& world);
void HouseGuest02(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The cutscenes of the three deaths at the piano, the saw and the crows and
// the talks after them (scenes_08_13_data.cpp): their animations with their
// events, sounds, voices and particles, and the father's cup's and the
// crow's models (after the characters', the items' and the HUD's data);
// their props placed by the characters they belong to, appended to the
// house's objects (after those characters); and their waypoints, read off
// the characters' places in the house's objects.
bool WriteScenes08To13(Out& out);
void HouseScenes08To13(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
bool WriteScenes08To13Places(Out& out, const std::string& world, const std::vector<MV::Game::AreaObj>& house);
// The winter scenes' animations with their events, tracks, sounds, voices,
// particles, the butler's bloodied head, the cigarette and the scenes'
// waypoints by the butler's walk (scenes_14_18_data.cpp; after the walks);
// the dinner's chairs and glass round the dinner table, and Wayne beside the
// father, appended to the house's objects (after both; ids from n + 1).
bool WriteScenes14To18(Out& out);
void HouseScenes14To18(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The scenes of Tom's death, his finding and the lawnmower
// (scenes_19_21_data.cpp): their animations with their events, the faces'
// lines, the tracks and sounds, the blood spray, the priest's template and
// the waypoints by Tom's bed (after the characters' templates, the HUD's
// particle images and Tom's corner); and Tom's room's door and light,
// placed beside his door and his television, appended to the house's
// objects (ids from n + 1).
bool WriteScenes19To21(Out& out);
void HouseScenes19To21(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The scene after the gardener's death (scenes_22_data.cpp): its animations
// with their events, the faces' lines, the player's poses, the tracks, the
// sounds and narration 6's voice, the second priest's template, the
// window's and the wine bottle's models and the waypoints in the
// Grandfather's room and at Susan's round (after the characters' templates
// and both their waypoints); and the window "c9window" and the bottle
// "gfwine" by the Grandfather, appended to the house's objects (ids from
// n + 1).
bool WriteScenes22(Out& out);
void HouseScenes22(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The scenes of Fabius and Wayne (scenes_23_26_data.cpp): their animations
// with their events, the faces' lines, the tracks and sounds and the
// waypoint "Cutscene10c" at Fabius's final place (after his waypoints).
bool WriteScenes23To26(Out& out);
// Cutscenes 27 to 30's files (after the characters' and the other scenes'
// writers: shared files are written only when none has), and their book,
// door and window appended to the house's objects (after the characters).
bool WriteScenes27To30(Out& out);
void HouseScenes27To30(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The scenes of the mechanic's arrest, the laundry room, the nail gun and
// the ceiling fan (scenes_31_34_data.cpp): their animations with their
// events, the faces' lines, the sounds and voices, the fan's wrecked spin,
// the deputy's head's and the blood burst's templates and particles, and
// their waypoints by the mechanic's, the mother's and the deputy's places
// (after the mother's, the mechanic's and the deputy's data); and the
// laundry room's door beside the garage's, appended to the house's objects
// (ids from n + 1).
bool WriteScenes31To34(Out& out);
void HouseScenes31To34(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// Terrence, the deputy, and the tearoom (police02_data.cpp): his body, his
// actions with their events, the tearoom's props' models, the fan's
// skeleton and spin, the blood's and the exhaust's particles, the whistles
// and the fan's sounds, and his waypoints in `world` (after the characters'
// and the world's models, the chores' cross and the HUD's particle images);
// and he with the tearoom, its crosses, statues, gun, walkie-talkie, fan,
// switch and markers placed in the world's far area, appended to the
// house's objects (ids from n + 1).
bool WritePolice02Models(Out& out, const std::string& world);
void HousePolice02(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// Nancy (mother_data.cpp): her body and actions, her waypoints, her chores'
// items and triggers, the television with its antenna, the bench with the
// compressor, plug, nail gun and wire, her death's nail and blood and her
// sounds in `world` (after the characters' model, the item icons, the HUD's
// particle images and the shack's wire model); and she with those objects
// placed in the world's south area, appended to its objects (ids from n + 1).
bool WriteMotherModels(Out& out, const std::string& world);
void HouseMother(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// Will's workshop in the east area: his body, poses and actions, the air
// conditioning's switch and propeller, the cage, his props, the cork and
// the oil, the garage door, his markers and waypoints (after Susan's
// corner, whose washing machine his waypoint reaches), and the workshop
// placed (ids from n + 1).
bool WriteMechanicModels(Out& out);
void HouseMechanic(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// McGuffin's yard (police01_data.cpp): his body, actions, the cigarette's,
// its smoke's and his head's templates, the murmur, his death's blood
// bursts and his waypoints "nightcop", "police01" and "cop_tocarage" in
// `world` (after the characters' model, the butchery lamp's pieces, the
// driver's waypoints and the HUD's particle images); and he with the yard
// light, its cone light, the dinner table and the marker "copToCarage1"
// placed in the world's south area, appended to the house's objects.
bool WritePolice01Models(Out& out, const std::string& world);
void HousePolice01(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The first story scenes' animations, sounds, videos, particles, templates
// and waypoints (after the characters' walks); their cast and marker shots
// appended to the house's objects (ids from n + 1).
bool WriteScenes01To07(Out& out);
void HouseScenes01To07(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The south field's fog volumes, one for each of three weathers, appended
// to the house's objects (ids from n + 1) (fog_data.cpp).
void HouseFog(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
// The priests (priest_data.cpp): their two bodies with their animations,
// the templates "Obj/Characters/Priest01.obj", "Priest02.obj" and
// "PriestExtra.obj" and the waves' "Obj/PriestExtra01.obj" and
// "Obj/PriestExtra02.obj", the blow's sound and the male cries of pain
// (after the characters' model; before the scenes that copy a priest's
// template).
bool WritePriestModels(Out& out);
// Charles (father_data.cpp): his actions with their events and his fire
// reaction, his waypoints in `world` and the models of the wine glass and
// the work papers (after the characters' templates); the desk, the glass
// and the papers placed in the world's east area (ids from n + 1); and the
// final world "World/finalscene.world" with its lobby, pillar, pieces,
// extinguisher, waypoints, marker, the Father and the two priests, and the
// templates, particles and sound of its fight (after the world's models).
bool WriteFatherModels(Out& out, const std::string& world);
void HouseFather(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
bool WriteFinalScene(Out& out);
// The extra levels (extra_levels_data.cpp): the three arenas "World/extra.world",
// "extra02" and "extra03" with the player, cover, a heavy barrel and the
// priests' spawn points "priest01" (the third with its priests placed), and
// the three best-score files "LocalData/data0<level>.dat" (after the world's
// models, the player's and the priests' templates).
bool WriteExtraLevels(Out& out);
// The end of the story (scenes_35_43_data.cpp): the burning's, the final
// scenes', the wake-up's and the test scene's animations with their events,
// their sounds, a blast's smoke, the policeman at the car, the book's place
// "C13" by "Cutscene13", and the final world's "CutEndStartC", "endScene"
// and "endVedrin" (after the final world and the detective's body); and the
// final world's markers "start_run" and "endScene" appended to its objects
// (ids from n + 1).
bool WriteScenes35To43(Out& out);
void FinalScenes35To43(std::vector<MV::Game::AreaObj>& objs, MV::Int& n);
bool WriteEnginePak(Out& out, const std::string& staging); // "engine.pak" from a staging folder
} // namespace MVGameData
