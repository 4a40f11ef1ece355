#include "net/send_mail.h"

#include <cstring>

#include "base/mems.h"
#include "net/smtp_reply.h"
#include "net/sock_addr.h"
#include "net/socket.h"
#include "platform/clock.h"

namespace MV {
namespace {
constexpr Int  SMTP_PORT = 25;
constexpr Int  SMTP_REPLY_MAX = 65536; // the most one reply may take
constexpr UInt SMTP_REPLY_WAIT_MS = 5 * 60 * 1000;
constexpr UInt SMTP_MESSAGE_WAIT_MS = 10 * 60 * 1000;
constexpr Int  SMTP_WAIT_SLICE_MS = 100;

Bool SmtpLineBreak(const Str& s) {
  for (Int i = 0; i < s.length(); i++)
    if (s[i] == u'\r' || s[i] == u'\n') return true;
  return false;
}

// The connection to the server. Waits are measured on the platform clock,
// so that a server that never answers costs a bounded time.
struct SmtpLink {
  Socket     socket;
  Mems<Byte> buf; // a reply as it arrives, and what came after it
  Int        have = 0;

  Bool send(const Str8& text, UInt wait_ms) {
    UInt start = Platform::TickCount();
    for (Int sent = 0; sent < text.length();) {
      Int r = socket.send(text() + sent, text.length() - sent);
      if (r > 0) {
        sent += r;
        continue;
      }
      if (r == 0 || !SocketWouldBlock() || !waitFor(true, start, wait_ms)) return false;
    }
    return true;
  }

  // One whole reply (all the lines of a multi-line one); false when the
  // server closes, errs, sends more than SMTP_REPLY_MAX bytes without ending
  // it, or takes longer than wait_ms.
  Bool reply(Str8& out, UInt wait_ms) {
    UInt start = Platform::TickCount();
    for (;;) {
      CChar8* text = reinterpret_cast<CChar8*>(buf.data());
      if (Int n = SmtpReplyLength(text, have)) {
        out.clear();
        for (Int i = 0; i < n; i++) out += text[i];
        std::memmove(buf.data(), buf.data() + n, size_t(have - n));
        have -= n;
        return true;
      }
      if (have >= SMTP_REPLY_MAX) return false;
      Int r = socket.receive(buf.data() + have, SMTP_REPLY_MAX - have);
      if (r > 0) {
        have += r;
        continue;
      }
      if (r == 0 || !SocketWouldBlock() || !waitFor(false, start, wait_ms)) return false;
    }
  }

  Bool waitFor(Bool write, UInt start, UInt wait_ms) {
    for (;;) {
      if (write ? socket.flush(SMTP_WAIT_SLICE_MS) : socket.wait(SMTP_WAIT_SLICE_MS)) return true;
      if (Platform::TickCount() - start >= wait_ms) return false;
    }
  }

  // A command and its reply, whose content is not examined.
  Bool command(const Str8& text, Str8& answer) { return send(text, SMTP_REPLY_WAIT_MS) && reply(answer, SMTP_REPLY_WAIT_MS); }
};
} // namespace

Str8 SmtpMessageBody(const Str8& message) {
  Str8 out;
  Bool line_start = true;
  for (Int i = 0; i < message.length(); i++) {
    Char8 c = message[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && message[i + 1] == '\n') i++;
      out += "\r\n";
      line_start = true;
      continue;
    }
    if (line_start && c == '.') out += '.';
    out += c;
    line_start = false;
  }
  return out;
}

Bool SendMail(const Str& from_name, const Str& from_address, const Str& to_name, const Str& to_address,
              const Str& subject, const Str& message) {
  if (SmtpLineBreak(from_name) || SmtpLineBreak(from_address) || SmtpLineBreak(to_name) ||
      SmtpLineBreak(to_address) || SmtpLineBreak(subject))
    return false;
  SmtpLink link;
  SockAddr server;
  server.setLocalFast(SMTP_PORT);
  if (!link.socket.createTcp() || !link.socket.connect(server) || !link.socket.block(false)) return false;
  link.buf.setNum(SMTP_REPLY_MAX);

  Str8 answer;
  if (!link.reply(answer, SMTP_REPLY_WAIT_MS)) return false; // the greeting
  if (!link.command("HELO SendMail\r\n", answer) || !link.command(Str8("MAIL FROM:") + Str8(from_address) + "\r\n", answer) ||
      !link.command(Str8("RCPT TO:") + Str8(to_address) + "\r\n", answer) || !link.command("DATA\r\n", answer))
    return false;
  Bool accepted = false, alive = true;
  // Only an invitation to send data lets the message go: after a refusal the
  // server would read its lines as commands.
  if (answer[0] == '3') {
    Str8 text;
    if (from_name.is()) text += Str8("FROM:") + Str8(from_name) + " <" + Str8(from_address) + ">\r\n";
    if (to_name.is()) text += Str8("TO:") + Str8(to_name) + " <" + Str8(to_address) + ">\r\n";
    text += Str8("SUBJECT:") + Str8(subject) + "\r\n";
    text += SmtpMessageBody(Str8(message));
    text += "\r\n.\r\n";
    alive = link.send(text, SMTP_MESSAGE_WAIT_MS) && link.reply(answer, SMTP_MESSAGE_WAIT_MS);
    accepted = alive && answer[0] == '2';
  }
  if (alive) link.command("QUIT\r\n", answer);
  return accepted;
}
} // namespace MV
