/*
 * Steps a 24-bit state and scales it to a float; seeding folds the bits of a double into that same
 * state.
 */
#include "runtime/random.h"

#include <cstring>

namespace runtime {

namespace {

constexpr std::uint32_t kMultiplier = 0xFD43FD;  // ≡ 1 mod 4 and an odd increment: full period
constexpr std::uint32_t kIncrement = 0xC39EC3;
constexpr std::uint32_t kMask = 0xFFFFFF;

std::uint32_t FoldedBits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint32_t high = static_cast<std::uint32_t>(bits >> 32);
  const std::uint32_t low = static_cast<std::uint32_t>(bits);
  return (high ^ (high >> 16) ^ low ^ (low >> 16)) & 0xFFFF;
}

float ToReal(std::uint32_t state) {
  // 24 bits fit a float's mantissa exactly: the largest result is 1 - 2^-24.
  return static_cast<float>(state) / 16777216.0f;
}

}  // namespace

float Random::Next() {
  // The 32-bit product may wrap, which leaves the low 24 bits intact. From 0x50000 the first state
  // is 0xB49EC3, about 0.70555.
  state_ = (state_ * kMultiplier + kIncrement) & kMask;
  return ToReal(state_);
}

float Random::Next(float argument) {
  if (argument == 0) return ToReal(state_);
  if (argument < 0) {
    // The old state takes no part, so equal negative arguments restart the same sequence.
    state_ = (FoldedBits(argument) << 8 | (FoldedBits(-argument) & 0xFF)) & kMask;
  }
  return Next();
}

void Random::Seed(double seed) {
  state_ = ((FoldedBits(seed) << 8) | (state_ & 0xFF)) & kMask;
}

}  // namespace runtime
