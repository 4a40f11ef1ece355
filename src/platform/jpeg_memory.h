// Glue for libjpeg's error jump and in-memory output, shared by the D3DX
// stand-in and the engine's JPEG codec. libjpeg ends a failing call through
// error_exit, which must not return: it jumps back to the caller's setjmp.
// Code between setjmp and the last libjpeg call keeps no object with a
// destructor in its frame; whatever libjpeg allocated goes with
// jpeg_destroy, and the output bytes live in the caller's vector.
#pragma once
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace Platform {
struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf   jump;
};
// The standard error manager with error_exit jumping to `jump` and every
// message kept quiet; the result goes into the codec's `err` field.
jpeg_error_mgr* JpegErrorsInit(JpegErrors& errors);

// A destination appending to `out` (cleared first) in steps of 64 KiB.
struct JpegVectorDest {
  jpeg_destination_mgr   mgr;
  std::vector<uint8_t>*  out;
  uint8_t                buffer[65536];
};
void JpegVectorDestInit(j_compress_ptr codec, JpegVectorDest& dest, std::vector<uint8_t>& out);
} // namespace Platform
