// The credits files, written with the engine's text writer (UTF-16, as the
// other localisation texts). Blank lines are the credits' spacing.
#include "credits_data.h"

#include "file/file_text.h"

using namespace MV;

namespace MVGameData {
namespace {
// The languages the data set has (its "lang.ini" chooses "en").
constexpr const char* CREDITS_LANGUAGES[] = {"en"};

const CChar* const CREDITS_EN[] = {
    u"VEDRIN",
    u"",
    u"",
    u"Story and design",
    u"The Vedrin team",
    u"",
    u"Engine and game programming",
    u"The MV engine team",
    u"",
    u"Pictures, sounds and worlds",
    u"Made by the data generator",
    u"",
    u"Testing",
    u"Everyone who walked the house",
    u"",
    u"",
    u"Thank you for playing",
};
} // namespace

bool WriteCredits(Out& out) {
  for (const char* code : CREDITS_LANGUAGES) {
    const std::string name = std::string("localization/credits_") + code + ".txt";
    FileText          f;
    if (!f.write(out.path(name), UTF_16)) return out.done(name, false);
    for (const CChar* line : CREDITS_EN) f.putLine(line);
    if (!out.done(name, f.close())) return false;
  }
  return true;
}
} // namespace MVGameData
