// Editor hooks that record each call as "<operation> <argument>", so that
// tests see which editor the shell handed a file or a step to, in order.
#pragma once
#include <string>
#include <vector>

#include "edit/shell/editor_hooks.h"
#include "edit/shell/save_changes_elm.h"

namespace MVTest {
// Keeps one process-wide list of text entries that the recording hooks append to and the tests
// compare. The list grows until a test clears it, so a test clears it just before the step it
// measures, after any mode switch used as preparation. RecordEditors assigns the hooks outright,
// so a test that wants its own version of one sets it afterwards.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
// The converted pointer is tested first because a std::string must not be built from a null
// pointer.
inline std::string Text(const MV::Str& s) { return std::string(MV::Str8(s)() ? MV::Str8(s)() : ""); }
// An empty argument leaves the operation alone without a trailing space, so it looks the same as a
// call noted without one.
inline void Note(const char* what, const MV::Str& arg = MV::Str()) {
  Calls().push_back(arg.is() ? std::string(what) + " " + Text(arg) : std::string(what));
}

// Every editor's file operations and its visible, recorded.
inline void RecordEditors(MV::Edit::EditorHooks& e) {
  using namespace MV;
  e.dataBrowser.locate = [](const Str& n) { Note("browser.locate", n); };
  // Returning false declines the file, which lets the shell go on to choose an editor by
  // extension.
  e.dataBrowser.drop = [](const Str& n) { Note("browser.drop", n); return false; };
  e.code.open = [](const Str& n) { Note("code.open", n); };
  e.gui.load = [](const Str& n, Bool) { Note("gui.load", n); };
  e.material.load = [](const Str& n, Bool) { Note("material.load", n); };
  e.model.loadMesh = [](const Str& n, Bool) { Note("model.loadMesh", n); };
  e.model.loadSkel = [](const Str& n, Bool) { Note("model.loadSkel", n); };
  e.model.loadAnim = [](const Str& n, Bool) { Note("model.loadAnim", n); };
  e.model.loadPhys = [](const Str& n, Bool) { Note("model.loadPhys", n); };
  e.model.loadParticles = [](const Str& n, Bool) { Note("model.loadParticles", n); };
  // The hook receives parameters and no name, so its entry is the bare operation.
  e.model.loadObj = [](Game::ObjParams&) { Note("model.loadObj"); };
  e.model.import = [](const Str& n, Bool) { Note("model.import", n); };
  e.world.load = [](const Str& n, Bool) { Note("world.load", n); };
  // Only showing is noted; a switch therefore leaves one entry, for the editor entered and none
  // for the one left.
  e.dataBrowser.visible = [](Bool on) { if (on) Note("browser.visible"); };
  e.model.visible = [](Bool on) { if (on) Note("model.visible"); };
  e.world.visible = [](Bool on) { if (on) Note("world.visible"); };
  e.gui.visible = [](Bool on) { if (on) Note("gui.visible"); };
  e.code.visible = [](Bool on) { if (on) Note("code.visible"); };
}
} // namespace MVTest
