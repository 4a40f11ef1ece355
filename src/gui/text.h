// Text: the GUI's label. A text drawn in its rectangle with a text style,
// optionally over a GUI style box, split into lines by a line mode. Marked
// up text ("code") is parsed once into the plain text and its records
// (gui/text_code.h), which drawing hands to the text renderer.
#pragma once
#include "gui/gui_obj.h"
#include "gui/gui_style.h"
#include "gui/text_code.h"
#include "gui/text_ds.h"

namespace MV {
struct Text : GuiObj {
  AUTO_LINE_MODE     autoLine = AUTO_LINE_NONE;
  TextDS*            tds = null;   // null draws with the GUI's default text style
  GuiStyle*          style = null; // the box behind the text; null: none
  Str                text;         // plain, without markup
  Memc<TextCodeData> codes;        // in text order; positions are character indexes

  Text() = default;
  ~Text() override { del(); }

  // A null style takes the GUI's default text style.
  Text& create(const Str& text = Str(), TextDS* tds = null);
  Text& create(const Rect& rect, const Str& text = Str(), TextDS* tds = null);
  // At a point: the empty rectangle pos .. pos, the style's alignment places the text.
  Text& create(const Vec2& pos, const Str& text = Str(), TextDS* tds = null);
  Text& create(const Text& src);
  Text& setPos(const Vec2& pos);

  Text& set(const Str& text); // plain text, the records dropped
  Text& code(const Str& code); // parsed markup
  Str   code() const;         // the markup of the text and its records
  Text& clear();              // no text, no records; the styles stay
  const Str& operator()() const { return text; }
  Int        codeCount() const { return codes.elms(); }

  GuiObj& del() override;
  void    draw(const GuiPC& gpc) override;
  Bool    save(File& f) const override;
  Bool    load(File& f) override;
  void    copyCreate(const GuiObj& src) override { create(static_cast<const Text&>(src)); }
};

inline Text&    GuiObj::asText() { return static_cast<Text&>(*this); }
inline const Text& GuiObj::asText() const { return static_cast<const Text&>(*this); }
} // namespace MV
