// The game's data set, made with the engine's own writers: the object-type
// enumeration, the localisation files, text styles and fonts, shaders,
// loading-screen pictures and the progress-bar design with the HUD's meter
// windows, the frame's images, the HUD's pictures and cursors, the effects'
// particle files, images and decal materials, sounds, "engine.pak" and the
// gameplay world "World/world.world" (a small house). Every byte follows from fixed seeds, so two runs give the same
// files.
//
// The folder is the game's data folder: the game runs beside it (its
// working folder holds "data") with the data path "data/".
#pragma once
#include <string>
#include <vector>

namespace MVGameData {
// Writes every file under `folder` (made when missing). A display must
// exist (the fonts are rendered on it). False with the reason in `error`;
// `files` receives the written paths relative to the folder, in order.
bool WriteGameData(const std::string& folder, std::string& error, std::vector<std::string>* files = nullptr);

// The paths inside "engine.pak".
std::vector<std::string> EnginePakFiles();

// The areas of the world, as their file names under "World/world.world/Game/Area".
std::vector<std::string> WorldAreaFiles();
} // namespace MVGameData
