// The game's object records of saved games (user data): the first byte
// picks a class, the rest goes to its load. Any bytes load or fail without
// ending the program; a record that loads saves again, that copy loads, and
// saves to a record of the same size with the same fields of the class's own
// (a template's axes are given their lengths by the first load, and every
// later load keeps those bits: what a class derives from them, such as a
// light's house floor, comes back the same). Classes: 0 the non-player character (its
// template chooses its script), 1 the door, 2 the world clock, 3 the
// cutscene camera marker, 4 the static object, 5 the room marker, 6 the
// debris piece, 7 the usable animated object, 8 the cone light, 9 the
// particle emitter, 10 the trigger, 11 the usable trigger, 12 the sound
// source, 13 the wall, 14 the destructible, 15 the blood object, 17 the
// wire (its template's mesh on a rig when the mesh's name begins with
// "ok.rig"), 18 the drawer, 19 the cloth, 20 the animated static, 21 the
// mirror, 22 the parallel-world object, 23 the fog volume, 24 the grass
// patch, 25 the game's point light.
#include <cstring>

#include "animation/animation.h"
#include "characters/enemy_manager.h"
#include "characters/enemy_script.h"
#include "chr_fuzz.h"
#include "cutscenes/cam_cutscene.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "graphics/image.h"
#include "objects/blood_object.h"
#include "objects/box_object.h"
#include "objects/cloth_object.h"
#include "objects/destruct_object.h"
#include "objects/doors_object.h"
#include "objects/mirror_object.h"
#include "objects/obj_light_point.h"
#include "objects/obj_light_cone.h"
#include "objects/object_sound.h"
#include "objects/object_debris.h"
#include "objects/object_grass.h"
#include "objects/parallel_object.h"
#include "objects/particle_object.h"
#include "objects/room_object.h"
#include "objects/static_animated.h"
#include "objects/static_object.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/usable_trigger.h"
#include "objects/volume_fog.h"
#include "objects/wall.h"
#include "objects/wire_object.h"
#include "objects/world_time.h"
#include "obj_classes_fuzz.h"
#include "physics_world_fuzz.h"
#include "world_fuzz.h"

using namespace MV;

namespace {
bool SameOwnFields(const EnemyManager& a, const EnemyManager& b) {
  return Equal(a.name(), b.name(), true) && Equal(a.displayName(), b.displayName(), true) &&
         (a.script != nullptr) == (b.script != nullptr) && a.followUpCutscene == b.followUpCutscene &&
         a.targetDay == b.targetDay && a.behaviorType == b.behaviorType && a.canControl == b.canControl;
}
bool SameOwnFields(const CamCutscene& a, const CamCutscene& b) {
  return Equal(a.name, b.name, true) && a.moveType == b.moveType && a.moveDir == b.moveDir;
}
bool SameOwnFields(StaticObject& a, StaticObject& b) {
  return Equal(a.objName, b.objName, true) && a.crimeShown == b.crimeShown && a.visible() == b.visible() &&
         a.crimeDaySet == b.crimeDaySet && a.crimeDay == b.crimeDay && a.weatherType == b.weatherType &&
         a.chair == b.chair && a.lampMesh == b.lampMesh && a.tree == b.tree;
}
bool SameOwnFields(const RoomObject& a, const RoomObject& b) {
  return a.roomId == b.roomId && Equal(a.visibleText, b.visibleText, true);
}
bool SameOwnFields(const DoorsObject& a, const DoorsObject& b) {
  return Equal(a.doorName(), b.doorName(), true) && a.key == b.key && a.locked == b.locked && a.safe == b.safe &&
         a.oneway == b.oneway && a.onewayDir == b.onewayDir && a.nightClosed == b.nightClosed &&
         a.autoClose == b.autoClose && a.large == b.large;
}
// A piece keeps the engine item's state alone: its own fields come back as
// a fresh piece's.
bool SameOwnFields(const ObjectDepris& a, const ObjectDepris& b) {
  return a.kind == b.kind && a.colDestroy == b.colDestroy && a.hasParticles == b.hasParticles && a.age == b.age &&
         a.mesh() == b.mesh() && a.material() == b.material() && a.phys() == b.phys();
}

bool SameOwnFields(const UsableAnimated& a, const UsableAnimated& b) {
  return Equal(a.name, b.name, true) && Equal(a.animForward, b.animForward, true) &&
         Equal(a.animBack, b.animBack, true) && Equal(a.soundName, b.soundName, true) &&
         a.lightSwitch == b.lightSwitch && a.tv == b.tv && a.cross == b.cross && a.reverseCross == b.reverseCross &&
         a.deactivate == b.deactivate && a.loopSound == b.loopSound && a.floor == b.floor && a.on == b.on;
}
bool SameOwnFields(const ObjLightCone& a, const ObjLightCone& b) {
  return Equal(a.name, b.name, true) && a.timeMode == b.timeMode && a.cutsceneNumber == b.cutsceneNumber &&
         a.floor == b.floor && a.fire == b.fire && a.fakeSun == b.fakeSun && a.lightning == b.lightning &&
         a.pointMode == b.pointMode && a.disableHide == b.disableHide && (a.vol == b.vol || a.vol != a.vol);
}
bool SameOwnFields(ParticleObject& a, ParticleObject& b) {
  return Equal(a.name, b.name, true) && a.fire == b.fire && a.weatherType == b.weatherType;
}
bool SameOwnFields(const TriggerObject& a, const TriggerObject& b) {
  return Equal(a.name, b.name, true) && Equal(a.item, b.item, true) && a.player == b.player &&
         a.disabled == b.disabled && a.triggered == b.triggered && a.count == b.count && a.enabledDay == b.enabledDay;
}
bool SameOwnFields(const UsableTrigger& a, const UsableTrigger& b) {
  return Equal(a.item, b.item, true) && a.disabled == b.disabled && a.spot == b.spot && a.fuse == b.fuse &&
         a.fuseDone == b.fuseDone && a.active == b.active && a.rotateZ == b.rotateZ && a.rotateX == b.rotateX;
}
bool SameOwnFields(const ObjectSound& a, const ObjectSound& b) {
  return Equal(a.soundFile, b.soundFile, true) && Equal(a.name, b.name, true) &&
         std::memcmp(&a.range, &b.range, sizeof(a.range)) == 0 && a.removalDay == b.removalDay;
}
bool SameOwnFields(Wall& a, Wall& b) {
  return Equal(a.objName, b.objName, true) && a.outside == b.outside && a.weatherType == b.weatherType &&
         a.tree == b.tree && a.shadows == b.shadows && a.snowPart == b.snowPart;
}
bool SameOwnFields(const DestructObject& a, const DestructObject& b) {
  return Equal(a.name, b.name, true) && a.cross == b.cross && a.power == b.power && a.mode() == b.mode() &&
         a.actors() == b.actors();
}
bool SameOwnFields(const bloodObject& a, const bloodObject& b) {
  return Equal(a.name, b.name, true) && a.active == b.active && !a.active;
}
bool SameOwnFields(const StaticAnimated& a, const StaticAnimated& b) {
  return Equal(a.name, b.name, true) && Equal(a.soundFile, b.soundFile, true) && a.clock == b.clock &&
         a.bird == b.bird && a.day == b.day && a.devil == b.devil && a.floor == b.floor &&
         a.mesh() == b.mesh() && a.animation() == b.animation() && a.phys() == b.phys();
}
bool SameOwnFields(const MirrorObject& a, const MirrorObject& b) {
  return std::memcmp(&a.renderDist, &b.renderDist, sizeof(a.renderDist)) == 0 && a.mesh() == b.mesh() &&
         a.material() == b.material() && a.phys() == b.phys();
}
bool SameOwnFields(const ParellelObject& a, const ParellelObject& b) {
  return a.mesh() == b.mesh() && a.material() == b.material() && a.phys() == b.phys();
}
bool SameOwnFields(const volumeFog& a, const volumeFog& b) {
  return std::memcmp(&a.color, &b.color, sizeof(a.color)) == 0 &&
         std::memcmp(&a.fogMatrix, &b.fogMatrix, sizeof(a.fogMatrix)) == 0 &&
         std::memcmp(&a.size, &b.size, sizeof(a.size)) == 0 && a.weatherType == b.weatherType;
}
bool SameOwnFields(const ObjectGrass& a, const ObjectGrass& b) {
  return std::memcmp(a.values, b.values, sizeof(a.values)) == 0 && !a.flag && !b.flag && a.mesh() == b.mesh() &&
         a.material() == b.material() && a.phys() == b.phys();
}
bool SameOwnFields(const ObjLightPoint& a, const ObjLightPoint& b) {
  return Equal(a.name, b.name, true) && Equal(a.switchName, b.switchName, true) && a.dayLight == b.dayLight &&
         a.nightLight == b.nightLight && a.cutsceneLight == b.cutsceneLight &&
         a.cutsceneNumber == b.cutsceneNumber && a.fire == b.fire && a.lightning == b.lightning &&
         a.noHiding == b.noHiding && a.castShadows() == b.castShadows() &&
         std::memcmp(&a.drawDist, &b.drawDist, sizeof(a.drawDist)) == 0;
}

bool SameOwnFields(const WireObject& a, const WireObject& b) {
  return Equal(a.name, b.name, true) && Equal(a.itemName, b.itemName, true) && a.attached == b.attached &&
         std::memcmp(&a.holderSize, &b.holderSize, sizeof(a.holderSize)) == 0 && a.ragdoll.bones() == b.ragdoll.bones() &&
         (a.pick != nullptr) == (b.pick != nullptr);
}
bool SameOwnFields(const BoxObject& a, const BoxObject& b) {
  return Equal(a.name, b.name, true) && a.locked == b.locked && a.key == b.key && a.ignoreHeight == b.ignoreHeight &&
         std::memcmp(&a.openSpeed, &b.openSpeed, sizeof(a.openSpeed)) == 0 &&
         std::memcmp(&a.closeSpeed, &b.closeSpeed, sizeof(a.closeSpeed)) == 0 && a.autoClose == b.autoClose &&
         Equal(a.openSound, b.openSound, true) && Equal(a.closeSound, b.closeSound, true) && a.floor == b.floor &&
         a.state == BoxObject::CLOSED && b.state == BoxObject::CLOSED;
}
bool SameOwnFields(const clothObject& a, const clothObject& b) {
  return Equal(a.name, b.name, true) && a.pickup == b.pickup && a.removalDay == b.removalDay &&
         Equal(a.attachName1, b.attachName1, true) && Equal(a.attachName2, b.attachName2, true) &&
         a.attached == b.attached && a.actor.is() == b.actor.is();
}

template <typename T> void ObjRecord(const uint8_t* data, size_t size) {
  Game::ObjMemx<T> objs;
  T&               o = objs.New();
  File             f(data, UInt(size));
  // The world saves only what can be saved (a destructible without actors
  // cannot).
  if (!o.load(f) || !o.canBeSaved()) return;
  File a;
  a.writeMem();
  FUZZ_CHECK(o.save(a));
  a.pos(0);
  T& back = objs.New();
  FUZZ_CHECK(back.load(a));
  File b;
  b.writeMem();
  FUZZ_CHECK(back.save(b));
  FUZZ_CHECK(a.size() == b.size());
  FUZZ_CHECK(SameOwnFields(o, back));
}

// The one picture the game's world clock needs (the game always has it): a
// script's load reads the day (the second maid's day-6 rule).
Bool StarsOnly(Image& image, const Str& name) {
  return Equal(name(), u"gfx/sky/stars.gfx") && image.createSoftTry(2, 2, 1, IMAGE_R8G8B8A8);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::WorldSetup();
  MVFuzz::PhysicsWorld(CSS_NONE);
  ResourceLoader<Skeleton> = MVFuzz::ChrSkeleton;
  ResourceLoader<DestructMesh> = MVFuzz::ClassesDestruct;
  ResourceLoader<Image> = StarsOnly;
  Animations.mode(CACHE_NULL);
  if (size >= 1) {
    switch (data[0] % 26) {
      case 0: ObjRecord<EnemyManager>(data + 1, size - 1); break;
      case 1: ObjRecord<DoorsObject>(data + 1, size - 1); break;
      case 2: {
        WorldClock c;
        File       f(data + 1, UInt(size - 1));
        if (!c.load(f)) break;
        FUZZ_CHECK(size - 1 >= 36);
        FUZZ_CHECK(c.minutesOfDay - c.minutesOfDay == 0 && c.secondsOfDay - c.secondsOfDay == 0);
        FUZZ_CHECK(c.hoursOfDay - c.hoursOfDay == 0 && c.speed - c.speed == 0);
        File a;
        a.writeMem();
        c.save(a);
        FUZZ_CHECK(a.size() == 36);
        a.pos(0);
        WorldClock back;
        FUZZ_CHECK(back.load(a));
        FUZZ_CHECK(std::memcmp(&back, &c, sizeof(c)) == 0);
      } break;
      case 3: ObjRecord<CamCutscene>(data + 1, size - 1); break;
      case 4: ObjRecord<StaticObject>(data + 1, size - 1); break;
      case 5: ObjRecord<RoomObject>(data + 1, size - 1); break;
      case 6: ObjRecord<ObjectDepris>(data + 1, size - 1); break;
      case 7: ObjRecord<UsableAnimated>(data + 1, size - 1); break;
      case 8: ObjRecord<ObjLightCone>(data + 1, size - 1); break;
      case 9: ObjRecord<ParticleObject>(data + 1, size - 1); break;
      case 10: ObjRecord<TriggerObject>(data + 1, size - 1); break;
      case 11: ObjRecord<UsableTrigger>(data + 1, size - 1); break;
      case 12: ObjRecord<ObjectSound>(data + 1, size - 1); break;
      case 13: ObjRecord<Wall>(data + 1, size - 1); break;
      case 14: ObjRecord<DestructObject>(data + 1, size - 1); break;
      case 15: ObjRecord<bloodObject>(data + 1, size - 1); break;
      case 17: {
        // The rig's meshes point into the skeleton cache, emptied after
        // each input: they leave with it.
        ResourceLoader<Mesh> = MVFuzz::RiggedMesh;
        ObjRecord<WireObject>(data + 1, size - 1);
        ResourceLoader<Mesh> = MVFuzz::ObjMesh;
        _Meshes.del();
      } break;
      case 18: ObjRecord<BoxObject>(data + 1, size - 1); break;
      case 19: ObjRecord<clothObject>(data + 1, size - 1); break;
      case 20: ObjRecord<StaticAnimated>(data + 1, size - 1); break;
      case 21: ObjRecord<MirrorObject>(data + 1, size - 1); break;
      case 22: ObjRecord<ParellelObject>(data + 1, size - 1); break;
      case 23: ObjRecord<volumeFog>(data + 1, size - 1); break;
      case 24: ObjRecord<ObjectGrass>(data + 1, size - 1); break;
      case 25: ObjRecord<ObjLightPoint>(data + 1, size - 1); break;
    }
  }
  MVFuzz::ObjDone();
  Animations.del();
  DestructMeshes.del();
  ResourceLoader<DestructMesh> = nullptr;
  ResourceLoader<Skeleton> = MVFuzz::ObjSkeleton;
  return 0;
}
