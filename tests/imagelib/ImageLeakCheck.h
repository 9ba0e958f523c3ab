// A test fixture that checks after every test that no load, tracked block or result handle
// is left behind.
#pragma once

#include <gtest/gtest.h>

#include "imagelib/GlobalMemory.h"
#include "imagelib/Pipeline.h"
#include "imagelib/TrackedMemory.h"

class ImageLeakCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ImageSetDisplayDepth(16);
    ImageSeedRandom(1);
  }
  void TearDown() override {
    EXPECT_EQ(imagelib::LiveLoadCount(), 0u);
    EXPECT_EQ(imagelib::ImageBlockCount(), 0u);
    EXPECT_EQ(imagelib::GlobalBlockCount(), 0u);
    ImageSetDisplayDepth(16);
  }
};
