// The listing's thumbnails: which rows ask the thumbnail queue, and how the
// finished requests reach their rows. Rows of models keep the file icon:
// their rendered icons are not made here.
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/browser/data_browser.h"

namespace MV::Edit {
void DataBrowser::updateIcons() {
  Memc<IconLoader::Request> batch;
  for (Int i = 0; i < listingList.elms(); i++) {
    File* f = listingList(i);
    if (!f || f->thumbDone || f->thumbRequested) continue;
    if (Equal(f->ext(), u"mesh") || Equal(f->ext(), u"obj")) {
      f->setFileIcon();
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
