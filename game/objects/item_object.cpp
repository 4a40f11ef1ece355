/*
 * Gives carried, used, combined and broken things their behaviour. The parameters of a template
 * decide an item's kind in create and readKind; play then changes its flags, and the drawing
 * methods read those flags to choose what appears. Other items are known by name at first and
 * looked up later, by resolveUseTargets and attachToTarget, when they can be expected to exist.
 * Saving writes the template with the present matrix and a few changed fields; loading runs create
 * again and lays those fields over the result. The hinge and the cloth hold on to the actor, so
 * they are released before it.
 */
#include "objects/item_object.h"

#include "animation/cloth.h"
#include "animation/cloth_mesh.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_scan.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "cutscenes/camera_control.h"
#include "file/file_str_whole.h"
#include "file/file_text.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "game/obj_params.h"
#include "game/world_manager.h"
#include "graphics/light_draw.h"
#include "math/box.h"
#include "math/random.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/saved_template.h"
#include "objects/world_time.h"
#include "physics/destruct_mesh.h"
#include "physics/joint.h"
#include "physics/physics_world.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

extern GameSaves Saves;

// Sections: records; creation; the others' operations; breaking; attaching;
// drawing; world object.

namespace {
constexpr Byte ITEM_GROUP = 15, CLOTH_GROUP = 25, CLOTH_HELD_GROUP = 26, PIECE_GROUP = 9;
constexpr Int  CHR_TYPE = 9, DEBRIS_TYPE = 6;
// Equals GameSaves::MAIN, the third entry of that enum counted from 0, and has to follow it if the
// order changes.
constexpr Int  MAIN_WORLD = 2;

Str ItemText(Int n) {
  Str s;
  return GetLocalization().text(s, Localization::ITEMDESC, n);
}

// "EnemyProgress": the profile before the first "_", the value after the last.
void ReadProgress(const Str& text, Int& profile, Int& value) {
  // "3_x_75" gives profile 3 and value 75, and whatever stands between the two underscores is
  // ignored. Without an underscore both numbers are read from the whole text, because last stays
  // -1 and the tail starts at 0.
  Int first = -1, last = -1;
  for (Int i = 0; i < text.length(); i++)
    if (text[i] == '_') {
      if (first < 0) first = i;
      last = i;
    }
  Str head = first < 0 ? text : Str(text).clip(first), tail;
  for (Int i = last + 1; i < text.length(); i++) tail += text[i];
  profile = TextInt(head());
  value = TextInt(tail());
}

// A large description: the "line" entries of the text file, every entry
// followed by a line break; empty when the file cannot be read.
Str ReadLargeDescription(const Str& file) {
  FileText f;
  Str      out;
  if (!f.read(file)) return out;
  while (f.level()) {
    if (f.cur(u"line")) out += f.getName();
    out += '\n';
    f.skipLine(); // one entry a line
  }
  return out;
}
} // namespace

// --- records ---------------------------------------------------------------------------------

void ItemRecordDelete::operator()(Joint* j) const { delete j; }
// The deletes stand here, where the includes make Joint, Cloth and Sound complete types; deleting
// an incomplete type would not run its destructor.
void ItemRecordDelete::operator()(Cloth* c) const { delete c; }
void ItemRecordDelete::operator()(Sound* s) const { delete s; }

ItemObject::ItemObject() = default;
// The hinge and the cloth go before the engine item's actor they hold on to.
ItemObject::~ItemObject() {
  hinge.reset();
  cloth.reset();
}

void ItemObject::swapBody(ItemObject& other) noexcept {
  Item::swapBody(other);
  // Swapping the data also swaps the owners of hinge and cloth, so nothing is freed or created.
  // The cloth's pointer back to its item is not part of this and is set in memoryAddressChanged.
  std::swap(static_cast<ItemObjectData&>(*this), static_cast<ItemObjectData&>(other));
}

void ItemObject::memoryAddressChanged() {
  Item::memoryAddressChanged();
  if (cloth) cloth->obj(this);
}

// --- creation --------------------------------------------------------------------------------

void ItemObject::create(Game::ObjParams& p) {
  // A second creation (a load) starts from the defaults; the records that
  // hold on to the old actor go first.
  hinge.reset();
  cloth.reset();
  static_cast<ItemObjectData&>(*this) = ItemObjectData();
  Game::Item::create(p);
  // The template is kept because save writes it back as the base of the item's record.
  params = p;
  // Runs after the base creation because it reads the position, the mesh and the actor's box, and
  // sets the actor's mass and dominance.
  readKind(p, true);
  // The icon beside the mesh; without one an item cannot be pocketed.
  const Str mesh_file = mesh() ? Str(_Meshes.name(mesh())) : Str();
  if (mesh_file.is()) hasIcon = icon.get((GetExtNot(mesh_file) + ".ico.gfx")()) != nullptr;
  // Weight 1 is the pocket weight, so an item without an icon is raised to 2. This has to come
  // before the cloth test below, which asks for weight 2.
  if (!hasIcon && weight == 1) weight = 2;
  if (mesh() && mesh()->skeleton()) skel.create(mesh()->skeleton(), _scale, matrix());
  _actor.group(ITEM_GROUP);
  Physics.ignore(ITEM_GROUP, CLOTH_GROUP, true).ignore(30, CLOTH_HELD_GROUP, true);
  if (weight == 2 && p.findParam("cloth") && mesh_file.is()) makeCloth(p);
  // Size and the hand's hold.
  const Box box = _actor.is() ? _actor.box() : Box(Vec(0, 0, 0));
  large = box.area() > 0.4f;
  if (mesh() && !isCloth) {
    // These offsets are what takeOut subtracts from the hand's position. A mesh 0.4 wide and 0.5
    // high at scale 1 gives 0.2 and 0.225, or 0.15 for the height if the item is large.
    holdHalfWidth = mesh()->box.w() * 0.5f * _scale;
    holdHeight = mesh()->box.h() * _scale * (large ? 0.3f : 0.45f);
  }
  giveAtStart();
}

// Copies the template's parameters into the fields; a missing parameter mostly leaves the default.
// With setActor false the flags are read without changing the actor's mass, dominance or kinematic
// state. Some parameters depend on earlier ones, so the order of the blocks matters.
void ItemObject::readKind(const Game::ObjParams& params, Bool setActor) {
  auto find = [&](CChar8* n) { return params.findParam(n); };
  if (const Param* p = find("explodingBarrel")) explodingBarrel = p->asBool();
  if (const Param* p = find("shd")) shadow = p->asBool();
  if (const Param* p = find("key")) key = p->asInt();
  if (const Param* p = find("name")) name = p->asText();
  if (const Param* p = find("blendFactor")) blendFactor = p->asFlt();
  if (const Param* p = find("turnDeg")) turnDeg = p->asFlt();
  if (const Param* p = find("itemsound")) {
    itemSoundName = p->asText();
    itemSound.reset(new Sound);
    itemSound->create(itemSoundName, pos(), 1, true, 1);
    itemSound->play();
  }
  if (find("tricycle")) {
    tricycle = isStatic = true;
    setAnimating(false);
  } else {
    peephole = Equal(name(), u"peephole");
    revolver = Equal(name(), u"revolver");
    camera = Equal(name(), u"camera");
  }
  if (const Param* p = find("quiz")) quiz = p->asBool();
  if (const Param* p = find("weight")) weight = Int(p->asFlt());
  if (const Param* p = find("spot")) spot = p->asBool();
  if (const Param* p = find("spotted")) spotted = p->asBool();
  if (const Param* p = find("spotStrength")) spotStrength = p->asInt();
  if (const Param* p = find("telekine")) telekine = p->asBool();
  if (const Param* p = find("mc")) mc = p->asBool();
  if (const Param* p = find("ignoreDistCheck")) ignoreDist = p->asBool();
  if (const Param* p = find("bounciness"))
    if (setActor) _actor.mass(p->asFlt());
  if (const Param* p = find("EnemyProgress")) {
    ReadProgress(p->asText(), progressProfile, progressValue);
    journalProgress = true;
  }
  if (const Param* p = find("delDay")) delDay = p->asInt();
  if (const Param* p = find("combineTo")) combineTo = p->asText();
  if (const Param* p = find("combinedName")) combinedName = p->asText();
  if (const Param* p = find("terrainCombine")) {
    terrainCombinePending = true;
    terrainCombineDesc = ItemText(p->asInt());
  }
  if (const Param* p = find("terrainMat")) terrainMat = p->type == PARAM_ENUM ? p->asEnum() : p->asInt();
  if (const Param* p = find("usageAnim")) usageAnim = p->asText();
  if (const Param* p = find("useAnimDist")) useAnimDist = p->asFlt();
  // The parameter states a need, so its absence means the item counts as combined from the start;
  // the terrain flag works the same way.
  combined = !find("needsCombine");
  terrainCombined = !find("needsTerrainCombine");
  if (const Param* p = find("combineDesc")) {
    combineDescNumber = p->asInt();
    combineDesc = ItemText(combineDescNumber);
  }
  // Only names are stored here, as the items they mean may not have been created yet;
  // useNamesPending asks resolveUseTargets to look them up.
  for (CChar8* n : {"usedItem", "usedItem2"})
    if (const Param* p = find(n)) {
      useTargetNames.New() = p->asText();
      useNamesPending = true;
    }
  if (find("resetPos")) {
    resetEnabled = true;
    resetPos = pos();
    resetMatrix = matrixScaled();
  }
  if (const Param* p = find("usedSound")) usedSound = p->asText();
  if (const Param* p = find("power")) {
    power = p->asInt();
  } else {
    // The telekinesis strains longer against a deeper item (strictly above each step).
    const Flt z = _actor.is() ? _actor.box().d() : 0;
    // A box 0.7 deep gives 3, while one of exactly 0.6 gives 2. An item without an actor has depth
    // 0 and power 0.
    power = z > 1.2f ? 5 : z > 0.8f ? 4 : z > 0.6f ? 3 : z > 0.4f ? 2 : z > 0 ? 1 : 0;
  }
  if (const Param* p = find("watercup")) watercup = p->asBool();
  if (const Param* p = find("notebook")) notebook = p->asBool();
  if (const Param* p = find("blueprint")) blueprint = p->asBool();
  if (find("musicbox")) {
    musicbox = true;
    setAnimating(false);
  }
  if (find("flashlight")) {
    flashlight = true;
    if (mesh()) mesh()->hide("Glow");
  }
  if (const Param* p = find("static")) {
    isStatic = p->asBool();
    if (setActor) _actor.kinematic(isStatic).dominance(2);
  } else if (setActor) {
    _actor.dominance(3);
  }
  // Read after "static" and "bounciness", so its dominance of 2 replaces the 3 of a loose item and
  // its mass of 50 replaces the one set before.
  if (find("dominate") && setActor) _actor.dominance(2).mass(50);
  const Param* large_desc = find("largeDescription");
  if (large_desc) largeDescription = ReadLargeDescription(large_desc->asText());
  // A large description wins: when both parameters are present, the short one and its number are
  // not read.
  if (const Param* p = find("description"); p && !large_desc) {
    descriptionNumber = p->asInt();
    description = musicbox ? S + "6/6 " + ItemText(69) : ItemText(descriptionNumber);
  }
  if (const Param* p = find("line")) line = p->asText();
  if (const Param* p = find("anim")) {
    animated = true;
    animName = p->asText();
  }
  if (find("disableAnim")) animated = false;
  // attachDone set to false leaves the joining to attachToTarget, since the target may not exist
  // yet. An item without the parameter counts as done at once.
  if (const Param* p = find("attach")) {
    attachName = p->asText();
    hasAttach = true;
    attachDone = false;
  } else {
    attachName.clear();
    attachDone = true;
    hasAttach = false;
  }
  if (const Param* p = find("dayEnabled")) {
    dayEnabled = p->asInt();
    savedWeight = weight;
  }
  if (const Param* p = find("dropSound")) dropSound = p->asText();
  if (const Param* p = find("destruct"); p && weight != 3) {
    destruct = DestructMeshes.get(p->asText()());
    hasDestruct = destruct != nullptr;
  }
}

void ItemObject::makeCloth(const Game::ObjParams& p) {
  // The cloth mesh lies beside the mesh under the same name. If it is missing or the cloth cannot
  // be created, isCloth stays false and the item goes on as an ordinary one.
  ClothMesh* cm = ClothMeshes.get((GetExtNot(Str(_Meshes.name(mesh()))) + ".clothmesh")());
  if (!cm) return;
  Cloth::Param cp;
  cp.flag = Cloth::CLOTH_NO_SELF_COLLISION;
  cp.thickness = 0.025f;
  cp.bending = 0.1f;
  cp.stretching = 0;
  cp.damping = 0.25f;
  cp.response = 0.1f;
  cp.attachmentResponse = 0.1f;
  cloth.reset(new Cloth);
  if (!cloth->create(*cm, p.matrixFinal(), cp)) {
    cloth.reset();
    return;
  }
  // Vertices the mesh does not mark free hold the cloth up: to the item's
  // body, both ways, or without one to the world.
  const Bool  body = phys() && _actor.is();
  const Byte* flag = cm->flag();
  // The smaller of the two counts keeps the index valid for both the flags and the cloth's
  // vertices; without flags nothing is attached.
  const Int   n = flag ? Min(cm->vtxs(), cloth->vtxs()) : 0;
  for (Int i = 0; i < n; i++)
    if (!(flag[i] & 1)) cloth->attachVtx(i, cloth->vtxPos(i), body ? &_actor : null, body);
  // A kinematic body is not moved by forces, so the cloth attached to it both ways cannot drag it
  // away.
  _actor.kinematic(true);
  cloth->group(CLOTH_GROUP).obj(this);
  isCloth = true;
  holdHalfWidth = holdHeight = 0;
}

void ItemObject::giveAtStart() {
  // The limits are strict: a flashlight is given at progress 0.6 in the main world but not at
  // exactly 0.5, and the matches need progress below 0.25 on day 10. The item becomes the player's
  // at creation, with its actor switched out of the physics and the item put away.
  const Flt  progress = GetProfileProgress(1);
  const Bool tools = (flashlight || notebook) && progress > 0.5f && Saves.mode == MAIN_WORLD;
  const Bool matches = Equal(name(), u"matches") && progress < 0.25f && GetWorldTime().day == 10;
  if (!tools && !matches) return;
  GetInventory().addItem(*this, true);
  inInventory = true;
  _actor.collision(false).kinematic(true);
  putAway();
}

// --- the others' operations ------------------------------------------------------------------

void ItemObject::setRemoveTime(Int seconds) { removeTime = seconds ? seconds + Int(Time.time()) : 0; }

void ItemObject::setCombined(Bool on) {
  combined = on;
  // The text changes when the item becomes combined; switching combined off again leaves the new
  // description in place.
  if (on && combineDesc.is()) {
    description = combineDesc;
    descriptionNumber = combineDescNumber;
  }
}

Bool ItemObject::consumeUsed() {
  // Reading the event also clears it, so one use is reported to one caller.
  const Bool was = usedEvent;
  usedEvent = false;
  return was;
}

void ItemObject::markApplied(Bool on) {
  applied = on;
  allUsesDone = true;
  if (combineDesc.is()) {
    description = combineDesc;
    descriptionNumber = combineDescNumber;
  }
}

void ItemObject::resolveUseTargets() {
  if (!useNamesPending) return;
  GameGlobals& g = GetGameGlobals();
  // Every item bearing a wanted name is added, so two items of the same name give two targets. Ids
  // are kept instead of pointers, because items can change their address in the container. The
  // lookup is done once; items created later are not found.
  for (Int n = 0; n < useTargetNames.elms(); n++)
    for (Int i = 0; i < g.items.elms(); i++)
      if (Equal(g.items[i].name(), useTargetNames[n]())) useTargets.New() = g.items[i].id();
  useNamesPending = false;
}

Bool ItemObject::playUseAnim(const UID& heldId) {
  // Succeeds when the held item is among the remaining targets, and uses that target up. With two
  // targets the first use leaves one, and the second empties the list and sets allUsesDone, after
  // which further calls return false. Before resolveUseTargets has run the list is empty and
  // nothing matches.
  if (allUsesDone) return false;
  for (Int i = useTargets.elms() - 1; i >= 0; i--)
    if (useTargets[i] == heldId) {
      if (usedSound.is()) SoundPlay(usedSound, pos(), 1, 1);
      if (Player* p = GetPlayer()) {
        ChrFaceTowards(*p, pos());
        if (usageAnim.is()) p->playAnimationAt(usageAnim, pos(), useAnimDist);
        else p->playAnimationHere(u"Anim/vedrin/use_item.anim", false);
      }
      useTargets.remove(i, true);
      if (!useTargets.elms()) allUsesDone = true;
      return true;
    }
  return false;
}

void ItemObject::showHint() {
  if (journalProgress) SetProfileProgress(progressProfile, Flt(progressValue), true);
}

void ItemObject::putAway() {
  if (notebook) {
    // load calls this for carried items; while the loading flag is set, the camera, the player's
    // body and the journal are left alone and no sound plays.
    if (!GetGameGlobals().loading) {
      GetCameraControl().setInspectMode(false);
      if (Player* p = GetPlayer()) p->ctrl.actor.kinematic(false);
      GetJournal().hide();
      journalRefreshed = false;
      SoundPlay(u"sound/sfx/ui_book_close.ogg", 1);
    }
    notebookOpen = false;
  }
  if (flashlight && GetInventory().open)
    if (Player* p = GetPlayer()) p->carryMotion.set(p->skel, u"anim/vedrin/carryflashlight.anim");
  putAwayFlag = true;
}

void ItemObject::takeOut() {
  if (notebook) {
    hidden = true;
    GetJournal().openPage();
    SoundPlay(u"sound/sfx/ui_book_open.ogg", 1);
    notebookOpen = true;
  }
  Player* p = GetPlayer();
  if (flashlight && GetInventory().open && p) p->carryMotion.set(p->skel, u"anim/vedrin/carry.anim");
  if (p)
    if (const OrientP* hand = p->skel.findPoint("HandPoint")) {
      // The matrix is read before the new one is set, so the two hold offsets run along the axes
      // the item had until now, while its new orientation comes from the hand.
      const Matrix m = matrix();
      Matrix       placed;
      placed.setPosDir(hand->pos - m.x * holdHalfWidth - m.y * holdHeight, hand->dir, hand->perp);
      matrix(placed);
    }
  putAwayFlag = false;
}

// --- breaking --------------------------------------------------------------------------------

void ItemObject::dropped() {
  const Vec at = pos();
  if (hasDestruct && destruct) {
    // A broken item is not deleted here: it gets a removal time and is hidden and taken out of
    // collision, rays and simulation, so references to it stay valid for the rest of this call.
    setRemoveTime(1);
    if (!GetCameraControl().cinematic) {
      GameGlobals& g = GetGameGlobals();
      if (g.achievements) g.achievements->addBrokenObject();
      Memc<Game::Obj*> near;
      // The noise reaches characters within 5 to each side but only 1 up or down, which keeps it
      // mostly to one storey. In a cinematic view this step is skipped, though the inventory's
      // noise mark is still set.
      Game::World.objGetAdd(near, Box(at - Vec(5, 1, 5), at + Vec(5, 1, 5)), CHR_TYPE);
      for (Int i = 0; i < near.elms(); i++)
        if (EnemyManager* e = dynamic_cast<EnemyManager*>(near[i])) e->hearNoise(at);
    }
    if (Game::ObjParams* dust = Game::ObjParams::_Objs.get(u"obj/particles/dust/smalldustcloud.obj"))
      Game::World.objCreate(*dust, Matrix(at));
    Inventory& inv = GetInventory();
    inv.noisePos = at;
    inv.noise = true;
    if (dropSound.is()) SoundPlay(dropSound, at, 1, 1);
    else SoundPlay(u"sound/sfx/effect_glassbreak.ogg", at, 1, 1);
    _actor.collision(false).ray(false).kinematic(true).sleep(true);
    hidden = true;
  } else {
    SoundPlay(dropSound.is() ? dropSound : Str(u"sound/sfx/effect_dropwood.wav"), at, 1, 1);
  }
  handled = falling = false;
}

// --- attaching -------------------------------------------------------------------------------

void ItemObject::attachToTarget() {
  if (attachName.is()) {
    GameGlobals& g = GetGameGlobals();
    // The loop has no break, so with several items of that name the one with the lowest index is
    // the last set and becomes the target.
    for (Int i = g.items.elms() - 1; i >= 0; i--)
      if (Equal(g.items[i].name(), attachName())) attachTarget.set(&g.items[i]);
  }
  if (_actor.is()) {
    if (!hinge) hinge.reset(new Joint);
    // To another item the hinge swings freely (a full turn each way); to
    // the world it hardly moves.
    if (ItemObject* t = attachTarget.get(); t && t->_actor.is())
      hinge->createHinge(_actor, &t->_actor, pos(), Vec(1, 0, 0), -PI, PI, false);
    else
      hinge->createHinge(_actor, null, pos(), Vec(1, 0, 0), 0, 1, false);
  }
  attachDone = true;
}

// --- drawing ---------------------------------------------------------------------------------

namespace {
Bool PowerTargetIs(const ItemObject& item) {
  const SkillManager& sk = GetSkillManager();
  return sk.phase == 1 && sk.target.get() == &item;
}

// The parallel world shows every loose pocket item through the walls.
Bool ParallelShown(const ItemObject& it) {
  return GetEffectsManager().itemFlag && it.weight == 1 && !it.inInventory && !it.outOfRange && !it.hidden &&
         !it.flashlight;
}
} // namespace

UInt ItemObject::drawPrepare() {
  if (putAwayFlag || outOfRange || hidden || !mesh()) return 0;
  const Matrix m = matrixScaled();
  if (!GetGameGlobals().inFrustum(mesh()->box, m)) return 0;
  if (isCloth && cloth) {
    cloth->drawPhysical(Vec(0, 0, 0));
    return 64;
  }
  // MaterialLock is global and overrides the material of whatever is drawn, so it must go back to
  // null after this mesh or later ones would take on the item's material.
  MaterialLock = _material();
  const Bool skinned = animated && animating && skel.skeleton();
  if (skinned) mesh()->draw(skel);
  else mesh()->draw(m, Vec(0, 0, 0), Vec(0, 0, 0));
  MaterialLock = null;
  if (notebook && !skinned) return 1;
  SetHighlight(Color(0, 0, 0, 0));
  return 64;
}

void ItemObject::drawShadow() {
  if (shadow && !putAwayFlag && !outOfRange && !hidden) Game::Item::drawShadow();
}

void ItemObject::drawOutline() {
  // Cleared first, so that outlined is true only if this call really drew an outline.
  outlined = false;
  if (GetGameGlobals().objUnderCursor.get() != this) return;
  if (isCloth && cloth) {
    cloth->drawPhysicalOutline(Color(0, 100, 0, 255));
    outlined = true;
    return;
  }
  if (GetCameraControl().cinematic || !mesh()) return;
  const Bool  watched = GetGameHud().spotted;
  // A spot item turns red whenever the player is being watched; a spotted one does so only if the
  // player also holds something. Otherwise the outline is orange.
  const Bool  red = (spotted && watched && GetInventory().heldItem()) || (spot && watched);
  const Color c = red ? Color(255, 0, 0, 255) : Color(255, 100, 0, 255);
  if (animated && animating && skel.skeleton()) mesh()->drawOutline(c, skel);
  else mesh()->drawOutline(c, matrixScaled());
  outlined = true;
}

void ItemObject::drawBehind() {
  if (!mesh()) return;
  const Bool skinned = animated && skel.skeleton();
  // The fraction of the clock rises from 0 to 1 within a second and then drops back: at 12.3
  // seconds the strength is 0.3.
  const Flt  pulse = Frac(Time.time());
  if (ParallelShown(*this)) {
    const Color c0(Vec4(1, 1, 1, pulse)), c1(0, 0, 0, 0);
    if (skinned) mesh()->drawBehind(c0, c1, skel);
    else mesh()->drawBehind(c0, c1, matrixScaled());
  }
  if (PowerTargetIs(*this)) {
    const Color c0(Vec4(Random.f(0.1f, 0.3f), Random.f(-0.05f, 0.05f), Random.f(-0.05f, 0.05f), 0.3f * pulse)),
        c1(0, 0, 0, 0);
    if (skinned) mesh()->drawBehind(c0, c1, skel);
    else mesh()->drawBehind(c0, c1, matrixScaled());
  }
}

void ItemObject::drawBlend() {
  if (!mesh()) return;
  const Bool skinned = animated && skel.skeleton();
  const Vec4 pulse(1, 1, 1, Frac(Time.time()));
  if (blendHighlight && mc && !inInventory) {
    if (skinned) mesh()->drawBlend(skel, &pulse);
    else mesh()->drawBlend(matrixScaled(), &pulse);
    // The highlight lasts for one drawing and has to be raised again to stay visible.
    blendHighlight = false;
  }
  if (ParallelShown(*this)) {
    if (skinned) mesh()->drawBlend(skel, &pulse);
    else mesh()->drawBlend(matrixScaled(), &pulse);
  }
  if (PowerTargetIs(*this) && !skinned) {
    // The energy is cut to a whole number and becomes the opacity: 57.8 gives 0.57.
    const Vec4 c(0.5f, 0.1f, 0.1f, Flt(Int(GetGameHud().energy)) * 0.01f);
    mesh()->drawBlend(matrixScaled(), &c);
  }
}

// --- world object ----------------------------------------------------------------------------

void ItemObject::pickedUp() {
  if (isCloth && cloth) {
    _actor.collision(false);
    // A sleeping cloth would hang still in the hand, so it is woken. The held group gives it other
    // collision rules, until droppedDown returns it to CLOTH_GROUP.
    cloth->stretching(0).sleep(false).group(CLOTH_HELD_GROUP);
  }
  Game::Item::pickedUp();
}

void ItemObject::droppedDown() {
  Game::Item::droppedDown();
  if (isCloth && cloth) cloth->group(CLOTH_GROUP);
}

void ItemObject::enable() {
  Game::Item::enable();
  // Carried or fixed items stay held still by their actor.
  if (inInventory || isStatic) _actor.kinematic(true);
}

Bool ItemObject::save(File& f) {
  // The block places the item where it is now, not where its area put it.
  Game::ObjParams block = params;
  block.matrix = matrixScaled();
  if (!block.save(f)) return false;
  // These are values play can change; the rest comes back from the template. load reads them in
  // the same order: two bytes, two strings, three integers.
  f.putBool(inInventory).putBool(combined).putStr(name).putStr(description);
  f.putInt(descriptionNumber).putInt(combineDescNumber).putInt(delDay);
  return f.writeOK();
}

Bool ItemObject::load(File& f) {
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p)) return false;
  // The whole record is read into locals before create runs, so a short file returns false and
  // leaves the item as it was.
  Byte flags[2];
  Str  n, d;
  Int  numbers[3];
  if (!f.get(flags, 2) || !GetWholeStr(f, n) || !GetWholeStr(f, d) || !f.get(numbers, sizeof(numbers))) return false;
  create(p);
  // create resets the fields to the template's values, so the saved ones must be put in after it.
  inInventory = flags[0] != 0;
  combined = flags[1] != 0;
  name = n;
  description = d;
  descriptionNumber = numbers[0];
  combineDescNumber = numbers[1];
  delDay = numbers[2];
  if (inInventory) {
    GetInventory().addItem(*this, false);
    putAway();
    _actor.collision(false).kinematic(true);
  }
  Journal& j = GetJournal();
  if (notebook && j.visible()) {
    j.hide();
    j.profilePageOpen = false;
    j.clearNewMark();
    GetInventory().putAwayHeldItem();
  }
  // The hinge itself is not saved, so an item with an attach name is marked as not yet joined and
  // attachToTarget builds the joint again.
  attachDone = !hasAttach;
  return true;
}
