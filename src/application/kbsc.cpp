#include "application/kbsc.h"

#include "base/char.h"
#include "base/member_desc.h"
#include "base/str.h"

namespace MV {
Str KbSc::asText() const {
  Str text;
  if (!index) return text;
  if (CharFlag(index) & CHARF_UP) text += "Shift+";
  text += CharKeyName(CaseUp(index));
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
[[maybe_unused]] const Bool ShortcutMembersRegistered = RegisterShortcutMembers();
} // namespace
} // namespace MV
