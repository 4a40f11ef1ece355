/*
 * Carries the editor's state between sessions. Loading reads one XML document, fills the mode and
 * the login fields, then passes the same document to the other editors' hooks; saving builds a new
 * document in the same way and puts it in place through a temporary file. Hooks and the fields
 * they return may be null and are tested before use. The Loaded flag ties the two halves together:
 * saving does nothing until a load has finished.
 */
#include "edit/shell/settings.h"

#include "application/config.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/file_replace.h"
#include "base/log.h"
#include "file/fs.h"
#include "file/xml_data.h"
#include "gui/check_box.h"
#include "gui/gui.h"
#include "gui/text_line.h"
#include "platform/win32/crypt.h"

namespace MV::Edit {
namespace {
namespace PW = Platform::Win32;

// Set at the end of LoadSettings even when no settings file could be read, so a first session can
// still create one.
Bool Loaded = false;

CChar* const ModeNames[MODE_NUM] = {u"Data Browser", u"Model Editor", u"World Editor", u"Gui Editor", u"Code Editor"};
// Also accepted when loading, while saving writes the long name: "World" and "World Editor" both
// give index 2. Both arrays are indexed by MODE and must keep its order.
CChar* const ModeShort[MODE_NUM] = {null, u"Model", u"World", u"Gui", u"Code"};
CChar* const SealMark = u"Sealed:";

MODE ModeOf(const Str& name) {
  for (Int m = 0; m < MODE_NUM; m++)
    if (Equal(name(), ModeNames[m]) || (ModeShort[m] && Equal(name(), ModeShort[m]))) return m;
  return MODE_NONE;
}

Str SettingsFile() { return ExeDir() + u"/Editor Settings.txt"; }
Str EnvironmentFile() { return ExeDir() + u"/Editor.environment.txt"; }

TextLine* Field(TextLine* (*f)()) { return f ? f() : null; }

Int HexDigit(Char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
} // namespace

Bool SettingsLoaded() { return Loaded; }

// --- the sealed password ---------------------------------------------------------------------
Str ProtectValue(const Str& plain) {
  // Each character becomes two bytes, low byte first and without a terminator: 'A' (0x41) gives 41
  // 00. UnprotectValue joins them in the same order.
  Memc<Byte> bytes;
  for (Int i = 0; i < plain.length(); i++) {
    bytes.New() = Byte(plain[i] & 0xFF);
    bytes.New() = Byte(plain[i] >> 8);
  }
  PW::DATA_BLOB in{PW::DWORD(bytes.elms()), bytes.data()}, out{0, null};
  // With UI_FORBIDDEN the call fails rather than prompting the user. The empty result tells
  // SaveSettings to leave the password out.
  if (!PW::CryptProtectData(&in, u"Editor", null, null, null, PW::CRYPTPROTECT_UI_FORBIDDEN, &out)) return Str();
  static const char digits[] = "0123456789ABCDEF";
  Str s = SealMark;
  for (PW::DWORD i = 0; i < out.cbData; i++) {
    s += Char(digits[out.pbData[i] >> 4]);
    s += Char(digits[out.pbData[i] & 15]);
  }
  // The system allocated the output block, so it has to be released with LocalFree.
  PW::LocalFree(out.pbData);
  return s;
}

Bool UnprotectValue(const Str& stored, Str& plain) {
  plain.clear();
  const Int mark = Str(SealMark).length();
  if (!Starts(stored(), SealMark, true)) {
    plain = stored;
    return true;
  }
  const Int digits = stored.length() - mark;
  // Checked before the loop, which reads the digits in pairs; an odd count would make stored[i +
  // 1] run past the last digit.
  if (digits % 2) return false;
  Memc<Byte> sealed;
  for (Int i = mark; i < stored.length(); i += 2) {
    const Int hi = HexDigit(stored[i]), lo = HexDigit(stored[i + 1]);
    if (hi < 0 || lo < 0) return false;
    sealed.New() = Byte(hi << 4 | lo);
  }
  PW::DATA_BLOB in{PW::DWORD(sealed.elms()), sealed.data()}, out{0, null};
  if (!PW::CryptUnprotectData(&in, null, null, null, null, PW::CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  // An odd byte count cannot be whole characters, and a zero character cannot be part of the text.
  // Both only clear ok instead of returning, so that the block is still freed and the partly built
  // text dropped.
  Bool ok = out.cbData % 2 == 0;
  for (PW::DWORD i = 0; ok && i < out.cbData; i += 2) {
    const Char c = Char(out.pbData[i] | out.pbData[i + 1] << 8);
    if (!c) ok = false;
    else plain += c;
  }
  PW::LocalFree(out.pbData);
  if (!ok) plain.clear();
  return ok;
}

// --- loading -----------------------------------------------------------------------------------
void LoadSettings() {
  XmlData xml;
  if (xml.load(SettingsFile())) {
    if (XmlNode* main = xml.findNode(u"Main")) {
      if (XmlParam* p = main->findParam(u"Mode")) {
        const MODE m = ModeOf(p->value);
        if (m != MODE_NONE) Mode(m);
      }
      if (XmlNode* server = main->findNode(u"DataServer")) {
        const ConnectWindowHooks& c = Editors.connect;
        TextLine *address = Field(c.address), *user = Field(c.user), *password = Field(c.password);
        if (XmlParam* p = server->findParam(u"Address"))
          if (p->value.is() && address) {
            // A known address moves the keyboard focus on to the password field; a non-empty
            // password read further down moves it back to the address.
            address->set(p->value);
            if (password) password->kbSet();
          }
        if (XmlParam* p = server->findParam(u"User"))
          if (user) user->set(p->value);
        if (XmlParam* p = server->findParam(u"Password")) {
          Str plain;
          if (UnprotectValue(p->value, plain)) { // else: empty field, box unchecked
            if (password) password->set(plain);
            if (CheckBox* box = c.savePassword ? c.savePassword() : null) box->set(true); // as a click: with its callback
            if (plain.is() && address) address->kbSet();
          }
        }
      }
    }
    // Each editor picks its own nodes out of the whole document. This runs only when the file
    // loaded, so otherwise the editors keep their defaults.
    for (auto load : {Editors.dataBrowser.loadSettings, Editors.model.loadSettings, Editors.world.loadSettings,
                      Editors.code.loadSettings})
      if (load) load(xml);
  }
  // Outside the XML branch because the environment has its own file and is read even when the
  // settings file is missing.
  if (Editors.world.hasEnvironment && Editors.world.hasEnvironment() && Editors.world.loadEnvironment)
    Editors.world.loadEnvironment(EnvironmentFile());
  Loaded = true;
}

// --- saving ------------------------------------------------------------------------------------
void SaveSettings() {
  // Shutting down before the load would otherwise replace the user's file with the contents of
  // unfilled fields.
  if (!Loaded) return;
  XmlData  xml;
  XmlNode& main = xml.nodes.New().set(u"Main");
  if (Mode() != MODE_NONE) main.params.New().set(u"Mode", ModeNames[Mode()]);
  XmlNode&                  server = main.nodes.New().set(u"DataServer");
  const ConnectWindowHooks& c = Editors.connect;
  TextLine *address = Field(c.address), *user = Field(c.user), *password = Field(c.password);
  server.params.New().set(u"Address", address ? (*address)() : Str());
  server.params.New().set(u"User", user ? (*user)() : Str());
  CheckBox* box = c.savePassword ? c.savePassword() : null;
  // The document is built anew, so with the box unticked a password saved earlier disappears from
  // the file. Its presence is also what ticks the box at the next load.
  if (box && (*box)()) {
    const Str sealed = ProtectValue(password ? (*password)() : Str());
    if (sealed.is()) server.params.New().set(u"Password", sealed);
    else LogN(u"The data server password could not be protected: it is not saved");
  }
  for (auto save : {Editors.dataBrowser.saveSettings, Editors.model.saveSettings, Editors.world.saveSettings,
                    Editors.code.saveSettings})
    if (save) save(xml);
  const Str file = SettingsFile();
  // The document is written under the temporary name first, and the result of that write goes to
  // ReplaceWithTemporary.
  ReplaceWithTemporary(file, xml.save(TemporaryName(file), true, UTF_16));
  if (Editors.world.hasEnvironment && Editors.world.hasEnvironment() && Editors.world.saveEnvironment) {
    const Str env = EnvironmentFile();
    ReplaceWithTemporary(env, Editors.world.saveEnvironment(TemporaryName(env)));
  }
}

void ConfigSaveSafely(const Str& name) {
  const Str temp = TemporaryName(name);
  // The existence of the temporary file is what counts as success below, so one left from an
  // earlier run must go first or it would pass for the new configuration.
  FDel(temp);
  ConfigSave(temp);
  ReplaceWithTemporary(name, FExistStd(temp));
}

void ChangeDataPath() {
  // The name is relative, so it is looked up in the current directory. The running editor keeps
  // its data path, hence the request to restart.
  FDel(u"Path.txt");
  Gui.msgBox(u"Message", u"Please restart the Editor.");
}
} // namespace MV::Edit
