// Chunk lists: every chunk of the input walked and read to its end, then the
// chunks written again by ChunkWriter, which must read back the same.
#include <string>
#include <vector>

#include "base/text_compare.h"
#include "file/chunk.h"
#include "file/file.h"
#include "fuzz_util.h"

using namespace MV;

namespace {
// Owns its bytes, so the lists of two walks can be compared after their readers are gone.
struct ChunkRead {
  Str         name;
  UInt        ver;
  std::string data;
};

std::vector<ChunkRead> Walk(File& f) {
  std::vector<ChunkRead> out;
  ChunkReader            reader;
  // A list that does not open counts as no chunks, so the caller still writes and rereads an empty
  // list.
  if (!reader.read(f)) return out;
  while (File* c = reader()) {
    // A negative count of bytes left becomes 0; cast to size_t, -1 would ask for a huge string.
    ChunkRead r{reader.name(), reader.ver(), std::string(size_t(c->left() > 0 ? c->left() : 0), '\0')};
    FUZZ_CHECK(c->get(r.data.data(), Int(r.data.size())));
    out.push_back(std::move(r));
  }
  return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File                   in(data, UInt(size));
  std::vector<ChunkRead> chunks = Walk(in);

  File out;
  out.writeMem();
  {
    ChunkWriter writer(out);
    for (const ChunkRead& c : chunks) {
      File* f = writer.beginChunk(c.name, c.ver);
      FUZZ_CHECK(f && f->put(c.data.data(), Int(c.data.size())));
    }
    FUZZ_CHECK(writer.endChunkList());
  }
  // Writing moved the position past the chunks; the second walk starts from the first byte.
  out.pos(0);
  std::vector<ChunkRead> again = Walk(out);
  // Checked before the loop, which indexes both lists up to the first one's size.
  FUZZ_CHECK(again.size() == chunks.size());
  for (size_t i = 0; i < chunks.size(); i++) {
    FUZZ_CHECK(Equal(again[i].name(), chunks[i].name(), true));
    FUZZ_CHECK(again[i].ver == chunks[i].ver && again[i].data == chunks[i].data);
  }
  return 0;
}
