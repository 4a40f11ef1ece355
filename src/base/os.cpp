/*
 * Wraps the platform layer for system names, clipboard, launching and shortcuts, converting
 * between Str and the views or strings that layer takes. Launching and shortcut creation both pass
 * their file through FullName first, so that the target does not depend on a later current folder.
 * A shortcut is composed in memory as desktop entry text and then written in one go.
 */
#include "base/os.h"

#include <string>
#include <string_view>

#include "base/path.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "file/fs.h"
#include "platform/clipboard.h"
#include "platform/path.h"
#include "platform/shell.h"
#include "platform/fs.h"
#include "platform/utf.h"

namespace MV {
// The view does not own its characters: the Str must outlive it. A temporary such as GetPath(full)
// lasts until the end of the call it is passed in.
static std::u16string_view View(const Str& s) { return std::u16string_view(s(), size_t(s.length())); }

OS_VER OSVer() { return OS_UNKNOWN; }

CChar8* OSName(OS_VER ver) {
  static CChar8* const names[] = {
      "Unknown",
      "Windows",
      "Windows 2000",
      "Windows XP",
      "Windows XP 64",
      "Windows Vista",
      "Windows 7",
      "Windows 8",
      "Windows Server 2003",
      "Windows Server 2003 R2",
      "Windows Server 2008",
      "Windows Server 2008 R2",
      "Windows Server 8",
      "Mac",
      "iOS",
      "Android",
  };
  // The table follows the order of OS_VER, so OS_MAC, 13, gives "Mac". The unsigned cast turns a
  // negative value into a huge one, and the single comparison rejects it too.
  return UInt(ver) < UInt(Elms(names)) ? names[ver] : names[0];
}
CChar8* OSName() { return OSName(OSVer()); }

Str OSUserName(Bool) { return Str(Platform::UserName().c_str()); }

Bool ClipSet(const Str& text) { return Platform::ClipboardSetText(View(text)); }
Str  ClipGet() { return Str(Platform::ClipboardGetText().c_str()); }

// A relative name taken from the current folder.
static Str FullName(const Str& file) {
  return (FullPath(file) || Platform::IsFullSystemPath(View(file))) ? file : CurDir() + u'/' + file;
}

static Bool WebAddress(const Str& file) {
  return Starts(file(), u"http://") || Starts(file(), u"https://") || Starts(file(), u"ftp://");
}

Bool OSLaunch(const Str& file, const Str& params, Bool hide, Bool admin) {
  if (!file.is()) return true;
  Int show = hide ? Platform::SW_HIDE : Platform::SW_SHOWNORMAL;
  // Handled before FullName, which is meant for file names. Here the verb is "open" even when
  // `admin` is set, and no working folder is passed.
  if (WebAddress(file)) return Platform::ShellExecute(u"open", View(file), View(params), u"", show);
  // A full name also keeps a name that looks like an option from reaching
  // the launcher as one.
  Str full = FullName(file);
  return Platform::ShellExecute(admin ? u"runas" : u"open", View(full), View(params), View(GetPath(full)), show);
}

// ---------------------------------------------------------------------------
// Desktop entries: every value escapes backslashes and line breaks, so no
// text can start a key of its own; Exec quotes its one argument as the
// launcher's command-line rules ask.

static std::string EntryValue(const std::string& s) {
  // Going byte by byte cannot split a UTF-8 character, because its multibyte sequences contain no
  // ASCII bytes.
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c; break;
    }
  }
  return out;
}

static std::string ExecArgument(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    // A single % would start a field code in an Exec line; doubled, it stands for itself.
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

Bool CreateShortcut(const Str& file, const Str& shortcut, const Str& description) {
  if (!file.is() || !shortcut.is()) return false;
  Str full = FullName(file);
  std::string target = Platform::SystemPath(View(full));
  std::string folder = Platform::SystemPath(View(GetPath(full)));
  // Exec needs both layers, the argument quoting first and the value escaping over it, because the
  // launcher undoes them in reverse. A name a$b becomes "a\$b" with its quotes, then "a\\$b" in
  // the file.
  std::string text = "[Desktop Entry]\nType=Application\nName=" + EntryValue(Platform::ToUtf8(View(GetBase(shortcut)))) +
                     "\nComment=" + EntryValue(Platform::ToUtf8(View(description))) +
                     "\nExec=" + EntryValue(ExecArgument(target)) + "\nPath=" + EntryValue(folder) + "\n";
  File f;
  if (!f.writeTry(shortcut + u".desktop")) return false;
  f.put(text.data(), Int(text.size()));
  return f.close();
}
} // namespace MV
