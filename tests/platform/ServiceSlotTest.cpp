/*
 * Checks ServiceSlot as a nesting holder: Install puts a service in place and returns the one it
 * replaced, giving nullptr instead of the fallback, and installing nullptr or the returned pointer
 * restores the earlier state.
 */
#include "platform/ServiceSlot.h"

#include <gtest/gtest.h>

namespace service_slot_test {

namespace {

struct Service {
  int id = 0;
};

TEST(ServiceSlotTest, InstallsNestedServicesAndHandsBackEachPreviousOneButNeverTheFallback) {
  Service fallback{0}, outer{1}, inner{2};
  platform::ServiceSlot<Service> slot{fallback};
  EXPECT_EQ(slot.Get(), &fallback);

  EXPECT_EQ(slot.Install(&outer), nullptr);
  EXPECT_EQ(slot.Get(), &outer);
  Service* before_inner = slot.Install(&inner);
  EXPECT_EQ(before_inner, &outer);
  EXPECT_EQ(slot.Get(), &inner);

  // Restoring in reverse order puts each one back, down to the fallback.
  EXPECT_EQ(slot.Install(before_inner), &inner);
  EXPECT_EQ(slot.Get(), &outer);
  EXPECT_EQ(slot.Install(nullptr), &outer);
  EXPECT_EQ(slot.Get(), &fallback);
}

TEST(ServiceSlotTest, WithoutFallbackAnEmptySlotServesNothing) {
  Service only{1};
  // With no fallback given, Get returns nullptr until something is installed, and again after
  // nullptr is installed.
  platform::ServiceSlot<const Service> slot;
  EXPECT_EQ(slot.Get(), nullptr);
  EXPECT_EQ(slot.Install(&only), nullptr);
  EXPECT_EQ(slot.Get(), &only);
  EXPECT_EQ(slot.Install(nullptr), &only);
  EXPECT_EQ(slot.Get(), nullptr);
}

}  // namespace

}  // namespace service_slot_test
