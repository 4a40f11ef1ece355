// The camera item's photograph of a character: the "Picture of" notice and,
// once on day 7, the puzzle's photo of the maid with Tom, which goes to the
// inventory and to the trigger waiting for it.
#include "characters/enemy_manager.h"

#include "base/text_compare.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "sound/sound.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

namespace {
Str GameLine(Int n) {
  Str s;
  return GetLocalization().text(s, Localization::GAMETEXT, n);
}
} // namespace

void EnemyManager::photographed(ItemObject& photo) {
  StoryScreen& story = GetStoryScreen();
  const Str    notice = Str("Picture of ") + name + " taken ";
  if (GetWorldTime().day != 7 || photoTaken) {
    // 3.
    story.showNotice(notice);
    photo.description = GameLine(23) + name;
    return;
  }
  // 2.
  if (!Equal(name(), u"maid03n") && !Equal(name(), u"Tom")) {
    story.showNotice(notice);
    return;
  }
  // 1. the day-7 target caught together: the puzzle's photo goes to the inventory
  story.showNotice(GameLine(21));
  photo.description = GameLine(22);
  photo.name = "puzzlePhoto";
  photo.setRemoveTime(0);
  auto& triggers = GetGameGlobals().usableTriggers;
  for (Int i = 0; i < triggers.elms(); i++) {
    UsableTrigger& t = triggers[i];
    if (!Equal(t.item(), u"puzzlePhoto")) continue;
    SoundPlay("sound/sfx/ui_item_get.ogg", 0.5f);
    t.setTarget(&photo);
    photo.weight = 1;
    // A second waiting trigger must not list the photo twice.
    if (!photo.inInventory) GetInventory().addItem(photo, false);
    photo.inInventory = true;
    if (photo.actor().is()) photo.actor().collision(false).kinematic(true);
    photo.putAway();
    SoundPlay("Sound/sfx/ui_item_get.ogg", 0.5f);
    SetProfileProgress(7, 2, true);
  }
  photoTaken = true;
}
