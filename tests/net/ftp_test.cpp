// The FTP client against the in-process FTP server: login, commands,
// passive and active transfers with offsets and ciphers, listings, hostile
// replies, refused paths, abort, and the time limit on a manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "base/date_time.h"
#include "base/secure.h"
#include "file/file.h"
#include "net/ftp.h"
#include "net_testing.h"
#include "platform/clock.h"
#include "platform/net/sockets.h"
#include "testing/engine_text.h"
#include "testing/file_bytes.h"
#include "testing/ftp_server.h"
#include "testing/temp_dir.h"

namespace {
using namespace MV;
using MVTest::FtpServer;
using MVTest::Txt;


// Each test gets its own directory, server and client. The server is built from the directory's
// path, so root must stay declared before it; destruction runs in reverse, client first and
// directory last.
class FtpClient : public testing::Test {
 protected:
  MVTest::TempDir root;
  FtpServer       server{root.path()};
  Ftp             ftp;

  // A failed ASSERT returns from this helper only, so the calling test carries on without a
  // session.
  void login() { ASSERT_TRUE(ftp.login("127.0.0.1", "anna", "secret", server.port())); }
  // The commands received after the first n.
  std::vector<std::string> since(size_t n) {
    std::vector<std::string> all = server.commands();
    // Clamping n keeps the start iterator valid even if fewer than n commands were received.
    return std::vector<std::string>(all.begin() + std::min(n, all.size()), all.end());
  }
  // Writes straight into the served directory, past the FTP client, and returns the content for
  // later comparison.
  std::string put(const std::string& name, size_t size, unsigned seed) {
    std::string data = MVTest::RandomBytes<std::string>(size, seed);
    EXPECT_TRUE(MVTest::WriteFile(root.file(name), data));
    return data;
  }
};

TEST_F(FtpClient, LogsInRunsSimpleCommandsAndLogsOut) {
  EXPECT_FALSE(ftp.is());
  login();
  EXPECT_TRUE(ftp.is());
  EXPECT_EQ(server.commands(), (std::vector<std::string>{"USER anna", "PASS secret", "CWD /"}));
  put("a.bin", 1234, 1);
  // Taken after login, so that the list compared further down starts with NOOP.
  size_t n = server.commands().size();
  EXPECT_TRUE(ftp.noop());
  // The backslash goes out as a slash, as the expected "MKD sub/deep" shows, and the missing
  // parent is not created on the way.
  EXPECT_FALSE(ftp.createDir("sub\\deep")); // no "sub" yet: refused
  EXPECT_FALSE(MVTest::Exists(root.file("sub")));
  EXPECT_TRUE(ftp.createDir("sub"));
  EXPECT_TRUE(ftp.changeDir("\\sub"));
  EXPECT_TRUE(ftp.changeDir("/"));
  EXPECT_EQ(ftp.fileSize("a.bin"), 1234);
  DateTime t;
  EXPECT_TRUE(ftp.fileTime("a.bin", t));
  EXPECT_GE(t.year, 2020);
  EXPECT_TRUE(ftp.rename("a.bin", "sub/b.bin"));
  EXPECT_TRUE(MVTest::Exists(root.file("sub/b.bin")));
  // Refused because b.bin is still inside; the same call succeeds once the file is gone.
  EXPECT_FALSE(ftp.removeDir("sub"));
  EXPECT_TRUE(ftp.removeFile("sub\\b.bin"));
  EXPECT_TRUE(ftp.removeDir("sub"));
  EXPECT_FALSE(ftp.changeDir("sub"));
  EXPECT_EQ(since(n), (std::vector<std::string>{"NOOP", "MKD sub/deep", "MKD sub", "CWD /sub", "CWD /", "SIZE a.bin",
                                                "MDTM a.bin", "RNFR a.bin", "RNTO sub/b.bin", "RMD sub",
                                                "DELE sub/b.bin", "RMD sub", "CWD sub"}));
  ftp.logout();
  EXPECT_FALSE(ftp.is());
  EXPECT_EQ(server.commands().back(), "QUIT");
  // Not logged in: nothing reaches the network.
  n = server.commands().size();
  EXPECT_FALSE(ftp.noop());
  EXPECT_EQ(ftp.fileSize("a.bin"), -1);
  EXPECT_FALSE(ftp.changeDir("/"));
  File f;
  // The target is writable, so the refusal can only come from the missing session.
  f.writeMem();
  EXPECT_FALSE(ftp.download("a.bin", f));
  EXPECT_EQ(server.commands().size(), n);
}

TEST_F(FtpClient, LoginFollowsTheServersSteps) {
  using P = FtpServer::Piece;
  // The replies are scripted for USER, PASS and ACCT in turn; sent lists what the client should
  // have issued, without the closing QUIT.
  struct Row {
    std::string              user_reply, pass_reply, acct_reply; // "" for the server's own
    bool                     ok;
    std::vector<std::string> sent;
  };
  // A 230 to USER skips the password, and a 332 to PASS asks for an account, which goes out empty
  // as login takes none. A second 332 fails the login rather than repeating the step, and so does
  // a 120 where a final answer is due. CWD / follows only a login that was accepted.
  const Row rows[] = {
      {"230 No password needed", "", "", true, {"USER anna", "CWD /"}},
      {"", "", "", true, {"USER anna", "PASS secret", "CWD /"}},
      {"", "332 Need account", "230 ok", true, {"USER anna", "PASS secret", "ACCT ", "CWD /"}},
      {"", "332 Need account", "332 Still", false, {"USER anna", "PASS secret", "ACCT "}},
      {"", "530 Login incorrect", "", false, {"USER anna", "PASS secret"}},
      {"530 Not here", "", "", false, {"USER anna"}},
      {"", "120 Later", "", false, {"USER anna", "PASS secret"}},
  };
  for (const Row& r : rows) {
    MVTest::TempDir dir;
    // A new server for each row starts with no recorded commands and no scripts left from the row
    // before.
    FtpServer       s(dir.path());
    if (!r.user_reply.empty()) s.script("USER", {P{r.user_reply + "\r\n"}});
    if (!r.pass_reply.empty()) s.script("PASS", {P{r.pass_reply + "\r\n"}});
    if (!r.acct_reply.empty()) s.script("ACCT", {P{r.acct_reply + "\r\n"}});
    Ftp f;
    EXPECT_EQ(f.login("127.0.0.1", "anna", "secret", s.port()), r.ok) << r.user_reply << r.pass_reply << r.acct_reply;
    EXPECT_EQ(f.is(), r.ok);
    f.logout();
    std::vector<std::string> got = s.commands();
    // Logout after a failed login sends nothing, so only the successful rows end in a QUIT that
    // has to be dropped.
    if (r.ok) got.pop_back(); // QUIT
    EXPECT_EQ(got, r.sent);
  }
  // A failing CWD / fails the login.
  FtpServer s(root.path());
  s.script("CWD", {P{"550 No\r\n"}});
  EXPECT_FALSE(ftp.login("127.0.0.1", "anna", "secret", s.port()));
  EXPECT_FALSE(ftp.is());
  // A greeting that is not '2', and a host that does not resolve.
  s.greeting({P{"421 Too many users\r\n"}});
  EXPECT_FALSE(ftp.login("127.0.0.1", "anna", "secret", s.port()));
  // The empty address list makes the name resolve to nothing, so the result does not depend on a
  // real name server.
  Platform::Net::Resolve("nowhere.test", {});
  EXPECT_FALSE(ftp.login("nowhere.test", "anna", "secret", s.port()));
}

TEST_F(FtpClient, WholeRepliesKeepLaterRepliesInStep) {
  using P = FtpServer::Piece;
  server.greeting({P{"220-Welcome\r\n"}, P{"220-to the test\r\n", 0, 20}, P{"220 server\r\n", 0, 20}});
  // Even the code is split, "2" and then "00 o", so a client that judged the first read alone
  // would go wrong.
  server.script("NOOP", {P{"2"}, P{"00 o", 0, 20}, P{"k\r\n", 0, 20}});
  put("a.bin", 77, 2);
  login();
  EXPECT_TRUE(ftp.noop());
  // A size of 77 shows that no piece of the greeting or of the NOOP reply was left over to be
  // taken for this answer.
  EXPECT_EQ(ftp.fileSize("a.bin"), 77);
  // A long multi-line reply: its first 10,239 bytes are judged, all of it is read.
  std::string lines = "211-Features:\r\n";
  while (lines.size() < 30000) lines += " MLST size*;modify*;type*;\r\n";
  lines += "211 End\r\n";
  server.script("NOOP", {P{lines}});
  EXPECT_TRUE(ftp.noop());
  // Two replies in one piece: the second answers the next command.
  server.script("NOOP", {P{"200 one\r\n550 two\r\n"}});
  server.script("SIZE a.bin", {});
  // This reads only "200 one" and must keep "550 two" for later instead of dropping it.
  EXPECT_TRUE(ftp.noop());
  // The empty script makes the server stay silent for this SIZE, so the kept 550 answers it and
  // gives -1. The next SIZE gets the server's own reply, and both sides are in step again.
  EXPECT_EQ(ftp.fileSize("a.bin"), -1);
  EXPECT_EQ(ftp.fileSize("a.bin"), 77);
  // A code-only reply and a multi-line one whose closing line has no text.
  server.script("NOOP", {P{"200\r\n"}});
  EXPECT_TRUE(ftp.noop());
  server.script("NOOP", {P{"250-a\r\n250-b\r\n250\r\n"}});
  EXPECT_TRUE(ftp.noop());
  EXPECT_EQ(ftp.fileSize("a.bin"), 77);
}

TEST_F(FtpClient, SizesAndTimesOnlyFromSuccessReplies) {
  using P = FtpServer::Piece;
  login();
  struct Row {
    std::string reply;
    int         size;
  };
  // A size of 0 is valid, hence -1 for failure. The row "550 No such file 12" holds a number that
  // must not be read as a size, because the code is not a success.
  const Row sizes[] = {
      {"213 12345", 12345}, {"213 0", 0}, {"213 abc", -1}, {"213", -1}, {"213 ", -1},
      {"550 No such file 12", -1}, {"550 x: No such file or directory.", -1}, {"550", -1}, {"", -1},
  };
  for (const Row& r : sizes) {
    server.script("SIZE x", {P{r.reply + "\r\n"}});
    EXPECT_EQ(ftp.fileSize("x"), r.size) << r.reply;
  }
  struct Time {
    std::string reply;
    bool        ok;
    std::string text;
  };
  // The time needs all 14 digits, year through second; the ten-digit row stops after the hour and
  // is refused as a whole.
  const Time times[] = {
      {"213 20120304050607", true, "2012-03-04 05:06:07"},
      {"213 2012030405", false, "0-00-00 00:00:00"},
      {"550 No such file or directory.", false, "0-00-00 00:00:00"},
  };
  for (const Time& t : times) {
    server.script("MDTM x", {P{t.reply + "\r\n"}});
    DateTime d;
    // A value left over from before, to show that a failed call clears the time instead of leaving
    // it as it was.
    d.year = 5;
    EXPECT_EQ(ftp.fileTime("x", d), t.ok) << t.reply;
    EXPECT_EQ(Txt(d.asText(true)), t.text) << t.reply;
  }
  // RNTO only after a '3'.
  server.script("RNFR", {P{"550 No such file\r\n"}});
  size_t n = server.commands().size();
  // After the 550 there is no pending rename, so the client must stop before RNTO.
  EXPECT_FALSE(ftp.rename("x", "y"));
  EXPECT_EQ(since(n), std::vector<std::string>{"RNFR x"});
}

TEST_F(FtpClient, TransfersPassiveAndActive) {
  login();
  std::string data = put("big.bin", 300000, 3);
  // Both modes run in one session, passive first, so the second round also shows what the session
  // remembers.
  for (bool passive : {true, false}) {
    size_t n = server.commands().size();
    File   f;
    f.writeMem();
    ASSERT_TRUE(ftp.download("big.bin", f, 0, passive)) << passive;
    EXPECT_EQ(MVTest::WrittenString(f), data);
    // Progress 0 and total -1 are the idle values; a finished transfer has to put them back.
    EXPECT_EQ(ftp.progress(), 0);
    EXPECT_EQ(ftp.total(), -1);
    std::vector<std::string> sent = since(n);
    // The checks below index the last two commands, so a shorter list has to end the test here.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.back(), "RETR big.bin");
    // The data connection is arranged directly before RETR. In active mode only the first 15
    // characters, "PORT 127,0,0,1,", are fixed, since the port varies.
    if (passive) { EXPECT_EQ(sent[sent.size() - 2], "PASV"); }
    else EXPECT_EQ(sent[sent.size() - 2].substr(0, 15), "PORT 127,0,0,1,");
    // Only the first transfer sets the type.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "TYPE I"), passive ? 1 : 0);
    // Uploads and appends from the file's position.
    f.pos(100);
    // Sends 300,000 - 100 = 299,900 bytes. In the second round up.bin already exists, so the same
    // expected content also shows that an upload replaces the file.
    ASSERT_TRUE(ftp.upload(f, "up.bin", passive));
    EXPECT_EQ(MVTest::ReadFile(root.file("up.bin")), data.substr(100));
    // The last 10 bytes, which bring up.bin to 299,910.
    f.pos(299990);
    ASSERT_TRUE(ftp.append(f, "up.bin", passive));
    EXPECT_EQ(MVTest::ReadFile(root.file("up.bin")), data.substr(100) + data.substr(299990));
  }
  std::vector<std::string> peers = server.dataPeers();
  ASSERT_FALSE(peers.empty());
  EXPECT_EQ(peers.back().substr(0, 10), "127.0.0.1:");
  // A missing file: 550, false, and the connection still works.
  File f;
  f.writeMem();
  EXPECT_FALSE(ftp.download("missing.bin", f));
  EXPECT_TRUE(ftp.noop());
}

TEST_F(FtpClient, OffsetsAndCiphers) {
  login();
  std::string plain = MVTest::RandomBytes<std::string>(100000, 4);
  Secure      key(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                  30, 31, 32);
  // Uploaded enciphered at the position of each byte in the stream.
  File f;
  f.writeMem();
  f.put(plain.data(), Int(plain.size()));
  // Writing left the position at the end, and an upload starts at the position, so without this
  // nothing would be sent.
  f.pos(0);
  ASSERT_TRUE(ftp.upload(f, "c.bin", true, &key));
  std::string stored = MVTest::ReadFile(root.file("c.bin"));
  std::string expect = plain;
  // Enciphering the whole buffer in one call from position 0 must match the upload, however that
  // cut the stream into blocks.
  key.secure(expect.data(), expect.data(), UInt(expect.size()), 0);
  EXPECT_EQ(stored, expect);
  // Downloaded from 1000 on: "REST 1000", deciphered from position 1000.
  size_t n = server.commands().size();
  File   back;
  back.writeMem();
  // The offset serves twice: as the REST argument and as the cipher position. Deciphering these
  // 99,000 bytes from position 0 would use the wrong part of the key stream.
  ASSERT_TRUE(ftp.download("c.bin", back, 1000, true, &key));
  EXPECT_EQ(MVTest::WrittenString(back), plain.substr(1000));
  std::vector<std::string> sent = since(n);
  EXPECT_NE(std::find(sent.begin(), sent.end(), "REST 1000"), sent.end());
  n = server.commands().size();
  back.reset();
  ASSERT_TRUE(ftp.download("c.bin", back, 0, false, &key));
  EXPECT_EQ(MVTest::WrittenString(back), plain);
  // With offset 0 the client leaves REST out altogether rather than sending "REST 0".
  for (const std::string& c : since(n)) EXPECT_NE(c.substr(0, 4), "REST");
  // A REST the server refuses fails the transfer.
  server.script("REST", {FtpServer::Piece{"502 No\r\n"}});
  EXPECT_FALSE(ftp.download("c.bin", back, 5));
}

TEST_F(FtpClient, Listings) {
  login();
  put("file one.txt", 10, 5);
  put("b.bin", 20, 6);
  ASSERT_TRUE(ftp.createDir("dir"));
  Memc<Str> names;
  // Must be gone afterwards: a listing replaces the container's content and does not add to it.
  names.New() = u"stale";
  ASSERT_TRUE(ftp.listNames("/", names));
  ASSERT_EQ(names.elms(), 3);
  EXPECT_EQ(Txt(names[0]), "b.bin");
  EXPECT_EQ(Txt(names[1]), "dir");
  // The space belongs to the name, so names cannot be split at blanks.
  EXPECT_EQ(Txt(names[2]), "file one.txt");
  Memc<FtpFile> files;
  ASSERT_TRUE(ftp.listFiles("/", files, false));
  ASSERT_EQ(files.elms(), 3);
  EXPECT_EQ(files[0].type, FSTD_FILE);
  EXPECT_EQ(files[0].size, 20);
  EXPECT_EQ(files[1].type, FSTD_DIR);
  EXPECT_GE(files[1].modifyTimeUTC.year, 2020);
  EXPECT_EQ(Txt(files[2].name), "file one.txt");
  EXPECT_EQ(server.commands().back(), "LIST /");
  // Listings go in ASCII (the type a new session starts with), files in
  // binary: the type is set when it changes.
  File f;
  f.writeMem();
  ASSERT_TRUE(ftp.download("b.bin", f));
  std::vector<std::string> all = server.commands();
  EXPECT_EQ(std::count(all.begin(), all.end(), "TYPE A N"), 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), "TYPE I"), 1);
  // A server's listing text, odd lines and all.
  server.listing("total 8\r\n"
                 "drwxr-xr-x 2 user group 4096 Mar 5 14:30 docs\r\n"
                 "-rw-r--r--   1 user   group   6000000000 DEC 31   2011 huge.iso\n"
                 "lrwxrwxrwx 1 u g 7 jan 2 03:04 link -> target\r\n"
                 "drwxr-xr-x 2 user group 4096 Mar 5 14:30 .\r\n"
                 "drwxr-xr-x 2 user group 4096 Mar 5 14:30 ..\r\n"
                 "-rw-r--r-- 1 user group 12 Foo 5 14:30 badmonth\r\n"
                 "-rw-r--r-- 1 user group 12 Mar 5 14:30\r\n"
                 "garbage\r\n"
                 "\r\n");
  ASSERT_TRUE(ftp.listFiles("", files));
  all = server.commands();
  // The download had switched the session to binary, so this listing has to switch it back, once.
  EXPECT_EQ(std::count(all.begin(), all.end(), "TYPE A N"), 1);
  // Only docs, huge.iso and the link survive. The total line, both dot entries, the unknown month,
  // the line without a name, the garbage and the empty line are skipped without failing the
  // listing.
  ASSERT_EQ(files.elms(), 3);
  EXPECT_EQ(Txt(files[0].name), "docs");
  // Larger than 32 bits can hold. The same line also has runs of blanks, an upper-case month and a
  // bare newline at its end.
  EXPECT_EQ(files[1].size, 6000000000ll);
  EXPECT_EQ(files[1].modifyTimeUTC.month, 12);
  EXPECT_EQ(files[1].modifyTimeUTC.year, 2011);
  EXPECT_EQ(files[2].type, FSTD_LINK);
  EXPECT_EQ(Txt(files[2].name), "link -> target");
}

TEST(FtpListing, LongFormLines) {
  // For a line that is not kept, the fields after kept are fillers and are not compared.
  struct Row {
    std::string line;
    bool        kept;
    int         type;
    long long   size;
    int         year, month, day, hour, minute;
    std::string name;
  };
  // A clock time leaves the year at 0, and a year leaves hour and minute at 0. A size too large
  // for 64 bits is capped at the largest signed value. Months need at least three letters, so
  // "February" passes and "Fe" does not. Blanks before the name are skipped, those after it are
  // kept. The explicit lengths 32 and 33 carry NUL bytes into the string, which a plain literal
  // would cut off.
  const Row rows[] = {
      {"drwxr-xr-x 2 user group 4096 Mar 5 14:30 docs", true, FSTD_DIR, 4096, 0, 3, 5, 14, 30, "docs"},
      {"drwxr-xr-x 2 user group 4096 Mar 5 2011 docs", true, FSTD_DIR, 4096, 2011, 3, 5, 0, 0, "docs"},
      {"-rw-r--r-- 1 a b 4294967296 sep 30 01:02 four gig.bin", true, FSTD_FILE, 4294967296ll, 0, 9, 30, 1, 2,
       "four gig.bin"},
      {"-rw-r--r-- 1 a b 99999999999999999999999 Oct 1 2000 x", true, FSTD_FILE, 0x7FFFFFFFFFFFFFFFll, 2000, 10, 1, 0, 0, "x"},
      {"l--------- 1 a b 1 Feb 1 2000 l -> /x", true, FSTD_LINK, 1, 2000, 2, 1, 0, 0, "l -> /x"},
      {"-rw-r--r-- 1 a b 1 February 1 2000   spaced  name ", true, FSTD_FILE, 1, 2000, 2, 1, 0, 0, "spaced  name "},
      {"total 12", false, 0, 0, 0, 0, 0, 0, 0, ""},
      {"crw-r--r-- 1 a b 1 Feb 1 2000 dev", false, 0, 0, 0, 0, 0, 0, 0, ""},
      {"-rw-r--r-- 1 a b 1 Fe 1 2000 x", false, 0, 0, 0, 0, 0, 0, 0, ""},
      {"-rw-r--r-- 1 a b 1 Feb 1 2000", false, 0, 0, 0, 0, 0, 0, 0, ""},
      {"-rw-r--r-- 1 a b 1 Feb 1 2000 ", false, 0, 0, 0, 0, 0, 0, 0, ""},
      {"-rw-r--r-- 1 a b 1 Feb", false, 0, 0, 0, 0, 0, 0, 0, ""},
      {"-", false, 0, 0, 0, 0, 0, 0, 0, ""},
      {"d 1 a b 1 Feb 1 2000 ..", false, 0, 0, 0, 0, 0, 0, 0, ""},
      {std::string("-rw-r--r-- 1 a b 1 Feb 1 2000 \0\0", 32), false, 0, 0, 0, 0, 0, 0, 0, ""},
      {std::string("-rw-r--r-- 1 a b 1 Feb 1 2000 a\0b", 33), false, 0, 0, 0, 0, 0, 0, 0, ""},
      {"", false, 0, 0, 0, 0, 0, 0, 0, ""},
  };
  for (const Row& r : rows) {
    FtpFile f;
    // The length is passed along, so the parser sees NUL bytes as data and has no terminator to
    // rely on.
    ASSERT_EQ(FtpListLine(r.line.data(), Int(r.line.size()), f), r.kept) << r.line;
    if (!r.kept) continue;
    EXPECT_EQ(f.type, r.type) << r.line;
    EXPECT_EQ(f.size, r.size) << r.line;
    EXPECT_EQ(f.modifyTimeUTC.year, r.year) << r.line;
    EXPECT_EQ(f.modifyTimeUTC.month, r.month) << r.line;
    EXPECT_EQ(f.modifyTimeUTC.day, r.day) << r.line;
    EXPECT_EQ(f.modifyTimeUTC.hour, r.hour) << r.line;
    EXPECT_EQ(f.modifyTimeUTC.minute, r.minute) << r.line;
    EXPECT_EQ(f.modifyTimeUTC.second, 0) << r.line;
    EXPECT_EQ(Txt(f.name), r.name) << r.line;
  }
  Memc<Str>         names;
  // A line holding a NUL byte (as the fuzzer's one of a single NUL) names no file.
  const std::string text = std::string("a\r\n\r\n.\n..\r\n\0\nx\0y\nb c\nlast", 25);
  // The 25 bytes hold eight lines, of which the empty one, the two dot entries and the two with a
  // NUL are dropped. The last line counts although no newline ends it.
  FtpListNames(text.data(), Int(text.size()), names);
  ASSERT_EQ(names.elms(), 3);
  EXPECT_EQ(Txt(names[0]), "a");
  EXPECT_EQ(Txt(names[1]), "b c");
  EXPECT_EQ(Txt(names[2]), "last");
}

TEST(FtpListing, PasvRepliesAndPortCommands) {
  struct Row {
    std::string reply;
    int         port; // 0: refused
  };
  // The port is the fifth number times 256 plus the sixth: 19 * 256 + 137 = 5001, and 255 * 256 +
  // 255 = 65535. Both parentheses and six numbers from 0 to 255 are required, and a port of 0 is
  // refused.
  const Row rows[] = {
      {"227 Entering Passive Mode (127,0,0,1,19,137).", 5001},
      {"227 Entering Passive Mode (10,0,0,1,255,255)", 65535},
      {"227 (1,2,3,4,0,21)", 21},
      {"227 Entering Passive Mode 127,0,0,1,19,137", 0},
      {"227 (127,0,0,1,300,1)", 0},
      {"227 (127,0,0,1,19,1000)", 0},
      {"227 (256,0,0,1,19,137)", 0},
      {"227 (127,0,0,1,19)", 0},
      {"227 (127,0,0,1,19,137", 0},
      {"227 (127,,0,1,19,137)", 0},
      {"227 (127,0,0,1,0,0)", 0},
      {"227 (99999999999999999999,0,0,1,19,137)", 0},
      {"(", 0},
      {"", 0},
  };
  for (const Row& r : rows) {
    // Starts at a value no row expects, so a refused reply is seen to set the port to 0.
    Int port = -1;
    EXPECT_EQ(FtpPasvPort(r.reply.c_str(), port), r.port != 0) << r.reply;
    EXPECT_EQ(port, r.port) << r.reply;
  }
  SockAddr a;
  a.setIP(Str8("192.168.1.2"), 0);
  // The port comes from the second argument, not from the address, which was set with 0: 5001 /
  // 256 is 19, remainder 137.
  EXPECT_EQ(std::string(FtpPortCommand(a, 5001)()), "PORT 192,168,1,2,19,137");
}

TEST(FtpListing, RepliesEndAtTheirClosingLine) {
  // Each piece stands for one network read; rest collects the bytes that the reader did not take.
  struct Row {
    std::vector<std::string> pieces;
    bool                     done;
    std::string              text, rest;
  };
  // A multi-line reply closes only at a line that starts with its own code and has no dash after
  // it, so "221 other" and an indented "220" leave it open. A first line without a code is a
  // complete reply by itself, even an empty one, but nothing is complete without a newline.
  const Row rows[] = {
      {{"220 hi\r\n"}, true, "220 hi\r\n", ""},
      {{"22", "0 hi\r", "\n"}, true, "220 hi\r\n", ""},
      {{"220-a\r\n", "220-b\r\n220 c\r\nNEXT"}, true, "220-a\r\n220-b\r\n220 c\r\n", "NEXT"},
      {{"220-a\r\n221 other\r\n220 end\r\n"}, true, "220-a\r\n221 other\r\n220 end\r\n", ""},
      {{"220-a\r\n 220 indented\r\n"}, false, "220-a\r\n 220 indented\r\n", ""},
      {{"220-a\r\n220-b"}, false, "220-a\r\n220-b", ""},
      {{"550\r\nx"}, true, "550\r\n", "x"},
      {{"garbage\n"}, true, "garbage\n", ""},
      {{"\n"}, true, "\n", ""},
      {{"220 no end"}, false, "220 no end", ""},
  };
  for (const Row& r : rows) {
    FtpReplyReader reader;
    std::string    rest;
    for (const std::string& p : r.pieces) {
      // The return value is the number of bytes taken. For "220-b", "220 c" and "NEXT" in one
      // piece it is 7 + 7 = 14, and the remaining four bytes belong to the next reply.
      Int used = reader.feed(p.data(), Int(p.size()));
      rest += p.substr(size_t(used));
    }
    EXPECT_EQ(reader.done(), r.done) << r.pieces[0];
    EXPECT_EQ(std::string(reader.text(), size_t(reader.length())), r.text);
    EXPECT_EQ(rest, r.rest);
  }
  // Only the first MAX bytes are kept; the end is still found.
  FtpReplyReader reader;
  std::string    huge = "211-x\r\n" + std::string(50000, 'a') + "\r\n211 end\r\n";
  // All bytes count as taken, including those beyond the limit that are not stored; otherwise the
  // tail would be mistaken for the next reply.
  EXPECT_EQ(reader.feed(huge.data(), Int(huge.size())), Int(huge.size()));
  EXPECT_TRUE(reader.done());
  EXPECT_EQ(reader.length(), FtpReplyReader::MAX);
}

TEST_F(FtpClient, PassiveDataGoesToTheControlPeerOnly) {
  // The server now names a host other than its own in PASV replies; the client should use only the
  // port from them.
  server.pasvHost("10,0,0,1");
  std::string data = put("a.bin", 5000, 7);
  // Logging in before the log is switched on keeps the control connection out of it, so the one
  // connect recorded below is the data connection.
  login();
  Platform::Net::Log().clear(); // the process's log may hold earlier tests' calls
  Platform::Net::SetLogging(true);
  File f;
  f.writeMem();
  // The result is kept and checked later, so that a failure cannot leave the test with logging
  // still on.
  bool ok = ftp.download("a.bin", f);
  std::vector<Platform::CallRecord> connects = Platform::Net::Log().records("connect");
  Platform::Net::SetLogging(false);
  Platform::Net::Log().clear();
  ASSERT_TRUE(ok);
  EXPECT_EQ(MVTest::WrittenString(f), data);
  ASSERT_EQ(connects.size(), 1u) << [&] {
    std::string all;
    for (const Platform::CallRecord& r : connects) all += r.args + "\n";
    return all;
  }();
  EXPECT_NE(connects[0].args.find(" 127.0.0.1:"), std::string::npos) << connects[0].args;
  EXPECT_EQ(connects[0].args.find("10.0.0.1"), std::string::npos) << connects[0].args;
  // Replies that name no usable port fail the transfer, and nothing else.
  for (const char* reply : {"227 Entering Passive Mode 127,0,0,1,19,137\r\n", "227 (127,0,0,1,300,1)\r\n", "227\r\n"}) {
    server.script("PASV", {FtpServer::Piece{reply}});
    EXPECT_FALSE(ftp.download("a.bin", f)) << reply;
    // The refused reply was read in full, so the control connection still answers in step.
    EXPECT_TRUE(ftp.noop());
  }
}

TEST_F(FtpClient, LineBreaksInPathsAndNamesSendNothing) {
  login();
  size_t n = server.commands().size();
  File   f;
  f.writeMem();
  // One byte to send, with the position back at the start, so an upload has data and only the path
  // can be the reason for refusal.
  f.put("x", 1);
  f.pos(0);
  Memc<Str>     names;
  Memc<FtpFile> files;
  DateTime      t;
  EXPECT_FALSE(ftp.download("a\r\nDELE b", f));
  EXPECT_FALSE(ftp.upload(f, "a\nDELE b"));
  EXPECT_FALSE(ftp.append(f, "a\rb"));
  EXPECT_FALSE(ftp.listNames("a\nb", names));
  EXPECT_FALSE(ftp.listFiles("a\nb", files));
  EXPECT_EQ(ftp.fileSize("a\nb"), -1);
  EXPECT_FALSE(ftp.fileTime("a\nb", t));
  EXPECT_FALSE(ftp.rename("a\nb", "c"));
  // The first name is fine, yet nothing may go out: both names have to be checked before RNFR is
  // sent.
  EXPECT_FALSE(ftp.rename("a", "c\r\nDELE d"));
  EXPECT_FALSE(ftp.removeFile("a\nb"));
  EXPECT_FALSE(ftp.removeDir("a\nb"));
  EXPECT_FALSE(ftp.createDir("a\nb"));
  EXPECT_FALSE(ftp.changeDir("a\nb"));
  // One comparison covers all the calls above, since any command that slipped through would raise
  // the count.
  EXPECT_EQ(server.commands().size(), n);
  EXPECT_TRUE(ftp.noop());
  // Login texts too: not even a connection.
  MVTest::TempDir dir;
  FtpServer       other(dir.path());
  Ftp             g;
  EXPECT_FALSE(g.login("127.0.0.1", "anna\r\nDELE x", "secret", other.port()));
  EXPECT_FALSE(g.login("127.0.0.1", "anna", "secret\nDELE x", other.port()));
  EXPECT_TRUE(other.commands().empty());
}

TEST_F(FtpClient, AbortStopsADownloadAfterItsChunkAndSucceeds) {
  const size_t HOLD = 65536;
  std::string  data = put("big.bin", 4 << 20, 8);
  // The server pauses after 65,536 of the 4,194,304 bytes, so the download cannot finish before
  // the abort is issued.
  server.holdRetrAfter(HOLD);
  login();
  File f;
  f.writeMem();
  // Written by the transfer thread and read only after join, so it needs no lock.
  bool        result = false;
  std::thread transfer([&] { result = ftp.download("big.bin", f); });
  // Not an ASSERT: returning here with the thread still joinable would terminate the whole
  // process.
  EXPECT_TRUE(MVTest::Until([&] { return ftp.progress() >= Int(HOLD); }));
  EXPECT_EQ(ftp.total(), -1);
  // Abort comes before release, so the client already has the request when more data starts to
  // flow.
  ftp.abort();
  server.release();
  transfer.join();
  EXPECT_TRUE(result);
  std::string got = MVTest::WrittenString(f);
  EXPECT_GE(got.size(), HOLD);
  // One read may still be under way when the abort is noticed, so up to one further chunk is
  // allowed, and what was written must be an unbroken start of the file.
  EXPECT_LE(got.size(), HOLD + size_t(Ftp::CHUNK));
  EXPECT_EQ(got, data.substr(0, got.size()));
  EXPECT_EQ(ftp.progress(), 0);
  // The final reply was read: the next command is answered in step.
  EXPECT_EQ(ftp.fileSize("big.bin"), Int(data.size()));
}

TEST_F(FtpClient, WaitsEndAfterEightSecondsOfThePlatformClock) {
  using P = FtpServer::Piece;
  // Login comes first, while the clock still runs by itself.
  login();
  Platform::ClockManual(true);
  // Just within the limit: answered.
  server.script("NOOP", {P{"", 7999}, P{"200 late\r\n"}});
  EXPECT_TRUE(ftp.noop());
  // Silent until the limit: no reply.
  server.script("NOOP", {P{"", 8000}});
  // One millisecond more than the case above makes the difference: 7999 is answered, 8000 is not.
  EXPECT_FALSE(ftp.noop());
  // A reply that starts and never ends is no reply either.
  server.script("SIZE x", {P{"213-", 0}, P{"", 8000}});
  // The dash after 213 opens a multi-line reply whose closing line does not come, so the code
  // alone must not count as success.
  EXPECT_EQ(ftp.fileSize("x"), -1);
  // A greeting that never ends.
  MVTest::TempDir dir;
  FtpServer       s(dir.path());
  s.greeting({P{"220-hello\r\n"}, P{"", 8000}});
  Ftp g;
  // The limit holds before any command is sent, so a server stuck in its greeting cannot hang a
  // login.
  EXPECT_FALSE(g.login("127.0.0.1", "anna", "secret", s.port()));
  // The checks since the switch are EXPECTs, which do not leave the test, so this line is reached
  // and later tests get a running clock.
  Platform::ClockManual(false);
}
} // namespace
