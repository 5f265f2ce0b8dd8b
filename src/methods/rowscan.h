#pragma once

#include <cstddef>
#include <cstdint>

// Vector passes over runs of RGB pixels (3 bytes each) in one bitmap row, compiled for several
// instruction sets and picked at run time for the processor. A pixel matches a colour as
// ColourMatches judges it: each channel's |difference| at most the limit.

// A colour and the largest channel difference (0 ... 255) that still matches it.
struct RowColour {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t limit = 0;
};

// The first pixel i, from <= i < count, that matches, is allowed (allowed[i] 0xFF; allowed null
// allows every pixel) and whose sum of channel differences, counted up to 255, is at most sumCap
// (255 lets every match through); count when there is none.
size_t FindCandidate(const uint8_t* pixels, const uint8_t* allowed, size_t from, size_t count,
                     const RowColour& colour, uint8_t sumCap);

// How many of the count pixels match.
size_t CountMatches(const uint8_t* pixels, size_t count, const RowColour& colour);

// counts[i] += 1 for each matching pixel i of the count; a counter wraps past 255, so the caller
// moves them on before that.
void AddMatches(const uint8_t* pixels, size_t count, const RowColour& colour, uint8_t* counts);

// The next row of a count, per pixel, of the rows in a row that matched: runs[i] goes up by one
// (up to 255) where pixel i matches and back to 0 where it does not; tall[i] becomes 0xFF where
// runs[i] is then at least least, 0 elsewhere.
void AdvanceRuns(const uint8_t* pixels, size_t count, const RowColour& colour, uint8_t least,
                 uint8_t* runs, uint8_t* tall);

// out[i] = in[i] & in[i + shift] for i < count; in and out are apart.
void AndShifted(const uint8_t* in, size_t count, size_t shift, uint8_t* out);

// sums[c] += |a - b| of channel c (0 red, 1 green, 2 blue) over the count pixels; b null reads as
// black.
void AddAbsDiffs(const uint8_t* a, const uint8_t* b, size_t count, uint64_t sums[3]);
