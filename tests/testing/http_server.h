// An HTTP/1.1 server on 127.0.0.1 for tests. It answers from, in this order:
// the scripted replies by path, generated resources, and a folder (a Range
// request is answered with 206 and Content-Range; a missing file with 404).
// Every request's raw bytes are recorded. Each connection gets one reply and
// is then closed, unless its script keeps it open.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/loopback_server.h"

namespace MVTest {
// A scripted reply: steps played in order, then the connection is closed
// (which cuts the reply short where the steps say less than their header).
struct HttpScript {
  struct Step {
    enum Kind { SEND, PAUSE, WAIT_UNTIL, STALL } kind;
    std::string           bytes;
    int                   ms = 0;
    std::function<bool()> until;
  };
  std::vector<Step> steps;

  HttpScript() = default;
  explicit HttpScript(std::string bytes) { send(std::move(bytes)); }
  HttpScript& send(std::string bytes);
  HttpScript& pause(int ms); // a delay before the next step
  // The next step only once cond holds (given up after 10 s).
  HttpScript& waitUntil(std::function<bool()> cond);
  // Nothing more is sent; the connection stays open until the client closes it.
  HttpScript& stall();
};

// "HTTP/1.1 " + status + "\r\n", each field + "\r\n", then "\r\n".
std::string HttpHead(const std::string& status, const std::vector<std::string>& fields = {});
// A 200 reply with Content-Length.
std::string HttpOk(const std::string& body);
// The pieces in chunked transfer coding, ended by the zero chunk.
std::string HttpChunked(const std::vector<std::string>& pieces);

// The bytes of the generated resources: byte i of every one of them.
uint8_t PatternByte(uint64_t i);
void    FillPattern(uint8_t* out, uint64_t from, size_t n);

class HttpServer {
 public:
  HttpServer();
  ~HttpServer() { stop(); }

  int  port() const { return server_->port(); }
  void stop() { server_->stop(); }

  // Files below the folder by the path of the request (%XX decoded).
  void serveFolder(const std::string& folder);
  // A resource of `size` pattern bytes at the path ("/name").
  void serveGenerated(const std::string& path, uint64_t size);
  // Every request for the path (as in the request line, "/" and all) gets the script.
  void script(const std::string& path, HttpScript script);

  std::vector<std::string> requests() const; // raw bytes, in order of arrival
  int  hits(const std::string& path) const;  // requests for the path
  bool waitForRequests(size_t n) const;      // at least n within 10 s
  int  connections() const { return server_->connections(); }

 private:
  mutable std::mutex                      lock_;
  std::string                             folder_;
  std::map<std::string, uint64_t>         generated_;
  std::map<std::string, HttpScript>       scripts_;
  std::vector<std::string>                requests_;
  std::map<std::string, int>              hits_;
  std::unique_ptr<LoopbackServer>         server_;

  void serve(int fd);
  void play(int fd, const HttpScript& s);
  void sendResource(int fd, const std::string& range, uint64_t size, const std::function<void(uint64_t, size_t, std::string&)>& read);
};
} // namespace MVTest
