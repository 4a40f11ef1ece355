// The run harness's scenario files: any bytes are read as a scenario. A
// failure names a line within the text; a success gives actions whose
// frames never go back, whose lines lie within the text, and whose values
// are in their ranges.
#include <cstdlib>
#include <string>

#include "fuzz_util.h"
#include "run/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  using namespace VedrinRun;
  const std::string text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  Scenario    s;
  std::string error;
  if (!ParseScenario(text, s, error)) {
    FUZZ_CHECK(error.rfind("line ", 0) == 0);
    const int line = std::atoi(error.c_str() + 5);
    FUZZ_CHECK(line >= 1 && line <= lines);
    FUZZ_CHECK(s.actions.empty());
    return 0;
  }
  int last = 1;
  for (const Action& a : s.actions) {
    FUZZ_CHECK(a.frame >= last && a.frame <= MAX_FRAME + 1);
    last = a.frame;
    FUZZ_CHECK(a.line >= 1 && a.line <= lines);
    switch (a.kind) {
      case ActionKind::KeyDown:
      case ActionKind::KeyUp: FUZZ_CHECK(a.code >= 1 && a.code <= 255); break;
      case ActionKind::MouseDown:
      case ActionKind::MouseUp: FUZZ_CHECK(a.code >= 0 && a.code <= 7); break;
      case ActionKind::MouseMove: FUZZ_CHECK(a.dx >= -10000 && a.dx <= 10000 && a.dy >= -10000 && a.dy <= 10000); break;
      case ActionKind::Screenshot:
        FUZZ_CHECK(!a.text.empty() && a.text.find('/') == std::string::npos && a.text != "..");
        break;
      case ActionKind::Click: FUZZ_CHECK(!a.text.empty()); break;
      case ActionKind::CharacterSit: FUZZ_CHECK(!a.text.empty() && !a.arg.empty()); break;
      case ActionKind::CharacterStand: FUZZ_CHECK(!a.text.empty() && a.arg.empty()); break;
      case ActionKind::CharacterEvent: FUZZ_CHECK(!a.text.empty() && a.arg.empty() && a.code >= 0 && a.code <= 99); break;
      case ActionKind::CutsceneEnd:
      case ActionKind::LessonEnd: FUZZ_CHECK(a.text.empty() && a.arg.empty()); break;
      case ActionKind::ItemTake: FUZZ_CHECK(!a.text.empty() && a.arg.empty()); break;
      case ActionKind::ItemThrow: FUZZ_CHECK(!a.text.empty() && !a.arg.empty()); break;
      case ActionKind::ItemUse: FUZZ_CHECK(!a.text.empty() && a.arg.empty() && a.frame < MAX_FRAME - 1); break;
      case ActionKind::ItemAway: FUZZ_CHECK(!a.text.empty() && a.arg.empty()); break;
      case ActionKind::ItemLift: FUZZ_CHECK(!a.text.empty() && a.arg.empty()); break;
      // The item it is sent to is one word like the character.
      case ActionKind::CharacterControl:
        FUZZ_CHECK(!a.text.empty() && !a.arg.empty() && a.arg.find_first_of(" \t") == std::string::npos);
        break;
      // The door or item it goes into, when named, is one word like the item.
      case ActionKind::ItemPut:
        FUZZ_CHECK(!a.text.empty() && a.text.find_first_of(" \t") == std::string::npos &&
                   a.arg.find_first_of(" \t") == std::string::npos);
        break;
      case ActionKind::UsableUse: FUZZ_CHECK(!a.text.empty() && a.arg.empty()); break;
      default: break;
    }
  }
  return 0;
}
