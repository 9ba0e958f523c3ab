#include "player/TransitionDraw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/TitleRandom.h"
#include "model/Transition.h"
#include "player/Bmp.h"
#include "tests/support/HeadlessApp.h"

namespace transition_draw_test {

namespace {

constexpr std::uint32_t kBackground = 0xFF102030;

// A picture whose every pixel differs from the others and from the background.
std::uint32_t PicturePixel(int x, int y) { return 0xFF800000u | (std::uint32_t(y) << 8) | std::uint32_t(x); }

// The picture drawn at (kLeft, kTop) of a page with a margin all round, so that drawing
// outside the picture shows.
constexpr int kLeft = 3;
constexpr int kTop = 2;
constexpr int kMargin = 4;

class TransitionDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::EnsureHeadlessApplication(); }

  void MakePicture(int w, int h) {
    ASSERT_TRUE(picture_.Create(w, h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) picture_.GetBitmap()->SetPixel(x, y, PicturePixel(x, y));
    ResetPage();
  }
  void ResetPage() {
    ASSERT_TRUE(page_.Create(picture_.Width() + kLeft + kMargin, picture_.Height() + kTop + kMargin));
    page_.GetDC()->FillRect({0, 0, page_.Width(), page_.Height()}, 0x302010);  // kBackground as COLORREF
  }
  void DrawStep(int effect, int step, int steps) {
    DrawTransitionStep(state_, *page_.GetDC(), kLeft, kTop, picture_, effect, step, steps);
  }

  // The revealed pixels as text, one line a row ('#' revealed, '.' not). Fails the test when a
  // pixel holds anything but the background or its own picture pixel, or when anything was
  // drawn outside the picture.
  std::string Mask() {
    std::string out;
    for (int y = 0; y < page_.Height(); ++y) {
      for (int x = 0; x < page_.Width(); ++x) {
        const std::uint32_t p = page_.GetBitmap()->Pixel(x, y);
        const int px = x - kLeft, py = y - kTop;
        const bool inside = px >= 0 && py >= 0 && px < picture_.Width() && py < picture_.Height();
        if (!inside) {
          EXPECT_EQ(p, kBackground) << "drawn outside at " << x << "," << y;
          continue;
        }
        EXPECT_TRUE(p == kBackground || p == PicturePixel(px, py)) << "wrong pixel at " << px << "," << py;
        out += p == kBackground ? '.' : '#';
      }
      if (y >= kTop && y < kTop + picture_.Height()) out += '\n';
    }
    return out;
  }
  int Revealed() {
    const std::string mask = Mask();
    return int(std::count(mask.begin(), mask.end(), '#'));
  }

  CBmp picture_;
  CBmp page_;
  CTransition state_;
};

// Every effect at step 1, half-way and the last step of 4, on a 24 x 12 picture, against the
// reviewed masks in the fixture file. Effects that draw only what a step adds (13, 22, 23) are
// drawn step after step onto the same page; the others onto a fresh page each time, as each of
// their steps draws all that is revealed so far. The random effects run on a seeded generator.
// MARIVEL_UPDATE_GOLDEN=1 rewrites the fixture.
TEST_F(TransitionDrawTest, EveryEffectMatchesItsGoldenMasks) {
  const std::string path = std::string(MARIVEL_TEST_FIXTURES) + "/transitions/masks-24x12.txt";
  std::ostringstream produced;
  MakePicture(24, 12);
  for (int effect = 1; effect <= 23; ++effect) {
    SeedTitleRandom(1234);
    state_ = CTransition();
    ResetPage();
    const bool incremental = effect == 13 || effect == 22 || effect == 23;
    for (int step = 1; step <= 4; ++step) {
      if (!incremental) ResetPage();
      DrawStep(effect, step, 4);
      if (step == 3) continue;
      produced << "effect " << effect << " step " << step << " of 4\n" << Mask();
    }
  }
  if (std::getenv("MARIVEL_UPDATE_GOLDEN")) std::ofstream(path) << produced.str();
  std::ifstream file(path);
  ASSERT_TRUE(file) << path;
  std::stringstream golden;
  golden << file.rdbuf();
  // Compare block by block, so a failure names the effect and step.
  std::istringstream want(golden.str()), got(produced.str());
  std::string want_line, got_line, block;
  int line = 0;
  while (std::getline(want, want_line)) {
    ++line;
    if (want_line.rfind("effect", 0) == 0) block = want_line;
    ASSERT_TRUE(std::getline(got, got_line)) << block;
    EXPECT_EQ(got_line, want_line) << block << ", line " << line;
  }
  EXPECT_FALSE(std::getline(got, got_line)) << "more output than the golden file holds";
}

TEST_F(TransitionDrawTest, WipesRevealInProportion) {
  MakePicture(100, 10);
  const struct {
    int effect, step, steps, revealed_columns;
  } cases[] = {
      {7, 1, 50, 2},                                                     // 100 pixels in 50 steps: 2 a step
      {7, 50, 50, 100}, {8, 1, 50, 2}, {8, 25, 50, 50}, {15, 1, 3, 33},  // split out: 33 columns round the centre
      {14, 1, 50, 2},                                                    // split in: 1 from each side
      {7, 1, 500, 0},                                                    // 100 / 500 is nothing yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "effect " << c.effect << " step " << c.step << " of " << c.steps);
    ResetPage();
    DrawStep(c.effect, c.step, c.steps);
    EXPECT_EQ(Revealed(), c.revealed_columns * 10);
  }
  ResetPage();
  DrawStep(8, 1, 50);
  const std::string mask = Mask();
  EXPECT_EQ(mask.substr(0, 101), std::string(98, '.') + "##\n");  // from the right edge
}

TEST_F(TransitionDrawTest, CircleInLeavesTheLastStepToTheCaller) {
  MakePicture(40, 30);
  DrawStep(3, 1, 10);
  const int first = Revealed();
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 40 * 30);
  EXPECT_EQ(Mask()[20 + 15 * 41], '.');  // the centre is still covered
  ResetPage();
  DrawStep(3, 10, 10);
  EXPECT_EQ(Revealed(), 0);

  // Circle out: the centre first, everything at the end (the diagonal is the last diameter).
  ResetPage();
  DrawStep(4, 1, 10);
  EXPECT_EQ(Mask()[20 + 15 * 41], '#');
  EXPECT_EQ(Mask()[0], '.');
  ResetPage();
  DrawStep(4, 10, 10);
  EXPECT_EQ(Revealed(), 40 * 30);
}

TEST_F(TransitionDrawTest, DiagonalsReachTheOppositeCornerAtTheLastStep) {
  MakePicture(16, 9);
  const struct { int effect, opposite_x, opposite_y; } cases[] = {{18, 0, 8}, {19, 0, 0}, {20, 15, 8}, {21, 15, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effect);
    ResetPage();
    DrawStep(c.effect, 7, 8);
    EXPECT_EQ(Mask()[std::size_t(c.opposite_y * 17 + c.opposite_x)], '.');
    ResetPage();
    DrawStep(c.effect, 8, 8);
    EXPECT_EQ(Revealed(), 16 * 9);
  }
}

TEST_F(TransitionDrawTest, RandomEffectsRevealEveryPixelOnce) {
  for (int effect : {13, 22, 23}) {
    for (const auto& [w, h, steps] : std::vector<std::tuple<int, int, int>>{{1, 1, 50}, {7, 5, 3}, {31, 17, 50}}) {
      SCOPED_TRACE(testing::Message() << "effect " << effect << " " << w << "x" << h << " in " << steps);
      MakePicture(w, h);
      SeedTitleRandom(99);
      state_ = CTransition();
      int previous = 0;
      for (int step = 1; step <= steps; ++step) {
        DrawStep(effect, step, steps);
        const int now = Revealed();
        EXPECT_GE(now, previous);
        if (effect == 13 && w == 1 && h == 1 && step == 1) {
          EXPECT_EQ(now, 1) << "the single pixel comes first";
        }
        previous = now;
      }
      EXPECT_EQ(previous, w * h);
    }
  }
}

TEST_F(TransitionDrawTest, SeededRandomEffectsRepeatAndDifferBySeed) {
  MakePicture(20, 10);
  auto run = [&](std::uint32_t seed) {
    SeedTitleRandom(seed);
    state_ = CTransition();
    ResetPage();
    DrawStep(13, 1, 5);
    return Mask();
  };
  EXPECT_EQ(run(5), run(5));
  EXPECT_NE(run(5), run(6));
}

TEST_F(TransitionDrawTest, OtherEffectsAndBadStepsDrawNothing) {
  MakePicture(10, 10);
  for (int effect : {0, 24, 31, 32, 33, -1, 99}) {
    DrawStep(effect, 5, 5);
    EXPECT_EQ(Revealed(), 0) << effect;
  }
  for (const auto& [step, steps] : std::vector<std::pair<int, int>>{{0, 5}, {6, 5}, {1, 0}, {-1, -1}}) {
    DrawStep(7, step, steps);
    EXPECT_EQ(Revealed(), 0) << step << " of " << steps;
  }
  // A dissolve that never had its first step has nothing to draw from.
  DrawStep(13, 2, 5);
  EXPECT_EQ(Revealed(), 0);
}

// A step's changed area, as the live page repaints it: every pixel the step changed lies in
// it, and it lies in the picture. Apart from the circles (a ring's square) and the dissolve
// (which comes back to pixels it has drawn), it holds only pixels that no step before had
// revealed. Each effect runs step after step on one page, as
// the page transition draws them.
struct StepCase {
  int width;
  int height;
  int steps;
};
const StepCase kStepCases[] = {
    {24, 12, 4},    // the golden masks' picture
    {31, 17, 7},    // odd sizes
    {90, 64, 50},   // many steps, small moves
    {7, 5, 40},     // more steps than rows or columns
    {1, 1, 3},      // a single pixel
    {400, 300, 9},  // large circles
};

TEST_F(TransitionDrawTest, EachStepReportsTheAreaItChanged) {
  for (const StepCase& c : kStepCases) {
    MakePicture(c.width, c.height);
    const platform::Rect place = platform::Rect::FromSize(kLeft, kTop, c.width, c.height);
    for (int effect = kFirstDrawnEffect; effect <= kLastDrawnEffect; ++effect) {
      SeedTitleRandom(77);
      state_ = CTransition();
      ResetPage();
      const bool exact = effect != 3 && effect != 4 && effect != 13;
      for (int step = 1; step <= c.steps; ++step) {
        SCOPED_TRACE(testing::Message() << "effect " << effect << " step " << step << " of " << c.steps << " on "
                                        << c.width << "x" << c.height);
        std::vector<std::uint32_t> before;
        for (int y = 0; y < page_.Height(); ++y)
          for (int x = 0; x < page_.Width(); ++x) before.push_back(page_.GetBitmap()->Pixel(x, y));
        std::vector<platform::Rect> changed{{0, 0, 1, 1}};  // left over from an earlier step
        DrawTransitionStep(state_, *page_.GetDC(), kLeft, kTop, picture_, effect, step, c.steps, false, &changed);
        std::vector<bool> reported(before.size());
        for (const platform::Rect& r : changed) {
          EXPECT_FALSE(r.IsEmpty());
          ASSERT_EQ(r.Intersect(place), r) << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
          for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) reported[std::size_t(y * page_.Width() + x)] = true;
        }
        int missed = 0, revealed_before = 0;
        for (int y = 0; y < page_.Height(); ++y) {
          for (int x = 0; x < page_.Width(); ++x) {
            const std::size_t i = std::size_t(y * page_.Width() + x);
            if (page_.GetBitmap()->Pixel(x, y) != before[i] && !reported[i]) ++missed;
            if (exact && before[i] != kBackground && reported[i]) ++revealed_before;
          }
        }
        EXPECT_EQ(missed, 0) << "changed pixels outside the area";
        EXPECT_EQ(revealed_before, 0) << "pixels revealed before reported again";
      }
    }
  }
}

// Drawing only what each step changed gives the page the picture that drawing the whole step
// gives, at every step of every effect.
TEST_F(TransitionDrawTest, DrawingOnlyTheChangeGivesTheSamePicture) {
  const auto pixels = [this] {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < page_.Height(); ++y)
      for (int x = 0; x < page_.Width(); ++x) out.push_back(page_.GetBitmap()->Pixel(x, y));
    return out;
  };
  for (const StepCase& c : kStepCases) {
    MakePicture(c.width, c.height);
    for (int effect = kFirstDrawnEffect; effect <= kLastDrawnEffect; ++effect) {
      SCOPED_TRACE(testing::Message() << "effect " << effect << " in " << c.steps << " steps on " << c.width << "x"
                                      << c.height);
      std::vector<std::vector<std::uint32_t>> whole;
      SeedTitleRandom(31);
      state_ = CTransition();
      ResetPage();
      for (int step = 1; step <= c.steps; ++step) {
        DrawStep(effect, step, c.steps);
        whole.push_back(pixels());
      }
      SeedTitleRandom(31);
      state_ = CTransition();
      ResetPage();
      std::vector<platform::Rect> changed;
      for (int step = 1; step <= c.steps; ++step) {
        DrawTransitionChange(state_, *page_.GetDC(), kLeft, kTop, picture_, effect, step, c.steps, changed);
        EXPECT_TRUE(pixels() == whole[std::size_t(step - 1)]) << "step " << step;
      }
    }
  }
}

TEST_F(TransitionDrawTest, MaskedPicturesRevealThroughTheirMask) {
  // A 2 x 1 picture in mask mode: left pixel opaque red, right transparent.
  CBmp masked;
  ASSERT_TRUE(masked.Create(4, 1));
  masked.GetBitmap()->SetPixel(0, 0, 0xFFFF0000);
  masked.GetBitmap()->SetPixel(1, 0, 0xFF000000);
  masked.GetBitmap()->SetPixel(2, 0, 0xFF000000);  // mask: black where opaque
  masked.GetBitmap()->SetPixel(3, 0, 0xFFFFFFFF);  // white where transparent
  masked.SetMaskMode(true);
  CBmp page;
  ASSERT_TRUE(page.Create(2, 1));
  page.GetDC()->FillRect({0, 0, 2, 1}, 0x302010);
  DrawTransitionStep(state_, *page.GetDC(), 0, 0, masked, 7, 2, 2);
  EXPECT_EQ(page.GetBitmap()->Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(page.GetBitmap()->Pixel(1, 0), kBackground);
}

TEST(ResolvePageEffect, PagesDoNotFlyAndRandomPicksADrawnEffect) {
  for (int effect = 24; effect <= 31; ++effect) EXPECT_EQ(ResolvePageEffect(effect), 0) << effect;
  for (int effect = 1; effect <= 23; ++effect) EXPECT_EQ(ResolvePageEffect(effect), effect);
  EXPECT_EQ(ResolvePageEffect(0), 0);
  EXPECT_EQ(ResolvePageEffect(-1), 0);
  SeedTitleRandom(7);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    for (int effect : {32, 33}) {
      const int got = ResolvePageEffect(effect);
      EXPECT_TRUE(IsDrawnEffect(got)) << got;
      seen.insert(got);
    }
  }
  EXPECT_EQ(seen.size(), 23u);
}

TEST(TransitionSteps, SpeedsRunFiveSecondsToHalfASecond) {
  EXPECT_EQ(TransitionSteps(1), 500);
  EXPECT_EQ(TransitionSteps(10), 50);
}

}  // namespace

}  // namespace transition_draw_test
