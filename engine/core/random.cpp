/*
 * Draws numbers from a Mersenne Twister that each generator object owns, so a result depends on
 * the seed and on the draws made before it. An empty or reversed range returns its lower bound
 * without drawing, which leaves the sequence where it was.
 */
#include "engine/core/random.hpp"

namespace eng {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(gen_);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // closed interval: draw on [0, 2^24] inclusive and scale
  std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
  const float t = static_cast<float>(d(gen_)) / static_cast<float>(1u << 24);
  return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::value() { return Range(0.0f, 1.0f); }

int SeededRandom::Next() {
  std::uniform_int_distribution<int> d(0, 0x7FFFFFFE);
  return d(gen_);
}

int SeededRandom::Next(int maxExclusive) { return Next(0, maxExclusive); }

int SeededRandom::Next(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(gen_);
}

uint32_t SeededRandom::Below(uint32_t n) {
  if (n <= 1) return 0;
  // the largest multiple of n that fits in 32 bits: words at or above it are redrawn
  const uint64_t span = uint64_t{1} << 32;
  // For n = 10 the span 4294967296 leaves a remainder of 6, so limit is 4294967290 and the six
  // words from there up are redrawn; keeping them would favour 0 to 5.
  const uint64_t limit = span - span % n;
  for (;;) {
    const uint64_t w = gen_();
    if (w < limit) return static_cast<uint32_t>(w % n);
  }
}

double SeededRandom::NextDouble() {
  std::uniform_real_distribution<double> d(0.0, 1.0);
  return d(gen_);
}

}  // namespace eng
