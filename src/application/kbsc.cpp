/*
 * Tests a keyboard shortcut against the global Kb for the current frame and writes it as text. The
 * kind decides what index is compared with: the typed character, the function key or the key's
 * state bits, together with a modifier test. Results hold between Kb.update and Kb.clear, and eat
 * hides the input from later tests in that frame.
 */
#include "application/kbsc.h"

#include "application/keyboard.h"
#include "base/char.h"
#include "base/member_desc.h"
#include "base/str.h"

namespace MV {
KbSc::KbSc(Char8 c, Byte f) : flags(f), kind(0), index(Char8To16(c)) {}

namespace {
// Kinds 1 and 2: each modifier held exactly when flagged.
Bool Modifiers(Byte flags) {
  return Kb.ctrl() == Bool(flags & KBSC_CTRL) && Kb.shift() == Bool(flags & KBSC_SHIFT) &&
         Kb.alt() == Bool(flags & KBSC_ALT) && Kb.win() == Bool(flags & KBSC_WIN);
}
// Characters: Shift is in the character already, and Alt means the left Alt
// (the right one types characters on some layouts).
Bool CharModifiers(Byte flags) {
  return Kb.ctrl() == Bool(flags & KBSC_CTRL) && Kb.win() == Bool(flags & KBSC_WIN) &&
         Kb.b(KB_LALT) == Bool(flags & KBSC_ALT);
}
} // namespace

Bool KbSc::on() const {
  // Kb.c() and Kb.f() are 0 when nothing was typed, so without this test an unassigned shortcut
  // would match in idle frames.
  if (!index) return false;
  switch (kind) {
    case 0: return Kb.c() == index && CharModifiers(flags);
    case 1: return Kb.f() == Int(index) && Modifiers(flags);
    case 2: return index < 256 && Kb.b(index) && Modifiers(flags);
    default: return false;
  }
}

Bool KbSc::pd() const {
  if (kind == 2) return index && index < 256 && Kb.bp(index) && Modifiers(flags);
  return on();
}

Bool KbSc::rs() const { return kind == 2 && index && index < 256 && Kb.br(index) && Modifiers(flags); }
Bool KbSc::db() const { return kind == 2 && index && index < 256 && Kb.bd(index) && Modifiers(flags); }

void KbSc::eat() const {
  // An index of 256 or more passes -1, which touches no key but still zeroes c and f.
  if (kind == 2) Kb.eat(index < 256 ? Int(index) : -1);
  else Kb.eat();
}

Str KbSc::asText() const {
  Str text;
  if (!index) return text;
  if (kind == 0) {
    if (flags & KBSC_CTRL) text += "Ctrl+";
    // The character's case decides here, as kind 0 ignores KBSC_SHIFT: 'A' with KBSC_CTRL starts
    // with "Ctrl+Shift+".
    if (CharFlag(index) & CHARF_UP) text += "Shift+";
    if (flags & KBSC_ALT) text += "Alt+";
    if (flags & KBSC_WIN) text += "Win+";
    text += CharKeyName(CaseUp(index));
    return text;
  }
  if (flags & KBSC_CTRL) text += "Ctrl+";
  if (flags & KBSC_SHIFT) text += "Shift+";
  if (flags & KBSC_ALT) text += "Alt+";
  if (flags & KBSC_WIN) text += "Win+";
  text += kind == 1 ? Kb.funcName(index) : Kb.buttonName(index);
  return text;
}

MemberDesc& MemberDesc::set(KbSc& m, CPtr r) { return setMember(DATA_KBSC, &m, Int(sizeof(m)), r); }

namespace {
Bool RegisterShortcutMembers() {
  MemberKind kind;
  kind.size = Int(sizeof(KbSc));
  kind.asText = [](CPtr p) { return static_cast<const KbSc*>(p)->asText(); };
  kind.isSet = [](CPtr p) { return static_cast<const KbSc*>(p)->index != 0; };
  SetMemberKind(DATA_KBSC, kind);
  return true;
}
// Exists for its initialiser, which registers the kind during static initialisation.
[[maybe_unused]] const Bool ShortcutMembersRegistered = RegisterShortcutMembers();
} // namespace
} // namespace MV
