// The game's data set written by its generator into a temporary folder
// (<temp>/<name>), with the list of the files written. The generator renders
// fonts: a display must exist while it runs.
#pragma once
#include <string>
#include <vector>

#include "game_data.h"
#include "testing/temp_dir.h"

struct DataSet {
  MVTest::TempDir          dir;
  std::string              folder;
  std::vector<std::string> files;
  std::string              error;
  bool                     ok = false;

  explicit DataSet(const std::string& name) : folder(dir.file(name)) {
    ok = MVGameData::WriteGameData(folder, error, &files);
  }
};
