// libjpeg's error jump and the vector destination.
#include "platform/jpeg_memory.h"

namespace Platform {
namespace {
// The cast back from the manager pointer works because `mgr` is the first member of JpegErrors.
// The frame that called setjmp on `jump` must still be active.
[[noreturn]] void JumpBack(j_common_ptr codec) { std::longjmp(reinterpret_cast<JpegErrors*>(codec->err)->jump, 1); }
void Quiet(j_common_ptr) {}
void QuietLevel(j_common_ptr, int) {}

JpegVectorDest& DestOf(j_compress_ptr codec) { return *reinterpret_cast<JpegVectorDest*>(codec->dest); }
void Start(j_compress_ptr codec) {
  JpegVectorDest& d = DestOf(codec);
  d.mgr.next_output_byte = d.buffer;
  d.mgr.free_in_buffer = sizeof(d.buffer);
}
boolean Flush(j_compress_ptr codec) {
  JpegVectorDest& d = DestOf(codec);
  // libjpeg calls this when the buffer is full and counts on all 65536 bytes being taken, whatever
  // free_in_buffer says.
  d.out->insert(d.out->end(), d.buffer, d.buffer + sizeof(d.buffer));
  Start(codec);
  return TRUE;
}
void Finish(j_compress_ptr codec) {
  JpegVectorDest& d = DestOf(codec);
  // Appends only the used part: with 65000 bytes still free, 536 are added.
  d.out->insert(d.out->end(), d.buffer, d.buffer + (sizeof(d.buffer) - d.mgr.free_in_buffer));
}
} // namespace

jpeg_error_mgr* JpegErrorsInit(JpegErrors& errors) {
  jpeg_error_mgr* m = jpeg_std_error(&errors.mgr);
  // Set after jpeg_std_error, which would overwrite them.
  m->error_exit = JumpBack;
  m->output_message = Quiet;
  m->emit_message = QuietLevel;
  return m;
}

void JpegVectorDestInit(j_compress_ptr codec, JpegVectorDest& dest, std::vector<uint8_t>& out) {
  out.clear();
  dest.out = &out;
  dest.mgr.init_destination = Start;
  dest.mgr.empty_output_buffer = Flush;
  dest.mgr.term_destination = Finish;
  // Only pointers are kept, so `dest` and `out` must outlive the compression.
  codec->dest = &dest.mgr;
}
} // namespace Platform
