// The ETC1 block encoder: halves and their averages, the table search, the
// quantisers, quality 0's two candidates measured on the decoded block,
// and the colour searches of qualities 1 and 2. Every search keeps the
// first of equal results.
// Section index: tables and measures; halves; table search; quantisers;
// words; quality 0; qualities 1 and 2; the encoder table.
#include "graphics/image_etc1_encoder.h"

#include <cmath>
#include <climits>
#include <cstring>
#include <vector>

#include "graphics/image_codec.h"
#include "math/scalar.h"

namespace MV {
namespace {
// --- tables and measures -------------------------------------------------------------------------
Int       Modifiers[8][4]; // the encoder's own copy, filled by Etc1InitModifiers
// The inverse of the decoder's Etc1Column: column 0, the most negative modifier, is stored as
// index 3, and column 2 as index 0.
const UInt ColumnIndex[4] = {3, 2, 0, 1}; // table column -> pixel index
// The starting bound lies above anything a half can reach: eight pixels give at most 8 * 3 * 255^2
// = 1560600, so table 0 is always accepted first.
const Int  START_ERROR = 3121200;         // 16 * 3 * 255^2

// Must run before any table search. With the array still zero, all four colours of every table
// would equal the base colour.
void InitModifiers() { std::memcpy(Modifiers, Etc1Modifiers, sizeof(Modifiers)); }

inline Int Clamp255(Int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
inline Int Expand5(Int v) { return (v << 3) | (v >> 2); }
inline Int Expand4(Int v) { return v * 17; }

inline Int PlainError(Int dr, Int dg, Int db) { return dr * dr + dg * dg + db * db; }
// The weights add up to 1, so a grey difference of 10 costs about 100 here and 300 in the plain
// measure. Errors of the two measures must not be compared with each other.
inline Flt PerceptualError(Int dr, Int dg, Int db) {
  return 0.299f * Flt(dr * dr) + 0.587f * Flt(dg * dg) + 0.114f * Flt(db * db);
}

// The best table in the measure's own number type.
template <typename E, typename Measure> Etc1Table BestTable(const Etc1Half& h, const Int base[3], Measure measure) {
  // base holds 8-bit channels, already expanded. Each of the eight tables is scored by giving
  // every pixel its nearest of four colours, and sums are kept in E so that the perceptual measure
  // is compared with its fractions.
  Etc1Table best{0, 0, 0, 0};
  E         min = E(START_ERROR);
  for (Int t = 0; t < 8; t++) {
    // The four modified colours of this table.
    Int col[4][3];
    for (Int c = 0; c < 4; c++)
      for (Int k = 0; k < 3; k++) col[c][k] = Clamp255(base[k] + Modifiers[t][c]);
    E    sum = 0;
    UInt msb = 0, lsb = 0;
    Bool beaten = false;
    for (Int p = 0; p < 8 && !beaten; p++) {
      const Int* px = h.rgb[p];
      Int        pick = 0;
      E          e = measure(col[0][0] - px[0], col[0][1] - px[1], col[0][2] - px[2]);
      for (Int c = 1; c < 4; c++) {
        E ec = measure(col[c][0] - px[0], col[c][1] - px[1], col[c][2] - px[2]);
        // The strict comparison keeps the lower column when two colours are equally near, as
        // happens when clamping makes them the same.
        if (ec < e) e = ec, pick = c;
      }
      sum += e;
      beaten = !(sum < min); // errors only add up: this table can no longer win
      const UInt index = ColumnIndex[pick];
      // The pixel's index is split over two planes at its position in the block. Column 1 has
      // index 2, which sets the high plane's bit and leaves the low one clear.
      msb |= (index >> 1) << h.pos[p];
      lsb |= (index & 1) << h.pos[p];
    }
    if (!beaten) {
      min = sum;
      best.table = t, best.msb = msb, best.lsb = lsb;
    }
  }
  // Callers add and compare whole numbers from here on: halves of 10.7 and 3.6 count as 13, and
  // splits that differ only in the fractions can tie.
  best.error = Int(min); // the perceptual sum truncated
  return best;
}

// --- words ---------------------------------------------------------------------------------------
// One split coded: flip, differential or not, the two colours (5 or 4 bits) and tables.
struct Coded {
  // Tells how q1 and q2 are to be read: 5-bit values whose offsets fit -4..3 when true,
  // independent 4-bit values when false.
  Bool      diff;
  Int       q1[3], q2[3];
  Etc1Table t1, t2;
};
// The layout mirrors DecodeETC1Block. Colours must already be in range for their mode, because
// nothing is masked here except the offset.
void Words(Int flip, const Coded& c, UInt& colour_word, UInt& index_word) {
  UInt w = (UInt(c.t1.table) << 5) | (UInt(c.t2.table) << 2) | UInt(flip);
  if (c.diff) {
    w |= 2;
    for (Int k = 0; k < 3; k++) {
      const Int shift = 27 - 8 * k;
      w |= UInt(c.q1[k]) << shift;
      // The offset is stored in three bits of two's complement: -1 becomes 7, which the decoder
      // turns back by subtracting 8.
      w |= (UInt(c.q2[k] - c.q1[k]) & 7) << (shift - 3);
    }
  } else
    for (Int k = 0; k < 3; k++) {
      const Int shift = 28 - 8 * k;
      w |= UInt(c.q1[k]) << shift;
      w |= UInt(c.q2[k]) << (shift - 4);
    }
  colour_word = w;
  // The halves cover different pixels, so their masks never overlap and can simply be joined.
  index_word = ((c.t1.msb | c.t2.msb) << 16) | c.t1.lsb | c.t2.lsb;
}

// Both bounds are inclusive. Coding needs -4..3; Search passes wider bounds to decide whether a
// differential search is worth starting.
Bool DiffFits(const Int q1[3], const Int q2[3], Int lo, Int hi) {
  for (Int k = 0; k < 3; k++)
    if (q2[k] - q1[k] < lo || q2[k] - q1[k] > hi) return false;
  return true;
}

// --- quality 0 -----------------------------------------------------------------------------------
void Round5(const Flt avg[3], Int q[3]) {
  // An average of 100 gives 12.16 and so 12, which expands back to 99.
  for (Int k = 0; k < 3; k++) q[k] = Round(Dbl(avg[k]) * 31.0 / 255.0);
}
void Round4(const Flt avg[3], Int q[3]) {
  // The extra 0.0001 lets a product that falls a hair below one half still round up: 0.49995
  // becomes 1.
  for (Int k = 0; k < 3; k++) q[k] = Int(std::floor(Dbl(avg[k] * (1.0f / 17.0f)) + 0.5001));
}

// A quality 0 candidate over both splits: colours from averages rounded, or combined.
void Candidate(const Byte* rgb, Int width, Int x, Int y, Bool perceptual, Bool combined, UInt& colour_word,
               UInt& index_word) {
  Int best = 0;
  for (Int split = 0; split < 2; split++) {
    const Etc1Half h1 = Etc1GetHalf(rgb, width, x, y, split, 0), h2 = Etc1GetHalf(rgb, width, x, y, split, 1);
    Flt            a1[3], a2[3];
    Etc1HalfAverage(h1, a1);
    Etc1HalfAverage(h2, a2);
    Coded c;
    Int   b1[3], b2[3];
    if (combined) {
      // The 5-bit colours are tried first, because their offsets decide whether the split can be
      // differential.
      Etc1QuantizeCombined555(a1, perceptual, c.q1, b1);
      Etc1QuantizeCombined555(a2, perceptual, c.q2, b2);
    } else {
      Round5(a1, c.q1);
      Round5(a2, c.q2);
      for (Int k = 0; k < 3; k++) b1[k] = Expand5(c.q1[k]), b2[k] = Expand5(c.q2[k]);
    }
    // Differential coding is taken whenever the offsets fit; the individual form is not measured
    // against it.
    c.diff = DiffFits(c.q1, c.q2, -4, 3);
    if (!c.diff) {
      if (combined) {
        // The 4-bit colours are made afresh from the averages, replacing both the codes and the
        // expanded bases of the 5-bit attempt.
        Etc1QuantizeCombined444(a1, perceptual, c.q1, b1);
        Etc1QuantizeCombined444(a2, perceptual, c.q2, b2);
      } else {
        Round4(a1, c.q1);
        Round4(a2, c.q2);
        for (Int k = 0; k < 3; k++) b1[k] = Expand4(c.q1[k]), b2[k] = Expand4(c.q2[k]);
      }
    }
    c.t1 = Etc1BestTable(h1, b1, perceptual);
    c.t2 = Etc1BestTable(h2, b2, perceptual);
    const Int error = c.t1.error + c.t2.error;
    // The first split fills the output words unconditionally, and the second replaces them only
    // with a smaller error.
    if (split == 0 || error < best) {
      best = error;
      Words(split, c, colour_word, index_word);
    }
  }
}

// Both candidates are decoded into scratch and measured there, so the choice rests on what the
// decoder will show and on untruncated sums. A tie keeps the rounded averages.
void Fast(const Byte* rgb, Byte* scratch, Int width, Int x, Int y, Bool perceptual, UInt& colour_word, UInt& index_word) {
  UInt ca, ia, cb, ib;
  Etc1CandidateAverage(rgb, width, x, y, perceptual, ca, ia);
  Etc1CandidateCombined(rgb, width, x, y, perceptual, cb, ib);
  const Dbl ea = Etc1BlockError(rgb, scratch, width, x, y, ca, ia, perceptual),
            eb = Etc1BlockError(rgb, scratch, width, x, y, cb, ib, perceptual);
  if (eb < ea) colour_word = cb, index_word = ib;
  else colour_word = ca, index_word = ia;
}

// --- qualities 1 and 2 ---------------------------------------------------------------------------
// The differential search: 5-bit colours within +-r of each half's rounded
// average, every pair whose offsets fit -4..3, the least summed error.
Bool DiffSearch(const Etc1Half& h1, const Etc1Half& h2, const Int q1[3], const Int q2[3], Int r, Bool perceptual,
                Coded& out, Int& error) {
  // Radius 3 gives 7 steps per channel and 343 colours for each half; radius 5 gives 11 steps and
  // 1331.
  const Int              n = 2 * r + 1;
  // Every colour's best table is worked out once for each half, so the pair loops below only add
  // two stored errors.
  std::vector<Etc1Table> t1(size_t(n * n * n)), t2(size_t(n * n * n));
  // Near 0 or 31 several offsets clamp to the same colour. They cost repeated work, but the strict
  // comparison keeps the first of them.
  auto clamp31 = [](Int v) { return v < 0 ? 0 : v > 31 ? 31 : v; };
  for (Int dr = -r; dr <= r; dr++)
    for (Int dg = -r; dg <= r; dg++)
      for (Int db = -r; db <= r; db++) {
        // The three offsets form one number in base n, red first. With r = 3, offsets 1, 0, -3
        // give (4 * 7 + 3) * 7 + 0 = 217.
        const size_t i = size_t(((dr + r) * n + dg + r) * n + db + r);
        const Int    c1[3] = {clamp31(q1[0] + dr), clamp31(q1[1] + dg), clamp31(q1[2] + db)},
                  c2[3] = {clamp31(q2[0] + dr), clamp31(q2[1] + dg), clamp31(q2[2] + db)};
        const Int b1[3] = {Expand5(c1[0]), Expand5(c1[1]), Expand5(c1[2])},
                  b2[3] = {Expand5(c2[0]), Expand5(c2[1]), Expand5(c2[2])};
        t1[i] = Etc1BestTable(h1, b1, perceptual);
        t2[i] = Etc1BestTable(h2, b2, perceptual);
      }
  Int    best = INT_MAX;
  size_t bi = 0, bj = 0;
  auto   fits = [](Int a, Int b) { return b - a >= -4 && b - a <= 3; };
  for (Int r1 = -r; r1 <= r; r1++)
    for (Int g1 = -r; g1 <= r; g1++)
      for (Int b1 = -r; b1 <= r; b1++) {
        const size_t i = size_t(((r1 + r) * n + g1 + r) * n + b1 + r);
        const Int    c1r = clamp31(q1[0] + r1), c1g = clamp31(q1[1] + g1), c1b = clamp31(q1[2] + b1);
        for (Int r2 = -r; r2 <= r; r2++) {
          // A pair is rejected at the first channel whose offset does not fit, which skips all
          // inner loops for that value. The clamped colours are tested, since those are what gets
          // coded.
          if (!fits(c1r, clamp31(q2[0] + r2))) continue;
          for (Int g2 = -r; g2 <= r; g2++) {
            if (!fits(c1g, clamp31(q2[1] + g2))) continue;
            for (Int b2 = -r; b2 <= r; b2++) {
              if (!fits(c1b, clamp31(q2[2] + b2))) continue;
              const size_t j = size_t(((r2 + r) * n + g2 + r) * n + b2 + r);
              const Int    sum = t1[i].error + t2[j].error;
              if (sum < best) best = sum, bi = i, bj = j;
            }
          }
        }
      }
  // No pair fitted; out and error are left untouched, and the caller must not use them.
  if (best == INT_MAX) return false;
  // Undoes the index: 217 with n = 7 gives 4, 3, 0 and, less r, the offsets 1, 0, -3. The clamping
  // must match that of the first pass, or the colour would not belong to its stored table.
  auto colour = [&](size_t i, const Int q[3], Int c[3]) {
    c[0] = clamp31(q[0] + Int(i / size_t(n * n)) - r);
    c[1] = clamp31(q[1] + Int(i / size_t(n) % size_t(n)) - r);
    c[2] = clamp31(q[2] + Int(i % size_t(n)) - r);
  };
  out.diff = true;
  colour(bi, q1, out.q1);
  colour(bj, q2, out.q2);
  out.t1 = t1[bi];
  out.t2 = t2[bj];
  error = best;
  return true;
}

// The individual search: every 4-bit colour of each half on its own.
void IndividualSearch(const Etc1Half& h1, const Etc1Half& h2, Bool perceptual, Coded& out, Int& error) {
  out.diff = false;
  // Individual colours do not depend on each other, so each half can be minimised separately: 4096
  // colours each instead of all pairs.
  const Etc1Half* halves[2] = {&h1, &h2};
  error = 0;
  for (Int k = 0; k < 2; k++) {
    Etc1Table best{};
    Int       q[3] = {0, 0, 0};
    Bool      first = true;
    for (Int r = 0; r < 16; r++)
      for (Int g = 0; g < 16; g++)
        for (Int b = 0; b < 16; b++) {
          const Int       base[3] = {Expand4(r), Expand4(g), Expand4(b)};
          const Etc1Table t = Etc1BestTable(*halves[k], base, perceptual);
          // The flag accepts the first colour whatever its error, so best is set before it is ever
          // compared.
          if (first || t.error < best.error) best = t, q[0] = r, q[1] = g, q[2] = b, first = false;
        }
    (k ? out.t2 : out.t1) = best;
    std::memcpy(k ? out.q2 : out.q1, q, sizeof(q));
    error += best.error;
  }
}

// Quality 1 (thorough false) and 2 (thorough true).
void Search(const Byte* rgb, Int width, Int x, Int y, Bool perceptual, Bool thorough, UInt& colour_word, UInt& index_word) {
  Int best = 0;
  for (Int split = 0; split < 2; split++) {
    const Etc1Half h1 = Etc1GetHalf(rgb, width, x, y, split, 0), h2 = Etc1GetHalf(rgb, width, x, y, split, 1);
    Flt            a1[3], a2[3];
    Etc1HalfAverage(h1, a1);
    Etc1HalfAverage(h2, a2);
    Int q1[3], q2[3];
    Round5(a1, q1);
    Round5(a2, q2);
    Coded c;
    Int   error = 0;
    if (!thorough) {
      // The bounds are -4..3 widened by the radius: -4 - 3 = -7 and 3 + 3 = 6. A gap of 7 in one
      // channel goes straight to the individual search, which here is only the fallback.
      if (!DiffFits(q1, q2, -7, 6) || !DiffSearch(h1, h2, q1, q2, 3, perceptual, c, error))
        IndividualSearch(h1, h2, perceptual, c, error);
    } else {
      Coded d;
      Int   de = 0;
      // The same widening with radius 5 gives -9..8. The result is kept in d, because the
      // individual search fills c in any case.
      const Bool diff = DiffFits(q1, q2, -9, 8) && DiffSearch(h1, h2, q1, q2, 5, perceptual, d, de);
      IndividualSearch(h1, h2, perceptual, c, error);
      // On equal error the differential form wins.
      if (diff && !(error < de)) c = d, error = de;
    }
    if (split == 0 || error < best) {
      best = error;
      Words(split, c, colour_word, index_word);
    }
  }
}
} // namespace

// --- halves --------------------------------------------------------------------------------------
Etc1Half Etc1GetHalf(const Byte* rgb, Int width, Int x, Int y, Int split, Int half) {
  Etc1Half h;
  Int      n = 0;
  // Columns of the half, and rows within each column.
  const Int i0 = split ? 0 : 2 * half, i1 = split ? 4 : 2 * half + 2, j0 = split ? 2 * half : 0, j1 = split ? 2 * half + 2 : 4;
  // Split 0 takes two whole columns, split 1 two rows of every column; either way n ends at 8.
  // Half 1 holds positions 8..15 in split 0, and 2, 3, 6, 7, 10, 11, 14, 15 in split 1.
  for (Int i = i0; i < i1; i++)
    for (Int j = j0; j < j1; j++, n++) {
      const Byte* p = rgb + (IntPtr(y + j) * width + x + i) * 3;
      h.rgb[n][0] = p[0], h.rgb[n][1] = p[1], h.rgb[n][2] = p[2];
      // The same column-first numbering as the decoder's index bits, so the table search can use
      // it directly as a shift.
      h.pos[n] = 4 * i + j;
    }
  return h;
}

void Etc1HalfAverage(const Etc1Half& h, Flt avg[3]) {
  for (Int k = 0; k < 3; k++) {
    Flt sum = 0;
    for (Int p = 0; p < 8; p++) sum += Flt(h.rgb[p][k]);
    avg[k] = sum / 8;
  }
}

// --- table search --------------------------------------------------------------------------------
Etc1Table Etc1BestTable(const Etc1Half& h, const Int base[3], Bool perceptual) {
  // The measure also sets the number type: whole numbers for the plain one, Flt for the weighted
  // one.
  return perceptual ? BestTable<Flt>(h, base, PerceptualError) : BestTable<Int>(h, base, PlainError);
}

// --- quantisers ----------------------------------------------------------------------------------
namespace {
// Tries the eight ways of rounding three channels down or up and keeps the one whose channel
// errors are most alike. A shift common to all channels costs nothing, because a modifier adds the
// same amount to each and can make up for it.
void Combined(const Flt avg[3], Bool perceptual, Flt scale, Int top, Int (*expand)(Int), Int q[3], Int expanded[3]) {
  static const Int order[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  Int low[3], high[3];
  for (Int k = 0; k < 3; k++) {
    // For an average of 100 in 5 bits, low is 12 and high 13, which expand to 99 and 107, so the
    // errors are -1 and 7.
    low[k] = Int(std::floor(avg[k] * scale));
    // high stops at top, so when low is already the largest code both choices are the same.
    high[k] = low[k] + 1 < top ? low[k] + 1 : top;
  }
  Flt best = 0;
  for (Int o = 0; o < 8; o++) {
    Int v[3];
    Flt d[3];
    for (Int k = 0; k < 3; k++) {
      v[k] = order[o][k] ? high[k] : low[k];
      d[k] = Flt(expand(v[k])) - avg[k];
    }
    // Only differences between channel errors count: errors of 5, 5, 5 score 0, while 5, 5, 0
    // score 50 in the plain form.
    const Flt rg = d[0] - d[1], rb = d[0] - d[2], gb = d[1] - d[2];
    const Flt e = perceptual ? 0.175513f * rg * rg + 0.034086f * rb * rb + 0.066918f * gb * gb : rg * rg + rb * rb + gb * gb;
    if (o == 0 || e < best) {
      best = e;
      for (Int k = 0; k < 3; k++) q[k] = v[k], expanded[k] = expand(v[k]);
    }
  }
}
} // namespace

// expanded receives the 8-bit colours of the chosen codes, ready to be the base of a table search.
void Etc1QuantizeCombined555(const Flt avg[3], Bool perceptual, Int q[3], Int expanded[3]) {
  Combined(avg, perceptual, 31.0f / 255.0f, 31, Expand5, q, expanded);
}
void Etc1QuantizeCombined444(const Flt avg[3], Bool perceptual, Int q[3], Int expanded[3]) {
  Combined(avg, perceptual, 1.0f / 17.0f, 15, Expand4, q, expanded);
}

// --- quality 0 -----------------------------------------------------------------------------------
void Etc1CandidateAverage(const Byte* rgb, Int width, Int x, Int y, Bool perceptual, UInt& colour_word, UInt& index_word) {
  Candidate(rgb, width, x, y, perceptual, false, colour_word, index_word);
}
void Etc1CandidateCombined(const Byte* rgb, Int width, Int x, Int y, Bool perceptual, UInt& colour_word, UInt& index_word) {
  Candidate(rgb, width, x, y, perceptual, true, colour_word, index_word);
}

// Decodes the words over the block's place in scratch, which must have the same width and layout
// as rgb. Earlier contents of those 4 x 4 pixels are lost, so each candidate has to be measured
// before the next is decoded.
Dbl Etc1BlockError(const Byte* rgb, Byte* scratch, Int width, Int x, Int y, UInt colour_word, UInt index_word,
                   Bool perceptual) {
  DecodeETC1Block(index_word, colour_word, scratch, width, x, y);
  Dbl sum = 0;
  for (Int j = 0; j < 4; j++)
    for (Int i = 0; i < 4; i++) {
      const IntPtr at = (IntPtr(y + j) * width + x + i) * 3;
      const Int    dr = Int(scratch[at]) - rgb[at], dg = Int(scratch[at + 1]) - rgb[at + 1], db = Int(scratch[at + 2]) - rgb[at + 2];
      sum += perceptual ? Dbl(PerceptualError(dr, dg, db)) : Dbl(PlainError(dr, dg, db));
    }
  return sum;
}

// --- the encoders --------------------------------------------------------------------------------
void Etc1CompressBlockFast(const Byte* rgb, Byte* scratch, Int width, Int, Int x, Int y, UInt& colour_word, UInt& index_word) {
  Fast(rgb, scratch, width, x, y, false, colour_word, index_word);
}
void Etc1CompressBlockFastPerceptual(const Byte* rgb, Byte* scratch, Int width, Int, Int x, Int y, UInt& colour_word,
                                     UInt& index_word) {
  Fast(rgb, scratch, width, x, y, true, colour_word, index_word);
}
// The searches of qualities 1 and 2 rely on the table errors alone and decode nothing, so the
// scratch image is ignored.
void Etc1CompressBlockMedium(const Byte* rgb, Byte*, Int width, Int, Int x, Int y, UInt& colour_word, UInt& index_word) {
  Search(rgb, width, x, y, false, false, colour_word, index_word);
}
void Etc1CompressBlockMediumPerceptual(const Byte* rgb, Byte*, Int width, Int, Int x, Int y, UInt& colour_word,
                                       UInt& index_word) {
  Search(rgb, width, x, y, true, false, colour_word, index_word);
}
void Etc1CompressBlockThorough(const Byte* rgb, Byte*, Int width, Int, Int x, Int y, UInt& colour_word, UInt& index_word) {
  Search(rgb, width, x, y, false, true, colour_word, index_word);
}
void Etc1CompressBlockThoroughPerceptual(const Byte* rgb, Byte*, Int width, Int, Int x, Int y, UInt& colour_word,
                                         UInt& index_word) {
  Search(rgb, width, x, y, true, true, colour_word, index_word);
}

// Indexed by quality, then by 1 for perceptual, as CompressETC1 does; a null entry there makes it
// return false.
Etc1BlockEncoder Etc1BlockEncoders[3][2] = {{Etc1CompressBlockFast, Etc1CompressBlockFastPerceptual},
                                            {Etc1CompressBlockMedium, Etc1CompressBlockMediumPerceptual},
                                            {Etc1CompressBlockThorough, Etc1CompressBlockThoroughPerceptual}};
// Reached through a pointer because the function and the array it fills are local to this
// namespace; CompressETC1 calls it on every image before encoding.
void (*Etc1InitModifiers)() = InitModifiers;
} // namespace MV
