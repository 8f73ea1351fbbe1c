// The random generator: a 24-bit linear congruential generator whose state divided by 2^24 is
// the next number, so every result is a single-precision real in [0, 1) that cannot round to
// 1.0. A program that never seeds it draws the same sequence in every run. Seeding mixes the
// seed into the upper two bytes of the state and keeps the lowest, so two seedings with one
// value (within one tick of the clock) still give different numbers once numbers were drawn.
#pragma once

#include <cstdint>

namespace runtime {

class Random {
 public:
  static constexpr std::uint32_t kInitialState = 0x50000;

  // RND: the next number.
  float Next();
  // RND(0): the last number again; RND(negative): restarts the sequence from that value.
  float Next(float argument);
  // RANDOMIZE seed.
  void Seed(double seed);
  // Back to the state of a program start.
  void Reset() { state_ = kInitialState; }

  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = kInitialState;
};

}  // namespace runtime
