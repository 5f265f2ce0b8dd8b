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

// The first pixel i, from <= i < count, that matches and whose sum of channel differences, counted
// up to 255, is at most sumCap (255 lets every match through); count when there is none.
size_t FindCandidate(const uint8_t* pixels, size_t from, size_t count, const RowColour& colour,
                     uint8_t sumCap);

// How many of the count pixels match.
size_t CountMatches(const uint8_t* pixels, size_t count, const RowColour& colour);

// counts[i] += 1 for each matching pixel i of the count; a counter wraps past 255, so the caller
// moves them on before that.
void AddMatches(const uint8_t* pixels, size_t count, const RowColour& colour, uint8_t* counts);

// sums[c] += |a - b| of channel c (0 red, 1 green, 2 blue) over the count pixels; b null reads as
// black.
void AddAbsDiffs(const uint8_t* a, const uint8_t* b, size_t count, uint64_t sums[3]);
