/*
 * Builds a form for an address and credentials and hands the values to the editor for the current
 * mode. The button and the Enter key both end in connectPressed, which parses the address first
 * and only then picks the receiver by mode. Other code reaches the one global window through the
 * functions that RegisterDataServerConnect stores in Editors.connect.
 */
#include "edit/browser/data_server_connect.h"

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "base/mlt.h"
#include "base/os.h"
#include "edit/browser/data_browser.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "gui/gui.h"
#include "net/sock_addr.h"

namespace MV::Edit {
DataServerConnect ConnectWindow;

// The pointer is the this that create passes to func, so the cast back gives the exact type.
static void ConnectPressed(Ptr user) { static_cast<DataServerConnect*>(user)->connectPressed(); }
// Checked shows the password as typed.
static void SavePasswordToggled(Ptr user) {
  DataServerConnect& w = *static_cast<DataServerConnect*>(user);
  w.password.password(!w.savePassword());
}

void DataServerConnect::create() {
  Window::create(Rect(-0.5f, -0.26f, 0.5f, 0.26f),
                 MLT(u"Connect to Data Server", LANG_GERMAN, u"Mit Datenserver verbinden", LANG_POLISH,
                     u"Połącz z serwerem danych"));
  button[2].show();
  hide();
  // With no desktop the window is still built, but it is attached to nothing. It is hidden
  // beforehand, so attaching it does not make it appear.
  if (Gui.desktop()) *Gui.desktop() += *this;

  // Half the height of a field. Each field is centred on its label's y, so the first spans
  // -0.076667 to -0.023333. The y values in the rows and in the field rectangles must be changed
  // together.
  const Flt h = 0.026667f;
  struct Row {
    Text&     label;
    Str       text;
    Flt       y;
  };
  const Row rows[] = {
      {addressText, MLT(u"Server Address", LANG_GERMAN, u"Serveradresse", LANG_POLISH, u"Adres serwera"), -0.05f},
      {userText, MLT(u"User Name", LANG_GERMAN, u"Benutzername", LANG_POLISH, u"Nazwa użytkownika"), -0.13f},
      {passwordText, MLT(u"User Password", LANG_GERMAN, u"Benutzerpasswort", LANG_POLISH, u"Hasło użytkownika"),
       -0.21f},
      {savePasswordText, u"Save Password", -0.29f},
  };
  for (const Row& r : rows) *this += r.label.create(Vec2(0.23f, r.y), r.text);
  *this += address.create(Rect(0.47f, -0.05f - h, 0.95f, -0.05f + h));
  *this += user.create(Rect(0.47f, -0.13f - h, 0.95f, -0.13f + h), OSUserName(false));
  *this += password.create(Rect(0.47f, -0.21f - h, 0.95f, -0.21f + h));
  // Starts masked to agree with the box created next, which starts unticked. SavePasswordToggled
  // keeps the two opposite from then on.
  password.password(true);
  *this += savePassword.create(Rect(0.47f, -0.29f - h, 0.523333f, -0.29f + h), false).func(SavePasswordToggled, this);
  // The button is centred on the client width: a width of 1 would put it from 0.325 to 0.675.
  const Flt cw = clientSize().x;
  *this += connect.create(Rect(cw / 2 - 0.175f, -0.425f, cw / 2 + 0.175f, -0.355f),
                          MLT(u"Connect", LANG_GERMAN, u"Verbinden", LANG_POLISH, u"Połącz", LANG_RUSSIAN,
                              u"Подключиться", LANG_PORTUGUESE, u"Conectar"))
                  .func(ConnectPressed, this);
}

void DataServerConnect::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  if (Gui.window() == this && !hidden() && Kb.bp(KB_ENTER)) {
    // The key is consumed so that the same press does not also act on something handled later.
    Kb.eat(KB_ENTER);
    connectPressed();
  }
}

void DataServerConnect::connectPressed() {
  SockAddr addr;
  // A bad address ends here with a message and no connection attempt. The window is left open, so
  // the text can be corrected.
  if (!addr.fromText(address())) {
    Gui.msgBox(MLT(u"Error", LANG_GERMAN, u"Fehler", LANG_POLISH, u"Błąd", LANG_RUSSIAN, u"Ошибка", LANG_PORTUGUESE,
                   u"Erro"),
               MLT(u"Invalid Server Address", LANG_GERMAN, u"Ungültige Serveradresse", LANG_POLISH,
                   u"Nieprawidłowy adres serwera"));
    return;
  }
  // The world hook takes only the address, so the user name and password go unused there. If that
  // hook is not set, or in another mode, the press does nothing.
  switch (Mode()) {
    case MODE_DATA_BROWSER: Browser.connectDataServer(addr, user(), password()); break;
    case MODE_WORLD:
      if (Editors.world.syncConnect) Editors.world.syncConnect(addr);
      break;
    default: break;
  }
}

// The functions only take addresses of the global and its members, so they may be registered
// before create has run.
void RegisterDataServerConnect() {
  ConnectWindowHooks& h = Editors.connect;
  h.create = [] { ConnectWindow.create(); };
  h.window = []() -> Window* { return &ConnectWindow; };
  h.address = []() -> TextLine* { return &ConnectWindow.address; };
  h.user = []() -> TextLine* { return &ConnectWindow.user; };
  h.password = []() -> TextLine* { return &ConnectWindow.password; };
  h.savePassword = []() -> CheckBox* { return &ConnectWindow.savePassword; };
}
} // namespace MV::Edit
