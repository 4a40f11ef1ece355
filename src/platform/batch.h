// A tiny interpreter of the batch files the engine writes (the executable
// deleting itself at exit): only three line forms, on plain file names of
// the batch's own folder:
//   :Label
//   del "F" >> NUL
//   if exist "F" goto Label
// Any other line refuses the whole file. Empty lines are skipped.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
struct BatchLine {
  enum Kind { LABEL, DEL, IF_EXIST_GOTO } kind = LABEL;
  std::string name;  // the label, or the file
  std::string label; // IF_EXIST_GOTO: where to go
  int         target = -1; // IF_EXIST_GOTO: the index of the label's line
};

// False for any line outside the three forms, a name that is not a plain
// file name, or a jump to a label the file does not have.
bool ParseBatch(std::string_view text, std::vector<BatchLine>& lines);

// Runs the lines in a detached process, with names taken in `folder`; a
// run ends after a bounded number of steps, so a file that can never be
// deleted does not keep it alive. False when the process cannot be started.
bool RunBatchDetached(const std::string& folder, const std::vector<BatchLine>& lines);
} // namespace Platform
