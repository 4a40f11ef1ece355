/*
 * Answers HTTP requests for tests. A LoopbackServer runs serve() on a separate thread per
 * connection; it reads one request head, records it, picks a source and sends one reply, and the
 * connection closes when it returns. Scripts go through play(), while generated bytes and files
 * share sendResource(), which asks a callback for one piece at a time. Tests set up replies and
 * read the records from their own thread, so lock_ guards that shared state.
 */
#include "testing/http_server.h"

#include <fstream>

#include <algorithm>
#include <cstring>

namespace MVTest {
HttpScript& HttpScript::send(std::string bytes) {
  steps.push_back({Step::SEND, std::move(bytes), 0, {}});
  return *this;
}
HttpScript& HttpScript::pause(int ms) {
  steps.push_back({Step::PAUSE, "", ms, {}});
  return *this;
}
// cond is called on the connection's thread, repeatedly until it holds, so data it shares with the
// test needs a lock.
HttpScript& HttpScript::waitUntil(std::function<bool()> cond) {
  steps.push_back({Step::WAIT_UNTIL, "", 0, std::move(cond)});
  return *this;
}
HttpScript& HttpScript::stall() {
  steps.push_back({Step::STALL, "", 0, {}});
  return *this;
}

std::string HttpHead(const std::string& status, const std::vector<std::string>& fields) {
  std::string h = "HTTP/1.1 " + status + "\r\n";
  for (const std::string& f : fields) h += f + "\r\n";
  return h + "\r\n";
}

std::string HttpOk(const std::string& body) {
  return HttpHead("200 OK", {"Content-Length: " + std::to_string(body.size())}) + body;
}

std::string HttpChunked(const std::vector<std::string>& pieces) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (const std::string& p : pieces) {
    std::string n;
    // Builds the hex size from the low digit up, putting each digit in front: 26 gives a, then 1,
    // so the line reads 1a.
    for (size_t v = p.size(); v; v >>= 4) n.insert(n.begin(), hex[v & 15]);
    out += n + "\r\n" + p + "\r\n";
  }
  return out + "0\r\n\r\n";
}

namespace {
// The pattern repeats every 65,521 bytes (a prime, so no power-of-two block
// or range lines up with it); filling is a copy from one table.
constexpr size_t HTTP_PATTERN_PERIOD = 65521;
const std::vector<uint8_t>& HttpPatternTable() {
  static const std::vector<uint8_t> t = [] {
    // Two periods long, so that one period can be copied from any offset in one run: the furthest
    // start, 65520, plus 65521 bytes ends at 131041, within the 131042 held.
    std::vector<uint8_t> v(HTTP_PATTERN_PERIOD * 2);
    for (size_t i = 0; i < v.size(); i++) {
      uint64_t k = i % HTTP_PATTERN_PERIOD;
      v[i] = uint8_t((k * 2654435761u) >> 7 ^ k >> 9);
    }
    return v;
  }();
  return t;
}
} // namespace

uint8_t PatternByte(uint64_t i) { return HttpPatternTable()[i % HTTP_PATTERN_PERIOD]; }
void    FillPattern(uint8_t* out, uint64_t from, size_t n) {
  const uint8_t* t = HttpPatternTable().data();
  while (n) {
    size_t at = from % HTTP_PATTERN_PERIOD, k = std::min(n, HTTP_PATTERN_PERIOD);
    std::memcpy(out, t + at, k);
    out += k;
    from += k;
    n -= k;
  }
}

HttpServer::HttpServer() { server_ = std::make_unique<LoopbackServer>([this](int fd) { serve(fd); }); }

void HttpServer::serveFolder(const std::string& folder) {
  std::lock_guard<std::mutex> g(lock_);
  folder_ = folder;
}
void HttpServer::serveGenerated(const std::string& path, uint64_t size) {
  std::lock_guard<std::mutex> g(lock_);
  generated_[path] = size;
}
void HttpServer::script(const std::string& path, HttpScript script) {
  std::lock_guard<std::mutex> g(lock_);
  scripts_[path] = std::move(script);
}
std::vector<std::string> HttpServer::requests() const {
  std::lock_guard<std::mutex> g(lock_);
  return requests_;
}
int HttpServer::hits(const std::string& path) const {
  std::lock_guard<std::mutex> g(lock_);
  auto it = hits_.find(path);
  return it == hits_.end() ? 0 : it->second;
}
bool HttpServer::waitForRequests(size_t n) const {
  return server_->waitUntil([&] { return requests().size() >= n; });
}

namespace {
std::string HttpServerDecode(const std::string& path) {
  std::string out;
  for (size_t i = 0; i < path.size(); i++) {
    // A '%' with fewer than two characters after it is kept as it stands; in "/a%20b" the 20
    // becomes character 32, a space.
    if (path[i] == '%' && i + 2 < path.size()) {
      out += char(std::stoi(path.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += path[i];
    }
  }
  return out;
}

// The value of a header field (name in lower case), "" when absent.
std::string HttpServerField(const std::string& request, const std::string& name) {
  size_t at = 0;
  while ((at = request.find("\r\n", at)) != std::string::npos) {
    at += 2;
    size_t colon = request.find(':', at), eol = request.find("\r\n", at);
    // Passes over a line without a colon, including the blank one that ends the head; the colon
    // found then lies in a later line or nowhere.
    if (colon == std::string::npos || eol == std::string::npos || colon > eol) continue;
    std::string n = request.substr(at, colon - at);
    for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (n == name) {
      size_t v = colon + 1;
      while (v < eol && request[v] == ' ') v++;
      return request.substr(v, eol - v);
    }
  }
  return "";
}
} // namespace

void HttpServer::serve(int fd) {
  std::string request;
  size_t      end;
  // The head may arrive in several reads. A client that closes early, or sends over 65536 bytes
  // without a blank line, gets no reply.
  while ((end = request.find("\r\n\r\n")) == std::string::npos) {
    std::string more = server_->receiveSome(fd);
    if (more.empty() || request.size() > 65536) return;
    request += more;
  }
  // Drops whatever was read past the blank line, so that a body can't be taken for header fields.
  request.resize(end + 4);
  // "GET <target> HTTP/1.1"
  size_t      sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
  // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4.
  std::string target = sp1 == std::string::npos || sp2 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
  HttpScript  script;
  bool        scripted = false;
  uint64_t    generated = 0;
  bool        is_generated = false;
  std::string folder;
  {
    // Records the request and copies what the reply needs in one hold of the lock. The reply
    // itself must run unlocked: a script's condition may call requests() or hits(), which take the
    // same mutex, and a slow reply would block other connections.
    std::lock_guard<std::mutex> g(lock_);
    requests_.push_back(request);
    hits_[target]++;
    if (auto it = scripts_.find(target); it != scripts_.end()) script = it->second, scripted = true;
    else if (auto gen = generated_.find(target); gen != generated_.end()) generated = gen->second, is_generated = true;
    folder = folder_;
  }
  std::string range = HttpServerField(request, "range");
  if (scripted) return play(fd, script);
  if (is_generated)
    return sendResource(fd, range, generated, [](uint64_t from, size_t n, std::string& out) {
      out.resize(n);
      FillPattern(reinterpret_cast<uint8_t*>(out.data()), from, n);
    });
  std::string   file = folder.empty() || target.empty() ? "" : folder + HttpServerDecode(target);
  std::ifstream in(file, std::ios::binary);
  if (file.empty() || !in || target.find("/../") != std::string::npos) {
    server_->sendAll(fd, HttpHead("404 Not Found", {"Content-Length: 0"}));
    return;
  }
  in.seekg(0, std::ios::end);
  uint64_t size = uint64_t(in.tellg());
  // The stream is captured by reference, which works because sendResource() makes all its reads
  // before it returns.
  sendResource(fd, range, size, [&in](uint64_t from, size_t n, std::string& out) {
    out.resize(n);
    in.seekg(std::streamoff(from));
    in.read(out.data(), std::streamsize(n));
  });
}

void HttpServer::sendResource(int fd, const std::string& range, uint64_t size,
                              const std::function<void(uint64_t, size_t, std::string&)>& read) {
  uint64_t first = 0, last = size ? size - 1 : 0;
  std::string head;
  if (range.rfind("bytes=", 0) == 0) {
    size_t dash = range.find('-');
    first = std::stoull(range.substr(6, dash - 6));
    // The end is optional and cut to the last byte: of 1000 bytes, "bytes=900-" and
    // "bytes=900-5000" both give 900 to 999, a length of 100.
    if (dash + 1 < range.size()) last = std::min<uint64_t>(std::stoull(range.substr(dash + 1)), last);
    if (first > last || first >= size) {
      server_->sendAll(fd, HttpHead("416 Range Not Satisfiable", {"Content-Range: bytes */" + std::to_string(size)}));
      return;
    }
    head = HttpHead("206 Partial Content",
                    {"Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size),
                     "Content-Length: " + std::to_string(last - first + 1)});
  } else {
    head = HttpHead("200 OK", {"Content-Length: " + std::to_string(size)});
  }
  // For size 0 the head is the whole reply; last is 0 as well, so the loop would send a byte that
  // doesn't exist.
  if (!server_->sendAll(fd, head) || !size) return;
  std::string piece;
  for (uint64_t at = first; at <= last;) {
    // Holds at most 1 MiB at a time, so memory use doesn't grow with the resource.
    size_t n = size_t(std::min<uint64_t>(last + 1 - at, 1 << 20));
    read(at, n, piece);
    if (!server_->sendAll(fd, piece)) return;
    at += n;
  }
}

// A step that returns false (client gone, wait run out or server stopping) drops the rest of the
// script, and so does a stall.
void HttpServer::play(int fd, const HttpScript& s) {
  for (const HttpScript::Step& step : s.steps) {
    switch (step.kind) {
      case HttpScript::Step::SEND:
        if (!server_->sendAll(fd, step.bytes)) return;
        break;
      case HttpScript::Step::PAUSE:
        if (!server_->pause(step.ms)) return;
        break;
      case HttpScript::Step::WAIT_UNTIL:
        if (!server_->waitUntil(step.until)) return;
        break;
      case HttpScript::Step::STALL: server_->waitForClose(fd); return;
    }
  }
}
} // namespace MVTest
