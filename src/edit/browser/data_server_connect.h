// Edit::DataServerConnect: the one window that asks for a server address,
// a user name and a password and connects the current editor: the data
// browser to its data server, the world editor to its world server.
// One global, created by Edit::Init through the connect-window hooks.
#pragma once
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/text.h"
#include "gui/text_line.h"

namespace MV::Edit {
struct DataServerConnect : ClosableWindow {
  Text     addressText, userText, passwordText, savePasswordText;
  TextLine address, user, password;
  CheckBox savePassword;
  Button   connect;

  void create();
  void update(const GuiPC& gpc) override; // Enter connects while this window is active
  // The "Connect" button: the address must be an IPv4 address and a port.
  void connectPressed();
};
extern DataServerConnect ConnectWindow;

// Fills Edit::Editors.connect with the window above.
void RegisterDataServerConnect();
} // namespace MV::Edit
