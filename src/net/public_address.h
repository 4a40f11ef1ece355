// The machine's public IPv4 address as the internet sees it: asked of HTTP
// echo services once per run by SockAddr::setGlobal, which keeps the answer.
#pragma once
#include "base/str.h"

namespace MV {
constexpr Int PUBLIC_ADDRESS_SERVICES = 3;
// Each echo service gets this many looks at its download, 1 ms apart.
constexpr Int PUBLIC_ADDRESS_POLLS = 4000;

// The echo services, tried in order: urls of HTTP resources that answer with
// the caller's address in dotted form as the first word of their body. The
// program sets them; empty entries are skipped (all are empty at start).
void SetPublicAddressServices(const Str8& first, const Str8& second = S, const Str8& third = S);

// The first word of an answer (the first 256 bytes are enough for it) as an
// address in network order: only a dotted IPv4 address other than 0.0.0.0
// and 255.255.255.255 counts.
Bool PublicAddressFromAnswer(CPtr data, Int size, UInt& ip);

// Forgets the answer, so that the next setGlobal asks again (for tests: a
// program asks once per run).
void ForgetPublicAddress();
} // namespace MV
