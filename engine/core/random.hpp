#pragma once
// The engine's one shared uniform random generator, and a seedable generator that game
// code can own (fresh generator per shuffle, say).
#include <cstdint>
#include <random>

namespace eng {

class Random {
 public:
  explicit Random(uint32_t seed = 5489u) : gen_(seed) {}
  void InitState(uint32_t seed) { gen_.seed(seed); }
  // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float value();  // [0, 1]

 private:
  std::mt19937 gen_;
};

// Seeded generator of non-negative 31-bit integers, with the usual helpers.
class SeededRandom {
 public:
  explicit SeededRandom(int seed) : gen_(static_cast<uint32_t>(seed)) {}
  int Next();                  // [0, 2^31 - 1)
  int Next(int maxExclusive);  // [0, max)
  int Next(int minInclusive, int maxExclusive);
  double NextDouble();  // [0, 1)
  // [0, n) from the generator's raw words by rejection, so one seed gives the same
  // numbers with every standard library (the distributions' algorithms are each
  // library's own); 0 when n is 0.
  uint32_t Below(uint32_t n);

 private:
  std::mt19937 gen_;
};

}  // namespace eng
