// The data browser's link to a data server: the three connections to a real
// version-control server over loopback, the login and its failures, the
// listing taken into the server list, and replies the link must drop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "link_frame.h"
#include "edit/browser/data_server_connect.h"
#include "edit/shell/editor.h"
#include "file/file_text.h"
#include "net/version_control_protocol.h"
#include "net/version_control_server.h"
#include "net/version_control_wire.h"
#include "testing/loopback_server.h"

using namespace MV;
using MV::Edit::DataBrowser;

namespace browser_link_test {
// Drives the browser's connect and disconnect calls against the fixture's version-control server,
// against plain loopback sockets that stall or close, and, for single replies, against messages
// built in memory and handed straight to the receive methods. Results are read from each link's
// thread, its connection or authorized state, and the shared message list, so a test that tries
// several cases clears that list with MsgBoxesDel between them. The choice of wait matters: until
// runs frames, which move the test clock and can bring on a timeout, while waitFor lets only real
// time pass.
class Link : public MVTest::LinkFrame {};

TEST_F(Link, LogsInOnAllThreeLinksAndListsTheServerFolder) {
  // Created as "Zeta", then "alpha", and expected the other way round below. Neither the order of
  // creation nor a plain comparison of character codes, where "Z" comes before "a", would give
  // that result.
  ASSERT_TRUE(server.createDir(u"Zeta", u"ann"));
  ASSERT_TRUE(server.createDir(u"alpha", u"ann"));
  B().setPath(dataStr());
  B().connectDataServer(address(), u"ann", u"secret");
  ASSERT_TRUE(until([] { return B().connected(); }));
  EXPECT_TRUE(B().dataServerConnected());
  // Being connected does not mean that the listing is in, so it gets a wait of its own.
  ASSERT_TRUE(until([] { return B().serverListed && B().server.elms() == 2; }));
  EXPECT_EQ(Name(B().server[0].name), "alpha");
  EXPECT_EQ(Name(B().server[1].name), "Zeta");
  EXPECT_EQ(B().server[0].type, UInt(FSTD_DIR));
  EXPECT_EQ(Name(B().server[0].user), "ann");
  EXPECT_TRUE(messages().empty());

  B().disconnect();
  EXPECT_FALSE(B().connected());
  // A thread that was never created and one that has ended are both accepted; created is asked
  // first.
  EXPECT_FALSE(B().browseLink.thread.created() && B().browseLink.thread.active());
}

TEST_F(Link, FailuresOfTheHandshakeAreShownAndEndTheLinks) {
  // A wrong password is refused by level 0 on each of the three links.
  B().connectDataServer(address(), u"ann", u"wrong");
  // Waits for all three threads and not for the message, which the first refused link may bring
  // while the others are still running.
  ASSERT_TRUE(until([] { return !B().browseLink.thread.active() && !B().uploadLink.thread.active() &&
                                !B().downloadLink.thread.active(); }));
  EXPECT_TRUE(told("Invalid user/password"));
  EXPECT_FALSE(B().connected());
  EXPECT_EQ(B().browseLink.connection.state(), CONNECT_NONE);

  // Nobody listening: one message, no link left.
  MsgBoxesDel();
  // Clears away the refused links first, so that created below speaks of the new attempt alone.
  B().disconnect();
  stopServer();
  B().connectDataServer(address(), u"ann", u"secret");
  // Checked with no frame in between, so connectDataServer itself must report the failure. The
  // exact count shows that the attempt ends at the first link; going on to the others would repeat
  // the message.
  EXPECT_EQ(toldCount("Can't connect to specified address"), 1);
  EXPECT_FALSE(B().browseLink.thread.created());
}

TEST_F(Link, EditorAddressMustBeAnAddressAndPort) {
  // One text without a port, one empty, and one with a port but no valid address. The messages are
  // cleared in each round, or the first "Invalid address" would satisfy the later rounds too.
  for (const char16_t* text : {u"127.0.0.1", u"", u"nonsense:12"}) {
    MsgBoxesDel();
    B().editorAddress.set(text);
    B().connectEditor();
    EXPECT_TRUE(told("Invalid address")) << Name(text);
    EXPECT_FALSE(B().browseLink.thread.created()) << "no link is tried";
  }
}

// This editor hosting its data folder and linking to itself as another
// editor would: the host password in other letter case, the listing of the share.
TEST_F(Link, EditorLinkToAHostEditor) {
  // The folder and the password are set before the toggle, so they are in place when the next
  // frame starts hosting.
  B().shareFolder.set(dataStr());
  B().hostPassword.set(u"Shared");
  B().hostToggle.set(true);
  frame();
  ASSERT_TRUE(B().fileServer.port() > 0);
  // The host's port is known only once it runs, so the address line is filled in from fileServer
  // after that frame.
  B().editorAddress.set(SockAddr().setLocalFast(B().fileServer.port()).asText());
  B().connectPassword.set(u"sHARED");
  B().connectEditor();
  ASSERT_TRUE(until([] { return B().editorConnected(); }));
  ASSERT_TRUE(until([] { return B().serverListed && B().server.elms() > 0; }));
  EXPECT_TRUE(B().server.elms() >= 1);
  EXPECT_TRUE(messages().empty());
  // Hosting was started by this test, and the fixture's stopServer ends only its own server, so it
  // is switched off here with a frame to act on it.
  B().hostToggle.set(false);
  frame();
}

// A peer that takes the connections and never answers the handshake.
TEST_F(Link, StalledHandshakeTimesOutOnTheManualClock) {
  MVTest::LoopbackServer silent([&](int fd) { silent.waitForClose(fd); });
  B().connectDataServer(SockAddr().setLocalFast(silent.port()), u"ann", u"secret");
  // Shows the text of any message as a failure before the assertion below can end the test without
  // a reason.
  for (auto& [title, text] : messages()) ADD_FAILURE() << title << ": " << text;
  ASSERT_TRUE(B().browseLink.thread.created() && B().downloadLink.thread.created());
  // Three frames of 1,000 ms put the clock at about 3,000 ms, short of the 5,000 ms limit.
  frames(3, 1000);
  // The link threads need real time to look at the moved clock; without this pause a timeout that
  // came too early could go unseen.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(B().browseLink.thread.active()) << "within 5,000 ms the handshake may go on";
  EXPECT_FALSE(told("Connection timeout"));
  // The frames run by until carry the clock on past the limit.
  ASSERT_TRUE(until([] { return !B().browseLink.thread.active() && !B().uploadLink.thread.active() &&
                                !B().downloadLink.thread.active(); }));
  EXPECT_TRUE(told("Connection timeout"));
  B().disconnect();
}

// A listener that takes the first connection and closes before the second
// can be taken: with no room in its queue the second connect's first SYN is
// dropped, and its retry meets a closed port.
TEST_F(Link, ASecondLinkThatCannotConnectStopsTheRestWithOneMessage) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(a);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  // With a backlog of 0 Linux still queues one finished connection, so the first connect succeeds
  // before anyone accepts it, and the second finds the queue full.
  ASSERT_EQ(::listen(listener, 0), 0);
  // The bind left the port at 0, so the system chose one; this reads it back for the connect
  // below.
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
  // Written by the taker thread and read only after the join, so it needs no lock. It stays -1 if
  // no connection was taken.
  int         first = -1;
  std::thread taker([&] {
    // The wait is limited to 10 seconds so that the join below returns even if no link ever
    // connects.
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the second SYN has come and gone
    // Accepted before the listener closes, since closing would reset a connection still in the
    // queue, and the first link has to stay up.
    first = ::accept(listener, nullptr, nullptr);
    ::close(listener);
  });
  B().connectDataServer(SockAddr().setLocalFast(ntohs(a.sin_port)), u"ann", u"secret");
  taker.join();
  EXPECT_EQ(toldCount("Can't connect to specified address"), 1);
  // Counts messages of any title and text, which toldCount would pass over.
  EXPECT_EQ(messages().size(), 1u);
  EXPECT_TRUE(B().browseLink.thread.active()) << "the first link stays until the next disconnect";
  EXPECT_FALSE(B().uploadLink.thread.created());
  EXPECT_FALSE(B().downloadLink.thread.created()) << "the third link is not tried";
  EXPECT_EQ(B().downloadLink.connection.state(), CONNECT_NONE);
  B().disconnect();
  EXPECT_FALSE(B().browseLink.thread.created());
  if (first >= 0) ::close(first);
}

// One of the three connections stalls in its handshake, the others reach the
// data server through a relay: only the stalled link times out.
TEST_F(Link, AStalledHandshakeEndsOnlyItsOwnLink) {
  // Atomic because the handlers of several connections run at the same time: each one blocks until
  // its connection ends.
  std::atomic<int>     accepted{0};
  const int            upstreamPort = server.port();
  MVTest::LoopbackServer relay([&](int fd) {
    // The old value is compared, so the connections see 0, 1 and 2, and the one that sees 1 is
    // held open without an answer.
    if (accepted++ == 1) return relay.waitForClose(fd); // one of the three, whichever is taken second
    const int up = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in u{};
    u.sin_family = AF_INET;
    u.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    u.sin_port = htons(uint16_t(upstreamPort));
    if (::connect(up, reinterpret_cast<sockaddr*>(&u), sizeof(u)) != 0) return (void)::close(up);
    // Each direction needs its own thread, as both receives block: this one carries the server's
    // replies to the link, the loop below carries the link's requests to the server.
    std::thread back([&relay, up, fd] {
      char buf[4096];
      for (ssize_t n; (n = ::recv(up, buf, sizeof(buf), 0)) > 0;)
        if (!relay.sendAll(fd, std::string(buf, size_t(n)))) break;
    });
    for (std::string s; !(s = relay.receiveSome(fd)).empty();)
      if (::send(up, s.data(), s.size(), MSG_NOSIGNAL) != ssize_t(s.size())) break;
    ::shutdown(up, SHUT_RDWR);
    // The shutdown above makes the recv in the back thread return, so this join can end. The
    // socket is closed only afterwards, when no thread reads from it any more.
    back.join();
    ::close(up);
  });
  B().connectDataServer(SockAddr().setLocalFast(relay.port()), u"ann", u"secret");
  // A count, because which of the three links was taken second is not known.
  auto authorizedLinks = [] {
    return int(B().browseLink.authorized()) + int(B().uploadLink.authorized()) + int(B().downloadLink.authorized());
  };
  // Frames must not run here: until would move the clock and could time out a link before the two
  // good ones are authorized.
  ASSERT_TRUE(waitFor([&] { return authorizedLinks() == 2; })) << "the clock stands still: no timeout yet";
  EXPECT_FALSE(told("Connection timeout"));
  // Six frames of 1,000 ms pass the 5,000 ms limit while only the stalled link is still in its
  // handshake.
  frames(6, 1000);
  ASSERT_TRUE(waitFor([] { return told("Connection timeout"); }));
  auto activeLinks = [] {
    return int(B().browseLink.thread.active()) + int(B().uploadLink.thread.active()) +
           int(B().downloadLink.thread.active());
  };
  ASSERT_TRUE(waitFor([&] { return activeLinks() == 2; }));
  EXPECT_EQ(toldCount("Connection timeout"), 1);
  EXPECT_EQ(messages().size(), 1u);
  EXPECT_EQ(authorizedLinks(), 2) << "the other links go on";
  // The stalled link must be neither active nor authorized, the other two both, so the comparison
  // holds without knowing which is which.
  for (DataBrowser::ServerLink* l : {&B().browseLink, &B().uploadLink, &B().downloadLink})
    EXPECT_EQ(l->thread.active(), l->authorized()) << "the link that timed out is closed, the others are not";
  // Closing the links ends the relay's receive loops and its waiting handler, and then the relay
  // is stopped.
  B().disconnect();
  relay.stop();
}

// The replies as the link reads them from a connection's data: a listing of
// another folder, names a server must not give, and a history of two files.
struct Message {
  Connection c;
  // The command byte goes first and the caller adds the fields behind it, all in memory without a
  // socket.
  Message(Byte command) {
    c.data.writeMem();
    c.data.putByte(command);
  }
  // Rewinds and skips the command byte, so the receive method starts at the first field. The
  // reference points into this Message, which must outlive the call that uses it.
  Connection& done() {
    c.data.pos(0);
    c.data.getByte();
    return c;
  }
};

TEST_F(Link, RepliesAreTakenOnlyWhenTheyFit) {
  B().setServerPath(u"Folder");
  auto list = [](const char16_t* path, std::initializer_list<const char16_t*> names) {
    Message m(VC_LIST);
    m.c.data.putStr(path);
    m.c.data.putBool(true);
    // The count has to match the elements written after it, because the reader has nothing else to
    // tell it where the list ends.
    m.c.data.cmpUIntV(UInt(names.size()));
    for (const char16_t* n : names) {
      VersionControl::ElementHistory e;
      e.type = VC_ELM_FILE;
      e.name = n;
      e.size = 3;
      VcPutElementHistory(m.c.data, e);
    }
    B().receivedList(m.done());
  };
  // The rejected reply comes first, since nothing here clears listingArrived between the two
  // calls.
  list(u"Other", {u"a"});
  EXPECT_FALSE(B().listingArrived) << "a list of another folder is dropped";
  // Of the seven names only "b" and "a" stay: the two dot names, the two with a separator and the
  // one with a control character are dropped. The rest come out sorted, "a" first.
  list(u"folder\\", {u"b", u"..", u".", u"x/y", u"x\\y", u"c\x01", u"a"});
  ASSERT_TRUE(B().listingArrived) << "the same folder in other spelling";
  ASSERT_EQ(B().serverListing.elms(), 2) << "names that leave their folder are dropped";
  EXPECT_EQ(Name(B().serverListing[0].name), "a");
  EXPECT_EQ(Name(B().serverListing[1].name), "b");

  auto history = [](std::initializer_list<const char16_t*> names) {
    Message m(VC_HISTORY_FILES);
    m.c.data.putInt(Int(names.size()));
    for (const char16_t* n : names) {
      m.c.data.putStr(n);
      m.c.data.putInt(2);
      for (int i = 0; i < 2; i++) {
        VersionControl::History h;
        h.setUser(u"ann");
        // The first version gets 63,700,000,000 seconds, the second 63,699,913,600, one day
        // earlier.
        h.time.fromSeconds(63700000000 - i * 86400); // newest first

        h.modifyTime = h.time;
        h.save(m.c.data);
      }
    }
    B().receivedHistory(m.done());
  };
  history({u"F/a.txt", u"F/b.txt"});
  EXPECT_FALSE(B().historyArrived) << "a history of two files is ignored";
  history({u"F/a.txt"});
  ASSERT_TRUE(B().historyArrived);
  // One file gives two rows, one for each version, and "F/a.txt" is split into the name "a.txt"
  // and the path "F".
  ASSERT_EQ(B().historyListing.elms(), 2);
  EXPECT_EQ(Name(B().historyListing[0].name), "a.txt");
  EXPECT_EQ(Name(B().historyListing[0].path), "F");
  EXPECT_TRUE(B().historyListing[0].restorable);
  EXPECT_GT(B().historyListing[0].versionTime.seconds(), B().historyListing[1].versionTime.seconds())
      << "kept newest first, as the server sent them";
}
} // namespace browser_link_test

namespace browser_link_test {
using MV::Edit::ConnectWindow;

TEST_F(Link, ConnectWindowChecksTheAddressAndConnectsTheCurrentEditor) {
  struct Case {
    std::string address;
    MV::Edit::MODE mode;
    bool        invalid, links;
  };
  const std::string good = Utf8(address().asText());
  // The bad addresses are tried in the mode where a good one links, so only the address can be
  // what stops them. The linking case must stay last: the check after the loop waits for its
  // connection.
  const Case cases[] = {
      {"127.0.0.1", Edit::MODE_DATA_BROWSER, true, false}, // no port
      {"", Edit::MODE_DATA_BROWSER, true, false},
      {good, Edit::MODE_GUI, false, false},
      {good, Edit::MODE_CODE, false, false},
      {good, Edit::MODE_DATA_BROWSER, false, true},
  };
  for (const Case& c : cases) {
    MsgBoxesDel();
    // Drops the links of the round before, so that created tells of this round alone.
    B().disconnect();
    Edit::Mode(c.mode);
    ConnectWindow.address.set(Str(c.address.c_str()));
    ConnectWindow.user.set(u"ann");
    ConnectWindow.password.set(u"secret");
    ConnectWindow.activate(); // the mode switch hid it
    ConnectWindow.connect.push();
    frame();
    EXPECT_EQ(told("Invalid Server Address"), c.invalid) << c.address << " " << c.mode;
    EXPECT_EQ(B().browseLink.thread.created(), c.links) << c.address << " " << c.mode;
  }
  EXPECT_TRUE(until([] { return B().connected(); })) << "the user and password of the window";
}

TEST_F(Link, ConnectWindowEnterActsOnlyWhileActiveAndSavePasswordUnmasks) {
  // An address that cannot be used makes the Enter key visible as a message without starting a
  // link.
  ConnectWindow.address.set(u"nonsense");
  ConnectWindow.activate();
  frame();
  B().touchWindow.activate(); // another window is active
  press({KB_ENTER});
  EXPECT_FALSE(told("Invalid Server Address"));
  ConnectWindow.activate();
  press({KB_ENTER});
  EXPECT_TRUE(told("Invalid Server Address"));

  EXPECT_TRUE(ConnectWindow.password.password());
  ConnectWindow.savePassword.set(true);
  frame();
  EXPECT_FALSE(ConnectWindow.password.password());
  ConnectWindow.savePassword.set(false);
  frame();
  EXPECT_TRUE(ConnectWindow.password.password());
}
} // namespace browser_link_test
