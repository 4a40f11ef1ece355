// Mail through the SMTP server of the local machine (127.0.0.1, port 25), in
// one blocking call.
#pragma once
#include "base/str.h"

namespace MV {
// Sends the message from the sender (name and address) to the recipient
// (name and address) with the subject. True when the server accepted it
// (its reply to the message begins with "2"). False before connecting when a
// name, an address or the subject holds a carriage return or a line feed;
// false when the server is missing, closes, refuses the message or leaves a
// reply out for longer than SMTP allows (5 minutes, 10 for the message).
Bool SendMail(const Str& from_name, const Str& from_address, const Str& to_name, const Str& to_address,
              const Str& subject, const Str& message);

// The message as it goes out after the headers: every line break (CR LF, a
// lone LF or a lone CR) as CR LF, and a second "." before every line that
// begins with ".", so that no line of it can end the data early.
Str8 SmtpMessageBody(const Str8& message);
} // namespace MV
