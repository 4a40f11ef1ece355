// The names of the game's object-type numbers, in number order: the
// elements of "enum/obj_type.enum", through which object templates name
// their type (the world maps a name to its number by its position). The
// data generator writes the enumeration from this table, and the gameplay
// state registers its classes under the same numbers. The kind names of
// the oldest template form (OBJ_NONE, OBJ_STATIC, OBJ_CHR, OBJ_ITEM,
// OBJ_DOOR) are among them; the numbers without a class of the game world
// keep a name so that the positions stay.
#pragma once

namespace Vedrin {
inline constexpr const char* OBJ_TYPE_NAMES[] = {
    "OBJ_STATIC",          // 0  static objects
    "OBJ_WALL",            // 1  walls
    "OBJ_STATIC_ANIMATED", // 2  animated statics
    "OBJ_ANIMATABLE",      // 3  animatable objects (menu world)
    "OBJ_USABLE_ANIMATED", // 4  usable animated objects
    "OBJ_PROP",            // 5  menu-world props
    "OBJ_DEBRIS",          // 6  debris
    "OBJ_ITEM",            // 7  items
    "OBJ_PLAYER",          // 8  the player
    "OBJ_CHR",             // 9  characters
    "OBJ_DOOR",            // 10 doors
    "OBJ_BOX",             // 11 boxes
    "OBJ_LIGHT_POINT",     // 12 point lights (cone lights in the game world)
    "OBJ_LIGHT_CONE",      // 13 cone lights
    "OBJ_PARTICLES",       // 14 particle emitters
    "OBJ_NONE",            // 15 no class
    "OBJ_UNUSED_16",       // 16 no class
    "OBJ_CAMERA",          // 17 cutscene cameras
    "OBJ_CLOTH",           // 18 cloth
    "OBJ_WIRE",            // 19 wires
    "OBJ_DESTRUCTIBLE",    // 20 destructibles
    "OBJ_SOUND",           // 21 sound sources
    "OBJ_TRIGGER",         // 22 triggers
    "OBJ_USABLE_TRIGGER",  // 23 usable triggers
    "OBJ_FOG",             // 24 fog volumes
    "OBJ_PARALLEL",        // 25 parallel-world objects
    "OBJ_BLOOD",           // 26 blood decals
    "OBJ_UNUSED_27",       // 27 no class
    "OBJ_MIRROR",          // 28 mirrors
    "OBJ_UNUSED_29",       // 29 no class
    "OBJ_FIREBALL",        // 30 fire balls
    "OBJ_ROOM",            // 31 rooms
};
inline constexpr int OBJ_TYPE_COUNT = int(sizeof(OBJ_TYPE_NAMES) / sizeof(*OBJ_TYPE_NAMES));
static_assert(OBJ_TYPE_COUNT == 32);
} // namespace Vedrin
