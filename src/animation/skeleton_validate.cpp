// Skeleton::validate: the editors' check for repeated bone and point names.
// The message box belongs to the GUI, which lies above; it is reached
// through the frame's hook the GUI registers.
#include "application/frame_hooks.h"
#include "animation/skeleton.h"
#include "base/str.h"
#include "base/text_compare.h"

namespace MV {
// A stored name, bounded by its field even when a file left no terminator.
template <Int N> static Str NameOf(const Char8 (&name)[N]) {
  Char8 t[N + 1];
  for (Int i = 0; i < N; i++) t[i] = name[i];
  t[N] = 0;
  return Str(t);
}

// The names that occur more than once, each once in the spelling of its
// last occurrence, from the last occurrence down; each in double quotes,
// separated by ", ". Empty when no name repeats.
template <typename T> static Str RepeatedNames(const Mems<T>& elms) {
  Str  list;
  Memc<Int> listed; // the last occurrences already listed
  for (Int i = elms.elms() - 1; i >= 0; i--) {
    const Str name = NameOf(elms[i].name);
    Bool      seen = false;
    for (Int j = 0; j < listed.elms() && !seen; j++) seen = Equal(name(), NameOf(elms[listed[j]].name)());
    if (seen) continue;
    Bool repeated = false;
    for (Int j = i - 1; j >= 0 && !repeated; j--) repeated = Equal(name(), NameOf(elms[j].name)());
    if (!repeated) continue;
    listed.New() = i;
    if (list.is()) list += u", ";
    list += u'"';
    list += name;
    list += u'"';
  }
  return list;
}

void Skeleton::validate() const {
  const Str bone_names = RepeatedNames(bones), point_names = RepeatedNames(points);
  if (!bone_names.is() && !point_names.is()) return;
  Str text = u"Skeleton contains:";
  if (bone_names.is()) text += Str(u"\nMultiple bones with the same name (") + bone_names + u")";
  if (point_names.is()) text += Str(u"\nMultiple points with the same name (") + point_names + u")";
  if (AppHooks.guiMsgBox) AppHooks.guiMsgBox(u"Warning", text);
}
} // namespace MV
