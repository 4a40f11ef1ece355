// An element's index file: UIntV 1 (the form's version), Int count, then
// count 68-byte records, newest first. The older form 0 (56-byte records
// without the modify time) is read too, and replaced by form 1 at the next
// write. Writes go through SafeOverwrite with the suffix "@new", so a
// failure or crash leaves the previous index whole.
#pragma once
#include "net/version_control.h"
#include "net/version_control_disk.h"

namespace MV {
// False for a missing, truncated or unknown index, for a count the file
// cannot hold and for a record whose times are out of range: such an index
// counts as missing.
Bool VcReadIndex(const Str& dir, Memc<VersionControl::History>& history);
Bool VcWriteIndex(const Str& dir, const Memc<VersionControl::History>& history);
// Only the newest record (the first): what listings and existence tests
// need, without reading the rest. False as VcReadIndex, or for no record.
Bool VcReadNewest(const Str& dir, VersionControl::History& newest);

} // namespace MV
