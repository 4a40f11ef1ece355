// The seed corpora of the FTP and SQL fuzz targets, made by the project's
// own writers (the test FTP server's replies and listings, the engine's
// value forms). This test makes them again and compares them with the files
// in fuzz/corpus/; with MV_WRITE_FUZZ_CORPUS set it writes them instead.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/uid.h"
#include "file/file.h"
#include "net/ftp_list.h"
#include "net/sock_addr.h"
#include "net/socket.h"
#include "net_testing.h"
#include "testing/date.h"
#include "testing/file_bytes.h"
#include "testing/ftp_server.h"
#include "testing/temp_dir.h"

#ifndef MV_SOURCE_DIR
#error "MV_SOURCE_DIR comes from the build"
#endif

namespace {
using namespace MV;

// Runs real FTP sessions against the test server and encodes a handful of SQL values, then pairs
// each byte string with a fuzz target and a file name. FtpSqlSeeds gathers them in turn: a control
// session, a hand-built passive reply, two directory listings and the values; only the listings go
// without a prefix byte. The test at the end either compares each seed with its file or writes it,
// so the bytes must come out the same on every run.
struct SeedFile {
  std::string target, name, bytes;
};

// Sends the lines and reads until the server closes (after QUIT).
std::string SeedSession(int port, const std::string& lines) {
  Socket s;
  std::string out;
  if (!s.createTcp() || !s.connect(SockAddr().setLocalFast(port))) return out;
  s.send(lines.data(), Int(lines.size()));
  MVTest::Until([&] {
    if (!s.wait(100)) return false;
    char buf[4096];
    Int  r = s.receive(buf, sizeof(buf));
    // Zero means the server closed and a negative value a failed read; both end the loop with what
    // has arrived so far.
    if (r <= 0) return true;
    out.append(buf, size_t(r));
    return false;
  });
  return out;
}

// A listing as the server sends it on its data connection.
std::string SeedListing(int port, const std::string& command) {
  Socket control, data;
  if (!control.createTcp() || !control.connect(SockAddr().setLocalFast(port))) return "";
  std::string login = "USER anna\r\nPASS secret\r\nPASV\r\n", replies;
  control.send(login.data(), Int(login.size()));
  Int pasv = 0;
  MVTest::Until([&] {
    if (!control.wait(100)) return false;
    char buf[1024];
    Int  r = control.receive(buf, sizeof(buf));
    if (r <= 0) return true;
    replies.append(buf, size_t(r));
    size_t at = replies.find("227 ");
    // The 227 reply may arrive in pieces, so the port is parsed only once its line is complete:
    // "195,203" cut to "195,20" could read as another port.
    return at != std::string::npos && replies.find('\n', at) != std::string::npos &&
           FtpPasvPort(replies.c_str() + at, pasv);
  });
  if (!pasv || !data.createTcp() || !data.connect(SockAddr().setLocalFast(pasv))) return "";
  // QUIT travels with the command, so nothing more has to be sent. From here only the data
  // connection is read, and its close marks the end of the listing.
  std::string cmd = command + "\r\nQUIT\r\n", out;
  control.send(cmd.data(), Int(cmd.size()));
  MVTest::Until([&] {
    if (!data.wait(100)) return false;
    char buf[4096];
    Int  r = data.receive(buf, sizeof(buf));
    if (r <= 0) return true;
    out.append(buf, size_t(r));
    return false;
  });
  return out;
}

std::string SeedBytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

std::vector<SeedFile> FtpSqlSeeds() {
  std::vector<SeedFile> seeds;
  MVTest::TempDir root;
  MVTest::WriteFile(root.file("a.bin"), std::string(1234, 'a'));
  MVTest::WriteFile(root.file("notes.txt"), "notes");
  // Files only: a folder's size depends on the file system.
  for (const char* name : {"a.bin", "notes.txt"}) {
    // Access and modification time are both fixed, since a time taken from the clock would change
    // the listing and the MDTM reply with each run.
    utimbuf t{1331000000, 1331000000}; // 2012-03-06
    utime(root.file(name).c_str(), &t);
  }
  {
    MVTest::FtpServer server(root.path());
    // A reply of several lines: those starting with "220-" go on until one starts with "220 ".
    server.greeting({{"220-Welcome\r\n220-to the test server\r\n220 ready\r\n"}});
    // A wrong password comes before the right one, and SIZE asks for a file that exists and for
    // one that does not. QUIT has to be last, as SeedSession reads until the server closes.
    std::string session = SeedSession(server.port(), "USER anna\r\nPASS wrong\r\nUSER anna\r\nPASS secret\r\nCWD /\r\n"
                                                      "TYPE I\r\nSIZE a.bin\r\nSIZE none\r\nREST 1000\r\nMDTM a.bin\r\n"
                                                      "NOOP\r\nFEAT\r\nQUIT\r\n");
    seeds.push_back({"net_ftp_reply", "session", char(255) + session});
    seeds.push_back({"net_ftp_reply", "session_split", char(6) + session});
  }
  {
    SockAddr a;
    a.setIP(Str8("127.0.0.1"), 0);
    Str8 port = FtpPortCommand(a, 50123);
    // 50123 is 195 * 256 + 203, so the numbers end in "195,203"; the + 5 steps over "PORT " to
    // leave them alone inside the brackets.
    seeds.push_back({"net_ftp_reply", "pasv", char(63) + std::string("227 Entering Passive Mode (") + (port() + 5) + ").\r\n"});
  }
  {
    MVTest::FtpServer server(root.path());
    seeds.push_back({"net_ftp_listing", "list", SeedListing(server.port(), "LIST /")});
  }
  {
    MVTest::FtpServer server(root.path());
    seeds.push_back({"net_ftp_listing", "nlst", SeedListing(server.port(), "NLST /")});
  }
  // SQL values in the engine's own forms.
  {
    File f;
    f.writeMem();
    MVTest::Date(2012, 10, 22, 9, 5, 7).save(f);
    // The prefix is added as a char: in a plain string literal a zero byte would end the text at
    // once and be lost.
    seeds.push_back({"net_sql_values", "date_bytes", char(0) + MVTest::WrittenString(f)});
  }
  UID u;
  // The bytes run 00, 11, 22 up to FF, all different, so a changed byte order shows.
  for (Int i = 0; i < 16; i++) u.b[i] = Byte(i * 17);
  seeds.push_back({"net_sql_values", "uid_bytes", char(0) + SeedBytes(u.b, 16)});
  seeds.push_back({"net_sql_values", "uid_text", char(5) + std::string(Str8(u.asText())())});
  seeds.push_back({"net_sql_values", "date_text", char(5) + std::string(Str8(MVTest::Date(2012, 10, 22, 9, 5, 7).asText(true))())});
  {
    Str t = u"żółw 0x1F";
    // Nine UTF-16 units give 18 bytes; the terminator stays out.
    seeds.push_back({"net_sql_values", "utf16", char(1) + SeedBytes(t(), size_t(t.length()) * 2)});
  }
  // This is 2^32 + 2, so a cut to 32 bits would leave 2.
  I64 big = 4294967298;
  seeds.push_back({"net_sql_values", "integer", char(2) + SeedBytes(&big, 8)});
  Dbl half = -2.5;
  seeds.push_back({"net_sql_values", "real", char(3) + SeedBytes(&half, 8)});
  seeds.push_back({"net_sql_values", "null", std::string(1, char(4))});
  return seeds;
}

TEST(FuzzSeedsFtpSql, AreWhatTheWritersMakeToday) {
  const char* out = std::getenv("MV_WRITE_FUZZ_CORPUS");
  // The variable's value is the root folder to write under, not just a switch.
  std::string root = out ? out : MV_SOURCE_DIR;
  for (const SeedFile& s : FtpSqlSeeds()) {
    ASSERT_GT(s.bytes.size(), 0u) << s.name;
    std::string path = root + "/fuzz/corpus/" + s.target + "/" + s.name;
    if (out) {
      ASSERT_EQ(system(("mkdir -p " + root + "/fuzz/corpus/" + s.target).c_str()), 0);
      ASSERT_TRUE(MVTest::WriteFile(path, s.bytes));
      continue;
    }
    // EXPECT instead of ASSERT lets one run name every seed that differs.
    EXPECT_EQ(MVTest::ReadFile(path), s.bytes) << path;
  }
}
} // namespace
