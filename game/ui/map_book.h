// MapBook: the map window over the game. It shows one floor of the house,
// the route from the player to the character he should find today (with a
// dot travelling along it and a pulsing mark at its end) and a marker for
// the player. The game menu loads it; the gameplay draw runs its update
// while the HUD shows and the menu is closed.
#pragma once
#include "graphics/image.h"
#include "gui/gui_objs.h"

namespace MV {
struct Button;
struct GuiImage;
struct Window;
} // namespace MV

struct MapBook {
  MV::Int       floor = 0;            // the floor shown, 1..3
  MV::Window*   window = nullptr;     // the design's "Window"
  MV::Bool      routeEnabled = false; // draw the route; load turns it on
  MV::Bool      openedOnce = false;   // the map was opened: its hint is over
  MV::Image     playerImage;          // "hud/map/playa.gfx"
  MV::GuiObjs   objects;              // "hud/map/map.gobj"
  MV::GuiImage* floorImages[3] = {};  // "floor1", "floor2", "floor3"
  MV::Button*   upButton = nullptr;   // "buttonUp"
  MV::Button*   downButton = nullptr; // "buttonDown"
  MV::Bool      refresh = false;      // the characters' day changed: the route is due again

  MapBook() = default;
  MapBook(const MapBook&) = delete;
  MapBook& operator=(const MapBook&) = delete;

  // The design, its window, floor pictures and arrow buttons (bare without
  // the file); the route on and the hint armed again.
  void     load();
  // Floors 1..3: that floor's picture alone and the arrows that lead on;
  // any other value only records the number.
  void     setFloor(MV::Int f);
  MV::Bool isOpen() const;
  MV::Bool shown() const { return isOpen(); }
  // Inspect mode off, the cursor hidden, the window hidden.
  void     close();
  // The window alone hidden (the menu opening over the map).
  void     hideWindow();
  // Once a frame while the HUD shows and the menu is closed.
  void     update();
};

MapBook& GetMapBook();

// A world position on the map, in screen units.
MV::Vec2 MapPoint(const MV::Vec& world);
