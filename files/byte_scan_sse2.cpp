#include <emmintrin.h>

#include "files/byte_scan.h"
#include "files/byte_scan_rules.h"

namespace kolvex {

const char* findRuleByte(const char* from, const char* to, bool ctrlZIsData) {
  using namespace byte_scan;
  const __m128i carriageReturns = _mm_set1_epi8(carriageReturn);
  const __m128i lineFeeds = _mm_set1_epi8(lineFeed);
  const __m128i nuls = _mm_setzero_si128();
  // Where a Ctrl-Z is data, looking for CR twice costs nothing.
  const __m128i ctrlZs = _mm_set1_epi8(ctrlZIsData ? carriageReturn : ctrlZ);
  // No rule byte is above Ctrl-Z, and text seldom has bytes that low: one
  // comparison passes over most steps.
  const __m128i highestRuleBytes = _mm_set1_epi8(ctrlZ);
  while (to - from >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, highestRuleBytes), bytes);
    if (_mm_movemask_epi8(low) != 0) {
      const __m128i found = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturns), _mm_cmpeq_epi8(bytes, lineFeeds)),
          _mm_or_si128(_mm_cmpeq_epi8(bytes, nuls), _mm_cmpeq_epi8(bytes, ctrlZs)));
      const int mask = _mm_movemask_epi8(found);
      if (mask != 0) return from + __builtin_ctz(static_cast<unsigned>(mask));
    }
    from += 16;
  }
  return findRuleByteEachByte(from, to, ctrlZIsData);
}

}  // namespace kolvex
