// The game's four entry callbacks, the points where the engine's
// application frame hands control to the game. The program's main stores
// them in the frame's slots (InstallEntryCallbacks) and calls WinMain.
#pragma once
#include "application/frame_hooks.h"
#include "base/types.h"

// Start-up before the window and devices exist: the application's name and
// flags, the data path and "engine.pak", the view, the music themes, the
// settings files, the hidden cursor, the texts, then the play statistics.
void InitPre();
// Last step of start-up: selects the intro state. Always true.
MV::Bool Init();
// Shut-down after the active state's shut: the dialogue history, the
// statistics stored and released, the Steam client shut down once.
void Shut();
// The update of the engine's StateMain: adds the frame to the time played.
MV::Bool Main();

// The stand-ins of the window system (with its graphics device), the
// physics runtime, the mixer and the Steam client log every call for tests;
// the program switches that off before it starts, else the record of a
// frame's calls (every sampler state of every pass) grows for as long as
// it plays.
void KeepNoCallLogs();

// Stores the four callbacks in the application frame's slots.
inline void InstallEntryCallbacks() {
  MV::InitPre = &::InitPre;
  MV::Init = &::Init;
  MV::Shut = &::Shut;
  MV::Main = &::Main;
}
