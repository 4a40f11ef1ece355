// The message boxes a test asked for, as "title: text" lines, for tests that
// run without the editor frame (which has its own `messages()`).
#pragma once
#include <string>

#include "base/str.h"
#include "gui/msg_box.h"

namespace MVTest {
inline std::string MsgUtf8(const MV::Str& s) { return std::string(MV::Str8(s)() ? MV::Str8(s)() : ""); }

// Makes the waiting boxes and closes them: a request asked again while one
// waits makes no second box, so a test hears them before the next step.
inline void HearMsgBoxes() {
  MV::MsgBoxesUpdate();
  MV::MsgBoxesDel();
}

// Every box asked for so far, one "title: text" line each.
inline std::string MsgLines() {
  std::string out;
  MV::Str     t, x;
  for (MV::Int i = 0; MV::MsgRequestAt(i, t, x); i++) out += MsgUtf8(t) + ": " + MsgUtf8(x) + "\n";
  return out;
}
} // namespace MVTest
