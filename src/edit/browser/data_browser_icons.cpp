// The listing's thumbnails: which rows ask the thumbnail queue, the model
// icons rendered here a little each frame, and how the finished requests
// reach their rows.
#include "base/path.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "edit/browser/data_browser.h"
#include "edit/browser/preview_render.h"

namespace MV::Edit {
void DataBrowser::updateIcons() {
  Memc<IconLoader::Request> batch;
  const Flt                 began = Time.curTime();
  for (Int i = 0; i < listingList.elms(); i++) {
    File* f = listingList(i);
    if (!f || f->thumbDone || f->thumbRequested) continue;
    if (Equal(f->ext(), u"mesh") || Equal(f->ext(), u"obj")) {
      // Models are rendered here, while the frame's icon work is under its budget.
      if (Time.curTime() - began >= IconFrameBudget) continue;
      if (RenderElementIcon(f->fullPath(), f->image)) {
        f->icon.clear();
        f->alphaMode = ALPHA_OFF;
      } else {
        f->image.del();
        f->setFileIcon();
      }
      f->setShown();
      f->thumbDone = true;
      continue;
    }
    IconLoader::Request& r = batch.New();
    r.index = listingList.orderToElm(i);
    r.path = f->fullPath();
    f->thumbRequested = true;
  }
  if (batch.elms()) icons.request(batch);
}

void DataBrowser::takeIcons() {
  Memc<IconLoader::Request> done;
  if (!icons.take(done)) return;
  for (Int i = 0; i < done.elms(); i++) {
    IconLoader::Request& r = done[i];
    // A row that is gone or now holds another file drops the result, and
    // with it the image and reference it holds.
    if (r.index < 0 || r.index >= listing.elms()) continue;
    File& f = listing[r.index];
    if (f.thumbDone || !EqualPath(f.fullPath(), r.path)) continue;
    f.thumbDone = true;
    f.imageColor = r.color;
    f.alphaMode = r.alpha ? ALPHA_BLEND : ALPHA_OFF;
    if (r.image.is()) {
      Swap(f.image, r.image);
      f.icon.clear();
    } else {
      f.image.del();
      f.icon = r.icon;
    }
    f.setShown();
  }
}
} // namespace MV::Edit
