// Message boxes: any thread asks the GUI for a message (GUI::msgBox); the
// request waits in a queue under its own lock until the manager's next
// update turns it into a MsgBox, a small window with the text and an "OK"
// button in the middle of the active desktop, above the other windows.
// Asking again for a message already queued or shown brings its box to the
// front instead of opening a second one.
#pragma once
#include "base/meml.h"
#include "gui/region.h"
#include "gui/text.h"
#include "gui/window.h"

namespace MV {
struct MsgBox;

// A message waiting for its box, or shown in it.
struct MsgRequest {
  Bool    show = true; // activate the box at the next update
  Str     title, text;
  MsgBox* box = null;  // made by the next update
};

struct MsgBox : Window {
  MsgRequest* request = null;
  Region      region; // holds the contents only with the GUI's msgBoxStyle
  Text        text;
  Button      ok;

  MsgBox() = default;
  ~MsgBox() override; // the request leaves the queue with its box

  // Sizes the window for the request's text and puts it on the active desktop.
  MsgBox& create(MsgRequest& request);
};

// The manager's message-box step: boxes for new requests, asked-again
// boxes to the front (main thread, inside GUI::update).
void MsgBoxesUpdate();
// Destroys every box, and with them their requests (GUI::del).
void MsgBoxesDel();
// How many requests wait or are shown (under the request lock).
Int MsgRequests();
// The title and text of the i-th request in the order asked (under the
// request lock); false when there is no such request.
Bool MsgRequestAt(Int i, Str& title, Str& text);
} // namespace MV
