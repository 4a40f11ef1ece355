/*
 * Turns a scenario's text into the list of actions the run harness carries out, one line at a
 * time: a frame number, a verb and its arguments. ParseScenario cuts off comments, splits the line
 * into words and picks the branch whose verb and argument count match; the small checkers above it
 * bound the numbers and file names, and KeyCode resolves keys. The first bad line ends the parse
 * with an error naming that line and leaves the action list empty. Lines must come in frame order,
 * yet one line can yield actions on two frames, so the list is sorted by frame at the end.
 */
#include "run/scenario.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "application/keyboard.h"
#include "base/str.h"
#include "base/text_compare.h"

namespace VedrinRun {
namespace {
// Takes the whole string as a decimal number within lo..hi, with a leading minus but no plus,
// blanks or trailing text. `out` is written only on success, so a caller's default survives a
// failure.
bool Number(const std::string& s, long long lo, long long hi, int& out) {
  // Nine characters at most keep the value below 1,000,000,000, so neither stoll nor the cast to
  // int can overflow. A limit passed as `hi` must therefore fit in nine characters to be
  // reachable.
  if (s.empty() || s.size() > 9) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  // A lone "-" has no digits, and stoll would throw on it.
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); k++)
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
  const long long v = std::stoll(s);
  if (v < lo || v > hi) return false;
  out = int(v);
  return true;
}

// With no slash, backslash or colon allowed, and "." and ".." refused, the name cannot lead out of
// the folder it is joined to.
bool PlainFileName(const std::string& s) {
  if (s.empty() || s.size() > 128 || s == "." || s == "..") return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
  return true;
}

// A save file's name in the profile's folder: no folder, nothing hidden.
bool SaveFileName(const std::string& s) {
  // Five characters is the shortest name possible: one before ".sav". The ending is compared
  // exactly, so "a.SAV" is refused. Unlike a screenshot's name, blanks are allowed here, which is
  // why the caller takes the rest of the line and not one word.
  if (s.size() < 5 || s.size() > 64 || s[0] == '.' || s.compare(s.size() - 4, 4, ".sav") != 0) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '_' && c != '.') return false;
  return true;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream       in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// The text after the first `n` words, its blanks trimmed.
std::string RestAfter(const std::string& line, int n) {
  // For "12 click  New Game " and n = 2 this passes "12" and "click" and returns "New Game":
  // blanks inside the text stay as written. When the line has fewer words, i reaches the end and
  // the result is empty.
  size_t i = 0;
  for (int k = 0; k < n; k++) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) i++;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) i++;
  }
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) i++;
  size_t e = line.size();
  while (e > i && std::isspace(static_cast<unsigned char>(line[e - 1]))) e--;
  return line.substr(i, e - i);
}
} // namespace

// Gives a key's code 1..255, or 0 when nothing matches; callers treat 0 as failure.
int KeyCode(const std::string& name) {
  int code = 0;
  // Digits are tried as a code first, so "65" is code 65 and "1" is code 1, even if a button's
  // name is "1". A number outside 1..255 goes on to the name search.
  if (Number(name, 1, 255, code)) return code;
  if (name.empty() || name.size() > 32) return 0;
  const MV::Str n(name.c_str());
  // The lowest code whose name matches wins when two share a name.
  for (int k = 1; k < 256; k++) {
    const MV::Str b = MV::Kb.buttonName(k);
    if (b.is() && MV::Equal(b(), n())) return k;
  }
  return 0;
}

bool ParseScenario(const std::string& text, Scenario& out, std::string& error) {
  out.actions.clear();
  std::istringstream in(text);
  std::string        line;
  int                number = 0, last = 1;
  // Reads `number` by reference, so it reports the line being parsed. Clearing the actions keeps a
  // caller from running half a scenario; the false it returns is passed straight on.
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    out.actions.clear();
    return false;
  };
  while (std::getline(in, line)) {
    number++;
    // A '#' starts a comment wherever it stands, so text for "type" or "click" cannot contain one.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> w = Words(line);
    // Blank and comment-only lines are skipped but already counted, so error messages match the
    // line numbers of the text.
    if (w.empty()) continue;
    if (out.actions.size() >= MAX_ACTIONS) return fail("too many actions");
    Action a;
    a.line = number;
    if (!Number(w[0], 1, MAX_FRAME, a.frame)) return fail("'" + w[0] + "' is not a frame number (1.." +
                                                         std::to_string(MAX_FRAME) + ")");
    if (a.frame < last)
      return fail("frame " + std::to_string(a.frame) + " comes before frame " + std::to_string(last));
    // This is the line's own frame, not that of a press's release: after "10 press" a further line
    // stamped 10 is still accepted. Equal frames are allowed; only going back is refused.
    last = a.frame;
    if (w.size() < 2) return fail("no action after the frame number");
    const std::string& verb = w[1];
    const size_t       args = w.size() - 2;
    auto arity = [&](size_t n) { return args == n; };
    if (verb == "key" && arity(2) && (w[3] == "down" || w[3] == "up")) {
      if (!(a.code = KeyCode(w[2]))) return fail("unknown key '" + w[2] + "'");
      a.kind = w[3] == "down" ? ActionKind::KeyDown : ActionKind::KeyUp;
      out.actions.push_back(a);
    } else if (verb == "press" && arity(1)) {
      if (!(a.code = KeyCode(w[2]))) return fail("unknown key '" + w[2] + "'");
      // The release goes to the next frame, which must not pass MAX_FRAME.
      if (a.frame >= MAX_FRAME) return fail("a press needs the frame after it");
      a.kind = ActionKind::KeyDown;
      // The list holds a copy, so `a` can be reused for the release: "10 press" gives KeyDown at
      // 10 and KeyUp at 11.
      out.actions.push_back(a);
      a.kind = ActionKind::KeyUp;
      a.frame++;
      out.actions.push_back(a);
    } else if (verb == "mouse" && args == 3 && w[2] == "move") {
      if (!Number(w[3], -10000, 10000, a.dx) || !Number(w[4], -10000, 10000, a.dy))
        return fail("a mouse move takes two whole numbers of pixels (-10000..10000)");
      a.kind = ActionKind::MouseMove;
      out.actions.push_back(a);
    } else if (verb == "mouse" && args == 2 && (w[2] == "down" || w[2] == "up")) {
      if (!Number(w[3], 0, 7, a.code)) return fail("mouse buttons are 0..7");
      a.kind = w[2] == "down" ? ActionKind::MouseDown : ActionKind::MouseUp;
      out.actions.push_back(a);
    } else if (verb == "click" && args >= 1) {
      a.kind = ActionKind::Click;
      a.text = RestAfter(line, 2);
      // The last frame allowed is MAX_FRAME - 2, so that the release two frames later still falls
      // within the limit. Only one action is stored; the later frames are not entered here.
      if (a.frame >= MAX_FRAME - 1) return fail("a click needs the two frames after it");
      out.actions.push_back(a);
    } else if (verb == "type" && args >= 1) {
      a.kind = ActionKind::Type;
      a.text = RestAfter(line, 2);
      out.actions.push_back(a);
    } else if (verb == "screenshot" && arity(1)) {
      if (!PlainFileName(w[2])) return fail("'" + w[2] + "' is not a plain file name");
      a.kind = ActionKind::Screenshot;
      a.text = w[2];
      out.actions.push_back(a);
    } else if ((verb == "save" || verb == "load" || verb == "quit") && arity(0)) {
      // A bare "load" leaves the text empty, which sets it apart from the next branch's load with
      // a file name.
      a.kind = verb == "save" ? ActionKind::Save : verb == "load" ? ActionKind::Load : ActionKind::Quit;
      out.actions.push_back(a);
    } else if (verb == "load" && args >= 1) {
      a.kind = ActionKind::Load;
      a.text = RestAfter(line, 2);
      if (!SaveFileName(a.text)) return fail("'" + a.text + "' is not a save file name");
      out.actions.push_back(a);
    } else if (verb == "destructible" && args == 2 && w[3] == "break") {
      a.kind = ActionKind::DestructibleBreak;
      a.text = w[2];
      out.actions.push_back(a);
    } else if (verb == "clock" && arity(1)) {
      if (!Number(w[2], 0, 1000000, a.code)) return fail("the clock's speed is a whole number 0..1000000");
      a.kind = ActionKind::Clock;
      out.actions.push_back(a);
    } else if (verb == "chapter" && arity(1)) {
      if (!Number(w[2], 0, 18, a.code)) return fail("the chapter is a whole number 0..18");
      a.kind = ActionKind::Chapter;
      out.actions.push_back(a);
    } else if (verb == "extra" && arity(1)) {
      if (!Number(w[2], 1, 3, a.code)) return fail("the extra level is a whole number 1..3");
      a.kind = ActionKind::ExtraLevel;
      out.actions.push_back(a);
    } else if (verb == "cutscene" && arity(1) && w[2] == "end") {
      // Must be tested before the numbered cutscene below, which would take "end" for a bad
      // number.
      a.kind = ActionKind::CutsceneEnd;
      out.actions.push_back(a);
    } else if (verb == "lesson" && arity(1) && w[2] == "end") {
      a.kind = ActionKind::LessonEnd;
      out.actions.push_back(a);
    } else if (verb == "cutscene" && arity(1)) {
      // Starts at 1 because RunHooks::cutscene takes 0 to mean finishing the running one.
      if (!Number(w[2], 1, 43, a.code)) return fail("the cutscene is a whole number 1..43");
      a.kind = ActionKind::Cutscene;
      out.actions.push_back(a);
    } else if (verb == "camera" && ((args == 2 && w[2] == "peek") || (args == 3 && w[2] == "shot"))) {
      a.kind = w[2] == "peek" ? ActionKind::CameraPeek : ActionKind::CameraShot;
      a.text = w[3];
      // Only a shot has the fifth word w[4]; the kind is tested first so that a peek never reads
      // past the words.
      if (a.kind == ActionKind::CameraShot && !Number(w[4], 1, 60, a.code))
        return fail("a shot lasts a whole number of seconds 1..60");
      out.actions.push_back(a);
    } else if (verb == "camera" && arity(1) && w[2] == "end") {
      a.kind = ActionKind::CameraEnd;
      out.actions.push_back(a);
    } else if (verb == "camera" && arity(2) && w[2] == "fixed") {
      if (!Number(w[3], 1, 60, a.code)) return fail("a shot lasts a whole number of seconds 1..60");
      a.kind = ActionKind::CameraFixed;
      out.actions.push_back(a);
    } else if (verb == "character" && args == 3 && w[3] == "event") {
      if (!Number(w[4], 0, 99, a.code)) return fail("an event is a whole number 0..99");
      a.kind = ActionKind::CharacterEvent;
      a.text = w[2];
      out.actions.push_back(a);
    } else if (verb == "character" && args == 3 && w[3] == "control") {
      a.kind = ActionKind::CharacterControl;
      a.text = w[2];
      a.arg = w[4];
      out.actions.push_back(a);
    } else if (verb == "character" && args == 2 && w[3] == "die") {
      a.kind = ActionKind::CharacterDie;
      a.text = w[2];
      out.actions.push_back(a);
    } else if (verb == "character" && ((args == 3 && w[3] == "sit") || (args == 2 && w[3] == "stand"))) {
      a.kind = w[3] == "sit" ? ActionKind::CharacterSit : ActionKind::CharacterStand;
      a.text = w[2];
      // A stand has no chair, so its `arg` stays empty and w[4] does not exist.
      if (a.kind == ActionKind::CharacterSit) a.arg = w[4];
      out.actions.push_back(a);
    } else if (verb == "item" &&
               ((args == 3 && w[3] == "throw") || (args == 2 && (w[3] == "use" || w[3] == "take" || w[3] == "away" || w[3] == "lift")))) {
      a.kind = w[3] == "throw"  ? ActionKind::ItemThrow
               : w[3] == "use"  ? ActionKind::ItemUse
               : w[3] == "take" ? ActionKind::ItemTake
               : w[3] == "lift" ? ActionKind::ItemLift
                                : ActionKind::ItemAway;
      a.text = w[2];
      if (a.kind == ActionKind::ItemThrow) a.arg = w[4];
      // Only a use is followed by a press and release of the use button, so throw, take, lift and
      // away may stand on the last frames.
      if (a.kind == ActionKind::ItemUse && a.frame >= MAX_FRAME - 1) return fail("a use needs the two frames after it");
      out.actions.push_back(a);
    } else if (verb == "item" && args == 3 && w[3] == "drop") {
      a.kind = ActionKind::ItemDrop;
      a.text = w[2];
      a.arg = w[4];
      out.actions.push_back(a);
    } else if (verb == "item" && (args == 2 || args == 3) && w[3] == "put") {
      a.kind = ActionKind::ItemPut;
      a.text = w[2];
      // The target is optional; without it `arg` stays empty.
      if (args == 3) a.arg = w[4];
      out.actions.push_back(a);
    } else if (verb == "usable" && args == 2 && w[3] == "use") {
      a.kind = ActionKind::UsableUse;
      a.text = w[2];
      out.actions.push_back(a);
    } else if (verb == "explode" && arity(1)) {
      a.kind = ActionKind::Explode;
      a.text = w[2];
      out.actions.push_back(a);
    } else if (verb == "step" && arity(1)) {
      // In sixtieths of a second: 3 makes each frame 3/60 s, or 50 ms.
      if (!Number(w[2], 1, 10, a.code)) return fail("a frame lasts a whole number of sixtieths 1..10");
      a.kind = ActionKind::FrameStep;
      out.actions.push_back(a);
    } else if (verb == "report" && arity(0)) {
      a.kind = ActionKind::Report;
      out.actions.push_back(a);
    } else if (verb == "focus" && arity(1) && (w[2] == "lost" || w[2] == "back")) {
      a.kind = w[2] == "lost" ? ActionKind::FocusLost : ActionKind::FocusBack;
      out.actions.push_back(a);
    } else {
      // Also reached by a known verb with the wrong number of arguments: "5 key A" reports
      // "unknown action 'key A'".
      return fail("unknown action '" + RestAfter(line, 1) + "'");
    }
  }
  // A press's release and a click's button lie one frame ahead of their
  // line: the actions by frame, lines in their order within one.
  std::stable_sort(out.actions.begin(), out.actions.end(),
                   [](const Action& x, const Action& y) { return x.frame < y.frame; });
  return true;
}
} // namespace VedrinRun
