// The order in which the program's global objects are constructed, row by
// row, each row's globals one after the other. C++ leaves the order across
// source files open, so every global of a row carries GCC's init_priority
// with its number from here (MV_GLOBAL_ORDER); each registers its
// destruction right after its construction, so the run-time library
// destroys them in the reverse order. The game's static globals come before
// the first row; singletons built on first use register their destruction
// during the run and are destroyed before all of these; globals outside the
// rows are constructed after the last one. Rows whose globals belong to
// areas not built yet keep their numbers.
#pragma once

namespace MV::GlobalOrder {
// Priorities up to 100 belong to the compiler's run-time library.
constexpr int GAME = 500; // the game's static globals
// The i-th global (0..15) of row r (1..56).
constexpr int Row(int r, int i = 0) { return 1000 + 16 * r + i; }

constexpr int STATE_EXIT = Row(1);
constexpr int STATE_MAIN = Row(2);
constexpr int SOUND_RECORDS = Row(3), ACTIVE_SOUNDS = Row(3, 1);
constexpr int SOUND_THREAD = Row(4), SOUND_LOCK = Row(4, 1);
constexpr int MOUSE = Row(5);
constexpr int MUSIC_SONGS = Row(6);
constexpr int MUSIC = Row(7), AMBIENT = Row(7, 1);
constexpr int DISPLAY = Row(8);
constexpr int APP = Row(9);
constexpr int CHAR_TABLES = Row(10), EMPTY_STR = Row(10, 1);
constexpr int PAKS = Row(11);
constexpr int GUI_LOCK = Row(12);
constexpr int IMAGES = Row(13);
constexpr int TEXT_DS = Row(14), TEXT_LAYOUT_LISTS = Row(14, 1);
constexpr int SHADERS = Row(15), SHADER_IMAGES = Row(15, 1), SHADER_PARAMS = Row(15, 2), TECH_MAPS = Row(15, 3);
constexpr int GAME_WORLD = Row(16);
constexpr int RENDERER = Row(17), RENDERER_SHAPES = Row(17, 1);
constexpr int CAMERA = Row(18);
constexpr int FOG_AND_COLORS = Row(19);
constexpr int WATER = Row(20), WATER_PARAMS = Row(20, 1);
// The world (which holds the physics lock), the runtime link, the contact
// and trigger report objects.
constexpr int PHYSICS = Row(21), PHYSICS_LINK = Row(21, 1), PHYSICS_REPORTS = Row(21, 2);
constexpr int CLOUDS = Row(22);
constexpr int TIME = Row(23);
constexpr int GUI = Row(24);
constexpr int KEYBOARD = Row(25);
constexpr int FONTS = Row(26);
constexpr int OBJECT_TEMPLATES = Row(27), MESHES = Row(27, 1), MATERIALS = Row(27, 2), MATERIAL_DEFAULTS = Row(27, 3),
              MATERIAL_MAP = Row(27, 4);
constexpr int PHYS_BODIES = Row(28), PHYSICS_LIST = Row(28, 1), PHYS_MESHES_LOCK = Row(28, 2), PHYS_MESHES = Row(28, 3);
constexpr int WAYPOINTS = Row(29);
constexpr int LIGHT_LISTS = Row(30), LIGHTS_KEPT = Row(30, 1); // the frame's lights, the limit's kept ones
constexpr int VTX_IND_BUF = Row(31), VTX_DECL_MAP = Row(31, 1);
constexpr int PARTICLES_AND_SKY = Row(32); // ParticlesCache; the shared index buffer (+1); Sky (+2)
constexpr int CLOTH_MESHES = Row(33);
constexpr int SUN_AND_ASTROS = Row(34);
constexpr int EDITOR_LINK = Row(35); // the editor's data-server link and option-window lists
constexpr int LASER_TABLES = Row(36);
constexpr int ANIMATIONS = Row(37);
constexpr int DESTRUCT_MESHES = Row(38), SKELETONS = Row(38, 1);
constexpr int SCREEN_EFFECTS = Row(39);
constexpr int EDITOR_MENUS = Row(40); // the editor's menu, tabs, material editor, windows and work queue
constexpr int SOFT_BODY_MESHES = Row(41);
constexpr int PROCESS_NAME_LOADER = Row(42);
constexpr int SOCK_ADDR_LOCK = Row(43);
constexpr int CPU = Row(44);
constexpr int ENUMS = Row(45);
constexpr int TOUCHES = Row(46);
constexpr int GUI_STYLES = Row(47);
constexpr int DRAW_LISTS = Row(48);
constexpr int WHEELS = Row(49);
constexpr int JOYPAD = Row(50);
constexpr int EDITOR_BROWSERS = Row(51); // data browsers, world sync thread, Edit::World, code editor lists
constexpr int SCRIPT_KEYWORDS = Row(52), SCRIPT_PREPROC_KEYWORDS = Row(52, 1); // 94 keywords, 11 directive names
constexpr int EDITOR_TOOLS = Row(53);    // code and asset editors, world tools, build thread, Edit::Brush
constexpr int SCRIPT_SYMBOLS = Row(54);
constexpr int EDITOR_TOOL_WINDOWS = Row(55);
constexpr int NET_WORLDS = Row(56), CONTROLLER_HIT_REPORT = Row(56, 1);
constexpr int LAST = Row(56, 15);
} // namespace MV::GlobalOrder

// Put before a global's definition: MV_GLOBAL_ORDER(MV::GlobalOrder::PAKS) PakSet Paks;
#define MV_GLOBAL_ORDER(priority) __attribute__((init_priority(priority)))
