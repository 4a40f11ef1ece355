// The version-control server with real clients over loopback: the order of
// a conversation, logins and their back-off, every command it serves, the
// authorizations file, and clients that misbehave.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base/text_compare.h"
#include "file/file_text.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "net/password_hash.h"
#include "net/version_control_server.h"
#include "platform/clock.h"
#include "testing/date.h"
#include "testing/file_bytes.h"
#include "vc_testing.h"
#include "testing/vc_users.h"

namespace {
using namespace MV;
using MVTest::Bytes;
using MVTest::Date;
using MVTest::VcClient;
typedef VersionControlProtocol VCP;

// A UTF-16 authorizations file with these users, passwords as given.
void VcServeWriteUsers(const std::string& path, const std::vector<MVTest::VcUser>& users) {
  // A failed ASSERT returns only from this helper: the failure is recorded, but the calling test
  // goes on to its next line.
  ASSERT_TRUE(MVTest::WriteVcUsers(path, users));
}

// Each test gets a fresh server over its own temporary directory. A background thread calls
// server.update() about once a millisecond, so a test can talk to the server as a plain client and
// need not drive it.
struct VcServe : testing::Test {
  MVTest::TempDir      dir;
  VersionControlServer server;
  // Both paths are built from dir while the fixture is constructed, so dir has to stay declared
  // above them. The users file lies beside the repository root, not inside it.
  std::string          root = dir.path() + "/repo", users = dir.path() + "/users.txt";
  std::atomic<bool>    stop{false};
  std::mutex           updating; // held by a test that updates the server itself
  std::thread          updater;

  void SetUp() override {
    ASSERT_TRUE(server.create(Str(root.c_str())));
    ASSERT_TRUE(server.valid());
    // The three levels stand for three cases: a positive one and -1 are admitted, while 0 is
    // refused even with the right password.
    VcServeWriteUsers(users, {{u"ann", u"secret", 1}, {u"cy", u"x", -1}, {u"zero", u"z", 0}});
    ASSERT_TRUE(server.authorizationsLoad(Str(users.c_str())));
    // The thread starts last, so its first update() already finds the server created and the users
    // loaded.
    updater = std::thread([this] {
      while (!stop) {
        {
          // The inner braces end the lock before the sleep. Held through the sleep as well, it
          // would leave a test that wants to take updating hardly a moment to get it.
          std::lock_guard<std::mutex> g(updating);
          server.update();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  // The order matters: the updater is told to stop and joined first, so no update() can be running
  // while del() takes the server down.
  void TearDown() override {
    stop = true;
    updater.join();
    server.del();
  }
};

// A file upload as a client sends it.
Bool VcServeUpload(VcClient& k, const Str& path, const std::string& bytes, const DateTime& modify,
                   Bool keep_newer = false) {
  // True means only that the upload was sent. The server gives no answer to it, so a test learns
  // the outcome from a later request on the same connection, which is handled after the upload.
  File f;
  f.writeMem();
  f.put(bytes.data(), Int(bytes.size()));
  // Writing left the position at the end; going back to 0 makes the send begin with the first
  // byte.
  f.pos(0);
  return VCP::SendFile(k.c, path, f, true, false, modify, u"", keep_newer);
}

// Command 16 and its answer; false for no answer.
Bool VcServeExists(VcClient& k, const Str& path, Bool& exists) {
  Str echoed;
  // The order is fixed: send, wait for a message of the expected command, then parse it. The &&
  // chain stops at the first step that fails, so nothing is parsed from a missing or different
  // answer.
  return VCP::SendExistFileRequest(k.c, path) && k.reply(VC_EXIST_FILE) && VCP::RecvExistFile(k.c, echoed, exists);
}

// Command 9 and the bytes of its answer ("<none>" when it does not exist).
std::string VcServeFetch(VcClient& k, const Str& path) {
  Str      echoed, tag;
  Bool     exists = false, compressed;
  DateTime modify;
  if (!VCP::SendFileRequest(k.c, path, u"t") || !k.reply(VC_FILE) ||
      !VCP::RecvFile(k.c, echoed, exists, compressed, modify, &tag))
    return "<no answer>";
  return exists ? MVTest::ReadAll(k.c.data) : "<none>";
}

// --- the order of a conversation --------------------------------------------------------------

TEST_F(VcServe, ARequestBeforeTheVersionCheckEndsTheClientWithoutAnswer) {
  VcClient k;
  ASSERT_TRUE(k.connect(server));
  ASSERT_TRUE(VCP::SendListRequest(k.c, u""));
  EXPECT_TRUE(k.dropped());
  // The client may see its connection end before the server has taken it out of its map, so the
  // count is polled and not read once.
  EXPECT_TRUE(MVTest::Until([&] { return server.clients() == 0; }));
}

TEST_F(VcServe, APeerThatNeverCompletesItsHandshakeIsDroppedAfterFiveSeconds) {
  // Time in this test moves only through Advance(), so the limit can be checked to the millisecond
  // without waiting for it.
  MVTest::VcClock clock;
  Socket          silent;
  ASSERT_TRUE(silent.createTcp());
  ASSERT_TRUE(silent.connect(SockAddr().setLocalFast(server.port())));
  // The silent connection must be registered before the clock moves. Otherwise its five seconds
  // could start after the jump and the drop would come later than the test expects.
  ASSERT_TRUE(MVTest::Until([&] { return server.clients() == 1; }));
  // At exactly 5000 ms the silent peer is still kept, as the count of 2 below shows. The 1 ms
  // added afterwards takes it past the limit.
  MVTest::VcClock::Advance(5000);
  VcClient k; // a second client is served meanwhile
  ASSERT_TRUE(k.open(server, u"ann", u"secret"));
  EXPECT_EQ(server.clients(), 2);
  MVTest::VcClock::Advance(1);
  EXPECT_TRUE(MVTest::Until([&] { return server.clients() == 1; }));
  // The second client connected after the jump and is only 1 ms old on this clock, so it must
  // still be served when the silent one goes.
  Bool exists = true;
  EXPECT_TRUE(VcServeExists(k, u"x", exists));
}

TEST_F(VcServe, AnotherVersionIsAnsweredWithARefusalAndEndsTheClient) {
  VcClient k;
  ASSERT_TRUE(k.connect(server));
  // The version the server accepts is 3, as the hand-written message in the reconnecting test
  // shows, so 2 is a mismatch.
  ASSERT_TRUE(VCP::SendVersionCheck(k.c, 2));
  ASSERT_TRUE(k.reply(VC_VERSION));
  // It starts as true so that the check below can pass only if the refusal was really read from
  // the answer. Other tests preset their results to the unexpected value for the same reason.
  Bool accepted = true;
  ASSERT_TRUE(VCP::RecvVersionReply(k.c, accepted));
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(k.dropped());
}

// Silence is proved without a timeout: after each list request that should be ignored comes a
// version check. Had the list been answered, its reply would arrive first and version() would
// fail.
TEST_F(VcServe, WithoutALoginOnlyTheVersionAndTheLoginAreServed) {
  VcClient k;
  ASSERT_TRUE(k.connect(server));
  ASSERT_TRUE(k.version());
  // The next answer is the version's: the list request before it got none.
  ASSERT_TRUE(VCP::SendListRequest(k.c, u""));
  EXPECT_TRUE(k.version());
  EXPECT_EQ(k.login(u"zero", u"z"), 0); // a user of level 0 is refused as well
  ASSERT_TRUE(VCP::SendListRequest(k.c, u""));
  EXPECT_TRUE(k.version());
  EXPECT_EQ(k.login(u"ann", u"secret"), 1);
  ASSERT_TRUE(VCP::SendListRequest(k.c, u""));
  EXPECT_TRUE(k.reply(VC_LIST));
  // A failed login takes the level back.
  EXPECT_EQ(k.login(u"ann", u"wrong"), 0);
  ASSERT_TRUE(VCP::SendListRequest(k.c, u""));
  EXPECT_TRUE(k.version());
}

// None of these messages may be answered or end the connection. A normal request at the end shows
// both at once, as its answer must be the first to arrive.
TEST_F(VcServe, RepliesRenamesAndUnknownCommandBytesAreIgnored) {
  VcClient k;
  ASSERT_TRUE(k.open(server, u"ann", u"secret"));
  ASSERT_TRUE(VCP::SendRename(k.c, u"a", u"b"));
  ASSERT_TRUE(VCP::SendAuthorization(k.c, 5));
  ASSERT_TRUE(VCP::SendExistDir(k.c, u"a", true));
  // The bytes 1, 2, 3 after the command fit no format. They must be skipped with their message and
  // not be taken for the start of the next one.
  for (Byte b : {Byte(VC_COMMANDS), Byte(200), Byte(255)}) ASSERT_TRUE(k.sendRaw({b, 1, 2, 3}));
  Bool exists = true;
  ASSERT_TRUE(VcServeExists(k, u"a", exists)); // the first answer is this one's
  EXPECT_FALSE(exists);
}

// --- logins -----------------------------------------------------------------------------------

TEST_F(VcServe, LoginsSearchFromTheLastUserAndIgnoreLetterCase) {
  // Two entries differ only in letter case and level. Since the search runs from the end, "ann"
  // with "secret" reaches the second one and gets level 7, never the 1 of the first.
  VcServeWriteUsers(users, {{u"ann", u"secret", 1}, {u"Ann", u"SECRET", 7}, {u"cy", u"x", -1}, {u"zero", u"z", 0}});
  ASSERT_TRUE(server.authorizationsLoad(Str(users.c_str())));
  struct {
    const char16_t* name;
    const char16_t* pass;
    Int             level;
  } const cases[] = {
      {u"ann", u"secret", 7}, {u"ANN", u"Secret", 7}, {u"cy", u"X", -1}, {u"ann", u"secre", 0},
      {u"zero", u"z", 0},
  };
  // Each case uses a new connection, so no level is left over from the one before. Only two cases
  // are refused, fewer than the five failures that start a back-off, so the login of cy further
  // down is not blocked.
  for (const auto& c : cases) {
    VcClient k;
    ASSERT_TRUE(k.connect(server));
    ASSERT_TRUE(k.version());
    EXPECT_EQ(k.login(c.name, c.pass), c.level) << Str8(c.name)() << " " << Str8(c.pass)();
  }
  // A user of level -1 is served every command.
  VcClient k;
  ASSERT_TRUE(k.open(server, u"cy", u"x"));
  ASSERT_TRUE(VcServeUpload(k, u"f", "by cy", Date(2010, 1, 1)));
  EXPECT_EQ(VcServeFetch(k, u"f"), "by cy");
}

TEST_F(VcServe, RepeatedFailuresFromOneAddressStartABackOff) {
  MVTest::VcClock clock;
  VcClient        k;
  ASSERT_TRUE(k.connect(server));
  ASSERT_TRUE(k.version());
  // The fifth failure starts a back-off of 1 s and the other fifteen fall inside it. They neither
  // lengthen it nor count as failures, since a login succeeds exactly 1000 ms later.
  for (int i = 0; i < 20; i++) ASSERT_EQ(k.login(u"ann", u"guess"), 0);
  EXPECT_EQ(k.login(u"ann", u"secret"), 0); // refused without a check
  MVTest::VcClock::Advance(999);
  EXPECT_EQ(k.login(u"ann", u"secret"), 0);
  MVTest::VcClock::Advance(1);
  EXPECT_EQ(k.login(u"ann", u"secret"), 1); // the back-off of 1 s is over

  // After a success the count starts again; each back-off doubles the last.
  for (int i = 0; i < 5; i++) ASSERT_EQ(k.login(u"ann", u"guess"), 0);
  MVTest::VcClock::Advance(1000);
  // One failure right after a back-off is enough to start the next, because the five before it are
  // still within the counting window. It lasts 2000 ms: refused at 1999, admitted at 2000.
  ASSERT_EQ(k.login(u"ann", u"guess"), 0); // the sixth failure: 2 s
  MVTest::VcClock::Advance(1999);
  EXPECT_EQ(k.login(u"ann", u"secret"), 0);
  MVTest::VcClock::Advance(1);
  EXPECT_EQ(k.login(u"ann", u"secret"), 1);

  // Failures spread over more than a minute never start one.
  for (int i = 0; i < 12; i++) {
    ASSERT_EQ(k.login(u"ann", u"guess"), 0);
    // Failures come in groups of four with 61 s after each group. Four stay below the threshold of
    // five and the gap exceeds the 60 s window, so twelve failures in all still start no back-off.
    if (i % 4 == 3) MVTest::VcClock::Advance(61000);
  }
  EXPECT_EQ(k.login(u"ann", u"secret"), 1);
}

// Logins check their hashes side by side: each check waits here until as
// many run at once as there are logins, which never happens while one
// waits for another's to end.
std::atomic<int> VcServeChecksSeen{0}, VcServeChecksWanted{0};

TEST_F(VcServe, LoginsDoNotWaitOnOneAnothersHash) {
  // Never ask for more checks than may run at once. With a limit of 2, for instance, a third check
  // could not start while the other two wait for it, and all would wait until the timeout.
  const int N = std::min(3, int(PasswordChecksAtOnce()));
  // Both counters are set before the hook is installed, as a check reads them as soon as it runs.
  // They are globals because the hook's lambda captures nothing.
  VcServeChecksWanted = N;
  VcServeChecksSeen = 0;
  PasswordCheckHook([] {
    MVTest::Until([] {
      int now = PasswordChecksRunning(), seen = VcServeChecksSeen;
      // This keeps the highest number of running checks seen so far. A failed exchange reloads
      // seen, so a thread that counted 2 leaves the loop, and does not overwrite, when another has
      // already stored 3.
      while (now > seen && !VcServeChecksSeen.compare_exchange_weak(seen, now)) {}
      return VcServeChecksSeen >= VcServeChecksWanted; // once seen, every check goes on
    }, 30);
  });
  std::vector<std::thread> logins;
  std::atomic<int>         admitted{0};
  for (int i = 0; i < N; i++)
    logins.emplace_back([&] {
      VcClient k;
      // The threads only count successes; the expectations are made on the test's own thread after
      // the joins. An admitted total below N covers a failed connection, version check or login
      // alike.
      if (k.connect(server) && k.version() && k.login(u"ann", u"secret") == 1) admitted++;
    });
  for (std::thread& t : logins) t.join();
  // The hook is removed only after all logins have ended, so no check is still inside it, and
  // later tests run without the wait.
  PasswordCheckHook(null);
  EXPECT_EQ(admitted.load(), N);
  // If the hashes were checked one after another, the highest count would stay at 1 and each hook
  // would give up at its timeout. This line would then fail although every login could still be
  // admitted.
  EXPECT_EQ(VcServeChecksSeen.load(), N);
  EXPECT_EQ(PasswordChecksRunning(), 0);
}

TEST_F(VcServe, AClientSilentPastTheIdleLimitIsDropped) {
  MVTest::VcClock clock;
  server.idleLimit(60000);
  VcClient talker, silent;
  ASSERT_TRUE(talker.open(server, u"ann", u"secret"));
  ASSERT_TRUE(silent.open(server, u"ann", u"secret"));
  MVTest::VcClock::Advance(59000);
  Bool exists;
  // This request restarts the talker's idle time at 59000 ms. The silent client has sent nothing
  // since its login at 0.
  ASSERT_TRUE(VcServeExists(talker, u"nothing", exists));
  // The clock now stands at 60001 ms: the silent client is 1 ms past its limit of 60000, while the
  // talker has been idle for only 1001 ms.
  MVTest::VcClock::Advance(1001);
  EXPECT_TRUE(silent.dropped());
  EXPECT_TRUE(MVTest::Until([&] { return server.clients() == 1; }));
  ASSERT_TRUE(VcServeExists(talker, u"nothing", exists)); // heard 1 s ago
  EXPECT_FALSE(exists);
}

TEST(VcServeThrottle, BackOffsDoubleUpToFiveMinutes) {
  MVTest::VcClock clock;
  LoginThrottle   t;
  // A second address that never fails is checked in every round, to show that back-offs are kept
  // apart by address.
  const UInt      ip = 0x0100007F, other = 0x0200007F;
  for (int i = 0; i < 5; i++) t.failed(ip);
  UInt expected = 1000;
  // The twelve rounds expect 1, 2, 4, 8, 16, 32, 64, 128 and 256 s, then 300 s three times. Each
  // is checked at both edges: blocked 1 ms before its end, free at its end.
  for (int round = 0; round < 12; round++) {
    EXPECT_TRUE(t.blocked(ip)) << round;
    EXPECT_FALSE(t.blocked(other));
    MVTest::VcClock::Advance(expected - 1);
    EXPECT_TRUE(t.blocked(ip)) << round;
    MVTest::VcClock::Advance(1);
    EXPECT_FALSE(t.blocked(ip)) << round;
    t.failed(ip); // the window of 60 s restarts now and then: counted anew
    // After a long back-off the earlier failures have left the window, so the one above counts as
    // the first. Four more make the five needed, and the doubling goes on from the last length
    // even though the count restarted.
    if (!t.blocked(ip))
      for (int i = 0; i < 4; i++) t.failed(ip);
    // Doubling 256000 gives 512000, which is cut to 300000; from there the value stays the same.
    expected = expected * 2 > 300000 ? 300000 : expected * 2;
  }
  // The last round ended by starting another back-off. A success must end it at once, with no time
  // passing, and a single new failure must not bring it back.
  t.succeeded(ip);
  EXPECT_FALSE(t.blocked(ip));
  t.failed(ip);
  EXPECT_FALSE(t.blocked(ip));
}

// --- the authorizations file ------------------------------------------------------------------

TEST_F(VcServe, PasswordsAreKeptAndWrittenOnlyAsHashes) {
  ASSERT_EQ(server.users.elms(), 3);
  for (Int i = 0; i < server.users.elms(); i++) EXPECT_TRUE(PasswordIsHash(server.users[i].pass));
  std::string saved = dir.path() + "/saved.txt";
  ASSERT_TRUE(server.authorizationsSave(Str(saved.c_str())));
  // A finished save must leave no "@new" file beside its target.
  EXPECT_FALSE(MVTest::Exists(saved + "@new"));

  std::string bytes = MVTest::ReadFile(saved);
  // The file holds two bytes per UTF-16 unit. They are copied and not cast, since the string's
  // buffer need not be aligned for char16_t.
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  std::u16string expected = u"\uFEFF";
  for (Int i = 0; i < server.users.elms(); i++) {
    const VersionControlServer::User& u = server.users[i];
    // The layout is compared exactly, including CRLF line ends, the three-space indent and the
    // padding after the keys. A change to the writer's format has to be made here as well.
    expected += u"User\r\n{\r\n   name  = \"" + std::u16string(u.name()) + u"\"\r\n   pass  = \"" +
                std::u16string(u.pass()) + u"\"\r\n   level = " +
                std::u16string(Str(S + u.level)()) + u"\r\n}\r\n";
  }
  EXPECT_EQ(text, expected);
  EXPECT_EQ(text.find(u"secret"), std::u16string::npos);

  // Hashes read back as hashes; the logins work the same.
  Str hash = server.users[0].pass;
  ASSERT_TRUE(server.authorizationsLoad(Str(saved.c_str())));
  // The comparison is exact. Had loading hashed the stored hash again, the text would differ and
  // the real password would no longer match.
  EXPECT_EQ(Compare(server.users[0].pass(), hash(), true), 0);
  VcClient k;
  EXPECT_TRUE(k.open(server, u"ANN", u"SeCrEt"));
}

TEST(VcServePasswords, PlainAndHashedValuesMatchIgnoringCase) {
  Str hash;
  ASSERT_TRUE(PasswordHash(u"Pässword", hash));
  EXPECT_TRUE(PasswordIsHash(hash));
  Str again;
  ASSERT_TRUE(PasswordHash(u"Pässword", again));
  // The same password hashed twice gives different text, so two hashes cannot be compared to test
  // a password; PasswordMatch has to do it.
  EXPECT_NE(Compare(hash(), again(), true), 0); // a fresh salt each time
  // These stored values are not valid hashes. Plain text is compared directly without regard to
  // case, beyond ASCII letters too. A value with the prefix of a hash but no valid content matches
  // nothing, not even its own text.
  struct {
    const char16_t* stored;
    const char16_t* given;
    bool            match;
  } const cases[] = {
      {u"abc", u"ABC", true}, {u"abc", u"abcd", false}, {u"", u"", true}, {u"", u"x", false},
      {u"\u00c4pfel", u"\u00e4PFEL", true}, {u"$argon2id$not a hash", u"$argon2id$not a hash", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PasswordMatch(c.stored, c.given), c.match) << Str8(c.given)();
  EXPECT_TRUE(PasswordMatch(hash, u"pÄSSWORD"));
  // Ignoring case does not mean ignoring accents: "ä" equals "Ä" but not "a".
  EXPECT_FALSE(PasswordMatch(hash, u"password"));
  Str secret = u"wipe me";
  PasswordWipe(secret);
  EXPECT_FALSE(secret.is());
}

TEST_F(VcServe, MalformedAuthorizationsFilesGiveWhatTheyHold) {
  // The number is how many users must remain after loading. An entry counts once it has a name
  // inside a User block, even if the block or a quote is never closed. A User nested in another
  // item is skipped, and "user" in lower case is accepted.
  struct {
    const char* what;
    std::string text;
    Int         users;
  } const cases[] = {
      {"empty", "", 0},
      {"a name without a block", "User name = \"a\"", 0},
      {"a block never closed", "User\n{\n name = \"a\"\n level = 3", 1},
      {"a user without a name", "User { pass = \"p\" level = 1 }", 0},
      {"unbalanced braces", "} } { { User { name = \"q\" } ", 0},
      {"nested blocks and other items", "Other { User { name = \"n\" } }\nuser { name = \"b\" x { y } level = 2 }", 1},
      {"a quote never closed", "User { name = \"abc\n pass = \"p }", 1},
      {"bytes of no text", std::string("\xFF\xFE\x00\xD8\x01", 5), 0},
      {"a level that is no number", "User { name = \"c\" level = many }", 1},
  };
  std::string file = dir.path() + "/bad.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(MVTest::WriteFile(file, c.text));
    // Malformed content is no failure: loading returns true and keeps what could be read. Only the
    // missing file below returns false.
    EXPECT_TRUE(server.authorizationsLoad(Str(file.c_str())));
    EXPECT_EQ(server.users.elms(), c.users);
  }
  EXPECT_FALSE(server.authorizationsLoad(Str((dir.path() + "/missing.txt").c_str())));
  // The last case left one user, so 0 shows that a failed load also clears the list and does not
  // keep the earlier users.
  EXPECT_EQ(server.users.elms(), 0);
}

// --- the commands -----------------------------------------------------------------------------

TEST_F(VcServe, FilesFoldersAndHistoriesAreServed) {
  VcClient k;
  ASSERT_TRUE(k.open(server, u"ann", u"secret"));
  DateTime m1 = Date(2010, 1, 1), m2 = Date(2010, 2, 2);
  DateTime folder_time = Date(2009, 9, 9);
  ASSERT_TRUE(VCP::SendCreateDir(k.c, u"docs", &folder_time));
  ASSERT_TRUE(VcServeUpload(k, u"docs/a.txt", "first", m1));
  ASSERT_TRUE(VcServeUpload(k, u"docs/a.txt", "second", m2));
  EXPECT_EQ(VcServeFetch(k, u"docs/a.txt"), "second");
  EXPECT_EQ(VcServeFetch(k, u"docs/none"), "<none>");

  // Version, list, tree, element, histories, existence.
  Memc<VersionControl::History> h;
  // This asks the server object directly, not over the connection. That works because the fetches
  // above have been answered, so both uploads before them are already stored.
  ASSERT_TRUE(server.historyFile(u"docs/a.txt", h));
  // Histories run from newest to oldest: h[0] is the upload of "second" and h[1] that of "first".
  ASSERT_EQ(h.elms(), 2);
  EXPECT_EQ(h[0].userName(), Str(u"ann"));
  {
    Str      path, tag;
    Bool     exists, compressed;
    DateTime modify;
    // An old version is picked by the time in its history entry. The answer must carry the first
    // upload's bytes and modify time m1, and return the tag unchanged.
    ASSERT_TRUE(VCP::SendFileVersionRequest(k.c, u"docs/a.txt", h[1].time, u"v1"));
    ASSERT_TRUE(k.reply(VC_FILE));
    ASSERT_TRUE(VCP::RecvFile(k.c, path, exists, compressed, modify, &tag));
    EXPECT_TRUE(exists);
    EXPECT_EQ(modify, m1);
    EXPECT_EQ(tag, Str(u"v1"));
    EXPECT_EQ(MVTest::ReadAll(k.c.data), "first");
  }
  {
    Str                                  path;
    Bool                                 found;
    Memc<VersionControl::ElementHistory> elms;
    ASSERT_TRUE(VCP::SendListRequest(k.c, u"docs"));
    ASSERT_TRUE(k.reply(VC_LIST));
    ASSERT_TRUE(VCP::RecvList(k.c, path, found, elms));
    EXPECT_TRUE(found);
    ASSERT_EQ(elms.elms(), 1);
    EXPECT_EQ(elms[0].name, Str(u"a.txt"));
    ASSERT_TRUE(VCP::SendListRequest(k.c, u"nowhere"));
    ASSERT_TRUE(k.reply(VC_LIST));
    ASSERT_TRUE(VCP::RecvList(k.c, path, found, elms));
    EXPECT_FALSE(found);
  }
  {
    Str                                      path, tag;
    Bool                                     found;
    Memc<VersionControl::ElementHistoryNode> nodes;
    ASSERT_TRUE(VCP::SendListRecursiveRequest(k.c, u"", u"all"));
    ASSERT_TRUE(k.reply(VC_LIST_RECURSIVE));
    ASSERT_TRUE(VCP::RecvListRecursive(k.c, path, found, nodes, &tag));
    EXPECT_TRUE(found);
    EXPECT_EQ(tag, Str(u"all"));
    // An empty path stands for the root. It holds only docs, with a.txt as its one child; the two
    // versions of the file do not make two nodes.
    ASSERT_EQ(nodes.elms(), 1);
    EXPECT_EQ(nodes[0].history.modifyTime, folder_time);
    ASSERT_EQ(nodes[0].children.elms(), 1);

    for (CChar* element : {u"docs", u"docs/a.txt", u"docs/none"}) {
      ASSERT_TRUE(VCP::SendElmContentsRequest(k.c, element, u"e"));
      ASSERT_TRUE(k.reply(VC_ELM_CONTENTS));
      ASSERT_TRUE(VCP::RecvElmContents(k.c, path, nodes, &tag));
      EXPECT_EQ(path, Str(element));
      if (Equal(element, u"docs/none")) {
        // This answer has no found flag: an unknown element is recognised by its empty list.
        EXPECT_EQ(nodes.elms(), 0);
        continue;
      }
      ASSERT_EQ(nodes.elms(), 1);
      EXPECT_EQ(nodes[0].name, Str(element)); // named by the requested path
      EXPECT_EQ(nodes[0].children.elms(), Equal(element, u"docs") ? 1 : 0);
    }
  }
  {
    Memc<Str> paths;
    paths.New() = u"docs/a.txt";
    paths.New() = u"unknown";
    Memc<VCP::FileHistory> files;
    ASSERT_TRUE(VCP::SendHistoryFilesRequest(k.c, paths));
    ASSERT_TRUE(k.reply(VC_HISTORY_FILES));
    ASSERT_TRUE(VCP::RecvHistoryFiles(k.c, files));
    // Every requested path gets an entry in the order asked. An unknown one keeps its name and has
    // an empty history, so entries can be matched to paths by position.
    ASSERT_EQ(files.elms(), 2);
    EXPECT_EQ(files[0].history.elms(), 2);
    EXPECT_EQ(files[1].name, Str(u"unknown"));
    EXPECT_EQ(files[1].history.elms(), 0);
  }
  {
    Str  path;
    Bool exists = false;
    ASSERT_TRUE(VCP::SendExistDirRequest(k.c, u"docs"));
    ASSERT_TRUE(k.reply(VC_EXIST_DIR));
    ASSERT_TRUE(VCP::RecvExistDir(k.c, path, exists));
    EXPECT_TRUE(exists);
  }

  // Removals: a file with a time, then the folder.
  DateTime removal = Date(2010, 3, 3);
  ASSERT_TRUE(VCP::SendRemoveFile(k.c, u"docs/a.txt", &removal));
  Bool exists = true;
  // A removal gets no answer. This request is answered after the removal is done, which makes the
  // direct look at the server's history below safe in order.
  ASSERT_TRUE(VcServeExists(k, u"docs/a.txt", exists));
  EXPECT_FALSE(exists);
  ASSERT_TRUE(server.historyFile(u"docs/a.txt", h));
  EXPECT_EQ(h[0].modifyTime, removal);
  VersionControl::History newest;
  ASSERT_TRUE(server.historyFile(u"docs/a.txt", newest));
  EXPECT_TRUE(newest.removed());
  ASSERT_TRUE(server.historyDir(u"docs", newest));
  EXPECT_FALSE(newest.removed());
  ASSERT_TRUE(VcServeUpload(k, u"docs/b.txt", "b", m1));
  // The last argument limits the removal to an empty folder. With true the folder stays because of
  // b.txt; with false it goes together with its contents.
  ASSERT_TRUE(VCP::SendRemoveDir(k.c, u"docs", true));
  ASSERT_TRUE(VcServeExists(k, u"docs/b.txt", exists));
  EXPECT_TRUE(exists); // kept: not empty
  ASSERT_TRUE(VCP::SendRemoveDir(k.c, u"docs", false));
  ASSERT_TRUE(VcServeExists(k, u"docs/b.txt", exists));
  EXPECT_FALSE(exists);
  EXPECT_FALSE(server.existDir(u"docs"));
}

TEST_F(VcServe, AnUploadWithoutDataIsARemovalAtItsModifyTime) {
  VcClient k;
  ASSERT_TRUE(k.open(server, u"ann", u"secret"));
  ASSERT_TRUE(VcServeUpload(k, u"f", "x", Date(2010, 6, 1)));
  File none;
  none.writeMem();
  // Keep newer: the stored file was modified at the removal time, so it stays.
  ASSERT_TRUE(VCP::SendFile(k.c, u"f", none, false, false, Date(2010, 6, 1), u"", true));
  Bool exists = false;
  ASSERT_TRUE(VcServeExists(k, u"f", exists));
  EXPECT_TRUE(exists);
  ASSERT_TRUE(VCP::SendFile(k.c, u"f", none, false, false, Date(2010, 6, 2), u"", true));
  ASSERT_TRUE(VcServeExists(k, u"f", exists));
  EXPECT_FALSE(exists);
  Memc<VersionControl::History> h;
  ASSERT_TRUE(server.historyFile(u"f", h));
  EXPECT_EQ(h[0].modifyTime, Date(2010, 6, 2));
}

// A pak's entries for an upload.
void VcServePakEntry(Memb<PakFileData>& files, CChar* name, Int type, const std::string& bytes = "") {
  PakFileData& e = files.New();
  e.name = name;
  e.type = type;
  e.modifyTime = Date(2010, 7, 7);
  // The memory file is opened even when there are no bytes, so a removal mark also carries a
  // valid, empty file.
  e.data.writeMem();
  e.data.put(bytes.data(), Int(bytes.size()));
}

TEST_F(VcServe, PaksAreSyncedEntryByEntry) {
  VcClient k;
  ASSERT_TRUE(k.open(server, u"ann", u"secret"));
  Memb<PakFileData> up;
  VcServePakEntry(up, u"a.txt", PAK_DATA_REPLACE, "AAA");
  VcServePakEntry(up, u"sub/b.txt", PAK_DATA_REPLACE, "B");
  VcServePakEntry(up, u"sub/c.txt", PAK_DATA_REPLACE, "C");
  VcServePakEntry(up, u"gone.txt", PAK_DATA_MARK_REMOVED);
  ASSERT_TRUE(VCP::SendPakFiles(k.c, u"data.pak", up, true));

  Str      path, folder;
  Bool     found = false;
  DateTime modify;
  Pak      header;
  ASSERT_TRUE(VCP::SendPakHeaderRequest(k.c, u"data.pak"));
  ASSERT_TRUE(k.reply(VC_PAK_HEADER));
  ASSERT_TRUE(VCP::RecvPakHeader(k.c, path, found, modify, header));
  ASSERT_TRUE(found);
  EXPECT_EQ(header.files(), 5); // a.txt, gone.txt, sub, and its two
  ASSERT_TRUE(VCP::SendPakHeaderRequest(k.c, u"none.pak"));
  ASSERT_TRUE(k.reply(VC_PAK_HEADER));
  ASSERT_TRUE(VCP::RecvPakHeader(k.c, path, found, modify, header));
  EXPECT_FALSE(found);
  // The same Pak object held five files from the request before, so 0 shows that an answer for a
  // missing pak empties it.
  EXPECT_EQ(header.files(), 0);

  Memc<VCP::PakFileInfo> infos;
  // An empty folder name, "/" and "\" all mean the whole pak. "sub" gives its two files but not
  // itself, and an unknown folder gives none while the pak still counts as found.
  struct {
    const char16_t* folder;
    Int             infos;
  } const lists[] = {{u"/", 5}, {u"", 5}, {u"\\", 5}, {u"sub", 2}, {u"nope", 0}};
  for (const auto& l : lists) {
    ASSERT_TRUE(VCP::SendPakListRequest(k.c, u"data.pak", l.folder));
    ASSERT_TRUE(k.reply(VC_PAK_LIST));
    ASSERT_TRUE(VCP::RecvPakList(k.c, path, folder, found, infos));
    EXPECT_TRUE(found);
    EXPECT_EQ(infos.elms(), l.infos) << Str8(l.folder)();
  }
  ASSERT_TRUE(VCP::SendPakListRequest(k.c, u"sub", u"sub")); // no pak there
  ASSERT_TRUE(k.reply(VC_PAK_LIST));
  ASSERT_TRUE(VCP::RecvPakList(k.c, path, folder, found, infos));
  EXPECT_FALSE(found);

  Memc<Str> names;
  for (CChar* n : {u"a.txt", u"missing", u"gone.txt", u"sub/c.txt"}) names.New() = n;
  Memb<PakFileData> got;
  ASSERT_TRUE(VCP::SendPakFilesRequest(k.c, u"data.pak", names));
  ASSERT_TRUE(k.reply(VC_PAK_FILES));
  ASSERT_TRUE(VCP::RecvPakFiles(k.c, path, got, found));
  EXPECT_TRUE(found);
  // There is one result per requested name, in the order asked, with a type that tells them apart:
  // data for a stored file, PAK_DATA_REMOVE for an unknown name and PAK_DATA_MARK_REMOVED for a
  // marked one.
  ASSERT_EQ(got.elms(), 4);
  EXPECT_EQ(got[0].type, PAK_DATA_REPLACE);
  EXPECT_EQ(MVTest::ReadAll(got[0].data), "AAA");
  EXPECT_EQ(got[0].modifyTime, Date(2010, 7, 7));
  EXPECT_EQ(got[1].type, PAK_DATA_REMOVE);
  EXPECT_EQ(got[2].type, PAK_DATA_MARK_REMOVED);
  // The entry was uploaded with a date in 2010, but a removal mark comes back without one.
  EXPECT_EQ(got[2].modifyTime, DateTime());
  EXPECT_EQ(MVTest::ReadAll(got[3].data), "C");

  // A second upload changes what it names and keeps the rest.
  up.clear();
  VcServePakEntry(up, u"a.txt", PAK_DATA_REMOVE);
  ASSERT_TRUE(VCP::SendPakFiles(k.c, u"data.pak", up, true));
  ASSERT_TRUE(VCP::SendPakFilesRequest(k.c, u"data.pak", names));
  ASSERT_TRUE(k.reply(VC_PAK_FILES));
  ASSERT_TRUE(VCP::RecvPakFiles(k.c, path, got, found));
  // After its removal a.txt is reported just like a name the pak never had.
  EXPECT_EQ(got[0].type, PAK_DATA_REMOVE);
  EXPECT_EQ(MVTest::ReadAll(got[3].data), "C");
  Memc<VersionControl::History> h;
  ASSERT_TRUE(server.historyFile(u"data.pak", h));
  // Each of the two pak uploads made one version; the requests between them added none.
  EXPECT_EQ(h.elms(), 2);

  // No names: found, and nothing loaded.
  names.clear();
  ASSERT_TRUE(VCP::SendPakFilesRequest(k.c, u"none.pak", names));
  ASSERT_TRUE(k.reply(VC_PAK_FILES));
  ASSERT_TRUE(VCP::RecvPakFiles(k.c, path, got, found));
  // With no names to look up, found is true even though none.pak does not exist. It cannot be used
  // here to test for a pak.
  EXPECT_TRUE(found);
  EXPECT_EQ(got.elms(), 0);
}

// --- hostile requests -------------------------------------------------------------------------

// A command with one Str path whose UTF-16 units are given as they are
// (a Str of ours never holds a 0).
Bytes VcServeRawPath(Byte command, const std::u16string& units, const Bytes& after = {}) {
  Bytes b{command};
  // The top bit of the length marks UTF-16 units; without it the text has one byte per character,
  // as in the login written by hand further down. Three units give 0x80000003, sent low byte first
  // as 03 00 00 80.
  UInt  n = UInt(units.size()) | 0x80000000u;
  for (int i = 0; i < 4; i++) b.push_back(Byte(n >> (8 * i)));
  for (char16_t u : units) b.push_back(Byte(u)), b.push_back(Byte(u >> 8));
  // Whatever the command expects after its path follows here, such as the single 0 by which
  // VC_CREATE_DIR says that no time is sent.
  b.insert(b.end(), after.begin(), after.end());
  return b;
}

TEST_F(VcServe, RequestsReachNothingOutsideTheRootAndBadTimesChangeNothing) {
  VcClient k;
  ASSERT_TRUE(k.open(server, u"ann", u"secret"));
  ASSERT_TRUE(VcServeUpload(k, u"inside/f", "f", Date(2010, 1, 1)));
  Bool exists;
  ASSERT_TRUE(VcServeExists(k, u"inside/f", exists));
  // The listing covers the whole temporary directory, not just the repository root, so a path that
  // climbed to "../escaped" would show up in it. The request before it makes sure the upload is
  // stored first.
  std::string before = MVTest::VcTreeListing(dir.path());

  const CChar* refused[] = {u"..", u"../escaped", u"inside/../../escaped", u".", u"a//b", u"inside/", u"a:b",
                            u"a\001b", u"/../x"};
  DateTime t = Date(2010, 1, 1);
  for (CChar* p : refused) {
    SCOPED_TRACE(std::string(Str8(p)()));
    // Refused changes are sent without error and without an answer. The fetch after them shows
    // that the connection survived and that nothing can be read under the path; the final listing
    // shows that nothing was written.
    ASSERT_TRUE(VcServeUpload(k, p, "x", t));
    ASSERT_TRUE(VCP::SendCreateDir(k.c, p, &t));
    ASSERT_TRUE(VCP::SendRemoveFile(k.c, p, &t));
    ASSERT_TRUE(VCP::SendRemoveDir(k.c, p, false));
    EXPECT_EQ(VcServeFetch(k, p), "<none>");
    Str                                  path;
    Bool                                 found = true;
    Memc<VersionControl::ElementHistory> elms;
    ASSERT_TRUE(VCP::SendListRequest(k.c, p));
    ASSERT_TRUE(k.reply(VC_LIST));
    ASSERT_TRUE(VCP::RecvList(k.c, path, found, elms));
    EXPECT_FALSE(found);
  }
  // A 0 inside a path, as only raw bytes can carry it.
  ASSERT_TRUE(k.sendRaw(VcServeRawPath(VC_CREATE_DIR, std::u16string(u"a\0b", 3), {0})));
  // The explicit length 1 is needed: without it the string would end at the 0 and this would send
  // an empty path.
  ASSERT_TRUE(k.sendRaw(VcServeRawPath(VC_CREATE_DIR, std::u16string(u"\0", 1), {0})));

  // Times no calendar has: as a modify time, a removal time, a version.
  const DateTime bad[] = {Date(2010, 13, 1), Date(2010, 0, 1), Date(2010, 1, 1, 0, 0, 60), Date(2010, 2, 30),
                          Date(2010, 1, 1, 24, 0, 0)};
  for (const DateTime& b : bad) {
    ASSERT_TRUE(VcServeUpload(k, u"inside/f", "changed", b));
    // The new file and the new folder below would add entries to the listing if a bad time were
    // accepted; the changes to inside/f would show in its content.
    ASSERT_TRUE(VcServeUpload(k, u"inside/new", "new", b));
    ASSERT_TRUE(VCP::SendCreateDir(k.c, u"made", &b));
    ASSERT_TRUE(VCP::SendRemoveFile(k.c, u"inside/f", &b));
    File none;
    none.writeMem();
    ASSERT_TRUE(VCP::SendFile(k.c, u"inside/f", none, false, false, b, u"", false));
    Str      path, tag;
    Bool     there = true, compressed;
    DateTime modify;
    ASSERT_TRUE(VCP::SendFileVersionRequest(k.c, u"inside/f", b, u"t"));
    ASSERT_TRUE(k.reply(VC_FILE));
    ASSERT_TRUE(VCP::RecvFile(k.c, path, there, compressed, modify, &tag));
    EXPECT_FALSE(there);
  }
  // This answer comes after all the changes sent above have been handled, so the listing compared
  // next is final.
  EXPECT_EQ(VcServeFetch(k, u"inside/f"), "f");
  EXPECT_EQ(MVTest::VcTreeListing(dir.path()), before);
}

TEST_F(VcServe, AMalformedCommandEndsOnlyItsOwnClient) {
  VcClient good, bad;
  ASSERT_TRUE(good.open(server, u"ann", u"secret"));
  ASSERT_TRUE(bad.open(server, u"ann", u"secret"));
  ASSERT_TRUE(VcServeUpload(good, u"f", "kept", Date(2010, 1, 1)));
  // Each row breaks the format in its own way: a missing path, a length of 5 with one byte behind
  // it, a count of 0x7FFFFFFF with no items, a time cut short, a flag of 7, or a version of two
  // bytes instead of four.
  const Bytes malformed[] = {
      {VC_LIST_REQUEST},
      {VC_LIST_REQUEST, 5, 0, 0, 0, 'a'},
      {VC_HISTORY_FILES_REQUEST, 0xFF, 0xFF, 0xFF, 0x7F},
      {VC_CREATE_DIR, 0, 0, 0, 0, 1, 1, 2},
      {VC_REMOVE_DIR, 0, 0, 0, 0, 7},
      {VC_PAK_FILES, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 9},
      {VC_LOGIN, 1, 0, 0, 0},
      {VC_VERSION, 3, 0},
  };
  // Every malformed command costs its client the connection, so each one needs a new login.
  for (const Bytes& m : malformed) {
    VcClient k;
    ASSERT_TRUE(k.open(server, u"ann", u"secret"));
    ASSERT_TRUE(k.sendRaw(m));
    EXPECT_TRUE(k.dropped()) << int(m[0]);
  }
  ASSERT_TRUE(bad.sendRaw({VC_FILE, 0xFF}));
  EXPECT_TRUE(bad.dropped());
  EXPECT_EQ(VcServeFetch(good, u"f"), "kept");
}

TEST_F(VcServe, ReconnectingFromTheSameAddressStartsANewSession) {
  // Zero lets the system choose a port in the first round. The choice is stored, and the second
  // round binds the same one, so the server sees the same address and port twice.
  int fixed_port = 0;
  // The second connection is accepted while the first one's client is still
  // in the map: its thread ends before the new connection replaces the old
  // one, and the client starts over. The updater is held from before the
  // first connection is reset, or it could remove that client first.
  std::unique_lock<std::mutex> paused(updating, std::defer_lock);
  for (int round = 0; round < 2; round++) {
    Socket raw;
    ASSERT_TRUE(raw.createTcp());
    int one = 1;
    // Without this option the second bind could be refused while the system still holds the port
    // from the first connection.
    setsockopt(raw.handle(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    ASSERT_TRUE(raw.bind(SockAddr().setLocalFast(fixed_port)));
    fixed_port = raw.port();
    ASSERT_TRUE(raw.connect(SockAddr().setLocalFast(server.port())));
    if (round == 1) {
      EXPECT_EQ(server.clients(), 1);
      // The updater is held here, so this call alone handles the new connection. The count is 1
      // before and after: the new connection takes the old one's place and is not added beside it.
      server.update();
      EXPECT_EQ(server.clients(), 1);
      paused.unlock();
    }
    // Our side of the connection over the raw socket: the peer speaks first.
    MVTest::RawPeer peer;
    peer.socket.swap(raw);
    // The server speaks first with 42 bytes: ten of header, then its 32-byte key. The key must be
    // stored before handshake() can use it.
    Bytes hello = peer.read(42, false);
    ASSERT_EQ(hello.size(), 42u);
    peer.theirKey.assign(hello.begin() + 10, hello.end());
    peer.handshake();
    if (round == 0) {
      // Version and login, enciphered by hand.
      peer.sendCiphered(MVTest::Message(2, {VC_VERSION, 3, 0, 0, 0}));
      Bytes login = {VC_LOGIN, 3, 0, 0, 0, 'a', 'n', 'n', 6, 0, 0, 0, 's', 'e', 'c', 'r', 'e', 't'};
      peer.sendCiphered(MVTest::Message(2, login));
      // The two answers: the version's (L 3: kind, command, accepted) and
      // the level's (L 6: kind, command, Int).
      Bytes answers = peer.read(4 + 7, true);
      ASSERT_EQ(answers.size(), 11u);
      // Each message is a length byte followed by that many bytes. The first fills 0 to 3 with its
      // command at 2; the second starts at 4, so its command is at 6 and the low byte of the level
      // at 7.
      EXPECT_EQ(answers[2], VC_VERSION);
      EXPECT_EQ(answers[3], 1);
      EXPECT_EQ(answers[6], VC_AUTHORIZATION);
      EXPECT_EQ(answers[7], 1);
      linger l{1, 0}; // a reset: the port is free again at once
      setsockopt(peer.socket.handle(), SOL_SOCKET, SO_LINGER, &l, sizeof(l));
      // The lock is taken before peer leaves its scope and resets the connection, and it is kept
      // into the second round until that round has called update() itself.
      paused.lock();
    } else {
      // The same address, a new connection: no login carries over.
      peer.sendCiphered(MVTest::Message(2, {VC_LIST_REQUEST, 0, 0, 0, 0}));
      // A new session has to begin with the version check, so this list request ends it. If the
      // login had carried over, a list would come back instead.
      EXPECT_TRUE(peer.closedByPeer());
    }
  }
}

TEST_F(VcServe, DelEndsEveryClientAndJoinsItsThread) {
  std::vector<std::unique_ptr<VcClient>> clients;
  for (int i = 0; i < 16; i++) {
    clients.push_back(std::make_unique<VcClient>());
    ASSERT_TRUE(clients.back()->open(server, u"ann", u"secret"));
  }
  EXPECT_TRUE(MVTest::Until([&] { return server.clients() == 16; }));
  // The updater must have ended before del(), as in TearDown, so that no update() runs during it.
  stop = true;
  updater.join();
  server.del();
  EXPECT_EQ(server.clients(), 0);
  for (auto& k : clients) EXPECT_TRUE(k->dropped());
  EXPECT_FALSE(server.valid());
  // TearDown joins updater once more, and joining a thread that has already been joined throws. An
  // empty thread gives it something to join; its del() then runs on a server already taken down.
  updater = std::thread([] {});
}
} // namespace
