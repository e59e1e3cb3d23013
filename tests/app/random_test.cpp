// random_number: ranges, seeding from the clock, reseeding every 1,001 draws.
#include "program/app/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "pc98/libc.h"
#include "pc98/libc_host.h"
#include "pc98/machine.h"

namespace libc = pc98::libc;

namespace {

// Checks random_number against the C library generator beneath it: a test seeds srand from the
// clock, notes what rand gives, and expects the same values from random_number. The match holds
// because random_reset makes the next draw seed again, which discards the test's own draws. The
// fixed clock keeps that seed the same throughout a test.
class RandomNumber : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::machine_reset();
    random_reset();
    libc::set_fixed_clock(libc::LocalTime{1996, 3, 10, 21, 4, 17});
  }
};

TEST_F(RandomNumber, StaysInRange) {
  for (int n : {6, -6, 1, -1, 2, 32768, INT_MAX, INT_MIN}) {
    // Widened before negating, since -INT_MIN does not fit an int; its range is 2147483648.
    const long long range = n < 0 ? -static_cast<long long>(n) : n;
    for (int k = 0; k < 300; ++k) {
      const int v = random_number(n);
      ASSERT_GE(v, 0) << n;
      ASSERT_LT(v, range) << n;
    }
  }
  EXPECT_EQ(random_number(0), 0);
}

TEST_F(RandomNumber, SixGivesEveryIndex) {
  std::vector<int> seen(6, 0);
  // at() throws for an index outside 0 to 5, so a bad draw fails the test instead of writing past
  // the vector.
  for (int k = 0; k < 600; ++k) ++seen.at(static_cast<size_t>(random_number(6)));
  for (int i = 0; i < 6; ++i) EXPECT_GT(seen[static_cast<size_t>(i)], 0) << i;
}

TEST_F(RandomNumber, SeedIsTheLowSixteenBitsOfTheTime) {
  const uint16_t seed = static_cast<uint16_t>(static_cast<uint32_t>(libc::time()));
  libc::srand(seed);
  const int a = libc::rand(), b = libc::rand();
  // A range of 32768 hands back the rand value unchanged, so the two compare directly.
  EXPECT_EQ(random_number(32768), a);
  EXPECT_EQ(random_number(32768), b);
}

TEST_F(RandomNumber, ZeroSeedIsTakenAsOne) {
  // 1996-03-06 03:01:20 is 826081280 seconds, a multiple of 65536.
  libc::set_fixed_clock(libc::LocalTime{1996, 3, 6, 3, 1, 20});
  ASSERT_EQ(static_cast<uint32_t>(libc::time()) & 0xFFFFu, 0u);
  libc::srand(1);
  const int a = libc::rand();
  libc::srand(0);
  EXPECT_EQ(random_number(32768), a);
}

TEST_F(RandomNumber, ReseedsOnTheFirstDrawAndEvery1001) {
  std::vector<int> v;
  // v[k] holds draw k + 1, so v[1000] is draw 1001.
  for (int k = 0; k < 1003; ++k) v.push_back(random_number(32768));
  // Draws 1002 and 1003 follow a fresh seeding from the same clock.
  EXPECT_EQ(v[1001], v[0]);
  EXPECT_EQ(v[1002], v[1]);
  // Draw 1001 still continues the first sequence.
  libc::srand(static_cast<uint16_t>(static_cast<uint32_t>(libc::time())));
  int last = 0;
  for (int k = 0; k < 1001; ++k) last = libc::rand();
  EXPECT_EQ(v[1000], last);
}

TEST_F(RandomNumber, ZeroDrawsNothing) {
  const uint16_t seed = static_cast<uint16_t>(static_cast<uint32_t>(libc::time()));
  libc::srand(seed);
  const int first = libc::rand();
  // Had this first call used up a value, the next would return the seed's second one.
  EXPECT_EQ(random_number(0), 0);
  // Nothing was drawn for 0, so the next draw is the seed's first value.
  EXPECT_EQ(random_number(32768), first);
}

}  // namespace
