// Progress: a progress bar (back, progress part and outline, each with an
// optional skin image) with the progress as a percentage or a value over it.
#pragma once
#include "base/str.h"
#include "graphics/image.h"
#include "gui/gui_obj.h"
#include "math/color.h"

namespace MV {
enum PROGRESS_MODE : Int {
  PROGRESS_NONE = 0,    // no text
  PROGRESS_PERCENT = 1, // the progress x 100, rounded, with a percent sign
  PROGRESS_VALUE = 2,   // the progress as a number (any other value too)
};

struct Progress : GuiObj {
  Int      mode = PROGRESS_NONE; // PROGRESS_MODE; stored as a byte
  Int      imageMode = 0;        // 0 three-part images, 1 plain images (the progress cut), other: none
  Color    backColor{0, 0, 0, 0};     // drawn when its alpha is not 0
  Color    progressColor{0, 0, 0, 0}; // drawn when its alpha is not 0
  Color    rectColor{0, 0, 0, 0};     // outline, drawn when its alpha is not 0
  ImagePtr backImage, progressImage;
  Flt      progress = 0; // 0..1

  Progress() = default;
  ~Progress() override { del(); }

  Progress& create(PROGRESS_MODE mode = PROGRESS_NONE);
  Progress& create(const Rect& rect, PROGRESS_MODE mode = PROGRESS_NONE);
  Progress& create(const Progress& src);
  Progress& set(Flt f);              // clamped to 0..1
  Progress& set(Int x, Int total);   // x / total clamped; 0 for a total not above 0
  Progress& clear() { progress = 0; return *this; }
  Flt       operator()() const { return progress; }
  Str       text() const;            // what the mode draws over the bar

  GuiObj& del() override; // the images stay referenced until replaced
  void    draw(const GuiPC& gpc) override;
  Bool    save(File& f) const override;
  Bool    load(File& f) override;
  void    copyCreate(const GuiObj& src) override { create(static_cast<const Progress&>(src)); }
};

inline Progress& GuiObj::asProgress() { return static_cast<Progress&>(*this); }
inline const Progress& GuiObj::asProgress() const { return static_cast<const Progress&>(*this); }
} // namespace MV
