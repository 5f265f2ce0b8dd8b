// Compiled once per instruction set: foreach_target.h includes this file again for each.
#include "methods/rowscan.h"

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes whatever this macro names once for each enabled instruction set, so it
// must name this very file by its include path.
#define HWY_TARGET_INCLUDE "methods/rowscan.cpp"
#include <hwy/foreach_target.h>  // must come before highway.h
#include <hwy/highway.h>

#ifndef LUMIVEX_ROWSCAN_ONCE
#define LUMIVEX_ROWSCAN_ONCE
namespace rowscan {

// Byte j of a run of pixels is channel j % 3. Masks of the red and the green bytes, long enough for
// a vector of the widest instruction set (256 bytes) from any of the first three; blue is what
// the others leave.
template <int kChannel>
struct ChannelBytes {
  // A mask is loaded from offset j % 3, which is 0, 1 or 2. A 256-byte vector read from offset 2
  // ends at index 257, so 258 entries are needed.
  static constexpr int kLength = 256 + 2;
  uint8_t bytes[kLength];
  constexpr ChannelBytes() : bytes() {
    // With kChannel 0 the bytes run FF,0,0,FF,0,0… Loading from offset 1 gives 0,0,FF…, which is
    // the red mask for a vector whose first byte is green.
    for (int j = 0; j < kLength; ++j) bytes[j] = j % 3 == kChannel ? 0xFF : 0;
  }
};
// These sit in the once-only part, so every target's code shares the same two tables, built at
// compile time.
constexpr ChannelBytes<0> kRedBytes;
constexpr ChannelBytes<1> kGreenBytes;

// Between 0 and 255, held in int32_t so that adding three of them cannot wrap.
inline int32_t Distance(uint8_t a, uint8_t b) {
  return a > b ? a - b : b - a;
}

// One pixel as the vector passes judge it.
inline bool PixelMatches(const uint8_t* p, const RowColour& c) {
  // The scalar twin of MatchMask: every channel's distance must be within c.limit.
  return Distance(p[0], c.r) <= c.limit && Distance(p[1], c.g) <= c.limit &&
         Distance(p[2], c.b) <= c.limit;
}

inline bool PixelIsCandidate(const uint8_t* p, const RowColour& c, uint8_t sumCap) {
  const int32_t sum = Distance(p[0], c.r) + Distance(p[1], c.g) + Distance(p[2], c.b);
  // The clamp copies the vector path's saturated byte addition. With distances 120, 120 and 60 and
  // sumCap 255, both paths see 255 and accept; an unclamped 300 would reject.
  return PixelMatches(p, c) && (sum > 255 ? 255 : sum) <= sumCap;
}

}  // namespace rowscan
#endif

// Gives the code between here and HWY_AFTER_NAMESPACE the current target's compile attributes.
HWY_BEFORE_NAMESPACE();
namespace rowscan {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using D8 = hn::ScalableTag<uint8_t>;
using V8 = hn::Vec<D8>;

HWY_INLINE V8 AbsDiff8(V8 a, V8 b) {
  // For unsigned bytes one of the two saturated subtractions is 0, so OR yields |a - b|. For
  // example, a = 10 and b = 30 give 0 | 20 = 20.
  return hn::Or(hn::SaturatedSub(a, b), hn::SaturatedSub(b, a));
}

// The colour spread over vectors, one channel each.
struct Target {
  V8 r, g, b, limit;
  explicit Target(const RowColour& c)
      : r(hn::Set(D8(), c.r)),
        g(hn::Set(D8(), c.g)),
        b(hn::Set(D8(), c.b)),
        limit(hn::Set(D8(), c.limit)) {}
};

// The channel differences of the vector of pixels at p, their largest and their saturated sum.
HWY_INLINE void Differences(const uint8_t* HWY_RESTRICT p, const Target& t, V8& worst, V8& sum) {
  const D8 d;
  V8 r, g, b;
  // Splits 3 * Lanes bytes of packed pixels into one vector per channel, one pixel per lane.
  hn::LoadInterleaved3(d, p, r, g, b);
  const V8 dr = AbsDiff8(r, t.r), dg = AbsDiff8(g, t.g), db = AbsDiff8(b, t.b);
  worst = hn::Max(dr, hn::Max(dg, db));
  sum = hn::SaturatedAdd(hn::SaturatedAdd(dr, dg), db);
}

HWY_INLINE auto MatchMask(const uint8_t* HWY_RESTRICT p, const Target& t) {
  const D8 d;
  V8 r, g, b;
  hn::LoadInterleaved3(d, p, r, g, b);
  const V8 worst = hn::Max(AbsDiff8(r, t.r), hn::Max(AbsDiff8(g, t.g), AbsDiff8(b, t.b)));
  // Unsigned worst <= limit expressed as a saturated subtraction reaching zero. Worst 20 against
  // limit 15 leaves 5, so that pixel does not match.
  return hn::Eq(hn::SaturatedSub(worst, t.limit), hn::Zero(d));
}

// A compile-time flag, so the unmasked search never loads from allowed.
template <bool kAllowed>
size_t FindCandidates(const uint8_t* HWY_RESTRICT pixels, const uint8_t* HWY_RESTRICT allowed,
                      size_t from, size_t count, const RowColour& colour, uint8_t sumCap) {
  const D8 d;
  const size_t n = hn::Lanes(d);
  // With fewer pixels than lanes, the tail step would have to start before pixel 0, so this case
  // is checked pixel by pixel.
  if (count < n) {
    for (size_t i = from; i < count; ++i)
      if ((!kAllowed || allowed[i]) && PixelIsCandidate(pixels + 3 * i, colour, sumCap)) return i;
    return count;
  }
  const Target t(colour);
  const V8 cap = hn::Set(d, sumCap);
  auto candidates = [&](size_t i) {
    V8 worst, sum;
    Differences(pixels + 3 * i, t, worst, sum);
    // Any nonzero bit means the lane fails: a channel over limit, a sum over cap, or an allowed
    // byte of 0 (which Not turns into 0xFF).
    V8 excess = hn::Or(hn::SaturatedSub(worst, t.limit), hn::SaturatedSub(sum, cap));
    if (kAllowed) excess = hn::Or(excess, hn::Not(hn::LoadU(d, allowed + i)));
    return hn::Eq(excess, hn::Zero(d));
  };
  size_t i = from;
  for (; i + n <= count; i += n) {
    const auto m = candidates(i);
    // Returns the first candidate at or after from; later vectors are never read once one is
    // found.
    if (!hn::AllFalse(d, m)) return i + hn::FindKnownFirstTrue(d, m);
  }
  if (i < count) {
    // The last n pixels, without those already seen.
    const size_t start = count - n;
    // Take count 20, n 16 and from 0. The loop covers 0..15 and leaves i = 16, so start is 4;
    // FirstN(12) drops pixels 4..15 and keeps 16..19. With from 10 the loop never runs, and
    // FirstN(6) drops 4..9.
    const auto m = hn::AndNot(hn::FirstN(d, i - start), candidates(start));
    if (!hn::AllFalse(d, m)) return start + hn::FindKnownFirstTrue(d, m);
  }
  // count stands for no candidate in [from, count).
  return count;
}

size_t FindCandidateImpl(const uint8_t* HWY_RESTRICT pixels, const uint8_t* HWY_RESTRICT allowed,
                         size_t from, size_t count, const RowColour& colour, uint8_t sumCap) {
  return allowed ? FindCandidates<true>(pixels, allowed, from, count, colour, sumCap)
                 : FindCandidates<false>(pixels, allowed, from, count, colour, sumCap);
}

// Counts every pixel of the run that matches, using the same trick for the last partial vector.
size_t CountMatchesImpl(const uint8_t* HWY_RESTRICT pixels, size_t count, const RowColour& colour) {
  const D8 d;
  const size_t n = hn::Lanes(d);
  size_t total = 0;
  if (count < n) {
    for (size_t i = 0; i < count; ++i) total += PixelMatches(pixels + 3 * i, colour);
    return total;
  }
  const Target t(colour);
  size_t i = 0;
  for (; i + n <= count; i += n) total += hn::CountTrue(d, MatchMask(pixels + 3 * i, t));
  if (i < count) {
    const size_t start = count - n;
    total +=
        hn::CountTrue(d, hn::AndNot(hn::FirstN(d, i - start), MatchMask(pixels + 3 * start, t)));
  }
  return total;
}

void AddMatchesImpl(const uint8_t* HWY_RESTRICT pixels, size_t count, const RowColour& colour,
                    uint8_t* HWY_RESTRICT counts) {
  const D8 d;
  const size_t n = hn::Lanes(d);
  if (count < n) {
    // A byte addition that wraps after 255, as the vector Add does too.
    for (size_t i = 0; i < count; ++i) counts[i] += PixelMatches(pixels + 3 * i, colour);
    return;
  }
  const Target t(colour);
  const V8 one = hn::Set(d, 1);
  size_t i = 0;
  for (; i + n <= count; i += n) {
    const V8 added = hn::IfThenElseZero(MatchMask(pixels + 3 * i, t), one);
    hn::StoreU(hn::Add(hn::LoadU(d, counts + i), added), d, counts + i);
  }
  if (i < count) {
    const size_t start = count - n;
    // Pixels before i already gained their 1 in the loop above. Masking them out keeps them from
    // gaining it twice, even though counts + start is loaded again here.
    const auto m = hn::AndNot(hn::FirstN(d, i - start), MatchMask(pixels + 3 * start, t));
    hn::StoreU(hn::Add(hn::LoadU(d, counts + start), hn::IfThenElseZero(m, one)), d,
               counts + start);
  }
}

// runs[i] counts consecutive calls in which pixel i matched: it rises to at most 255 and falls to
// 0 on a miss. tall[i] becomes 0xFF when that count reaches least; for example, with least 3 a run
// of 2 that matches again turns tall on.
void AdvanceRunsImpl(const uint8_t* HWY_RESTRICT pixels, size_t count, const RowColour& colour,
                     uint8_t least, uint8_t* HWY_RESTRICT runs, uint8_t* HWY_RESTRICT tall) {
  const D8 d;
  const size_t n = hn::Lanes(d);
  if (count < n) {
    for (size_t i = 0; i < count; ++i) {
      runs[i] = PixelMatches(pixels + 3 * i, colour) ? (runs[i] == 255 ? 255 : runs[i] + 1) : 0;
      tall[i] = runs[i] >= least ? 0xFF : 0;
    }
    return;
  }
  const Target t(colour);
  const V8 one = hn::Set(d, 1), all = hn::Set(d, 0xFF), leastV = hn::Set(d, least);
  // Lanes below `keep` were advanced already and stay as they are.
  auto step = [&](size_t i, size_t keep) {
    const V8 old = hn::LoadU(d, runs + i);
    const V8 advanced =
        hn::IfThenElseZero(MatchMask(pixels + 3 * i, t), hn::SaturatedAdd(old, one));
    // Lanes below keep were advanced in the last full vector; advancing them again would count one
    // row twice.
    const V8 now = hn::IfThenElse(hn::FirstN(d, keep), old, advanced);
    hn::StoreU(now, d, runs + i);
    // least minus now saturating to 0 means now >= least. Kept lanes rewrite the same tall value
    // they already had.
    hn::StoreU(hn::IfThenElseZero(hn::Eq(hn::SaturatedSub(leastV, now), hn::Zero(d)), all), d,
               tall + i);
  };
  size_t i = 0;
  for (; i + n <= count; i += n) step(i, 0);
  if (i < count) step(count - n, i - (count - n));
}

void AndShiftedImpl(const uint8_t* HWY_RESTRICT in, size_t count, size_t shift,
                    uint8_t* HWY_RESTRICT out) {
  const D8 d;
  const size_t n = hn::Lanes(d);
  if (count < n) {
    // Reads in up to index count - 1 + shift, so in must hold count + shift bytes.
    for (size_t i = 0; i < count; ++i) out[i] = in[i] & in[i + shift];
    return;
  }
  auto step = [&](size_t i) {
    hn::StoreU(hn::And(hn::LoadU(d, in + i), hn::LoadU(d, in + i + shift)), d, out + i);
  };
  size_t i = 0;
  for (; i + n <= count; i += n) step(i);
  // The last n again: in is not written, so the overlap gives the same bytes.
  if (i < count) step(count - n);
}

// The sums over all the bytes, by vectors: returns how many were added, all of them or none when
// they do not fill a vector. Without b, a's bytes themselves are the differences.
template <bool kBlack>
HWY_INLINE size_t AddVectorDiffs(const uint8_t* HWY_RESTRICT a, const uint8_t* HWY_RESTRICT b,
                                 size_t bytes, uint64_t sums[3]) {
  const D8 d;
  const hn::Repartition<uint64_t, D8> d64;
  const size_t n = hn::Lanes(d);
  if (bytes < n) return 0;
  auto differences = [&](size_t offset) {
    const V8 va = hn::LoadU(d, a + offset);
    return kBlack ? va : AbsDiff8(va, hn::LoadU(d, b + offset));
  };
  // The masks of a vector starting at byte j depend on j % 3 alone.
  auto redAt = [&](size_t j) { return hn::LoadU(d, kRedBytes.bytes + j % 3); };
  auto greenAt = [&](size_t j) { return hn::LoadU(d, kGreenBytes.bytes + j % 3); };
  // Each 3n-byte group starts at a multiple of 3, so its vectors at offsets 0, n and 2n always
  // have the same phases. With n 16 those are phases 0, 1 and 2, so their masks are loaded once.
  const V8 red0 = redAt(0), red1 = redAt(n), red2 = redAt(2 * n);
  const V8 green0 = greenAt(0), green1 = greenAt(n), green2 = greenAt(2 * n);
  auto total = hn::Zero(d64), red = hn::Zero(d64), green = hn::Zero(d64);
  auto add = [&](V8 diff, V8 redMask, V8 greenMask) {
    // SumsOf8 widens each eight bytes into one 64-bit lane, so the sums cannot overflow a byte.
    // Red and green are masked copies, and blue is later what the total leaves after them.
    total = hn::Add(total, hn::SumsOf8(diff));
    red = hn::Add(red, hn::SumsOf8(hn::And(diff, redMask)));
    green = hn::Add(green, hn::SumsOf8(hn::And(diff, greenMask)));
  };
  size_t i = 0;
  for (; i + 3 * n <= bytes; i += 3 * n) {
    add(differences(i), red0, green0);
    add(differences(i + n), red1, green1);
    add(differences(i + 2 * n), red2, green2);
  }
  for (; i + n <= bytes; i += n) add(differences(i), redAt(i), greenAt(i));
  if (i < bytes) {
    // The last n bytes, without those already added.
    const size_t start = bytes - n;
    // Take bytes 40 and n 16. The single-vector loop adds 0..31, so start is 24, and zeroing the
    // first 8 lanes keeps only 32..39.
    add(hn::IfThenZeroElse(hn::FirstN(d, i - start), differences(start)), redAt(start),
        greenAt(start));
  }
  const uint64_t all = hn::GetLane(hn::SumOfLanes(d64, total));
  const uint64_t r = hn::GetLane(hn::SumOfLanes(d64, red));
  const uint64_t g = hn::GetLane(hn::SumOfLanes(d64, green));
  sums[0] += r;
  sums[1] += g;
  sums[2] += all - r - g;
  return bytes;
}

void AddAbsDiffsImpl(const uint8_t* HWY_RESTRICT a, const uint8_t* HWY_RESTRICT b, size_t count,
                     uint64_t* HWY_RESTRICT sums) {
  const size_t bytes = 3 * count;
  // AddVectorDiffs returns 0 or bytes, so this loop runs either over everything or not at all.
  // Byte i belongs to channel i % 3.
  size_t i = b ? AddVectorDiffs<false>(a, b, bytes, sums) : AddVectorDiffs<true>(a, b, bytes, sums);
  // Fewer bytes than a vector: one by one.
  for (; i < bytes; ++i) sums[i % 3] += b ? Distance(a[i], b[i]) : a[i];
}

}  // namespace HWY_NAMESPACE
}  // namespace rowscan
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace rowscan {
// Compiled once; builds each Impl's table of per-target versions for HWY_DYNAMIC_DISPATCH.
HWY_EXPORT(FindCandidateImpl);
HWY_EXPORT(CountMatchesImpl);
HWY_EXPORT(AddMatchesImpl);
HWY_EXPORT(AdvanceRunsImpl);
HWY_EXPORT(AndShiftedImpl);
HWY_EXPORT(AddAbsDiffsImpl);
}  // namespace rowscan

size_t FindCandidate(const uint8_t* pixels, const uint8_t* allowed, size_t from, size_t count,
                     const RowColour& colour, uint8_t sumCap) {
  // An empty range answers count, the same "none found" the search itself returns.
  if (from >= count) return count;
  // Calls the version for the best instruction set the running processor supports.
  return HWY_DYNAMIC_DISPATCH(rowscan::FindCandidateImpl)(pixels, allowed, from, count, colour,
                                                          sumCap);
}

size_t CountMatches(const uint8_t* pixels, size_t count, const RowColour& colour) {
  return HWY_DYNAMIC_DISPATCH(rowscan::CountMatchesImpl)(pixels, count, colour);
}

void AddMatches(const uint8_t* pixels, size_t count, const RowColour& colour, uint8_t* counts) {
  HWY_DYNAMIC_DISPATCH(rowscan::AddMatchesImpl)(pixels, count, colour, counts);
}

void AdvanceRuns(const uint8_t* pixels, size_t count, const RowColour& colour, uint8_t least,
                 uint8_t* runs, uint8_t* tall) {
  HWY_DYNAMIC_DISPATCH(rowscan::AdvanceRunsImpl)(pixels, count, colour, least, runs, tall);
}

void AndShifted(const uint8_t* in, size_t count, size_t shift, uint8_t* out) {
  HWY_DYNAMIC_DISPATCH(rowscan::AndShiftedImpl)(in, count, shift, out);
}

void AddAbsDiffs(const uint8_t* a, const uint8_t* b, size_t count, uint64_t sums[3]) {
  HWY_DYNAMIC_DISPATCH(rowscan::AddAbsDiffsImpl)(a, b, count, sums);
}
#endif
