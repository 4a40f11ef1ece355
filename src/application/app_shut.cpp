// Shut-down, in the reverse of start-up, and the executable's deletion of
// itself through a batch file.
#include "application/frame_hooks.h"
#include "application/input_devices.h"
#include "application/state.h"
#include "base/app.h"
#include "base/enum.h"
#include "base/os.h"
#include "base/path.h"
#include "base/text_copy.h"
#include "file/file_text.h"
#include "file/fs.h"
#include "file/pak_set.h"
#include "graphics/display.h"
#include "platform/win32/system.h"
#include "sound/sound_init.h"

namespace MV {
namespace PW = Platform::Win32;

// The batch file waits for the running executable to let go of its file,
// deletes it, then deletes itself.
static void DeleteSelf() {
  Str name = GetBase(App.exe());
  if (HasUnicode(name())) {
    // The batch file is ANSI text: a name outside it gets an ASCII one first.
    Str temp = FFirst(GetPath(App.exe()) + u'/' + u"temp ", u"tmp");
    if (!temp.is() || !App.renameSelf(temp)) return;
    name = GetBase(App.exe());
  }
  // A quote inside the name would end the batch file's quoted name early.
  for (Int i = 0; i < name.length(); i++)
    if (name[i] == u'"') return;
  Str batch = App.exe() + u".bat";
  Str batch_name = GetBase(batch);
  FileText f;
  if (!f.write(batch, ANSI)) return;
  f.putText(u":Repeat\r\n");
  f.putText(S + u"del \"" + name + u"\" >> NUL\r\n");
  f.putText(S + u"if exist \"" + name + u"\" goto Repeat\r\n");
  f.putText(S + u"del \"" + batch_name + u"\" >> NUL");
  if (!f.close()) return;
  OSLaunch(batch, S, true, false);
}

void Application::del() {
  ShutState();                                                        // 1
  if (Shut) Shut();                                                   // 2
  if (AppHooks.worldDel) AppHooks.worldDel();                         // 3
  if (AppHooks.objsCacheDel) AppHooks.objsCacheDel();
  if (AppHooks.physicsDel) AppHooks.physicsDel();                     // 4
  D.del();                                                            // 5
  ShutSound();                                                        // 6
  DelEnumCache();                                                     // 7
  if (AppHooks.animationsSkeletonsCacheDel) AppHooks.animationsSkeletonsCacheDel(); // 8
  Paks.del();                                                         // 9
  if (AppHooks.shutSockets) AppHooks.shutSockets();                   // 10
  windowDel();                                                        // 11
  InputDevices::del();                                                // 12
  PW::CoUninitialize();                                               // 13
  if (deleteSelf) DeleteSelf();                                       // 14
  showError(true);                                                    // 15
}
} // namespace MV
