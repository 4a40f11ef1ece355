/*
 * Feeds short scripts, in which a line is a frame number and an action, to ParseScenario and
 * compares the outcome with tables written by hand. The parser answers in three ways at once: its
 * return value, the action list in the Scenario and the error text. The first two tests check how
 * good lines become actions, the third which message a bad line gives, and the last a script that
 * holds no action. No action is carried out here, and the tests share no state, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include "application/kb_codes.h"
#include "run/scenario.h"

using namespace VedrinRun;

namespace {
// Runs one long script through the parser and holds the result against a table, row by row. Frames
// may repeat but not go back, and actions of the same frame keep the order of their lines, as the
// long run at frame 12 shows.
TEST(Scenario, ReadsEveryActionInFrameOrder) {
  // Besides the actions, the text tries the layout: a comment line, a blank line, a comment after
  // an action, and a line ending in a carriage return. That last one must still read as a bare
  // save, since a further word after save is an error. Names and typed text may hold spaces, as in
  // "New game" and "Ana 2".
  const std::string text =
      "# the intro\n"
      "\n"
      "1 key Escape down   # held\n"
      "2 key 57 up\n"
      "3 press space\n"
      "3 mouse move -4 12\n"
      "5 mouse down 1\n"
      "6 mouse up 1\n"
      "7 click New game\n"
      "8 screenshot menu-1.png\n"
      "9 save\r\n"
      "9 load\n"
      "10 focus lost\n"
      "11 focus back\n"
      "11 clock 60000\n"
      "11 chapter 2\n"
      "11 type Ana 2\n"
      "12 cutscene 2\n"
      "12 camera peek peepcam\n"
      "12 camera shot yardCam 5\n"
      "12 camera fixed 3\n"
      "12 camera end\n"
      "12 character Tom sit TomChair\n"
      "12 character Tom stand\n"
      "12 item vase throw Butler\n"
      "12 item camera use\n"
      "12 item musicbox away\n"
      "12 item fuse put\n"
      "12 item padlock put fridge\n"
      "12 usable hallSwitch use\n"
      "12 step 10\n"
      "12 report\n"
      "12 quit\n";
  Scenario    s;
  std::string error;
  // Stops the test on failure and prints the parser's message, as the comparisons below mean
  // nothing without a parsed script.
  ASSERT_TRUE(ParseScenario(text, s, error)) << error;
  struct Row {
    int        frame;
    ActionKind kind;
    // The code holds whichever number the action carries: a key, a mouse button, the clock's
    // speed, a chapter, a cutscene, seconds of a shot or sixtieths of a step. It is 0 where there
    // is none.
    int        code, line;
    // The name or free text of the action, empty where it has none. A second name, such as the
    // chair or the door, goes into arg and is checked after the loop.
    const char* text;
  };
  const Row rows[] = {
      {1, ActionKind::KeyDown, MV::KB_ESC, 3, ""},      {2, ActionKind::KeyUp, MV::KB_SPACE, 4, ""},
      {3, ActionKind::KeyDown, MV::KB_SPACE, 5, ""},    {3, ActionKind::MouseMove, 0, 6, ""},
      {4, ActionKind::KeyUp, MV::KB_SPACE, 5, ""},      {5, ActionKind::MouseDown, 1, 7, ""},
      {6, ActionKind::MouseUp, 1, 8, ""},               {7, ActionKind::Click, 0, 9, "New game"},
      {8, ActionKind::Screenshot, 0, 10, "menu-1.png"}, {9, ActionKind::Save, 0, 11, ""},
      {9, ActionKind::Load, 0, 12, ""},                 {10, ActionKind::FocusLost, 0, 13, ""},
      {11, ActionKind::FocusBack, 0, 14, ""},           {11, ActionKind::Clock, 60000, 15, ""},
      {11, ActionKind::Chapter, 2, 16, ""},             {11, ActionKind::Type, 0, 17, "Ana 2"},
      {12, ActionKind::Cutscene, 2, 18, ""},           {12, ActionKind::CameraPeek, 0, 19, "peepcam"},
      {12, ActionKind::CameraShot, 5, 20, "yardCam"},  {12, ActionKind::CameraFixed, 3, 21, ""},
      {12, ActionKind::CameraEnd, 0, 22, ""},
      {12, ActionKind::CharacterSit, 0, 23, "Tom"},    {12, ActionKind::CharacterStand, 0, 24, "Tom"},
      {12, ActionKind::ItemThrow, 0, 25, "vase"},      {12, ActionKind::ItemUse, 0, 26, "camera"},
      {12, ActionKind::ItemAway, 0, 27, "musicbox"},   {12, ActionKind::ItemPut, 0, 28, "fuse"},
      {12, ActionKind::ItemPut, 0, 29, "padlock"},     {12, ActionKind::UsableUse, 0, 30, "hallSwitch"},
      {12, ActionKind::FrameStep, 10, 31, ""},        {12, ActionKind::Report, 0, 32, ""},
      {12, ActionKind::Quit, 0, 33, ""},
  };
  // Must come before the loop and end the test on a mismatch, or the loop could index past the end
  // of the actions.
  ASSERT_EQ(s.actions.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); i++) {
    const Action& a = s.actions[i];
    EXPECT_EQ(a.frame, rows[i].frame) << i;
    EXPECT_EQ(a.kind, rows[i].kind) << i;
    EXPECT_EQ(a.line, rows[i].line) << i;
    EXPECT_EQ(a.text, rows[i].text) << i;
    // A mouse move has its distance in dx and dy, checked below at index 3, so its code is left
    // open.
    if (a.kind != ActionKind::MouseMove) {
      EXPECT_EQ(a.code, rows[i].code) << i;
    }
  }
  EXPECT_EQ(s.actions[3].dx, -4);
  EXPECT_EQ(s.actions[3].dy, 12);
  // These indexes count back from the end of the table: with 32 rows, 32 - 11 is 21, the row where
  // Tom sits. A row added after that one shifts them, and the offsets must then be changed too; a
  // row added before it leaves them right, but moves index 3 if it comes before the mouse move.
  EXPECT_EQ(s.actions[std::size(rows) - 11].arg, "TomChair");
  EXPECT_EQ(s.actions[std::size(rows) - 10].arg, "");
  EXPECT_EQ(s.actions[std::size(rows) - 9].arg, "Butler");
  EXPECT_EQ(s.actions[std::size(rows) - 8].arg, "");
  EXPECT_EQ(s.actions[std::size(rows) - 6].arg, "") << "a put without a door: into the item's usable trigger";
  EXPECT_EQ(s.actions[std::size(rows) - 5].arg, "fridge");
  EXPECT_EQ(s.actions[std::size(rows) - 4].arg, "") << "a use names the object alone";
}

// The running scene ended, a script's event, an item taken and one put into
// another item, an item lifted by telekinesis, a character sent by mind
// control to an item, the tutorial room's lesson handed back, a named save
// loaded, a breakable object broken, an extra level started, an item
// dropped on a character, a character's death and a blast at a waypoint.
TEST(Scenario, ReadsTheSceneEndEventsTakesAndPutsIntoItems) {
  // Frame and line are not compared here; the table covers kind, code, text and arg. The object
  // acted on is in text and its target in arg, so "item ovenKnob put Oven" gives ovenKnob and
  // Oven.
  Scenario    s;
  std::string error;
  ASSERT_TRUE(ParseScenario("3 cutscene end\n3 character Guest01 event 1\n4 item matches take\n"
                            "5 item ovenKnob put Oven\n6 character Tom event 0\n7 item lawnmower lift\n"
                            "8 character Gardener control lawnmower\n9 lesson end\n"
                            "10 load Chapter 05c.sav\n11 destructible yardLight break\n12 extra 2\n"
                            "13 item crate drop PriestExtra\n14 character priest01 die\n15 explode deathSpot\n",
                            s, error))
      << error;
  // Two rows depend on the form of the line: "cutscene end" has a kind of its own instead of a
  // cutscene number, and a load with a file name is the same kind as a bare load but carries the
  // name in text, spaces included. Event 0 is a valid event, the lowest one.
  const struct {
    ActionKind  kind;
    int         code;
    const char* text;
    const char* arg;
  } rows[] = {{ActionKind::CutsceneEnd, 0, "", ""},
              {ActionKind::CharacterEvent, 1, "Guest01", ""},
              {ActionKind::ItemTake, 0, "matches", ""},
              {ActionKind::ItemPut, 0, "ovenKnob", "Oven"},
              {ActionKind::CharacterEvent, 0, "Tom", ""},
              {ActionKind::ItemLift, 0, "lawnmower", ""},
              {ActionKind::CharacterControl, 0, "Gardener", "lawnmower"},
              {ActionKind::LessonEnd, 0, "", ""},
              {ActionKind::Load, 0, "Chapter 05c.sav", ""},
              {ActionKind::DestructibleBreak, 0, "yardLight", ""},
              {ActionKind::ExtraLevel, 2, "", ""},
              {ActionKind::ItemDrop, 0, "crate", "PriestExtra"},
              {ActionKind::CharacterDie, 0, "priest01", ""},
              {ActionKind::Explode, 0, "deathSpot", ""}};
  ASSERT_EQ(s.actions.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); i++) {
    EXPECT_EQ(s.actions[i].kind, rows[i].kind) << i;
    EXPECT_EQ(s.actions[i].code, rows[i].code) << i;
    EXPECT_EQ(s.actions[i].text, rows[i].text) << i;
    EXPECT_EQ(s.actions[i].arg, rows[i].arg) << i;
  }
}

// Compares whole messages, so a change of wording or of a limit in the parser must be made here as
// well.
TEST(Scenario, AnyBadLineIsAnErrorNamingIt) {
  struct Row {
    const char* text;
    const char* error;
  };
  // Two sorts of failure are kept apart. A wrong word or a wrong number of words gives "unknown
  // action" with the action as written, while a line of the right shape with a bad value gives the
  // rule for that value: "mouse move 1" is unknown, "mouse move 1 99999" is out of range. Limits
  // are tried just outside, as with extra 0 and 4 for 1..3. The use at frame 9999999 fails because
  // the two frames after it would reach 10000001, past the last frame 10000000.
  const Row rows[] = {
      {"1 dance\n", "line 1: unknown action 'dance'"},
      {"1 save\n\n2 jump high\n", "line 3: unknown action 'jump high'"},
      {"5 save\n4 load\n", "line 2: frame 4 comes before frame 5"},
      {"0 save\n", "line 1: '0' is not a frame number (1..10000000)"},
      {"10000001 save\n", "line 1: '10000001' is not a frame number (1..10000000)"},
      {"x save\n", "line 1: 'x' is not a frame number (1..10000000)"},
      {"3\n", "line 1: no action after the frame number"},
      {"1 key Nokey down\n", "line 1: unknown key 'Nokey'"},
      {"1 key Escape sideways\n", "line 1: unknown action 'key Escape sideways'"},
      {"1 press 256\n", "line 1: unknown key '256'"},
      {"1 mouse down 8\n", "line 1: mouse buttons are 0..7"},
      {"1 mouse move 1\n", "line 1: unknown action 'mouse move 1'"},
      {"1 mouse move 1 99999\n", "line 1: a mouse move takes two whole numbers of pixels (-10000..10000)"},
      {"1 screenshot ../escape.png\n", "line 1: '../escape.png' is not a plain file name"},
      {"1 screenshot /tmp/x.png\n", "line 1: '/tmp/x.png' is not a plain file name"},
      {"1 click\n", "line 1: unknown action 'click'"},
      {"1 type\n", "line 1: unknown action 'type'"},
      {"1 save now\n", "line 1: unknown action 'save now'"},
      {"1 clock -1\n", "line 1: the clock's speed is a whole number 0..1000000"},
      {"1 clock 1000001\n", "line 1: the clock's speed is a whole number 0..1000000"},
      {"1 clock\n", "line 1: unknown action 'clock'"},
      {"1 chapter 19\n", "line 1: the chapter is a whole number 0..18"},
      {"1 chapter -1\n", "line 1: the chapter is a whole number 0..18"},
      {"1 extra 0\n", "line 1: the extra level is a whole number 1..3"},
      {"1 extra 4\n", "line 1: the extra level is a whole number 1..3"},
      {"1 extra\n", "line 1: unknown action 'extra'"},
      {"1 item crate drop\n", "line 1: unknown action 'item crate drop'"},
      {"1 cutscene 0\n", "line 1: the cutscene is a whole number 1..43"},
      {"1 cutscene 44\n", "line 1: the cutscene is a whole number 1..43"},
      {"1 camera peek\n", "line 1: unknown action 'camera peek'"},
      {"1 camera shot yardCam\n", "line 1: unknown action 'camera shot yardCam'"},
      {"1 camera shot yardCam 61\n", "line 1: a shot lasts a whole number of seconds 1..60"},
      {"1 camera fixed 0\n", "line 1: a shot lasts a whole number of seconds 1..60"},
      {"1 camera orbit 3\n", "line 1: unknown action 'camera orbit 3'"},
      {"1 camera end now\n", "line 1: unknown action 'camera end now'"},
      {"1 character Tom sit\n", "line 1: unknown action 'character Tom sit'"},
      {"1 character Tom stand up\n", "line 1: unknown action 'character Tom stand up'"},
      {"1 character die\n", "line 1: unknown action 'character die'"},
      {"1 character priest01 die now\n", "line 1: unknown action 'character priest01 die now'"},
      {"1 explode\n", "line 1: unknown action 'explode'"},
      {"1 explode deathSpot twice\n", "line 1: unknown action 'explode deathSpot twice'"},
      {"1 character Tom dance\n", "line 1: unknown action 'character Tom dance'"},
      {"1 character Tom event\n", "line 1: unknown action 'character Tom event'"},
      {"1 character Tom event 100\n", "line 1: an event is a whole number 0..99"},
      {"1 character Tom event -1\n", "line 1: an event is a whole number 0..99"},
      {"1 character Tom event one\n", "line 1: an event is a whole number 0..99"},
      {"1 cutscene end now\n", "line 1: unknown action 'cutscene end now'"},
      {"1 cutscene finish\n", "line 1: the cutscene is a whole number 1..43"},
      {"1 item matches take now\n", "line 1: unknown action 'item matches take now'"},
      {"1 item take\n", "line 1: unknown action 'item take'"},
      {"1 item vase throw\n", "line 1: unknown action 'item vase throw'"},
      {"1 item camera use twice\n", "line 1: unknown action 'item camera use twice'"},
      {"1 item camera eat\n", "line 1: unknown action 'item camera eat'"},
      {"1 item away\n", "line 1: unknown action 'item away'"},
      {"1 item put\n", "line 1: unknown action 'item put'"},
      {"1 item mower lift high\n", "line 1: unknown action 'item mower lift high'"},
      {"1 item lift\n", "line 1: unknown action 'item lift'"},
      {"1 lesson end now\n", "line 1: unknown action 'lesson end now'"},
      {"1 lesson stop\n", "line 1: unknown action 'lesson stop'"},
      {"1 character Gardener control\n", "line 1: unknown action 'character Gardener control'"},
      {"1 character Gardener control mower now\n", "line 1: unknown action 'character Gardener control mower now'"},
      {"1 item padlock put fridge now\n", "line 1: unknown action 'item padlock put fridge now'"},
      {"1 usable tv\n", "line 1: unknown action 'usable tv'"},
      {"1 usable tv use twice\n", "line 1: unknown action 'usable tv use twice'"},
      {"1 usable tv switch\n", "line 1: unknown action 'usable tv switch'"},
      {"9999999 item camera use\n", "line 1: a use needs the two frames after it"},
      {"1 step 0\n", "line 1: a frame lasts a whole number of sixtieths 1..10"},
      {"1 step 11\n", "line 1: a frame lasts a whole number of sixtieths 1..10"},
      {"1 step\n", "line 1: unknown action 'step'"},
      {"1 report now\n", "line 1: unknown action 'report now'"},
      {"1 load ../x.sav\n", "line 1: '../x.sav' is not a save file name"},
      {"1 load /tmp/x.sav\n", "line 1: '/tmp/x.sav' is not a save file name"},
      {"1 load notes.txt\n", "line 1: 'notes.txt' is not a save file name"},
      {"1 load .sav\n", "line 1: '.sav' is not a save file name"},
      {"1 destructible yardLight\n", "line 1: unknown action 'destructible yardLight'"},
      {"1 destructible yardLight break now\n", "line 1: unknown action 'destructible yardLight break now'"},
  };
  // Makes a new Scenario and error for each row, so that no row can pass on what an earlier one
  // left behind.
  for (const Row& r : rows) {
    Scenario    s;
    std::string error;
    EXPECT_FALSE(ParseScenario(r.text, s, error)) << r.text;
    EXPECT_EQ(error, r.error) << r.text;
    // A script is taken whole or not at all: in "5 save, 4 load" the first line is good, yet no
    // action may remain once the second has failed.
    EXPECT_TRUE(s.actions.empty()) << r.text;
  }
}

// A script of comments, blank lines and spaces is valid. An empty action list is therefore no sign
// of an error, and a caller has to go by the return value.
TEST(Scenario, AnEmptyTextHasNoActions) {
  Scenario    s;
  std::string error;
  EXPECT_TRUE(ParseScenario("# nothing\n\n   \n", s, error));
  EXPECT_TRUE(s.actions.empty());
}
} // namespace
