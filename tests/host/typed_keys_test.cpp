// Keys typed ahead: given in order, and no more than the limit held.
#include "host/typed_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedKeys, InOrderAndBoundedDroppingTheNewest) {
  host::TypedKeys keys;
  const size_t typed = host::TypedKeys::kLimit + 50;
  for (size_t i = 0; i < typed; ++i) keys.push(host::Pc98Key{static_cast<uint16_t>(i), 1});
  EXPECT_EQ(keys.size(), host::TypedKeys::kLimit);
  for (size_t i = 0; i < host::TypedKeys::kLimit; ++i) {
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.pop(), (host::Pc98Key{static_cast<uint16_t>(i), 1}));
  }
  EXPECT_TRUE(keys.empty());
  keys.push(host::Pc98Key{0x1C0D, 0});  // room again once taken
  EXPECT_EQ(keys.pop(), (host::Pc98Key{0x1C0D, 0}));
}

}  // namespace
