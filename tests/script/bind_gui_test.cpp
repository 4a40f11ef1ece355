// GUI object, manager and widget bindings performed one instruction at a
// time: each routed text runs the override of the object's class; the
// visibility helpers choose show, hide or activate by the hidden flag and
// return the object itself; the geometry getters; typed views checked by
// kind; the loaded set's lookups; creation forms applying the rectangle
// last; a list's member offsets from an element at address zero; index
// faults; forwarding to inner widgets; the manager's adding and removing
// only with a desktop; and one script using them end to end.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "base/app.h"
#include "bind_machine.h"
#include "edit/code/code_parser.h"
#include "edit/code/keywords.h"
#include "gui/check_box.h"
#include "gui/cmenu.h"
#include "gui/combo_box.h"
#include "gui/gui.h"
#include "gui/gui_objs.h"
#include "gui/list.h"
#include "gui/menu_bar.h"
#include "gui/property.h"
#include "gui/region.h"
#include "gui/slider.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/window.h"
#include "math/matrix.h"
#include "math/matrix_d.h"
#include "math/number.h"
#include "math/orient.h"
#include "net/net_obj.h"
#include "platform/utf.h"
#include "script/compile_and_run.h"
#include "script/script_fault.h"
#include "script_run_report.h"
#include "testing/gui_frame.h"

using namespace MV;
using namespace BindMachineTest;

namespace bind_gui_test {
// Byte offsets into the machine's memory. The slot at OBJ holds the address of the object, a
// result goes to OUT, and arguments are laid out from ARGS upward. BStack names the value lying in
// a slot, while BStackRef names what the address stored in the slot refers to, so an object or a
// reference parameter kept as an address needs BStackRef.
constexpr Int OBJ = 16, OUT = 64, ARGS = 128;

// A window that records which of its virtual operations ran.
struct RecWindow : Window {
  // Names of the overrides in call order. A test compares the whole vector, so an extra call fails
  // it just as a missing one does.
  std::vector<std::string> log;
  // sizeLimit() returns this whole rectangle, while setRect uses only max.x, as the greatest
  // width.
  Rect limit{0, 0, 0.5f, 0.25f};

  // Apart from setRect, the overrides only record. None of them calls its base version, so del or
  // move leaves the window as it was and the log is the only trace.
  GuiObj& del() override { return note("del"); }
  GuiObj& activate() override { return note("activate"); }
  GuiObj& deactivate() override { return note("deactivate"); }
  GuiObj& setRect(const Rect& r) override { // the window's own rule: its size limit applies
    rect = r;
    // Only the width is capped: from min.x 0.1 the right edge may reach 0.1 + 0.5 = 0.6, so a
    // max.x of 0.9 becomes 0.6. The height is left as given.
    rect.max.x = Min(rect.max.x, rect.min.x + limit.max.x);
    return note("setRect");
  }
  GuiObj& move(const Vec2&) override { return note("move"); }
  GuiObj& resize(const Vec2&) override { return note("resize"); }
  // Declaring this overload, and the one for size, hides the other overloads of the same name in
  // GuiObj; the using declarations below bring them back.
  GuiObj& pos(const Vec2&) override { return note("pos"); }
  GuiObj& size(const Vec2&) override { return note("size"); }
  void    update(const GuiPC&) override { note("update"); }
  Rect    sizeLimit() const override {
    // The override must be const to match the base, yet it has to write the log. The cast is
    // allowed by the language because the windows made here are not const objects.
    const_cast<RecWindow*>(this)->log.push_back("sizeLimit");
    return limit;
  }
  using GuiObj::pos;
  using GuiObj::size;

  // Returns the window itself, so an override can end with this call and the address in OUT can be
  // compared with the object.
  GuiObj& note(const char* what) {
    log.push_back(what);
    return *this;
  }
};

// Several operations appear twice, once named through GuiObj and once through Window. Both texts
// must reach the same RecWindow override, whichever class the text names.
TEST(BindGuiTest, EachRoutedTextRunsTheOverrideOfTheObjectsClass) {
  // Decides the operand list. A reference result is an address written to OUT, a value result is
  // copied into OUT, and with no result the object becomes the first operand.
  enum Kind { REF_RESULT, NO_RESULT, VALUE_RESULT };
  const struct {
    const char* text;
    Kind        kind;
    Int         params; // 0, or 1 for the Rect, Vec2 or GuiPC at ARGS
    const char* ran;
  } rows[] = {
      {"MV.GuiObj& MV.GuiObj.del()", REF_RESULT, 0, "del"},
      {"MV.Window& MV.Window.del()", REF_RESULT, 0, "del"},
      {"MV.GuiObj& MV.GuiObj.activate()", REF_RESULT, 0, "activate"},
      {"MV.GuiObj& MV.GuiObj.deactivate()", REF_RESULT, 0, "deactivate"},
      {"MV.GuiObj& MV.GuiObj.setRect(const MV.Rect&)", REF_RESULT, 1, "setRect"},
      {"MV.Window& MV.Window.setRect(const MV.Rect&)", REF_RESULT, 1, "setRect"},
      {"MV.GuiObj& MV.GuiObj.move(const MV.Vec2&)", REF_RESULT, 1, "move"},
      {"MV.Window& MV.Window.move(const MV.Vec2&)", REF_RESULT, 1, "move"},
      {"MV.GuiObj& MV.GuiObj.resize(const MV.Vec2&)", REF_RESULT, 1, "resize"},
      {"MV.GuiObj& MV.GuiObj.pos(const MV.Vec2&)", REF_RESULT, 1, "pos"},
      {"MV.GuiObj& MV.GuiObj.size(const MV.Vec2&)", REF_RESULT, 1, "size"},
      {"void MV.GuiObj.update(const MV.GuiPC&)", NO_RESULT, 1, "update"},
      {"void MV.Window.update(const MV.GuiPC&)", NO_RESULT, 1, "update"},
      {"MV.Rect MV.Window.sizeLimit()", VALUE_RESULT, 0, "sizeLimit"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    // A fresh window and machine for each row keep the log down to the one call being checked.
    RecWindow w;
    BindMachine m;
    m.put<Ptr>(OBJ, &w);
    // The GuiPC gets its own place 64 bytes above ARGS, so it does not overlap the Rect stored at
    // ARGS.
    m.make<GuiPC>(ARGS + 64);
    m.put<Rect>(ARGS, Rect(0.1f, 0.2f, 0.9f, 0.4f));
    // The Vec2 rows share the Rect's slot and simply read its start. What they read does not
    // matter, since the overrides for move, resize, pos and size ignore their argument.
    const CodeOperand param = std::string(r.text).find("GuiPC") != std::string::npos ? BStack(ARGS + 64) : BStack(ARGS);
    if (r.kind == NO_RESULT) m.perform(r.text, {BStackRef(OBJ), param});
    else if (r.kind == VALUE_RESULT) m.perform(r.text, {BStack(OUT), BStackRef(OBJ)});
    else if (r.params) m.perform(r.text, {BStackRef(OUT), BStackRef(OBJ), param});
    else m.perform(r.text, {BStackRef(OUT), BStackRef(OBJ)});
    // Exactly one entry is expected, so a binding that called a second virtual operation on the
    // way would fail here.
    EXPECT_EQ(w.log, std::vector<std::string>{r.ran});
    if (r.kind == REF_RESULT) {
      EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&w));
    }
    if (r.kind == VALUE_RESULT) {
      EXPECT_EQ(m.get<Rect>(OUT), w.limit);
    }
    if (std::string(r.ran) == "setRect") {
      EXPECT_EQ(w.rect, Rect(0.1f, 0.2f, 0.6f, 0.4f)); // the limit applied
    }
  }
}

// A widget that records show, hide and activate, each returning another
// object than itself.
struct RecObj : GuiObj {
  std::vector<std::string> log;
  // A separate object returned by each override. If a helper passed on the override's result
  // instead of its own object, OUT would hold this address and the test would notice.
  GuiObj                   other;
  GuiObj& show() override { return note("show", false); }
  GuiObj& hide() override { return note("hide", true); }
  GuiObj& activate() override { return note("activate", false); }
  // Updates the hidden flag as well as the log, so the object's state agrees with the operation
  // that was recorded.
  GuiObj& note(const char* what, Bool hide) {
    log.push_back(what);
    _hidden = hide;
    return other;
  }
};

// The rows cover each helper with the flag both set and clear. visible(Bool) calls show or hide
// even when the state already matches, whereas visibleActivate(true) does nothing on an object
// that is already visible. The toggles take their direction from the flag alone.
TEST(BindGuiTest, VisibilityHelpersChooseByTheHiddenFlagAndReturnTheObject) {
  const char* VISIBLE = "MV.GuiObj& MV.GuiObj.visible(Bool)";
  const char* ACTIVATE = "MV.GuiObj& MV.GuiObj.visibleActivate(Bool)";
  const char* TOGGLE = "MV.GuiObj& MV.GuiObj.visibleToggle()";
  const char* TOGGLE_ACTIVATE = "MV.GuiObj& MV.GuiObj.visibleToggleActivate()";
  const struct {
    const char* text;
    Int         arg; // -1: no argument
    Bool        hidden;
    const char* ran; // "" for nothing
  } rows[] = {
      {VISIBLE, 1, true, "show"},           {VISIBLE, 1, false, "show"},
      {VISIBLE, 0, true, "hide"},           {VISIBLE, 0, false, "hide"},
      {ACTIVATE, 1, true, "activate"},      {ACTIVATE, 1, false, ""},
      {ACTIVATE, 0, true, "hide"},          {ACTIVATE, 0, false, "hide"},
      {TOGGLE, -1, true, "show"},           {TOGGLE, -1, false, "hide"},
      {TOGGLE_ACTIVATE, -1, true, "activate"}, {TOGGLE_ACTIVATE, -1, false, "hide"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.text) + " " + std::to_string(r.arg) + (r.hidden ? " hidden" : " visible"));
    RecObj o;
    o._hidden = r.hidden;
    BindMachine m;
    m.put<Ptr>(OBJ, &o);
    // For rows without an argument this stores the byte form of -1, which is harmless because no
    // operand refers to the slot.
    m.put<Byte>(ARGS, Byte(r.arg));
    if (r.arg < 0) m.perform(r.text, {BStackRef(OUT), BStackRef(OBJ)});
    else m.perform(r.text, {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS)});
    // An empty name stands for an empty log, not for a log holding one empty string.
    EXPECT_EQ(o.log, *r.ran ? std::vector<std::string>{r.ran} : std::vector<std::string>{});
    EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&o)) << "the object, not what the operation returned";
  }
  RecObj o;
  BindMachine m;
  m.put<Ptr>(OBJ, &o);
  for (Bool hidden : {false, true}) {
    // The two flags are set to opposite values, so both getters must give the same answer: hidden
    // false with disabled true gives 1 and 1, the reverse gives 0 and 0. A disabled() that read
    // the hidden flag would fail in both rounds.
    o._hidden = hidden, o._disabled = !hidden;
    m.perform("Bool MV.GuiObj.visible()const", {BStack(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Byte>(OUT), hidden ? 0 : 1);
    m.perform("Bool MV.GuiObj.disabled()const", {BStack(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Byte>(OUT), hidden ? 0 : 1);
  }
}

// The y axis points up, so the top left corner is (min.x, max.y), and the size is max minus min.
// For the inverted row that gives 0.25 - 0.5 = -0.25 and -0.5 - 0.25 = -0.75, and the negative
// values must come through unchanged.
TEST(BindGuiTest, PositionIsTheTopLeftCornerAndSizeIsNotClamped) {
  const struct {
    Rect rect;
    Vec2 pos, size;
  } rows[] = {
      {Rect(0, 0, 0.3f, 0.06f), Vec2(0, 0.06f), Vec2(0.3f, 0.06f)},
      {Rect(0.5f, 0.25f, 0.25f, -0.5f), Vec2(0.5f, -0.5f), Vec2(-0.25f, -0.75f)}, // inverted
  };
  for (const auto& r : rows) {
    GuiObj o;
    // The field is written directly rather than through setRect, so the inverted rectangle reaches
    // the getters exactly as given.
    o.rect = r.rect;
    BindMachine m;
    m.put<Ptr>(OBJ, &o);
    m.perform("MV.Vec2 MV.GuiObj.pos()const", {BStack(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Vec2>(OUT), r.pos);
    m.perform("MV.Vec2 MV.GuiObj.size()const", {BStack(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Vec2>(OUT), r.size);
  }
}

// A view is the same object under another type, so a successful call returns the object's own
// address. The kind must match exactly: a text is refused as a TextLine, a slider as a SlideBar,
// and an object that was never created is refused as a Window.
TEST(BindGuiTest, ATypedViewOfAnotherClassIsTheScriptsFault) {
  Text   text;
  Slider slider;
  text.create(Str(u"a"));
  slider.create();
  GuiObj unmade; // no kind yet
  BindMachine m;
  const struct {
    GuiObj*     obj;
    const char* text;
    Bool        ok;
  } rows[] = {
      {&text, "MV.Text& MV.GuiObj.asText()", true},
      {&text, "const MV.Text& MV.GuiObj.asText()const", true},
      {&slider, "MV.Slider& MV.GuiObj.asSlider()", true},
      {&slider, "const MV.Slider& MV.GuiObj.asSlider()const", true},
      {&text, "MV.Button& MV.GuiObj.asButton()", false},
      {&slider, "const MV.SlideBar& MV.GuiObj.asSlideBar()const", false},
      {&text, "MV.TextLine& MV.GuiObj.asTextLine()", false},
      {&unmade, "MV.Window& MV.GuiObj.asWindow()", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    m.put<Ptr>(OBJ, r.obj);
    // Cleared before each row, because the machine is shared. An address left by an earlier row
    // can then neither satisfy a good view nor hide that a refused one stored something.
    m.put<Ptr>(OUT, nullptr);
    if (r.ok) {
      m.perform(r.text, {BStackRef(OUT), BStackRef(OBJ)});
      EXPECT_EQ(m.get<Ptr>(OUT), Ptr(r.obj));
    } else {
      EXPECT_THROW(m.perform(r.text, {BStackRef(OUT), BStackRef(OBJ)}), ScriptFault);
      EXPECT_EQ(m.get<Ptr>(OUT), nullptr);
    }
  }
}

// A networked object whose class reports its own position.
struct Placed : Net::Obj {
  // Lies in the derived class, so its address in OUT proves that the call went through the virtual
  // getter.
  Vec at{1, 2, 3};
  const Vec& pos() const override { return at; }
  using Net::Obj::pos;
};

// Each view covers the first members of its object, so the reference it returns must have the
// object's own address. Both the const and the non-const texts are sampled.
TEST(BindGuiTest, LeadingMemberViewsAreTheObjectsStart) {
  Vec4     v4(1, 2, 3, 4);
  VecD4    d4(1, 2, 3, 4);
  VecI4    i4(1, 2, 3, 4);
  Vec      v(1, 2, 3);
  VecD     d(1, 2, 3);
  VecI     i(1, 2, 3);
  AxisRoll ar;
  Matrix   mx;
  MatrixD  md;
  Number3  n3(1, 2, 3);
  const struct {
    const char* text;
    Ptr         obj;
  } rows[] = {
      {"MV.Vec& MV.Vec4.v3()", &v4},           {"const MV.Vec2& MV.Vec4.v2()const", &v4},
      {"MV.VecD& MV.VecD4.v3()", &d4},         {"const MV.VecD2& MV.VecD4.v2()const", &d4},
      {"MV.VecI2& MV.VecI4.v2()", &i4},        {"const MV.VecI& MV.VecI4.v3()const", &i4},
      {"MV.Vec2& MV.Vec.v2()", &v},            {"const MV.VecD2& MV.VecD.v2()const", &d},
      {"MV.VecI2& MV.VecI.v2()", &i},          {"MV.Vec4& MV.AxisRoll.v4()", &ar},
      {"MV.Matrix3& MV.Matrix.orn()", &mx},    {"const MV.MatrixD3& MV.MatrixD.orn()const", &md},
      {"MV.Number2& MV.Number3.n2()", &n3},    {"const MV.Number2& MV.Number3.n2()const", &n3},
  };
  BindMachine m;
  for (const auto& r : rows) {
    m.put<Ptr>(OBJ, r.obj);
    m.put<Ptr>(OUT, nullptr);
    m.perform(r.text, {BStackRef(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Ptr>(OUT), r.obj) << r.text;
  }
  // Depends on the order of the table: OUT still holds the result of the last row, which is n3.
  // Reading it as a Number2 and finding 2 in y shows that the view also reaches the right data. A
  // new row must therefore not be added at the end.
  EXPECT_EQ(m.get<Number2*>(OUT)->y.asDbl(), 2.0);
  Placed p;
  m.put<Ptr>(OBJ, &p);
  m.perform("const MV.Vec& MV.Net.Obj.pos()", {BStackRef(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&p.at)) << "the class's own position getter";
}

// A set holding one text named "title", as a loaded file would.
struct OneText : GuiObjs {
  OneText() {
    objs.setNum(1);
    const char16_t name[] = u"title";
    for (Int i = 0; name[i]; i++) objs[0].name[i] = name[i];
    objs[0].type = GO_TEXT;
    texts.New().create(Str(u"x"));
  }
};

// The same name is looked up under several kinds. "title" exists only as a text, so the button and
// text line forms return null although the name matches.
TEST(BindGuiTest, FindNeedsTheNameAndTheKindAndGetEndsTheProgramForAMissingOne) {
  OneText set;
  BindMachine m;
  m.put<Ptr>(OBJ, &set);
  m.make<Str>(ARGS, u"TITLE"); // names compare without case
  // The kind sits 32 bytes above the name, clear of the Str built at ARGS. Only the untyped find
  // takes it as an operand; the typed forms have the kind in their text.
  m.put<Int>(ARGS + 32, GO_TEXT);
  const struct {
    const char* text;
    Bool        typed; // no kind operand
    Bool        found;
  } rows[] = {
      {"MV.GuiObj* MV.GuiObjs.find(const MV.Str&,MV.GUI_OBJ_TYPE)", false, true},
      {"MV.Text* MV.GuiObjs.findText(const MV.Str&)", true, true},
      {"MV.Button* MV.GuiObjs.findButton(const MV.Str&)", true, false},
      {"MV.TextLine* MV.GuiObjs.findTextLine(const MV.Str&)", true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    // Starts from an address that is not null, so a null found afterwards must have been written
    // by the call.
    m.put<Ptr>(OUT, Ptr(&m));
    if (r.typed) m.perform(r.text, {BStack(OUT), BStackRef(OBJ), BStack(ARGS)});
    else m.perform(r.text, {BStack(OUT), BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 32)});
    EXPECT_EQ(m.get<Ptr>(OUT), r.found ? Ptr(&set.texts[0]) : nullptr);
  }
  m.perform("MV.Text& MV.GuiObjs.getText(const MV.Str&)", {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&set.texts[0]));
  // The statement runs in a child process, so ending the program does not end the test run, and
  // the onExit hook is set only there. The hook prints the message to stderr, where the pattern
  // looks for it. The name appears as the caller spelled it, in capitals.
  EXPECT_EXIT(
      {
        App.onExit = [](CChar* message) { fprintf(stderr, "<<%s>>\n", Platform::ToUtf8(message).c_str()); };
        m.perform("MV.Button& MV.GuiObjs.getButton(const MV.Str&)", {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS)});
      },
      testing::ExitedWithCode(255), "<<Can't find Gui Object \"TITLE\">>");
  // The string was constructed in the machine's memory by make, so its destructor is called by
  // hand once the last lookup has used it.
  m.obj<Str>(ARGS).~Str();
}

// A slider and a text that record what their setRect override sees.
struct RecSlider : Slider {
  // The slider's value at the moment setRect runs. It starts at -1, which neither creation form
  // produces, so a setRect that never ran cannot pass for a value of 0.
  Flt  seen = -1;
  Rect got{0, 0, 0, 0};
  GuiObj& setRect(const Rect& r) override {
    // Reads the value before the base class handles the rectangle, which makes the order of the
    // two steps visible.
    seen = (*this)(), got = r;
    return Slider::setRect(r);
  }
};
struct RecText : Text {
  Rect got{-1, -1, -1, -1};
  GuiObj& setRect(const Rect& r) override {
    got = r;
    return Text::setRect(r);
  }
};

// Creation must finish the widget's state before placing it, so that an override of setRect sees
// the final value. The recording classes capture that moment; looking at the slider afterwards
// could not tell the two orders apart.
TEST(BindGuiTest, CreationFormsApplyTheRectangleLast) {
  RecSlider s;
  BindMachine m;
  m.put<Ptr>(OBJ, &s);
  m.put<Rect>(ARGS, Rect(0, 0, 0.4f, 0.05f));
  m.put<Flt>(ARGS + 16, 0.25f);
  m.perform("MV.Slider& MV.Slider.create(const MV.Rect&,Flt)", {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 16)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&s));
  EXPECT_EQ(s.seen, 0.25f) << "the value set before the rectangle";
  EXPECT_EQ(s.got, Rect(0, 0, 0.4f, 0.05f));
  // Runs on the slider that still holds 0.25 from the first call. Seeing 0 means the old value was
  // reset before the rectangle was applied.
  m.perform("MV.Slider& MV.Slider.create(const MV.Rect&)", {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS)});
  EXPECT_EQ(s.seen, 0.0f) << "created anew";
  EXPECT_EQ(s.got, Rect(0, 0, 0.4f, 0.05f));

  RecText t;
  m.put<Ptr>(OBJ, &t);
  m.put<Vec2>(ARGS, Vec2(0.1f, 0.2f));
  m.perform("MV.Text& MV.Text.setPos(const MV.Vec2&)", {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS)});
  // A position becomes a rectangle without size: both corners are (0.1, 0.2).
  EXPECT_EQ(t.got, Rect(0.1f, 0.2f, 0.1f, 0.2f));
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&t));
}

// An element with one member for each kind of offset the list accepts. The description appears
// twice, as a Str and as a character pointer, because the list has a separate form for each.
struct Row {
  UInt   type = 0;
  Str    desc;
  CChar* name = null;
  Flt    indent = 0;
  Str    group;
  Color  image, text;
  Byte   shadow = 0;
  ALPHA_MODE alpha = ALPHA_BLEND;
};

// A script names a member of an element imagined at address zero, so the address of the reference
// it passes equals the member's byte offset. The list keeps that number and adds it to the address
// of a real element when reading. The type member has offset 0, so zero must work as a real offset
// and not mean that none was set.
TEST(BindGuiTest, ListMemberOffsetsComeFromAnElementAtAddressZero) {
  Memc<Row> rows;
  Row&      row = rows.New();
  // Only the members that are read back through the list get values. The colours, the shadow and
  // the alpha mode are checked by their stored offset, so their contents do not matter.
  row.type = 7, row.desc = u"described", row.name = u"named", row.indent = 0.5f, row.group = u"first";
  _List list;
  list.create();
  list.setData(rows);
  auto at = [](size_t offset) { return Ptr(offset); }; // the member of a Row placed at address zero
  const struct {
    const char* text;
    size_t      offset;
    std::string read; // what the list reads of the element through the offset
    std::string (*reader)(const _List&);
    const char* clear;
  } cases[] = {
      {"MV._List& MV._List.setElmType(UInt&)", offsetof(Row, type), "7",
       [](const _List& l) { return std::to_string(l.typeOf(l.orderToData(0))); }, "MV._List& MV._List.clearElmType()"},
      {"MV._List& MV._List.setElmDesc(MV.Str&)", offsetof(Row, desc), "described",
       [](const _List& l) { return MVTest::Txt(l.descOf(0)); }, "MV._List& MV._List.clearElmDesc()"},
      {"MV._List& MV._List.setElmDesc(CChar*&)", offsetof(Row, name), "named",
       [](const _List& l) { return MVTest::Txt(l.descOf(0)); }, "MV._List& MV._List.clearElmDesc()"},
      {"MV._List& MV._List.setElmOffset(Flt&)", offsetof(Row, indent), "0.500000",
       [](const _List& l) { return std::to_string(l.offsetOf(0)); }, "MV._List& MV._List.clearElmOffset()"},
      {"MV._List& MV._List.setElmGroup(MV.Str&)", offsetof(Row, group), "first",
       [](const _List& l) { return MVTest::Txt(l.groupOf(0)); }, "MV._List& MV._List.clearElmGroup()"},
      {"MV._List& MV._List.setElmImageColor(MV.Color&)", offsetof(Row, image), "",
       [](const _List& l) { return std::to_string(l.elmImageColor); }, "MV._List& MV._List.clearElmImageColor()"},
      {"MV._List& MV._List.setElmTextColor(MV.Color&)", offsetof(Row, text), "",
       [](const _List& l) { return std::to_string(l.elmTextColor); }, "MV._List& MV._List.clearElmTextColor()"},
      {"MV._List& MV._List.setElmTextShadow(Byte&)", offsetof(Row, shadow), "",
       [](const _List& l) { return std::to_string(l.elmTextShadow); }, "MV._List& MV._List.clearElmTextShadow()"},
      {"MV._List& MV._List.setElmAlphaMode(MV.ALPHA_MODE&)", offsetof(Row, alpha), "",
       [](const _List& l) { return std::to_string(l.elmAlphaMode); }, "MV._List& MV._List.clearElmAlphaMode()"},
  };
  BindMachine m;
  m.put<Ptr>(OBJ, &list);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The reading before any offset is set serves as the reference, both after the clear call and
    // after the refused address.
    const std::string cleared = c.reader(list);
    // The offset is stored as if it were a pointer, and BStackRef then presents it as the address
    // of the reference parameter.
    m.put<Ptr>(ARGS, at(c.offset));
    m.perform(c.text, {BStackRef(OUT), BStackRef(OBJ), BStackRef(ARGS)});
    EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&list));
    // An empty read string means that the reader returns the stored offset itself, which is
    // compared as a decimal number. Otherwise the text is the member's value, such as 0.500000 for
    // the indent.
    EXPECT_EQ(c.reader(list), c.read.empty() ? std::to_string(c.offset) : c.read);
    m.perform(c.clear, {BStackRef(OUT), BStackRef(OBJ)});
    EXPECT_EQ(c.reader(list), cleared);
    // A real variable's address is no offset: the script's fault, nothing stored.
    m.put<Ptr>(ARGS, Ptr(&row));
    EXPECT_THROW(m.perform(c.text, {BStackRef(OUT), BStackRef(OBJ), BStackRef(ARGS)}), ScriptFault);
    EXPECT_EQ(c.reader(list), cleared);
  }
}

TEST(BindGuiTest, AnIndexOutsideTheArrayIsTheScriptsFault) {
  _List list;
  list.create();
  ListColumn columns[2];
  // With two columns, index 1 is the last valid one; 2 and -1 test the limits just past each end.
  // The popup menu likewise has two elements and the bar one, so their first bad indices are 2 and
  // 1.
  list.setColumns(columns, 2);
  Node<CMenuElm> node;
  node += Str(u"One");
  node += Str(u"Two");
  CMenu menu;
  menu.create(node);
  Menu bar;
  Node<CMenuElm> top;
  top += Str(u"File");
  bar.create(top);
  const struct {
    Ptr         obj;
    const char* text;
    Int         index;
    Ptr         elm; // null: the fault
  } rows[] = {
      {&list, "MV.ListColumn& MV._List.column(Int)", 1, Ptr(list.column(1))},
      {&list, "MV.ListColumn& MV._List.column(Int)", 2, null},
      {&list, "MV.ListColumn& MV._List.column(Int)", -1, null},
      {&menu, "MV.CMenuElm& MV.CMenu.elm(Int)", 0, Ptr(&menu.elm(0))},
      {&menu, "MV.CMenuElm& MV.CMenu.elm(Int)", 2, null},
      {&bar, "MV.Menu.Elm& MV.Menu.elm(Int)const", 0, Ptr(&bar.elm(0))},
      {&bar, "MV.Menu.Elm& MV.Menu.elm(Int)const", 1, null},
  };
  BindMachine m;
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.text) + " " + std::to_string(r.index));
    m.put<Ptr>(OBJ, r.obj);
    m.put<Int>(ARGS, r.index);
    if (r.elm) {
      m.perform(r.text, {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS)});
      EXPECT_EQ(m.get<Ptr>(OUT), r.elm);
    } else {
      EXPECT_THROW(m.perform(r.text, {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS)}), ScriptFault);
    }
  }
}

TEST(BindGuiTest, InnerWidgetsAndSharedMembers) {
  BindMachine m;
  // A region scrolls its horizontal bar and returns itself.
  Region region;
  // Both bars get the same lengths, so a scroll sent to the wrong one would really move it and be
  // noticed below.
  region.slidebar[0].setLengths(1, 3);
  region.slidebar[1].setLengths(1, 3);
  m.put<Ptr>(OBJ, &region);
  m.put<Flt>(ARGS, 1.5f);
  m.put<Byte>(ARGS + 4, 1);
  m.perform("MV.Region& MV.Region.scrollToX(Flt,Bool)", {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 4)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&region));
  // The expected offset is not written as a number but taken from a separate bar given the same
  // lengths and the same call. The check that it is above zero rules out two bars that agree only
  // because neither moved.
  SlideBar alone; // the same step on a bar of its own
  alone.setLengths(1, 3);
  alone.scrollTo(1.5f, true);
  EXPECT_GT(alone.offsetDesired(), 0.0f);
  EXPECT_EQ(region.slidebar[0].offsetDesired(), alone.offsetDesired());
  EXPECT_EQ(region.slidebar[1].offsetDesired(), 0.0f) << "the vertical bar stays";

  // A combo box's texts come as the script's pointer to its array; the
  // container forms reach the list inside its menu and return the box.
  ComboBox combo;
  CChar8*  texts[] = {"red", "green", "blue"};
  m.put<Ptr>(OBJ, &combo);
  // The slot holds the address of the first array element. The parameter is a pointer passed by
  // value, so the operand is BStack, unlike the container further down, which is passed by
  // reference and needs BStackRef.
  m.put<Ptr>(ARGS, texts);
  m.put<Int>(ARGS + 8, 3);
  m.perform("MV.ComboBox& MV.ComboBox.create(CChar8*[],Int)", {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 8)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&combo));
  m.put<Ptr>(ARGS + 16, &combo);
  m.perform("Int MV.Elms(const MV.ComboBox&)", {BStack(OUT), BStackRef(ARGS + 16)});
  EXPECT_EQ(m.get<Int>(OUT), 3);
  // Five entries against the three created earlier, so the count after setData shows that the
  // inner list really took the new data.
  Memc<Str> five;
  for (Int i = 0; i < 5; i++) five.New() = u"x";
  m.put<Ptr>(ARGS, &five);
  m.put<Ptr>(ARGS + 8, nullptr);
  m.put<Byte>(ARGS + 16, 0);
  m.perform("MV.ComboBox& MV.ComboBox.setData(MV._Memc&,Bool*,Bool)",
            {BStackRef(OUT), BStackRef(OBJ), BStackRef(ARGS), BStack(ARGS + 8), BStack(ARGS + 16)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&combo)) << "the box, not its menu";
  EXPECT_EQ(Elms(combo), 5);

  // One alpha member for both getters.
  Window w;
  // Different values in the two members tell which one a getter reads: both must return 0.4, and
  // 0.9 would mean that the highlight member was used.
  w.fadeAlpha = 0.4f, w._titleHighlight = 0.9f;
  m.put<Ptr>(OBJ, &w);
  for (const char* text : {"Flt MV.Window.alpha()const", "Flt MV.Window.titleHighlight()const"}) {
    m.perform(text, {BStack(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Flt>(OUT), 0.4f) << text;
  }

  // A property's range is stored as given, not ordered.
  Property p;
  m.put<Ptr>(OBJ, &p);
  // Given in the wrong order on purpose: the minimum stays 5 and the maximum 1, and both limits
  // are switched on.
  m.put<Dbl>(ARGS, 5);
  m.put<Dbl>(ARGS + 8, 1);
  m.perform("MV.Property& MV.Property.range(Dbl,Dbl)", {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 8)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&p));
  EXPECT_TRUE(p.min_use && p.max_use);
  EXPECT_EQ(p.min(), 5);
  EXPECT_EQ(p.max(), 1);
}

// The manager and a script on the GUI test driver: the display and the
// first desktop exist.
class BindGuiFrameTest : public MVTest::GuiFrame {
 protected:
  void SetUp() override {
    GuiFrame::SetUp();
    SetUpKeywords();
    // The current parser must be saved before UseCodeParser replaces it, since TearDown puts this
    // one back.
    previous = Edit::GetSourceParser();
    Edit::UseCodeParser();
  }
  void TearDown() override {
    // Restored before the base class tears down, the reverse of the order in SetUp, so the parser
    // choice does not leak into other tests.
    Edit::SetSourceParser(previous);
    GuiFrame::TearDown();
  }
  Edit::SourceParser* previous = null;
};

TEST_F(BindGuiFrameTest, TabsInARectangleTakeTheFlagAtThePlacement) {
  Tabs        tabs;
  CChar8*     names[] = {"a", "b", "c"};
  BindMachine m;
  m.put<Ptr>(OBJ, &tabs);
  m.put<Rect>(ARGS, Rect(0, 0, 0.9f, 0.1f));
  m.put<Flt>(ARGS + 16, 0.01f);
  // The pointer starts at ARGS + 24 rather than right after the float at ARGS + 16, which keeps it
  // on an 8 byte boundary. The count and the flag follow it at 32 and 36.
  m.put<Ptr>(ARGS + 24, names);
  m.put<Int>(ARGS + 32, 3);
  m.put<Byte>(ARGS + 36, 1);
  m.perform("MV.Tabs& MV.Tabs.create(const MV.Rect&,Flt,CChar8**,Int,Bool)",
            {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 16), BStack(ARGS + 24), BStack(ARGS + 32),
             BStack(ARGS + 36)});
  EXPECT_EQ(tabs.tabs(), 3);
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&tabs));
  EXPECT_TRUE(tabs.autoSize()) << "the flag goes to the placement";
  EXPECT_EQ(tabs.space(), 0.01f);
  EXPECT_EQ(tabs.rect, Rect(0, 0, 0.9f, 0.1f));
}

TEST_F(BindGuiFrameTest, TheManagerAddsAndRemovesOnlyWithADesktop) {
  CheckBox c;
  c.create();
  BindMachine m;
  m.put<Ptr>(OBJ, &Gui);
  m.put<Ptr>(ARGS, &c);
  m.perform("void MV.GUI.operator+=(MV.GuiObj&)", {BStackRef(OBJ), BStackRef(ARGS)});
  EXPECT_EQ(c.parent(), Gui.desktop());
  m.perform("void MV.GUI.operator-=(MV.GuiObj&)", {BStackRef(OBJ), BStackRef(ARGS)});
  EXPECT_EQ(c.parent(), nullptr);
  GuiObj* desktop = Gui._desktop;
  // The desktop is removed only for the one call and put back before anything is checked, because
  // the desktop() call below and the fixture's teardown work with the real one.
  Gui._desktop = null;
  m.perform("void MV.GUI.operator+=(MV.GuiObj&)", {BStackRef(OBJ), BStackRef(ARGS)});
  Gui._desktop = desktop;
  EXPECT_EQ(c.parent(), nullptr) << "no desktop: nothing happens";
  m.perform("MV.GuiObj* MV.GUI.desktop()", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(desktop));
}

// The whole path is covered: a header declares the types, the script is compiled and run against
// the live GUI, and its globals are read back afterwards. The last view is wrong on purpose, to
// show that the run stops there while earlier effects remain.
TEST_F(BindGuiFrameTest, AScriptWorksADesktopsCheckBoxThroughItsViews) {
  CheckBox c;
  // Starts switched off, and joins the desktop before the script runs. The script takes the last
  // child, so nothing else may be added to the desktop in between.
  c.create(Rect(0.1f, 0.2f, 0.14f, 0.26f), false);
  *Gui.desktop() += c;
  Memc<ScriptSourceText> texts;
  ScriptSourceText&      h = texts.New();
  h.path = u"gui.h";
  // Marks the text as engine declarations. Its functions have no bodies, so the script's calls to
  // them are carried out by the bindings.
  h.engineHeader = true;
  h.text = u"typedef bool Bool;\ntypedef int Int;\ntypedef float Flt;\n"
           u"namespace MV\n{\n"
           u"   struct Vec2 { Flt x, y; };\n"
           u"   struct CheckBox;\n   struct Button;\n"
           u"   struct GuiObj\n   {\n"
           u"      Int childNum();\n      GuiObj* child(Int i);\n"
           u"      Bool visible()const;\n      GuiObj& visibleToggle();\n"
           u"      Vec2 pos()const;\n      Vec2 size()const;\n"
           u"      CheckBox& asCheckBox();\n      Button& asButton();\n"
           u"   };\n"
           u"   struct CheckBox\n   {\n      Bool operator()()const;\n      CheckBox& toggle(Bool quiet);\n   };\n"
           u"   struct Button\n   {\n      Bool operator()()const;\n   };\n"
           u"   struct GUI\n   {\n      GuiObj* desktop();\n   };\n"
           u"   extern GUI Gui;\n"
           u"}\n";
  ScriptSourceText& s = texts.New();
  s.path = u"main.cpp";
  // The results are kept in globals so they can be read once Main has stopped. viewed becomes true
  // just before the wrong view and would be overwritten right after it, so finding it still true
  // places the stop between the two assignments.
  s.text = u"int kids; bool wasOn; bool nowOn; float left; float top; float width; bool hid; bool back; bool viewed;\n"
           u"void Main()\n{\n"
           u"   MV.GuiObj* d=MV.Gui.desktop();\n"
           u"   kids=d->childNum();\n"
           u"   MV.GuiObj* o=d->child(kids-1);\n"
           u"   MV.CheckBox& c=o->asCheckBox();\n"
           u"   wasOn=c(); c.toggle(true); nowOn=c();\n"
           u"   left=o->pos().x; top=o->pos().y; width=o->size().x;\n"
           u"   o->visibleToggle(); hid=!o->visible(); o->visibleToggle(); back=o->visible();\n"
           u"   viewed=true;\n"
           u"   MV.Button& b=o->asButton();\n" // a check box is no button: the run stops here
           u"   viewed=b();\n"
           u"}\n";
  ScriptRunReport report;
  RunScriptTexts(texts, true, report);
  const std::string out = ReportLines(report);
  // Ends the test at once if the script did not build, since the values checked below would mean
  // nothing.
  ASSERT_TRUE(report.built) << out;
  EXPECT_TRUE(report.ran);
  EXPECT_FALSE(report.completed) << "the wrong view stops the run";
  // The number of children is taken from the live desktop instead of being fixed here. The other
  // figures follow from the rectangle: top is its max.y of 0.26, and width is 0.14 - 0.1 = 0.04,
  // printed with three decimals.
  std::vector<std::pair<std::string, std::string>> want = {
      {"kids", std::to_string(Gui.desktop()->childNum())}, {"wasOn", "false"}, {"nowOn", "true"}, {"left", "0.100"},
      {"top", "0.260"}, {"width", "0.040"}, {"hid", "true"}, {"back", "true"}, {"viewed", "true"}};
  for (const auto& w : want) EXPECT_EQ(AfterMain(report, w.first), w.second) << w.first << "\n" << out;
  // Checks the real widget rather than the script's copies: the toggle made before the fault
  // persists, and the two visibility toggles cancel out.
  EXPECT_TRUE(c.on);
  EXPECT_TRUE(c.visible());
}
} // namespace bind_gui_test
