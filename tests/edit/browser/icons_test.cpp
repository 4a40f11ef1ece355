// Element icons: the default icons by kind, the thumbnail queue's work per
// kind of file, and how finished thumbnails reach the listing's rows (a
// stale one is dropped, a device reset releases render-target icons).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/cache.h"
#include "base/path.h"
#include "browser_frame.h"
#include "edit/browser/icon_loader.h"
#include "graphics/display.h"
#include "graphics/image_import_limit.h"
#include "verify_data.h"

using namespace MV;

namespace browser_icons_test {
class Icons : public MVTest::BrowserFrame {
 protected:
  static std::string CacheName(const ImagePtr& p) {
    CChar* n = p ? _Images.name(p()) : nullptr;
    return n ? Utf8(Str(n)) : "";
  }
  // Every request of the batch, finished, by file name.
  std::map<std::string, Edit::IconLoader::Request*> run(Edit::IconLoader& q, Memc<Edit::IconLoader::Request>& batch,
                                                        Memc<Edit::IconLoader::Request>& done) {
    const Int n = batch.elms();
    q.request(batch);
    EXPECT_EQ(batch.elms(), 0);
    Memc<Edit::IconLoader::Request> part;
    framesUntil([&] {
      if (q.take(part))
        for (Int i = 0; i < part.elms(); i++) Edit::MoveRequest(done.New(), part[i]);
      return done.elms() >= n;
    });
    std::map<std::string, Edit::IconLoader::Request*> out;
    for (Int i = 0; i < done.elms(); i++) out[Utf8(GetBase(done[i].path))] = &done[i];
    return out;
  }
};

TEST_F(Icons, FileIconByKind) {
  const std::pair<Int, const char*> cases[] = {
      {1, "gui/drive.gfx"}, {2, "gui/folder.gfx"}, {3, "gui/file.gfx"}, {0, "gui/file.gfx"}};
  for (auto [kind, name] : cases) EXPECT_EQ(CacheName(Edit::FileIcon(kind)), name) << kind;
}

TEST_F(Icons, QueueMakesEachKindOfThumbnail) {
  ASSERT_TRUE(MVEditData::WriteThumbSources(data.path()));
  Edit::IconLoader q;
  q.createWhite();
  Memc<Edit::IconLoader::Request> batch, done;
  const char* names[] = {"wide.png", "small.png", "pic.gfx", "tex.mtrl", "plain.mtrl", "notes.txt", "gone.png"};
  for (Int i = 0; i < Int(std::size(names)); i++) {
    Edit::IconLoader::Request& r = batch.New();
    r.index = i;
    r.path = dataStr(std::string("Thumbs/") + names[i]);
  }
  auto got = run(q, batch, done);
  ASSERT_EQ(got.size(), std::size(names));
  // A picture is scaled so that its larger side is 128, into a 2D texture.
  EXPECT_EQ(got["wide.png"]->image.x(), 128);
  EXPECT_EQ(got["wide.png"]->image.y(), 64);
  EXPECT_EQ(got["wide.png"]->image.mode(), IMAGE_TEXTURE);
  EXPECT_EQ(got["small.png"]->image.x(), 4) << "small pictures keep their size";
  // Engine images and textured materials share the cached image.
  EXPECT_EQ(CacheName(got["pic.gfx"]->icon), "Thumbs/pic.gfx");
  EXPECT_FALSE(got["pic.gfx"]->image.is());
  EXPECT_EQ(CacheName(got["tex.mtrl"]->icon), "Thumbs/pic.gfx");
  EXPECT_TRUE(got["tex.mtrl"]->alpha) << "alpha-tested without Base 1";
  // Without a texture: the white pixel tinted by the colour, without alpha.
  const Edit::IconLoader::Request& plain = *got["plain.mtrl"];
  EXPECT_FALSE(plain.icon);
  EXPECT_EQ(plain.image.x(), 1);
  EXPECT_EQ(plain.color, Color(Vec4(0.5f, 0.25f, 1, 1)));
  EXPECT_FALSE(plain.alpha);
  // Anything else, and a picture that cannot be read, gets the file icon.
  EXPECT_EQ(CacheName(got["notes.txt"]->icon), "gui/file.gfx");
  EXPECT_EQ(CacheName(got["gone.png"]->icon), "gui/file.gfx");
  EXPECT_FALSE(got["gone.png"]->image.is());
}

TEST_F(Icons, ResultsReachTheirRowsAndStaleOnesAreDropped) {
  ASSERT_TRUE(MVEditData::WriteThumbSources(data.path()));
  B().setPath(dataStr("Thumbs"));
  B().listAllButton.set(true);
  ASSERT_TRUE(framesUntil([] { return Row(B().listingList, "wide.png") && Row(B().listingList, "small.png"); }));
  // The draw asks for the rows' thumbnails; rename one row's file before
  // its result is taken.
  B().updateIcons();
  Edit::DataBrowser::File* wide = MVTest::BrowserFrame::Row(B().listingList, "wide.png");
  Edit::DataBrowser::File* notes = MVTest::BrowserFrame::Row(B().listingList, "notes.txt");
  ASSERT_TRUE(wide && notes);
  EXPECT_TRUE(notes->thumbDone) << "no thumbnail for text: its icon is final at once";
  EXPECT_TRUE(wide->thumbRequested);
  wide->name = u"renamed.png";
  framesUntil([] {
    for (Int i = 0; i < B().listing.elms(); i++) {
      const Edit::DataBrowser::File& f = B().listing[i];
      if (!f.thumbDone && Utf8(f.name) != "renamed.png") return false;
    }
    return B().icons.requests.elms() == 0 && !B().icons.working;
  });
  frame(); // the last results
  EXPECT_FALSE(wide->thumbDone) << "a result for another path is dropped";
  EXPECT_FALSE(wide->image.is());
  Edit::DataBrowser::File* small = MVTest::BrowserFrame::Row(B().listingList, "small.png");
  ASSERT_TRUE(small);
  EXPECT_TRUE(small->thumbDone);
  EXPECT_EQ(small->shown, &small->image);
  Edit::DataBrowser::File* pic = MVTest::BrowserFrame::Row(B().listingList, "pic.gfx");
  ASSERT_TRUE(pic);
  EXPECT_EQ(CacheName(pic->icon), "Thumbs/pic.gfx");
  EXPECT_EQ(pic->shown, pic->icon());
}

// A browser that goes (its queue stopped with requests waiting) and comes
// back still gets thumbnails: the stopped worker does not count as running.
TEST_F(Icons, AStoppedQueueStartsAWorkerForItsNextRequests) {
  Edit::IconLoader q;
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    Memc<Edit::IconLoader::Request> batch;
    for (Int i = 0; i < 200; i++) batch.New().path = dataStr("notes" + std::to_string(i) + ".txt");
    q.request(batch);
    q.stop(); // most often in the middle of the queue
    EXPECT_FALSE(q.working);
    Memc<Edit::IconLoader::Request> part;
    q.take(part); // what the stopped worker finished
    batch.New().path = dataStr("after.txt");
    q.request(batch);
    Bool after = false;
    ASSERT_TRUE(framesUntil([&] {
      if (q.take(part))
        for (Int i = 0; i < part.elms(); i++) after |= Utf8(GetBase(part[i].path)) == "after.txt";
      return after;
    }));
  }
}

TEST_F(Icons, DeviceResetReleasesRenderTargetIconsOnly) {
  ASSERT_TRUE(MVEditData::WriteThumbSources(data.path()));
  B().setPath(dataStr("Thumbs"));
  B().listAllButton.set(true);
  ASSERT_TRUE(framesUntil([] { return Row(B().listingList, "wide.png") && Row(B().listingList, "small.png"); }));
  Edit::DataBrowser::File* rt = MVTest::BrowserFrame::Row(B().listingList, "wide.png");
  Edit::DataBrowser::File* tex = MVTest::BrowserFrame::Row(B().listingList, "small.png");
  ASSERT_TRUE(rt && tex);
  ASSERT_TRUE(rt->image.createTry(8, 8, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, 1));
  ASSERT_TRUE(tex->image.createTry(8, 8, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE, 1));
  for (auto* f : {rt, tex}) f->thumbDone = f->thumbRequested = true, f->setShown();
  B().releaseThumbnails();
  EXPECT_FALSE(rt->image.is());
  EXPECT_FALSE(rt->thumbDone || rt->thumbRequested);
  EXPECT_EQ(rt->shown, nullptr);
  EXPECT_TRUE(tex->image.is());
  EXPECT_TRUE(tex->thumbDone);
}
TEST_F(Icons, PicturesWithMorePixelsThanTheLargestTextureAreRefusedByTheirHeader) {
  ASSERT_EQ(D.maxTexSize(), 8192);
  struct Case {
    Long w, h;
    bool allowed;
  };
  const Case cases[] = {{8192, 8192, true}, {8192, 8193, false}, {16384, 4096, true}, {16384, 4097, false}};
  for (const Case& c : cases) EXPECT_EQ(ImageImportPixelsAllowed(c.w, c.h), c.allowed) << c.w << " x " << c.h;
}
} // namespace browser_icons_test
