/*
 * Looks through the bytes received so far for the line that ends an SMTP reply.
 */
#include "net/smtp_reply.h"

namespace MV {
Int SmtpReplyLength(CChar8* data, Int n) {
  if (!data) return 0;
  for (Int start = 0, i = 0; i < n; i++)
    if (data[i] == '\n') {
      // Testing the length first keeps start + 3 inside the line; a line of under four characters
      // ends the reply.
      if (i - start < 4 || data[start + 3] != '-') return i + 1;
      start = i + 1;
    }
  return 0;
}
} // namespace MV
