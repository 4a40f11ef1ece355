// SMTP replies as they arrive: lines "ddd-text" continue a reply, the first
// line whose fourth character is not "-" ends it.
#pragma once
#include "base/types.h"

namespace MV {
// The length of the first complete reply among the n bytes (up to and
// including the line feed of its last line), 0 while it is incomplete.
Int SmtpReplyLength(CChar8* data, Int n);
} // namespace MV
