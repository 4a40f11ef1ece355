// The ETC1 block encoder: one 4 x 4 block of an 8-bit RGB image into the
// format's two words, by three searches (quality 0 fast, 1 medium, 2
// thorough), each with a plain error (squared channel differences) and a
// perceptual one (weighted 0.299, 0.587, 0.114). The first candidate found
// wins every tie.
#pragma once
#include "base/types.h"

namespace MV {
// rgb: width x height pixels of red, green, blue, rows width * 3 bytes
// apart, both sizes multiples of 4; (x, y) the block's first pixel;
// scratch: an image like rgb into which the fast encoder decodes its
// candidates (the others ignore it). Etc1InitModifiers must have run once
// before a block encoder is called directly.
typedef void (*Etc1BlockEncoder)(const Byte* rgb, Byte* scratch, Int width, Int height, Int x, Int y,
                                 UInt& colour_word, UInt& index_word);
void Etc1CompressBlockFast(const Byte* rgb, Byte* scratch, Int width, Int height, Int x, Int y, UInt& colour_word,
                           UInt& index_word);
void Etc1CompressBlockFastPerceptual(const Byte* rgb, Byte* scratch, Int width, Int height, Int x, Int y,
                                     UInt& colour_word, UInt& index_word);
void Etc1CompressBlockMedium(const Byte* rgb, Byte* scratch, Int width, Int height, Int x, Int y, UInt& colour_word,
                             UInt& index_word);
void Etc1CompressBlockMediumPerceptual(const Byte* rgb, Byte* scratch, Int width, Int height, Int x, Int y,
                                       UInt& colour_word, UInt& index_word);
void Etc1CompressBlockThorough(const Byte* rgb, Byte* scratch, Int width, Int height, Int x, Int y,
                               UInt& colour_word, UInt& index_word);
void Etc1CompressBlockThoroughPerceptual(const Byte* rgb, Byte* scratch, Int width, Int height, Int x, Int y,
                                         UInt& colour_word, UInt& index_word);

// What CompressETC1 calls, by quality and measure (0 plain, 1 perceptual),
// after Etc1InitModifiers; a table tools may replace.
extern Etc1BlockEncoder Etc1BlockEncoders[3][2];
extern void (*Etc1InitModifiers)(); // fills the encoder's copy of the modifier tables

// --- the steps, for tests and tools -------------------------------------------------------------
// A half: the 8 pixels of split 0 (left/right, 2 x 4) or 1 (top/bottom, 4 x 2).
struct Etc1Half {
  Int rgb[8][3];
  Int pos[8]; // index position 4i + j within the block
};
Etc1Half Etc1GetHalf(const Byte* rgb, Int width, Int x, Int y, Int split, Int half);
void     Etc1HalfAverage(const Etc1Half& h, Flt avg[3]);
// The best table for base colour `base` (8-bit channels): the table, its
// pixel index bits (most and least significant planes at bit 4i + j) and
// the half's error, truncated to an integer for the perceptual measure.
struct Etc1Table {
  Int  table;
  UInt msb, lsb;
  Int  error;
};
Etc1Table Etc1BestTable(const Etc1Half& h, const Int base[3], Bool perceptual);
// The combined quantisers: the 5-bit (4-bit) colour and its 8-bit expansion.
void Etc1QuantizeCombined555(const Flt avg[3], Bool perceptual, Int q[3], Int expanded[3]);
void Etc1QuantizeCombined444(const Flt avg[3], Bool perceptual, Int q[3], Int expanded[3]);
// Quality 0's two candidates.
void Etc1CandidateAverage(const Byte* rgb, Int width, Int x, Int y, Bool perceptual, UInt& colour_word, UInt& index_word);
void Etc1CandidateCombined(const Byte* rgb, Int width, Int x, Int y, Bool perceptual, UInt& colour_word, UInt& index_word);
// The block error of two words: decoded into scratch, summed in double.
Dbl  Etc1BlockError(const Byte* rgb, Byte* scratch, Int width, Int x, Int y, UInt colour_word, UInt index_word,
                    Bool perceptual);
} // namespace MV
