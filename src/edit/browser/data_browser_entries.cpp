// The data browser's one object and what the shell calls of it.
#include "base/path.h"
#include "edit/browser/data_browser.h"
#include "edit/browser/data_server_connect.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/main_menu.h"
#include "gui/gui.h"

namespace MV::Edit {
DataBrowser Browser;

void CreateDataBrowser() {
  if (Gui.desktop()) Browser.create(*Gui.desktop(), Vec2(MainMenu.rect.min.x, MainMenu.rect.min.y));
}
void DataBrowserLocate(const Str& file) { Browser.setPath(GetPath(file), GetBase(file)); }
Bool DataBrowserDrop(const Str& name) { return Browser.drop(name); }
void PreviewMaterials(Memc<MaterialPtr>& materials) { Browser.previewMaterials(materials); }

void RegisterDataBrowser() {
  DataBrowserHooks& h = Editors.dataBrowser;
  h.create = CreateDataBrowser;
  h.visible = [](Bool on) { Browser.visible(on); };
  h.update = UpdateDataBrowser;
  h.resize = [] { Browser.resize(); };
  h.setShader = [] { Browser.previewSetShader(); };
  h.saveSettings = [](XmlData& xml) { Browser.saveSettings(xml); };
  h.loadSettings = [](XmlData& xml) { Browser.loadSettings(xml); };
  h.drop = DataBrowserDrop;
  h.locate = DataBrowserLocate;
  h.releaseThumbnails = [] { Browser.releaseThumbnails(); };
  h.updateIcons = [] { Browser.updateIcons(); };
  h.del = [] {
    Browser.del();
    ConnectWindow.del(); // the connect window has no shut-down of its own
  };
  RegisterDataServerConnect(); // the browser is the window's first user
}
} // namespace MV::Edit
