// The member lists that class layout reads, rebuilt from the declared
// symbols before compiling.
#pragma once

namespace MV {
// Every declared class gets, as its members, its declared non-static data
// members, function lists and transparent nested classes, ordered by their
// declaring token.
void BuildClassMemberLists();
} // namespace MV
