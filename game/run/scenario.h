// A run's scenario: a text file of frame-stamped actions that the run
// harness feeds to the game, one a line:
//
//   <frame> key <key> down|up     a key held or let go (a key name as the
//                                 keyboard names it, e.g. "Escape", or a
//                                 scan code)
//   <frame> press <key>           down at the frame, up at the next
//   <frame> mouse move <dx> <dy>  the mouse moved, in pixels
//   <frame> mouse down|up <n>     mouse button n (0..7)
//   <frame> click <text>          a GUI button found by its label or its
//                                 object name (the rest of the line): the
//                                 cursor is put on it, button 0 goes down
//                                 at the next frame and up at the one after
//   <frame> type <text>           the characters of the rest of the line
//                                 typed (as the window's character
//                                 messages bring them)
//   <frame> screenshot <file>     the frame's picture as PNG (a plain file
//                                 name: letters, digits, "-", "_", ".")
//   <frame> save | load | quit    harness actions the program carries out
//                                 (a program that ends itself on its own
//                                 before a last "quit" completes the run)
//   <frame> load <file>           the profile's saved game of that file name
//                                 (the rest of the line: letters, digits,
//                                 blanks, "-", "_" and ".", ending ".sav")
//                                 read back, as "load" reads the autosave
//   <frame> focus lost|back       the application's focus
//   <frame> clock <speed>         the game clock's speed: game seconds a
//                                 second, 0..1000000 (1 is real time)
//   <frame> extra <n>             extra level n (1..3) started from the main
//                                 menu as the extras window's level buttons
//                                 start theirs (the menu's extras button
//                                 waits for a finished game's saves)
//   <frame> chapter <n>           the chapter a new game starts in, as the
//                                 developer's menu chooses it: 0 the intro,
//                                 1..18 chapter n
//   <frame> cutscene <n>          cutscene n (1..43) started, as the
//                                 developer's menu starts one
//   <frame> cutscene end          the running cutscene finished, as its
//                                 script finishes it (for the scenes whose
//                                 script is not written)
//   <frame> lesson end            the tutorial room's running lesson handed
//                                 back to the day, as its last step hands
//                                 it back (a long lesson skipped)
//   <frame> camera peek <marker>  the view from the camera marker of that
//                                 name (a peephole's)
//   <frame> camera shot <marker> <seconds>
//                                 a shot from that marker, 1..60 s
//   <frame> camera fixed <seconds> a fixed shot of the current view, 1..60 s
//   <frame> camera end            the running shot ends as its time running
//                                 out ends it (a long scene's shot cut short)
//   <frame> character <name> sit <chair>
//                                 the character of that name walks to the
//                                 chair of that name and sits down
//   <frame> character <name> stand
//                                 the seated character is asked to stand up
//   <frame> character <name> control <item>
//                                 the character of that name taken over by
//                                 mind control and sent to the item of that
//                                 name (what telekinesis held is let go)
//   <frame> character <name> die  the character's script dies, as a scene's
//                                 death ending makes it die
//   <frame> character <name> event <n>
//                                 the character's script gets event n
//                                 (0..99), as a cutscene sends it
//   <frame> item <name> throw <character>
//                                 the item of that name taken into the hand
//                                 and, the frame after, thrown from it
//                                 toward the character of that name
//   <frame> item <name> use       the item taken into the hand and the use
//                                 button pressed the frame after it (up at
//                                 the one after that)
//   <frame> item <name> take      the item taken into the hand (what the
//                                 hand held put away or dropped first)
//   <frame> item <name> away      the item in the hand put away
//   <frame> item <name> lift      the item of that name taken up by
//                                 telekinesis and held there
//   <frame> item <name> drop <character>
//                                 the item of that name, whatever its
//                                 weight, let fall from the head of the
//                                 character of that name (a heavy thing
//                                 coming down on him)
//   <frame> item <name> put [<door>]
//                                 the item taken into the hand and, once
//                                 it is ready, put where it belongs as the
//                                 use button there puts it: into the
//                                 usable trigger that takes an item of
//                                 that name (the fuse into its box), onto
//                                 the door of that name (the padlock on
//                                 the fridge), or into the item of that
//                                 name that takes it (the knob into the
//                                 stove)
//   <frame> usable <name> use     the usable object of that name used, as
//                                 a script uses it
//   <frame> destructible <name> break
//                                 the breakable object of that name broken
//                                 into its pieces, as telekinesis breaks it
//   <frame> explode <waypoint>    the combustion power's blast at point 0 of
//                                 the waypoint of that name, as a fire
//                                 ball's explosion there
//   <frame> step <n>              from this frame on each frame lasts n
//                                 sixtieths of a second on the clock
//                                 (1..10; 1, the start's, is 60 frames a
//                                 second): long stretches of play in fewer
//                                 frames
//   <frame> report                what the program tells of its play taken
//                                 now, before the frame (the summary holds
//                                 every report taken, in order; a quit takes
//                                 one more)
//
// Frames count from 1 (the first frame the game updates); stamps never go
// back. "#" starts a comment; blank lines are skipped.
#pragma once
#include <string>
#include <vector>

namespace VedrinRun {
enum class ActionKind { KeyDown, KeyUp, MouseMove, MouseDown, MouseUp, Click, Screenshot, Save, Load, Quit, FocusLost,
                        FocusBack, Clock, Chapter, Type, Cutscene, CutsceneEnd, CameraPeek, CameraShot,
                        CameraFixed, CharacterSit, CharacterStand, CharacterEvent, ItemThrow, ItemUse, ItemTake,
                        ItemAway, ItemPut, UsableUse, FrameStep, Report, ItemLift, CharacterControl, LessonEnd,
                        DestructibleBreak, ExtraLevel, ItemDrop, CharacterDie, Explode, CameraEnd };

struct Action {
  int         frame = 0;
  ActionKind  kind = ActionKind::Quit;
  int         code = 0;   // scan code, mouse button, clock speed, chapter, cutscene, seconds, event, frame step
                          // or extra level
  int         dx = 0, dy = 0;
  std::string text;       // click target, typed text, screenshot file, marker, character, item, object, waypoint or
                          // the save file a load reads (empty: the autosave)
  std::string arg;        // the chair a character sits on, the character an item is thrown at or dropped on, the door
                          // or item an item is put on (empty: the usable trigger that takes it), the item a
                          // controlled character is sent to
  int         line = 0;   // of the scenario, for messages
};

struct Scenario {
  std::vector<Action> actions; // in frame order; a press is two actions
};

// Largest frame stamp and line count a scenario may have: far beyond any
// run, small enough that a hostile file cannot make the run endless.
constexpr int MAX_FRAME = 10000000;
constexpr size_t MAX_ACTIONS = 1000000;

// False with "line N: <reason>" in `error`.
bool ParseScenario(const std::string& text, Scenario& out, std::string& error);
// The scan code of a key name (the keyboard's names, any case) or of a
// number 1..255; 0 for none.
int KeyCode(const std::string& name);
} // namespace VedrinRun
