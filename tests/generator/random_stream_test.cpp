// SPDX-License-Identifier: GPL-3.0-or-later
// The buffered stream against std::mt19937 and Mt19937Random.
#include <gtest/gtest.h>

#include <random>

#include "core/hooks.h"
#include "core/random.h"
#include "generator/random_stream.h"

namespace tb {
namespace {

TEST(BufferedMt19937, GivesTheSequenceOfStdMt19937AcrossManyRefills) {
  for (uint32_t seed : {0u, 1u, 5489u, 4294967295u}) {
    BufferedMt19937 buffered(seed);
    std::mt19937 reference(seed);
    for (int i = 0; i < 5000; ++i)
      ASSERT_EQ(buffered.Next24(), reference() >> 8) << "seed " << seed << " draw " << i;
  }
}

TEST(BufferedMt19937, DrawsTheSameRAsMt19937Random) {
  BufferedMt19937 buffered(77);
  Mt19937Random plain(77);
  RandomSource& through_interface = buffered;
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(through_interface.RandomUnit(), plain.RandomUnit()) << i;
}

TEST(BufferedMt19937, BelowMatchesTheDoubleFormulaAndNeverReachesN) {
  BufferedMt19937 buffered(3);
  Mt19937Random plain(3);
  for (int i = 0; i < 20000; ++i) {
    const int n = 1 + i % 81;
    const int k = buffered.Below(n);
    ASSERT_EQ(k, RandomBetween(plain, 0, n - 1)) << i;
    ASSERT_LT(k, n);
  }
}

TEST(BufferedMt19937, ACursorKeepsItsPlaceAndARefillKeepsTheUnusedDraws) {
  BufferedMt19937 stream(9);
  std::mt19937 reference(9);
  // Cursors opened and closed after 0..16 draws, refilled early whenever fewer than 16 are left.
  for (int round = 0; round < 3000; ++round) {
    BufferedMt19937::Cursor at = stream.Open();
    if (at.end - at.next < 16) at = stream.Refilled(at.next);
    const int used = round % 17;
    for (int i = 0; i < used; ++i)
      ASSERT_EQ(at.buffer[at.next++], reference() >> 8) << "round " << round;
    stream.Close(at.next);
    if (round % 7 == 0) {
      ASSERT_EQ(stream.Next24(), reference() >> 8);
    }
  }
}

TEST(BufferedMt19937, ACopyGoesOnWithTheSameDraws) {
  BufferedMt19937 stream(4);
  for (int i = 0; i < 1000; ++i) stream.Next24();
  BufferedMt19937 copy = stream;
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(copy.Next24(), stream.Next24()) << i;
}

}  // namespace
}  // namespace tb
