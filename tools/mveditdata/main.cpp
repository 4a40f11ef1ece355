// Writes the world editor's fixture files with the engine's own writers:
//   mveditdata <folder>           the fixtures (area files, settings, global records) and the
//                                 shell's data folder (object types, corner images, elements,
//                                 the viewport's view cube)
//   mveditdata --seeds <fuzz>     the seeds of the world editor's fuzz targets
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/app.h"
#include "base/char.h"
#include "base/crc32.h"
#include "edit_data.h"
#include "shell_data.h"
#include "graphics/display.h"
#include "platform/harness.h"
#include "platform/win32/window.h"

namespace {
// Pictures are exported through the device library, which works on a display:
// a small window on the stand-ins, made for the writing only.
bool OpenDisplay() {
  namespace PW = Platform::Win32;
  using namespace MV;
  PW::WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = PW::DefWindowProcW;
  wc.lpszClassName = u"mveditdata";
  PW::RegisterClassExW(&wc);
  App.styleWindowed = PW::WS_CAPTION | PW::WS_SYSMENU | PW::WS_VISIBLE;
  App._hwnd = PW::CreateWindowExW(0, u"mveditdata", u"mveditdata", App.styleWindowed, 0, 0, 64, 64, nullptr, nullptr,
                                  nullptr, nullptr);
  if (!App._hwnd) return false;
  D.lock.on();
  D.mode(64, 64, false);
  D.create();
  D.lock.off();
  return D.created();
}

void CloseDisplay() {
  using namespace MV;
  D.lock.on();
  D.del();
  D.lock.off();
}
} // namespace

int main(int argc, char** argv) {
  const bool seeds = argc == 3 && !std::strcmp(argv[1], "--seeds");
  if (!(argc == 2 || seeds)) {
    std::fprintf(stderr, "usage: mveditdata <folder> | mveditdata --seeds <fuzz folder>\n");
    return 2;
  }
  MV::InitChars();
  MV::InitCRC32();
  char scratch[] = "/tmp/mveditdata-XXXXXX";
  if (!mkdtemp(scratch)) return 1;
  Platform::Harness::Reset(scratch);
  bool ok;
  if (seeds) {
    ok = MVEditData::WriteSeeds(argv[2]);
  } else {
    // The view cube's render parts are made without a display, as a tool's are;
    // the elements' PNG picture needs one.
    const std::string data = argv[1];
    ok = MVEditData::WriteFixtures(data) && MVEditData::WriteObjTypes(data) && MVEditData::WriteCornerImages(data) &&
         MVEditData::WriteViewCube(data) && OpenDisplay() && MVEditData::WriteElements(data);
    CloseDisplay();
  }
  std::filesystem::remove_all(scratch);
  if (!ok) std::fprintf(stderr, "mveditdata: can't write the files\n");
  return ok ? 0 : 1;
}
