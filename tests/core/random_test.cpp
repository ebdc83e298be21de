// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "core/hooks.h"
#include "core/random.h"

namespace tb {
namespace {

// Checks the mapping of draws onto integer ranges and the generator behind real draws. This source
// plays back a given list, one value per call, and at() throws if a test draws too many.
class ListRandom final : public RandomSource {
 public:
  explicit ListRandom(std::vector<double> values) : values_(std::move(values)) {}
  double RandomUnit() override { return values_.at(next_++); }

 private:
  std::vector<double> values_;
  size_t next_ = 0;
};

TEST(RandomBetween, MapsTheUnitIntervalOntoTheRange) {
  ListRandom r({0.0, 0.999999, 0.5, 1.0 - 1.0 / 16777216.0});
  EXPECT_EQ(RandomBetween(r, 1, 9), 1);
  EXPECT_EQ(RandomBetween(r, 1, 9), 9);
  // 0.5 * 4 = 2, counted from 0.
  EXPECT_EQ(RandomBetween(r, 0, 3), 2);
  EXPECT_EQ(RandomBetween(r, 0, 80), 80);  // the largest r never reaches b + 1
}

TEST(Mt19937Random, DrawsTheTopBitsOfEachOutput) {
  Mt19937Random random(5489u);
  // Both engines share a seed and must advance one output per draw. A 24-bit integer over 2^24 is
  // exact in a double, so equality can be tested directly.
  std::mt19937 reference(5489u);
  for (int k = 0; k < 1000; ++k) {
    const double r = random.RandomUnit();
    EXPECT_EQ(r, static_cast<double>(reference() >> 8) / 16777216.0);
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
  }
}

}  // namespace
}  // namespace tb
