// What the frame calls beyond itself. The program's entry callbacks (the
// game or the editor) and the services of the areas above the frame
// (animation, physics, the GUI, the game framework, networking), which those
// areas register here when they start: the frame never includes them.
// Until a hook is set the frame goes on as if the service had nothing to do.
#pragma once
#include "base/types.h"

namespace MV {
struct GuiObj; // gui/gui_obj.h
struct Str;
struct Vec2;

// The program's callbacks, set before WinMain.
extern void (*InitPre)(); // after the basic services, before the instance test and the window
extern Bool (*Init)();    // last step of start-up; selects the first state; unset: true
extern void (*Shut)();    // at shut-down, right after the active state's shut
extern Bool (*Main)();    // the update of StateMain; unset: false (the loop ends)

struct FrameHooks {
  // Networking: starts WinSock 2.2 and keeps the local host name; stops it.
  Bool (*initSockets)() = null;
  void (*shutSockets)() = null;
  // Shut-down of the areas above, in the order it calls them.
  void (*worldDel)() = null;                    // the world manager
  void (*objsCacheDel)() = null;                // the object-template cache, after the world
  void (*physicsDel)() = null;                  // the physics layer
  void (*animationsSkeletonsCacheDel)() = null; // the animation and skeleton caches
  // The GUI.
  void (*guiDrawDrag)() = null;    // the dragged element's image, inside the display lock
  void (*guiWindowFlash)() = null; // the GUI's own window flashes with the application's
  Bool (*guiKbIsTextLine)() = null; // the keyboard focus is a TextLine (the input method listens then)
  GuiObj* (*guiObjAtPos)(const Vec2& pos) = null; // the GUI object under a screen position
  // Queues a message box (any thread); the areas below the GUI report through it.
  void (*guiMsgBox)(const Str& title, const Str& text) = null;
};
extern FrameHooks AppHooks;
} // namespace MV
