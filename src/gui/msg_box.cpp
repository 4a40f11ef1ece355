// Message boxes: the request queue with its own lock, the boxes the
// manager's update makes for it, and their life.
//
// Sections: queue · box · manager's step.
#include "gui/msg_box.h"

#include "base/crit_sect.h"
#include "base/text_compare.h"
#include "gui/gui.h"

namespace MV {
static constexpr Flt MIN_TEXT_WIDTH = 0.3f;
static constexpr Flt SIDE_ROOM = 0.1f;    // text width to window width
static constexpr Flt ROOM_BELOW = 0.21f;  // text height to content height (the gap and the button)
static constexpr Flt TEXT_TOP = 0.05f;    // from the content's top to the text
static constexpr Flt OK_HALF_WIDTH = 0.15f;
static constexpr Flt OK_BOTTOM = 0.05f, OK_TOP = 0.11f; // above the content's bottom
static constexpr Flt BAR_ROOM = 0.06f;    // added to the window's height for the bar
static constexpr Flt STYLE_MARGIN = 0.05f;
static constexpr Int MSG_BOX_LEVEL = 65536; // above every ordinary window

// --- queue ------------------------------------------------------------------------------------------
// Touched from any thread, always under RequestLock; the boxes only on the
// main thread.
static CritSect         RequestLock;
static Meml<MsgRequest> Requests;
static Meml<MsgBox>     Boxes;

void GUI::msgBox(const Str& title, const Str& text) {
  CritSectLock l(RequestLock);
  for (MemlNode* n = Requests.first(); n; n = n->next()) {
    MsgRequest& r = *static_cast<MsgRequest*>(n->data());
    if (Equal(r.title(), title()) && Equal(r.text(), text())) {
      r.show = true;
      return;
    }
  }
  MsgRequest& r = Requests.New();
  r.title = title;
  r.text = text;
}

Int MsgRequests() {
  CritSectLock l(RequestLock);
  return Requests.elms();
}

Bool MsgRequestAt(Int i, Str& title, Str& text) {
  CritSectLock l(RequestLock);
  for (MemlNode* n = Requests.first(); n; n = n->next(), i--)
    if (!i) {
      const MsgRequest& r = *static_cast<MsgRequest*>(n->data());
      title = r.title;
      text = r.text;
      return true;
    }
  return false;
}

// --- box --------------------------------------------------------------------------------------------
MsgBox::~MsgBox() {
  {
    CritSectLock l(RequestLock);
    if (request && Requests.contains(request)) Requests.removeData(request);
    request = null;
  }
  ok.del();
  text.del();
  region.del();
}

// "OK": the box leaves the live list, which destroys it with its request.
static void CloseMsgBox(Ptr box) {
  MsgBox* b = static_cast<MsgBox*>(box);
  if (Boxes.contains(b)) Boxes.removeData(b);
}

MsgBox& MsgBox::create(MsgRequest& r) {
  request = &r;
  // Broken at line breaks only: a long line makes a wide box.
  const TextDS&       ds = Gui.textStyles[7];
  Memc<TextLineSplit> lines;
  SplitTextLines(r.text.is() ? r.text() : u"", ds, 0, AUTO_LINE_NONE, lines);
  const Flt th = lines.elms() * ds.scale.y * ds.space.y;
  Flt       w0 = MIN_TEXT_WIDTH;
  for (Int i = 0; i < lines.elms(); i++) {
    const TextLineSplit& l = lines[i];
    const Char*          t = static_cast<const Char*>(l.text);
    w0 = Max(w0, t ? ds.textWidth(t, l.length) : 0.0f);
  }
  const Flt w = w0 + SIDE_ROOM, h = th + ROOM_BELOW;

  text.create(Rect(w / 2, -TEXT_TOP - th, w / 2, -TEXT_TOP), r.text);
  ok.create(Rect(w / 2 - OK_HALF_WIDTH, OK_BOTTOM - h, w / 2 + OK_HALF_WIDTH, OK_TOP - h), u"OK");
  ok.func(CloseMsgBox, this);

  GuiObj* desktop = Gui.desktop();
  if (GuiStyle* boxed = Gui.msgBoxStyle) {
    const Flt  u = Max(0.0f, -boxed->border_size) + STYLE_MARGIN;
    const Vec2 size(w + 2 * u, h + 2 * u + BAR_ROOM);
    Window::create(Rect(-size.x / 2, -size.y / 2, size.x / 2, size.y / 2), r.title);
    level(MSG_BOX_LEVEL);
    if (desktop) *desktop += *this;
    region.create(Rect(u, -u - h, w + u, -u));
    *this += region;
    region.style = boxed; // the window keeps its default style
    region += text;
    region += ok;
  } else {
    const Vec2 size(w, h + BAR_ROOM);
    Window::create(Rect(-size.x / 2, -size.y / 2, size.x / 2, size.y / 2), r.title);
    level(MSG_BOX_LEVEL);
    if (desktop) *desktop += *this;
    *this += text;
    *this += ok;
  }
  return *this;
}

// --- manager's step ---------------------------------------------------------------------------------
void MsgBoxesUpdate() {
  CritSectLock l(RequestLock);
  for (MemlNode* n = Requests.first(); n; n = n->next()) {
    MsgRequest& r = *static_cast<MsgRequest*>(n->data());
    if (!r.box) {
      r.box = &Boxes.New();
      r.box->create(r);
    }
    if (r.show) {
      r.show = false;
      r.box->activate();
    }
  }
}

void MsgBoxesDel() { Boxes.del(); }
} // namespace MV
