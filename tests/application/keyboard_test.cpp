/*
 * Runs the keyboard class against a simulated Win32 and DirectInput platform and checks what it
 * reports from frame to frame. A typical test starts the application with its devices, queues key
 * events, runs a frame so that the devices and window messages are read, and then asks Kb or a
 * KbSc shortcut for the held, pushed, released and double-clicked states. Other tests arm a
 * failing platform call or search the call log to see how the devices are created, lost and
 * regained. Kb and App are shared by the tests, so loops that start again first delete the input
 * devices and then the window.
 */
#include <gtest/gtest.h>

#include "application/kbsc.h"
#include "input_fixture.h"

using namespace MV;
using MVTest::InputFixture;
using MVTest::Remake;

namespace keyboard_test {
namespace PW = ::Platform::Win32;
// Adds nothing to the fixture; the separate type gives these tests a suite name of their own.
class KeyboardTest : public InputFixture {};

// The two flags act independently: the Windows-key flag changes just the keyboard's level and the
// mouse flag just the mouse's. The fourth row sets both, to show that neither disturbs the other.
TEST_F(KeyboardTest, DevicesAreMadeWithTheCooperativeLevelsTheFlagsChoose) {
  struct Case {
    UInt      flags;
    PW::DWORD keyboard, mouse;
  } cases[] = {{0, 0x0A, 0x0A}, {APP_DISABLE_WIN_KEY, 0x16, 0x0A}, {APP_MS_EXCLUSIVE, 0x0A, 0x05},
               {APP_DISABLE_WIN_KEY | APP_MS_EXCLUSIVE, 0x16, 0x05}};
  for (const Case& c : cases) {
    Start(c.flags);
    EXPECT_EQ(PW::Harness::DiCooperativeLevel(PW::GUID_SysKeyboard), c.keyboard) << c.flags;
    EXPECT_EQ(PW::Harness::DiCooperativeLevel(PW::GUID_SysMouse), c.mouse) << c.flags;
    EXPECT_TRUE(PW::Harness::DiAcquired(PW::GUID_SysKeyboard));
    // The devices go before the window they were tied to by their cooperative level. The live
    // object count must then be 0, or a leaked device would carry over into the next row.
    InputDevices::del();
    App.windowDel();
    EXPECT_EQ(PW::Harness::DiLiveObjects(), 0);
  }
}

// Creation can stop halfway, for example after the device exists but before its data format is
// set. create() must then return false, and del() must still release whatever was made up to that
// point.
TEST_F(KeyboardTest, EachFailingCreationStepFailsTheCreation) {
  for (const char* step : {"IDirectInput8_CreateDevice", "IDirectInputDevice8_SetDataFormat",
                           "IDirectInputDevice8_SetCooperativeLevel", "IDirectInputDevice8_SetProperty"}) {
    MakeWindow();
    // Armed after the window exists and right before create(), so the call that fails belongs to
    // the device creation.
    PW::FailNext(step);
    EXPECT_FALSE(InputDevices::create()) << step;
    InputDevices::del();
    App.windowDel();
    EXPECT_EQ(PW::Harness::DiLiveObjects(), 0) << step;
  }
  // A creation with no failure armed must succeed after the four failed ones. The 256 in the
  // logged property is the same number that the buffered-event test finds in the read request.
  MakeWindow();
  EXPECT_TRUE(InputDevices::create());
  EXPECT_TRUE(Logged("IDirectInputDevice8_SetProperty", "keyboard|1|256"));
  EXPECT_TRUE(Logged("IDirectInputDevice8_SetProperty", "mouse|1|256"));
}

// b() tells whether the key is down at the end of the frame, while bp() and br() tell of presses
// and releases during it. A tap ends with the key up, so b() is false although both events are
// reported.
TEST_F(KeyboardTest, PressAndReleaseInOneFrameArePushedAndReleasedButNotHeld) {
  Start();
  Tap(KB_A);
  Frame();
  EXPECT_FALSE(Kb.b(KB_A));
  EXPECT_TRUE(Kb.bp(KB_A));
  EXPECT_TRUE(Kb.br(KB_A));
  // No new events arrive in this frame, so the push and the release of the frame before must be
  // gone.
  Frame();
  EXPECT_FALSE(Kb.bp(KB_A) || Kb.br(KB_A));
  // A held key stays on and is pushed only in its first frame.
  Key(KB_S, true);
  Frame();
  EXPECT_TRUE(Kb.b(KB_S) && Kb.bp(KB_S));
  Frame();
  EXPECT_TRUE(Kb.b(KB_S));
  EXPECT_FALSE(Kb.bp(KB_S));
  // Codes outside the keys are never on.
  EXPECT_FALSE(Kb.b(-1) || Kb.b(256) || Kb.bp(300));
}

// The two gaps lie on either side of the 250 ms limit: 240 ms still makes a pair, 260 ms does not.
TEST_F(KeyboardTest, SecondPressWithinAQuarterSecondIsADoubleClick) {
  struct Case {
    int  gap_ms;
    bool doubled;
  } cases[] = {{240, true}, {260, false}};
  for (const Case& c : cases) {
    Start();
    Tap(KB_A);
    Frame();
    EXPECT_FALSE(Kb.bd(KB_A));
    Tap(KB_A);
    // The gap is given as the length of this frame, so the second press is seen that long after
    // the first.
    Frame(c.gap_ms);
    EXPECT_EQ(Kb.bd(KB_A), c.doubled) << c.gap_ms;
    InputDevices::del();
    App.windowDel();
  }
  // A third quick press starts a new pair; a fourth completes it.
  Start();
  bool doubled[4];
  // The presses are 50 ms apart, so each follows the one before well within the limit. The pattern
  // false, true, false, true can therefore come only from a completed pair not counting towards
  // the next one.
  for (bool& d : doubled) {
    Tap(KB_B);
    Frame(50);
    d = Kb.bd(KB_B);
  }
  EXPECT_FALSE(doubled[0]);
  EXPECT_TRUE(doubled[1]);
  EXPECT_FALSE(doubled[2]);
  EXPECT_TRUE(doubled[3]);
}

// Control turns the closing off. In that case both keys must stay visible to the program instead
// of being eaten.
TEST_F(KeyboardTest, AltF4ClosesOnlyWithoutControl) {
  for (bool ctrl : {false, true}) {
    Start();
    // The first round ends with this set and the second expects it false, so it is cleared here by
    // hand.
    App.quitRequested = false;
    if (ctrl) Key(KB_LCTRL, true);
    // Alt gets a frame of its own, so it is already held when F4 goes down.
    Key(KB_LALT, true);
    Frame();
    Key(KB_F4, true);
    Frame();
    EXPECT_EQ(App.quitRequested, !ctrl);
    EXPECT_EQ(Kb.b(KB_F4), ctrl); // eaten when it closes
    EXPECT_EQ(Kb.b(KB_LALT), ctrl);
    // Releases the simulated keys before the next round, including Control in the round that did
    // not press it.
    for (int k : {KB_F4, KB_LALT, KB_LCTRL}) Key(k, false);
    InputDevices::del();
    App.windowDel();
  }
}

TEST_F(KeyboardTest, AltEnterTogglesFullScreenOnlyWithTheFlag) {
  for (bool flag : {false, true}) {
    Start(flag ? UInt(APP_FULL_TOGGLE) : 0u, true);
    // Read before the keys are pressed, so the check is for a change of mode, whichever mode the
    // display started in.
    Bool full = D.full();
    Key(KB_LALT, true);
    Frame();
    Key(KB_ENTER, true);
    Frame();
    EXPECT_EQ(D.full(), flag ? !full : full) << flag;
    // When the combination is acted on, Enter's push is eaten and the program does not see it;
    // without the flag it arrives as a normal key.
    EXPECT_EQ(Kb.bp(KB_ENTER), !flag);
    Key(KB_ENTER, false);
    Key(KB_LALT, false);
    Frame();
    // Here the display exists as well, and it is deleted between the input devices and the window.
    InputDevices::del();
    D.del();
    App.windowDel();
  }
}

// Each query covers the left and the right key. A tap leaves nothing held at the end of its frame,
// so a true result must come from the push, and the following frame must give false.
TEST_F(KeyboardTest, ModifiersAreHeldOrPushedThisFrame) {
  Start();
  struct Case {
    int  key;
    Bool (Keyboard::*test)() const;
  } cases[] = {{KB_LCTRL, &Keyboard::ctrl}, {KB_RCTRL, &Keyboard::ctrl}, {KB_LSHIFT, &Keyboard::shift},
               {KB_RSHIFT, &Keyboard::shift}, {KB_LALT, &Keyboard::alt}, {KB_RALT, &Keyboard::alt},
               {KB_LWIN, &Keyboard::win}, {KB_RWIN, &Keyboard::win}};
  for (const Case& c : cases) {
    Tap(c.key); // pushed and released within the frame still counts
    Frame();
    EXPECT_TRUE((Kb.*c.test)()) << c.key;
    Frame();
    EXPECT_FALSE((Kb.*c.test)()) << c.key;
  }
}

// Two key codes are enough to tell the layouts apart: 16 is A on AZERTY and Q on the others, 21 is
// Z on QWERTZ and Y on the others. The low byte decides, for example 0x040E040E & 0xFF = 0x0E,
// which gives QWERTZ.
TEST_F(KeyboardTest, TheLayoutComesFromTheKeyboardLayoutsLowByte) {
  struct Case {
    uint32_t  id;
    KB_LAYOUT layout;
    const char16_t *key16, *key21;
  } cases[] = {{0x04070407, KB_QWERTZ, u"Q", u"Z"}, {0x040C040C, KB_AZERTY, u"A", u"Y"},
               {0x04090409, KB_QWERTY, u"Q", u"Y"}, {0x04120412, KB_QWERTY, u"Q", u"Y"},
               {0x040E040E, KB_QWERTZ, u"Q", u"Z"}};
  for (const Case& c : cases) {
    PW::Harness::SetKeyboardLayout(c.id);
    // Kb is remade after the platform's layout has been set, so it starts out with the new one.
    Remake(Kb);
    EXPECT_EQ(Kb.layout(), c.layout) << std::hex << c.id;
    EXPECT_EQ(Kb.buttonName(16), Str(c.key16));
    EXPECT_EQ(Kb.buttonName(21), Str(c.key21));
    EXPECT_EQ(Kb.layoutLanguage(), Byte(c.id & 0xFF));
  }
}

TEST_F(KeyboardTest, LayoutsRenameKeysAndTheirCharacters) {
  Remake(Kb);
  EXPECT_EQ(Kb.layout(), KB_QWERTY);
  EXPECT_EQ(Kb.keyChar(KB_A), u'a');
  Kb.layout(5); // above 1: AZERTY
  EXPECT_EQ(Kb.layout(), KB_AZERTY);
  EXPECT_EQ(Kb.buttonName(16), Str(u"A"));
  EXPECT_EQ(Kb.buttonName(30), Str(u"Q"));
  EXPECT_EQ(Kb.buttonName(3), Str(u"\u00C9"));
  EXPECT_EQ(Kb.keyChar(3), u'\u00E9');
  EXPECT_EQ(Kb.keyChar(30), u'q');
  // Goes straight from AZERTY to QWERTZ, to show that a layout is applied to the basic names and
  // not on top of the previous layout's changes.
  Kb.layout(KB_QWERTZ);
  EXPECT_EQ(Kb.buttonName(12), Str(u"\u00DF"));
  EXPECT_EQ(Kb.buttonName(26), Str(u"\u00DC"));
  EXPECT_EQ(Kb.keyChar(26), u'\u00FC');
  EXPECT_EQ(Kb.buttonName(16), Str(u"Q")); // AZERTY's differences are gone
  Kb.layout(KB_QWERTY);
  EXPECT_EQ(Kb.buttonName(12), Str(u"-"));
  // Names without characters, and codes without a name.
  EXPECT_EQ(Kb.buttonName(KB_LCTRL), Str(u"LeftControl"));
  EXPECT_EQ(Kb.keyChar(KB_LCTRL), 0);
  EXPECT_EQ(Kb.buttonName(KB_NPMUL), Str(u"NumPad*"));
  EXPECT_EQ(Kb.keyChar(KB_NPMUL), u'*');
  // 0, 84 and 255 are valid codes without a name, while 256 and -1 lie outside the range; both
  // kinds give an empty text.
  for (int k : {0, 84, 255, 256, -1}) EXPECT_TRUE(Kb.buttonName(k).length() == 0) << k;
  // Letters among the function keys are numbered consecutively from KBF_A, so KBF_A + 2 is C.
  EXPECT_EQ(Kb.funcName(KBF_A + 2), Str(u"C"));
  EXPECT_EQ(Kb.funcName(KBF_F12), Str(u"F12"));
  EXPECT_EQ(Kb.funcName(KBF_NAV_BACK), Str(u"NavigateBackward"));
  EXPECT_EQ(Kb.funcName(200).length(), 0);
}

TEST_F(KeyboardTest, PolishNamesTheSpaceAndTildeKeys) {
  // The language must be set before Kb is remade, because the function keys get their names at
  // that point and keep them.
  App.lang = LANG_POLISH;
  Remake(Kb);
  EXPECT_EQ(Kb.buttonName(KB_SPACE), Str(u"Spacja"));
  EXPECT_EQ(Kb.buttonName(KB_TILDE), Str(u"Tylda"));
  EXPECT_EQ(Kb.funcName(KBF_SPACE), Str(u"Spacja"));
  App.lang = LANG_ENGLISH;
  Kb.layout(KB_AZERTY); // applying a layout names them again in the current language
  EXPECT_EQ(Kb.buttonName(KB_SPACE), Str(u"Space"));
  EXPECT_EQ(Kb.funcName(KBF_SPACE), Str(u"Spacja")); // function keys are named once
}

// Character 31 is the last one below the space, and function keys of 0 or less are no keys.
// Reading an empty buffer gives 0, which is what ends the counting loop.
TEST_F(KeyboardTest, BuffersIgnoreControlCharactersAndKeepAtMost255) {
  for (int i = 0; i < 300; i++) Kb.pushChar(Char(u'a' + i % 26));
  Kb.pushChar(Char(31));
  Kb.pushFunc(0);
  Kb.pushFunc(-5);
  int chars = 0;
  while (Kb.nextBufferedChar()) chars++;
  EXPECT_EQ(chars, 255);
  EXPECT_EQ(Kb.c(), 0);
  // Pushed once more, now into an empty buffer: in the first attempt the full buffer alone could
  // have kept it out.
  Kb.pushChar(Char(31));
  EXPECT_EQ(Kb.nextBufferedChar(), 0);
  EXPECT_EQ(Kb.nextBufferedFunc(), 0);
}

// Follows one Ctrl+S through the three ways a shortcut can name its key: by character, by key code
// and by function key. The flags must match the held modifiers exactly, so a missing Control flag
// fails just as an added Shift flag does.
TEST_F(KeyboardTest, ShortcutsOfEachKind) {
  Start();
  // Ctrl+S: the window procedure types the lower-case letter.
  Key(KB_LCTRL, true);
  Key(KB_S, true);
  Frame();
  EXPECT_EQ(Kb.c(), u's');
  EXPECT_TRUE(Kb.c('s'));
  EXPECT_FALSE(Kb.c('S'));
  EXPECT_TRUE(KbSc(u's', KBSC_CTRL).on());
  EXPECT_TRUE(KbSc(u's', KBSC_CTRL).pd());
  EXPECT_FALSE(KbSc(u's').on());
  EXPECT_FALSE(KbSc(u'S', KBSC_CTRL).on()); // the upper case needs Shift as well
  EXPECT_TRUE(KbSc(KB_S, KBSC_CTRL).on());
  EXPECT_TRUE(KbSc(KB_S, KBSC_CTRL).pd());
  EXPECT_FALSE(KbSc(KB_S, KBSC_CTRL | KBSC_SHIFT).on());
  EXPECT_EQ(Kb.f(), PW::VK_CONTROL); // one function key per frame: Control's comes first
  // The next frame takes the next function key from the buffer, which is the one for S, after
  // Control's.
  Frame();
  EXPECT_TRUE(KbSc(KB_FUNC('S'), KBSC_CTRL).on());
  EXPECT_FALSE(KbSc(KB_FUNC('S')).on());
  KbSc(KB_S, KBSC_CTRL).eat();
  EXPECT_FALSE(Kb.b(KB_S));
  EXPECT_EQ(Kb.c(), 0);
  Frame();
  EXPECT_TRUE(Kb.b(KB_S)); // held keys come back from the device
  Key(KB_S, false);
  Key(KB_LCTRL, false);
  Frame();
  // Both keys went up in the same frame, so Control no longer counts as held when the shortcut
  // without flags is asked.
  EXPECT_TRUE(KbSc(KB_S).rs());
  EXPECT_FALSE(KbSc(u's').rs()); // released and double-clicked are of keys only
  // A double press of a key.
  Tap(KB_D);
  Frame();
  Tap(KB_D);
  Frame();
  EXPECT_TRUE(KbSc(KB_D).db());
  // The same double press fails with the Alt flag, since Alt is not down.
  EXPECT_FALSE(KbSc(KB_D, KBSC_ALT).db());
  EXPECT_FALSE(KbSc().on() || KbSc().pd() || KbSc().is());
}

// Right Alt is AltGr on many keyboard layouts, where it is part of typing a character. A character
// shortcut therefore does not count it as a modifier: with it held, plain 'a' matches and Alt+'a'
// does not.
TEST_F(KeyboardTest, TheAltFlagOfACharacterShortcutTestsTheLeftAltOnly) {
  Start();
  for (int alt : {KB_LALT, KB_RALT}) {
    Key(alt, true);
    Frame();
    // The character is put into the buffer directly, so the test does not depend on what the
    // window procedure types while Alt is down. The next frame moves it to c().
    Kb.pushChar(u'a');
    Frame();
    EXPECT_EQ(Kb.c(), u'a');
    EXPECT_EQ(KbSc(u'a', KBSC_ALT).on(), alt == KB_LALT) << alt;
    EXPECT_EQ(KbSc(u'a').on(), alt == KB_RALT) << alt;
    Key(alt, false);
    Frame();
  }
}

// An upper-case character adds Shift to the text by itself, so 'S' with just the Control flag
// gives "Ctrl+Shift+S". The modifiers come out in a fixed order: Ctrl, Shift, Alt, Win.
TEST_F(KeyboardTest, ShortcutTexts) {
  struct Case {
    KbSc        sc;
    const char* text;
  } cases[] = {{KbSc(u'S', KBSC_CTRL), "Ctrl+Shift+S"},
               {KbSc(u's', KBSC_CTRL), "Ctrl+S"},
               {KbSc(u' ', KBSC_ALT | KBSC_WIN), "Alt+Win+Space"},
               {KbSc('`'), "Tilde"},
               {KbSc(KB_F1, KBSC_CTRL | KBSC_SHIFT | KBSC_ALT | KBSC_WIN), "Ctrl+Shift+Alt+Win+F1"},
               {KbSc(KBF_DEL, KBSC_SHIFT), "Shift+Delete"},
               {KbSc(KB_LEFT), "Left"},
               {KbSc(), ""}};
  for (const Case& c : cases) {
    Str t = c.sc.asText();
    std::string s;
    // Narrowing is enough here, because the expected texts are plain ASCII.
    for (int i = 0; i < t.length(); i++) s += char(t[i]);
    EXPECT_EQ(s, c.text);
  }
}

// A lost device costs one frame: the key reads as up although it is still pressed, the device is
// acquired again, and the next frame shows the key as held without a new press.
TEST_F(KeyboardTest, AFailedReadReacquiresAndReadsAsReleased) {
  Start();
  Key(KB_A, true);
  Frame();
  EXPECT_TRUE(Kb.b(KB_A));
  PW::FailNext("IDirectInputDevice8_GetDeviceState", 1, PW::DIERR_INPUTLOST);
  // Cleared so that the Acquire found below belongs to this frame and not to the start.
  PW::Log().clear();
  Frame();
  EXPECT_FALSE(Kb.b(KB_A));
  EXPECT_TRUE(Logged("IDirectInputDevice8_Acquire", "keyboard"));
  Frame();
  EXPECT_TRUE(Kb.b(KB_A));
}

TEST_F(KeyboardTest, AnInactiveApplicationsKeyboardIsUnacquiredAndReadsNothing) {
  Start();
  PW::Harness::Activate(nullptr); // another program takes the foreground
  // Delivers the window messages of the deactivation without running a frame, so the unacquiring
  // checked below is done by the message handling.
  Pump();
  EXPECT_FALSE(App.active());
  EXPECT_FALSE(PW::Harness::DiAcquired(PW::GUID_SysKeyboard));
  EXPECT_TRUE(Logged("XInputEnable", "0"));
  // The simulated key goes down while the device is unacquired, so the following frame must not
  // report a push.
  PW::Harness::DiKey(KB_A, true);
  Frame();
  EXPECT_FALSE(Kb.bp(KB_A));
}

TEST_F(KeyboardTest, EveryBufferedEventIsAppliedUpTo256AndBadOffsetsAreIgnored) {
  Start();
  // Even steps press A, and odd ones send offsets from 0x101 = 257 upwards, which lie beyond the
  // 256 keys and must not be used as an index.
  for (int i = 0; i < 300; i++) PW::Harness::DiRawKeyboardEvent(PW::DWORD(i % 2 ? 0x100 + i : KB_A), 0x80);
  Frame();
  EXPECT_TRUE(Kb.bp(KB_A));
  // 128 presses of A within the frame: double clicks come and go in pairs.
  PW::Log().clear();
  // Runs of ten presses alternate with runs of ten releases over ten neighbouring keys. 256 events
  // make 12 full rounds of 20, and the last 16 press the ten keys again and release six of them,
  // so each key sees both kinds of event.
  for (int i = 0; i < 256; i++) PW::Harness::DiRawKeyboardEvent(PW::DWORD(KB_Q + i % 10), i % 20 < 10 ? 0x80 : 0);
  Frame();
  for (int k = KB_Q; k < KB_Q + 10; k++) EXPECT_TRUE(Kb.bp(k) && Kb.br(k)) << k;
  EXPECT_TRUE(Logged("IDirectInputDevice8_GetDeviceData", "keyboard|256"));
}

TEST_F(KeyboardTest, TheInputMethodListensOnlyWhileATextLineHasTheFocus) {
  Start();
  // Static, because the hook is a lambda without captures and can still read a static local. It
  // also stays valid after the test body ends.
  static bool text_line = false;
  AppHooks.guiKbIsTextLine = [] { return Bool(text_line); };
  Frame();
  EXPECT_FALSE(Kb.immAssociated());
  text_line = true;
  PW::Log().clear();
  Frame();
  EXPECT_TRUE(Kb.immAssociated());
  EXPECT_TRUE(Logged("ImmAssociateContext", PW::Detail::Hex(uintptr_t(Kb.immContext()))));
  PW::Log().clear();
  Frame();
  EXPECT_FALSE(Logged("ImmAssociateContext")); // only changes are passed on
  text_line = false;
  Frame();
  EXPECT_FALSE(Kb.immAssociated());
  // Losing the focus passes a null context, which detaches the input method from the window.
  EXPECT_TRUE(Logged("ImmAssociateContext", "|0x0"));
}

// A DirectInput device cannot change its cooperative level while acquired, so the switch releases
// it and acquires it again. A Control key held across the switch must not appear to be let go,
// hence the forced state, kept separately for left (0) and right (1).
TEST_F(KeyboardTest, ExclusiveTogglesTheWindowsKeyAndKeepsControlHeld) {
  Start();
  Key(KB_LCTRL, true);
  Frame();
  Kb.exclusive(true);
  EXPECT_TRUE(App.flag & APP_DISABLE_WIN_KEY);
  EXPECT_EQ(PW::Harness::DiCooperativeLevel(PW::GUID_SysKeyboard), 0x16u);
  EXPECT_TRUE(PW::Harness::DiAcquired(PW::GUID_SysKeyboard));
  EXPECT_TRUE(Kb.forcedCtrl(0));
  EXPECT_FALSE(Kb.forcedCtrl(1));
  Frame();
  EXPECT_TRUE(Kb.b(KB_LCTRL) && Kb.ctrl());
  // The Control key's release message ends the forcing.
  Key(KB_LCTRL, false);
  Frame();
  EXPECT_FALSE(Kb.forcedCtrl(0));
  EXPECT_FALSE(Kb.b(KB_LCTRL));
  Kb.exclusive(false);
  EXPECT_FALSE(App.flag & APP_DISABLE_WIN_KEY);
  EXPECT_EQ(PW::Harness::DiCooperativeLevel(PW::GUID_SysKeyboard), 0x0Au);
  // With the log emptied first, a missing Unacquire shows that the call returned without touching
  // the device.
  PW::Log().clear();
  Kb.exclusive(false); // no change: nothing happens
  EXPECT_FALSE(Logged("IDirectInputDevice8_Unacquire"));
}

// immNative() turns true on both layouts; what differs is the conversion mode in the platform's
// context. The native bit is added just when the layout's low byte is 0x12.
TEST_F(KeyboardTest, OpeningTheInputMethodOnKoreanAddsTheNativeMode) {
  for (uint32_t layout : {0x04120412u, 0x04110411u}) {
    PW::Harness::SetKeyboardLayout(layout);
    Remake(Kb);
    Start();
    Kb.immNative(true);
    EXPECT_TRUE(Kb.immNative());
    // Start at 0, so that the check below does not rest on leftover values should the status call
    // write nothing.
    PW::DWORD conversion = 0, sentence = 0;
    PW::ImmGetConversionStatus(static_cast<PW::HIMC>(Kb.immContext()), &conversion, &sentence);
    EXPECT_EQ(conversion & PW::IME_CMODE_NATIVE, (layout & 0xFF) == 0x12 ? PW::IME_CMODE_NATIVE : 0u);
    Kb.immNative(false);
    EXPECT_FALSE(Kb.immNative());
    InputDevices::del();
    App.windowDel();
  }
}

// Follows the blink timer by hand against its limit of 0.2 s. The first frame brings it to 0.15 s,
// which is not enough for a flip.
TEST_F(KeyboardTest, TheCaretBlinksWhileNoKeyIsHeld) {
  Start();
  Bool start = Kb.caretHidden();
  Frame(150);
  EXPECT_EQ(Kb.caretHidden(), start);
  Frame(100); // 0.25 s > 0.2 s: flips, 0.05 s carried over
  EXPECT_EQ(Kb.caretHidden(), !start);
  // 0.05 s carried over plus 0.16 s is 0.21 s, just past the limit, so the caret flips back.
  Frame(160);
  EXPECT_EQ(Kb.caretHidden(), start);
  Key(KB_A, true);
  Frame(500);
  EXPECT_FALSE(Kb.caretHidden()); // shown while typing
  Frame(500);
  EXPECT_FALSE(Kb.caretHidden());
  Key(KB_A, false);
  Frame(10);
  EXPECT_FALSE(Kb.caretHidden());
  Frame(400); // twice the blink time: flips and starts over
  EXPECT_TRUE(Kb.caretHidden());
  // If the long frame had carried its surplus of about 0.2 s over, these 0.15 s would flip the
  // caret again. It stays hidden, so the timer did start from 0.
  Frame(150);
  EXPECT_TRUE(Kb.caretHidden());
}

TEST_F(KeyboardTest, EatClearsTheKeysEvents) {
  Start();
  Key(KB_A, true);
  Key(KB_B, true);
  Frame();
  // Eating one key leaves the others alone, so B stays on. The frame's function key is cleared
  // along with A.
  Kb.eat(KB_A);
  EXPECT_FALSE(Kb.b(KB_A) || Kb.bp(KB_A));
  EXPECT_TRUE(Kb.b(KB_B));
  EXPECT_EQ(Kb.f(), 0);
  // Without an argument the remaining keys are eaten too.
  Kb.eat();
  EXPECT_FALSE(Kb.b(KB_B));
  Frame();
  EXPECT_TRUE(Kb.b(KB_A) && Kb.b(KB_B)); // held keys come back from the device
}

// The hidden sequence: M A L V O R E T, then 2 0 7, with both mouse buttons,
// Control and Shift held.
const int HiddenSequence[11] = {KB_M, KB_A, KB_L, KB_V, KB_O, KB_R, KB_E, KB_T, KB_2, KB_0, KB_7};

// A free function, so it sets the simulated devices directly. The keys and buttons count as held
// from the next Frame(), which is why callers run one before the first key of the sequence.
void HoldFour(bool mouse_right = true) {
  PW::Harness::DiKey(KB_LCTRL, true);
  PW::Harness::DiKey(KB_LSHIFT, true);
  PW::Harness::DiMouseButton(0, true);
  if (mouse_right) PW::Harness::DiMouseButton(1, true);
}

// EXPECT_EXIT runs the block in a child process, so the exit with code 255 does not end the test
// program, and it matches the message against the child's stderr. Each key gets a frame of its
// own, so the steps are seen one by one.
TEST_F(KeyboardTest, TheHiddenSequenceEndsTheProgram) {
  EXPECT_EXIT(
      {
        Start();
        HoldFour();
        Frame();
        for (int k : HiddenSequence) {
          Tap(k);
          Frame();
        }
      },
      testing::ExitedWithCode(255), "This product has been made with Malvoret Engine.");
}

TEST_F(KeyboardTest, TheHiddenSequenceStartsOverOnAWrongKeyOrAMissingButton) {
  Start();
  HoldFour();
  Frame();
  for (int i = 0; i < 5; i++) {
    Tap(HiddenSequence[i]);
    Frame();
  }
  EXPECT_EQ(Kb.hiddenStep(), 5);
  // Five right keys are counted by now; one wrong key sets the count back to 0 and not just one
  // step back.
  Tap(KB_Z);
  Frame();
  EXPECT_EQ(Kb.hiddenStep(), 0);
  for (int i = 0; i < 3; i++) {
    Tap(HiddenSequence[i]);
    Frame();
  }
  EXPECT_EQ(Kb.hiddenStep(), 3);
  Button(1, false);
  Frame();
  // This is the right fourth key, so the return to 0 comes from the released mouse button alone.
  Tap(HiddenSequence[3]);
  Frame();
  EXPECT_EQ(Kb.hiddenStep(), 0);
  // Without the right button the whole sequence passes unnoticed.
  for (int k : HiddenSequence) {
    // If the button were not required, the complete sequence would end the test program here.
    Tap(k);
    Frame();
  }
  EXPECT_EQ(Kb.hiddenStep(), 0);
}
} // namespace keyboard_test
