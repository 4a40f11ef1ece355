// Environment files: writing every switch, mode and row of the window, and
// reading them back. The reader takes any encoding FileText detects and
// skips whatever it does not know; a value that is not a finite number is
// read as unparsable text.
#include <cmath>

#include "base/memc.h"
#include "base/text_compare.h"
#include "base/text_scan.h"
#include "edit/shell/environment_options.h"
#include "file/file_text.h"
#include "file/fs_copy.h"
#include "gui/color_picker.h"

namespace MV::Edit {
namespace {
constexpr Int SWITCHES = EnvironmentOptions::PANELS;
// The switches' keys, and their lines as written (aligned on the "=").
CChar* const SwitchKeys[SWITCHES] = {u"UseHdr", u"UseBloom", u"UseAmbient", u"UseSun",
                                     u"UseSky", u"UseClouds", u"UseFog", u"UseOcean"};
CChar* const SwitchLines[SWITCHES] = {u"UseHdr     = ", u"UseBloom   = ", u"UseAmbient = ", u"UseSun     = ",
                                      u"UseSky     = ", u"UseClouds  = ", u"UseFog     = ", u"UseOcean   = "};
// The sections of the panels that hold their rows directly, by panel.
CChar* const SectionNames[SWITCHES] = {u"Hdr", u"Bloom", u"Ambient", u"Sun", u"Sky", u"Clouds", u"Fog", u"Ocean"};

CChar* FileChars(const Str& s) { return s() ? s() : u""; }

// --- writing ---
void PutRows(FileText& f, const Memx<Property>& rows) {
  Memc<Str> keys;
  Int       longest = 0;
  for (Int i = 0; i < rows.elms(); i++) {
    keys.New() = EnvironmentKey(rows[i].name());
    longest = Max(longest, keys.last().length());
  }
  for (Int i = 0; i < rows.elms(); i++) {
    Str key = keys[i];
    if (!key.is()) {
      f.putLine(S);
      continue;
    }
    while (key.length() < longest) key += u' ';
    f.putName(key + u" = ", rows[i].asText());
  }
}
void PutSection(FileText& f, CChar* name, const Memx<Property>& rows) {
  f.putLine(name);
  f++;
  PutRows(f, rows);
  f--;
}

// --- reading ---
// The text a row is given: a number, vector or colour that is not finite
// becomes empty text, which the row reads as it reads any unparsable text.
Str FiniteText(const Property& p, const Str& text) {
  CChar* t = FileChars(text);
  Bool   finite = true;
  if (p.kind == GO_CUSTOM) {
    const Vec4 v = TextVec4(t);
    finite = std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
  } else if (p.kind == GO_TEXTLINE) {
    switch (p.md.type) {
      case DATA_REAL: finite = p.md.size == 8 ? std::isfinite(TextDbl(t)) : std::isfinite(TextFlt(t)); break;
      case DATA_VEC2: {
        const Vec2 v = TextVec2(t);
        finite = std::isfinite(v.x) && std::isfinite(v.y);
      } break;
      case DATA_VEC: {
        const Vec v = TextVec(t);
        finite = std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
      } break;
      default: break;
    }
  }
  return finite ? text : Str();
}

// The items of the block just entered, each set quietly into the row of
// the same key; the walk ends after the block's "}".
void GetRows(FileText& f, Memx<Property>& rows) {
  Memc<Str> keys;
  for (Int i = 0; i < rows.elms(); i++) keys.New() = EnvironmentKey(rows[i].name());
  while (f.level()) {
    for (Int i = 0; i < rows.elms(); i++)
      if (keys[i].is() && Equal(FileChars(f.text), FileChars(keys[i]))) {
        Property& p = rows[i];
        p.set(FiniteText(p, f.getName()), true);
        break;
      }
  }
}
} // namespace

Bool EnvironmentOptions::saveTxt(const Str& name) const {
  FileText f;
  f.writeMem(UTF_16);
  for (Int i = 0; i < SWITCHES; i++) f.putLine(Str(SwitchLines[i]) + (use[i]() ? u"1" : u"0"));
  f.putLine(S);
  f.put(u"SunMode = ", sunMode());
  f.put(u"SkyMode = ", skyMode());
  f.putLine(S);
  for (Int i = 0; i < SWITCHES; i++) {
    if (i == SKY) {
      f.putLine(u"Sky");
      f++;
      PutSection(f, u"General", sky.props);
      PutSection(f, u"Atmospheric", sky.atmospheric);
      PutSection(f, u"Skybox", sky.skybox);
      f--;
    } else {
      PutSection(f, SectionNames[i], panel(i).props);
    }
    f.putLine(S);
  }
  // Written whole beside the old file, then moved over it: a failure leaves the old one.
  f.file.pos(0);
  return SafeOverwrite(f.file, name, null, u"@new");
}

Bool EnvironmentOptions::loadTxt(const Str& name) {
  FileText f;
  if (!f.read(name)) return false;
  while (f.level()) {
    CChar* item = FileChars(f.text);
    Bool   done = false;
    for (Int i = 0; i < SWITCHES && !done; i++)
      if (Equal(item, SwitchKeys[i])) {
        use[i].set(f.getBool());
        done = true;
      }
    if (done) continue;
    if (Equal(item, u"SunMode")) {
      sun.tabs.set(f.getInt()); // not quietly: the tab's callback follows
    } else if (Equal(item, u"SkyMode")) {
      sky.tabs.set(f.getInt());
    } else if (Equal(item, u"Sky")) {
      if (!f.getIn()) continue;
      while (f.level()) {
        CChar* group = FileChars(f.text);
        Memx<Property>* rows = Equal(group, u"General")       ? &sky.props
                               : Equal(group, u"Atmospheric") ? &sky.atmospheric
                               : Equal(group, u"Skybox")      ? &sky.skybox
                                                              : null;
        if (!rows) continue; // an unknown group's block is skipped by the walk
        if (!f.getIn()) break; // the "}" met first closed "Sky"
        GetRows(f, *rows);
      }
    } else {
      for (Int i = 0; i < SWITCHES; i++)
        if (i != SKY && Equal(item, SectionNames[i])) {
          if (f.getIn()) GetRows(f, panel(i).props);
          break;
        }
    }
  }
  fromGui();
  return true;
}
} // namespace MV::Edit
