// Objects of every kind far higher than the page: what lies on the page shows, on screen and in
// page renderings (printing and page transitions), as it does for an object as high as the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/CWObject.h"
#include "model/ObjMedia.h"
#include "objwnd/ObjectWindows.h"
#include "platform/win/Bitmap.h"
#include "player/Bmp.h"
#include "player/PageRender.h"
#include "player/WndObject.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/PictureBytes.h"

namespace shelltest::objects_off_the_page_test {
namespace {

using namespace titlewriter;

constexpr std::int32_t kPage = 11, kObject = 20, kForm = 40, kPicture = 200, kAnimation = 201, kClear = 202,
                       kSound = 203, kNotes = 204;
constexpr std::int32_t kPageColour = 0x40A040;  // COLORREF, the same read either way

// A one-coloured GIF of that many frames, so that a stretched picture shows the same colour
// at every point whatever its size.
Bytes PlainGif(std::uint32_t rgb, int frames) {
  picturebytes::GifFile gif{.width = 24, .height = 16, .palette = {rgb, rgb}, .loop = 0};
  for (int f = 0; f < frames; ++f)
    gif.frames.push_back({.width = 24, .height = 16, .pixels = std::vector<std::uint8_t>(24 * 16, 0), .delay = 10});
  return picturebytes::WriteGif(gif);
}

// The same, with its first four columns transparent: drawn over the page behind it, which shows
// there (from 100 to 125 at 150 wide).
Bytes ClearGif(std::uint32_t rgb) {
  picturebytes::GifFile gif{.width = 24, .height = 16, .palette = {rgb, 0}};
  std::vector<std::uint8_t> pixels(24 * 16, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 4; ++x) pixels[std::size_t(y * 24 + x)] = 1;
  gif.frames.push_back({.width = 24, .height = 16, .pixels = pixels, .transparent = 1});
  return picturebytes::WriteGif(gif);
}

using Writer = std::function<void(TitleWriter&, const ContentFields&)>;

Writer Content(std::uint32_t kind, std::function<Record(const TitleWriter&)> own) {
  return [kind, own](TitleWriter& w, const ContentFields& place) {
    w.Content(kind, w.ContentBody(Base(kObject, kPage), place, own(w)));
  };
}

Writer Element(std::string tag, std::function<Record(const TitleWriter&)> own, std::uint32_t uncounted = 0) {
  return [tag, own, uncounted](TitleWriter& w, const ContentFields& place) {
    w.Object("FORM", w.FormBody({.base = Base(kForm, kPage, u"form"), .flags = 0x1}));
    w.FormElement(tag, w.FormElementBody(Base(kObject, kForm), place, {}, own(w)), uncounted);
  };
}

struct Kind {
  const char* name;
  Writer write;
  std::int32_t resource = 0;
  // Shaded along its height by the desktop's style: the same colour is not expected, only the
  // object's rather than the page's.
  bool shaded = false;
  // Where it is probed, when not at 175: a progress bar away from the part its rendering fills.
  int x = 175;
  // Drawn in its middle only: placed with its middle at 300, and probed along that row.
  bool middle = false;
};

const FormListFields kList{.items = {{.text = u"Red"}, {.text = u"Green", .selected = 1}}};

const Kind kKinds[] = {
    {"filled text",
     Content(kObjectText, [](const TitleWriter& w) { return w.TextOwn({.text = "x", .fill = 0xC0E0F0}); })},
    {"stretched picture", Content(kObjectImage, [](const TitleWriter& w) { return w.ImageOwn({}); }), kPicture},
    {"animation", Content(kObjectAnimImage, [](const TitleWriter& w) { return w.AnimImageOwn({}); }), kAnimation},
    {"button", Content(kObjectButton, [](const TitleWriter& w) { return w.ButtonOwn({}); }), kPicture},
    {"contents", Content(kObjectToc, [](const TitleWriter& w) { return w.TocOwn({.display = 0}); })},
    {"references", Content(kObjectReferenceList, [](const TitleWriter& w) { return w.ReferenceListOwn("PAGE"); })},
    {"progress bar", Content(kObjectProgressBar, [](const TitleWriter& w) { return w.ProgressBarOwn({}); }), 0, false,
     240},
    // Counting the one page, filled all along: with the bar colour or the picture tiled.
    {"progress bar's fill",
     Content(kObjectProgressBar, [](const TitleWriter& w) { return w.ProgressBarOwn({.style = 0x4}); })},
    {"progress bar's picture",
     Content(kObjectProgressBar, [](const TitleWriter& w) { return w.ProgressBarOwn({.style = 0x4}); }), kPicture},
    {"vertical progress bar's picture",
     Content(kObjectProgressBar, [](const TitleWriter& w) { return w.ProgressBarOwn({.style = 0x5}); }), kPicture},
    {"transparent picture", Content(kObjectImage, [](const TitleWriter& w) { return w.ImageOwn({}); }), kClear},
    {"transparent button", Content(kObjectButton, [](const TitleWriter& w) { return w.ButtonOwn({}); }), kClear},
    {"transparent picture where clear", Content(kObjectImage, [](const TitleWriter& w) { return w.ImageOwn({}); }),
     kClear, false, 110},
    {"transparent button where clear", Content(kObjectButton, [](const TitleWriter& w) { return w.ButtonOwn({}); }),
     kClear, false, 110},
    {"equation", Content(kObjectEquation, [](const TitleWriter& w) { return w.EquationOwn(0); }), kClear},
    {"sound's picture",
     Content(kObjectAudio,
             [](const TitleWriter& w) {
               return w.AudioOwn({.controller = kAudioControllerCustomImage, .custom_image = kClear});
             }),
     kSound},
    {"document", Content(kObjectDocument, [](const TitleWriter& w) { return w.DocumentOwn({}); }), kNotes},
    {"other", Content(kObjectOther, [](const TitleWriter& w) { return w.OtherOwn({}); })},
    {"entry", Element("ENTY", [](const TitleWriter& w) { return w.FormEntryOwn({.default_text = u"entry"}); })},
    {"list", Element(
                 "LIST", [](const TitleWriter& w) { return w.FormListOwn(kList); }, kList.Uncounted())},
    {"drop-down list",
     Element(
         "COMB", [](const TitleWriter& w) { return w.FormListOwn(kList); }, kList.Uncounted()),
     0, true},
    {"check box", Element("CHKB", [](const TitleWriter& w) { return w.FormRadioOwn(u"check"); })},
    {"radio button", Element("RADO", [](const TitleWriter& w) { return w.FormRadioOwn(u"radio"); })},
    {"transparent test timer's middle",
     Content(kObjectTestTimer, [](const TitleWriter& w) { return w.TestTimerOwn({.background = -1}); }), 0, false, 175,
     true},
    {"test timer",
     Content(kObjectTestTimer, [](const TitleWriter& w) { return w.TestTimerOwn({.background = 0xFFFFFF}); })},
    {"menu", Content(kObjectMenu,
                     [](const TitleWriter& w) {
                       return w.MenuOwn({.items = {{.text = u"One"}, {.text = u"Two"}}});
                     })},
};

// The object at `place` (taking the kind's picture) on a 785 x 600 page.
Bytes KindTitle(const Kind& kind, ContentFields place) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Resources({{.id = kPicture, .kind = 2, .name = u"picture", .path = u"picture.gif"},
               {.id = kAnimation, .kind = 2, .name = u"animation", .path = u"animation.gif"},
               {.id = kClear, .kind = 2, .name = u"clear", .path = u"clear.gif"},
               {.id = kSound, .kind = 4, .name = u"sound", .path = u"sound.wav"},
               {.id = kNotes, .kind = 0, .name = u"notes", .path = u"notes.txt"}});
  PlateFields root = TitleNode(1, u"Tall objects");
  root.background = kPageColour;
  w.Plate("TITL", root);
  w.Plate("PAGE", Node(kPage, 1));
  place.resource = kind.resource;
  kind.write(w, place);
  return w.Build();
}

// The colours along a probe of the page on screen, of a rendering of it without windows (as a
// page transition draws the page to come) and of one with them (as printing draws it).
struct Probes {
  std::vector<std::uint32_t> screen, rendered, with_windows;
};

class ObjectsOffThePageTest : public ShellTest {
 protected:
  Probes Seen(const Kind& kind, int height) {
    RegisterObjectWindows();
    WriteFile(folder_ + "/picture.gif", PlainGif(0xC08040, 1));
    WriteFile(folder_ + "/animation.gif", PlainGif(0x2080C0, 2));
    WriteFile(folder_ + "/clear.gif", ClearGif(0x8040C0));
    WriteFile(folder_ + "/notes.txt", Bytes{'N', 'o', 't', 'e', 's'});
    testsupport::WriteSilentWav(folder_ + "/sound.wav", 1000);
    const int top = kind.middle ? 300 - height / 2 : 100;
    EXPECT_TRUE(Start(AddTitle("tall.qzt", KindTitle(kind, {.x = 100, .y = top, .width = 150, .height = height}))));
    const int y = kind.middle ? 300 : 400, from = kind.middle ? 100 : kind.x, to = kind.middle ? 250 : kind.x + 1;
    Probes probes;
    CWndPage& page = *View().GetActivePageWnd();
    const platform::RgbaImage screen = testsupport::GrabWindow(page);
    CBmp rendered, with_windows;
    EXPECT_TRUE(rendered.Create(785, 600));
    EXPECT_TRUE(with_windows.Create(785, 600));
    RenderPageToBitmap(*rendered.GetDC(), nullptr, *View().GetCurrentPage(), -1, -1, 0, 0, true);
    RenderPageToBitmap(*with_windows.GetDC(), &page, *View().GetCurrentPage(), -1, -1, 0, 0, true);
    for (int x = from; x < to; ++x) {
      probes.screen.push_back(screen.At(x, y) >> 8);
      probes.rendered.push_back(rendered.GetBitmap()->Pixel(x, y) & 0xFFFFFF);
      probes.with_windows.push_back(with_windows.GetBitmap()->Pixel(x, y) & 0xFFFFFF);
    }
    TearDown();
    SetUp();
    return probes;
  }
};

// A 150 x 40,000 object at (100, 100) shows at (175, 400) what a 150 x 700 one shows there
// (each kind draws the same colour all along its height there, away from its middle); one
// drawn in its middle shows it as one on the page does.
TEST_F(ObjectsOffThePageTest, AnObjectHigherThanAnyPictureShowsItsPartOnThePage) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const Probes seen = Seen(kind, kind.middle ? 500 : 700), tall = Seen(kind, 40000);
    if (kind.shaded) {
      EXPECT_NE(tall.screen[0], std::uint32_t(kPageColour));
      EXPECT_NE(tall.rendered[0], std::uint32_t(kPageColour));
      EXPECT_NE(tall.with_windows[0], std::uint32_t(kPageColour));
      continue;
    }
    EXPECT_EQ(tall.screen, seen.screen);
    EXPECT_EQ(tall.rendered, seen.rendered);
    EXPECT_EQ(tall.with_windows, seen.with_windows);
    if (kind.middle) {
      const auto drawn = std::count_if(seen.screen.begin(), seen.screen.end(),
                                       [](std::uint32_t colour) { return colour != std::uint32_t(kPageColour); });
      EXPECT_GT(drawn, 0) << "the probe crosses what it draws";
    }
  }
}

// A drawn show effect on a block higher than the page reveals it through a picture of what
// lies on the page (it was the whole block's, and none past the largest picture), and the
// block shows its fill at the end.
TEST_F(ObjectsOffThePageTest, ADrawnEffectOnATallObjectRevealsItsPartOnThePage) {
  for (const int height : {20000, 40000}) {
    SCOPED_TRACE(height);
    RegisterObjectWindows();
    const Bytes title = KindTitle(
        kKinds[0], {.x = 100, .y = 100, .width = 150, .height = height, .transition = {.in_effect = 2, .in_speed = 9}});
    ASSERT_TRUE(Start(AddTitle("tall.qzt", title)));
    CWndPage& page = *View().GetActivePageWnd();
    auto* window = page.FindObjectWnd(app_->TitleData().FindObjectById(kObject));
    ASSERT_NE(window, nullptr);
    Advance(10);
    Pump();
    const CBmp& picture = window->GetTransitionPicture();
    EXPECT_FALSE(picture.IsEmpty());
    EXPECT_LE(picture.Width(), 785);
    EXPECT_LE(picture.Height(), 600);
    for (int i = 0; i < 120; ++i) {
      Advance(10);
      Pump();
    }
    EXPECT_FALSE(window->HasTransitionPicture());
    EXPECT_EQ(testsupport::GrabWindow(page).At(175, 400) >> 8, 0xF0E0C0u);
    TearDown();
    SetUp();
  }
}

// A picture flying in from the top left carries what showed of it along at every step and is
// stretched again only where it had not shown, and what shows is what the page and the
// picture draw there: a 780 x 20,000 picture, which covers all the page below its top edge,
// costs a step no more than twice what a 780 x 600 one does (it was stretched anew over all
// that showed, and the page painted beneath it, at every step).
TEST_F(ObjectsOffThePageTest, AFlyingPicturePaintsWhatItUncovers) {
  const int heights[] = {600, 20000};
  std::uint64_t per_step[2] = {};
  std::uint32_t shown[2] = {};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(heights[i]);
    RegisterObjectWindows();
    WriteFile(folder_ + "/picture.gif", PlainGif(0xC08040, 1));
    const ContentFields place{
        .x = 5, .y = 300, .width = 780, .height = heights[i], .transition = {.in_effect = 31, .in_speed = 9}};
    ASSERT_TRUE(Start(AddTitle("fly.qzt", KindTitle(kKinds[1], place))));
    CWndPage& page = *View().GetActivePageWnd();
    auto* window = page.FindObjectWnd(app_->TitleData().FindObjectById(kObject));
    ASSERT_NE(window, nullptr);
    const std::uint64_t before = page.PaintedPixels() + window->PaintedPixels();
    int steps = 0;
    for (; window->GetEffect() != 0 && steps < 5000; ++steps) {
      Advance(10);
      Pump();
      // What shows is what the page and the picture draw there: nothing carried to a wrong
      // place, nothing left behind.
      if (steps % 97 == 0 || window->GetEffect() == 0) {
        const platform::RgbaImage shown = testsupport::ShownPicture(page);
        ASSERT_FALSE(shown.pixels.empty());
        ASSERT_TRUE(shown.pixels == testsupport::GrabWindow(page).pixels) << "step " << steps;
      }
    }
    ASSERT_EQ(window->GetEffect(), 0) << "the fly-in ends";
    per_step[i] = (page.PaintedPixels() + window->PaintedPixels() - before) / std::uint64_t(std::max(steps, 1));
    shown[i] = testsupport::GrabWindow(page).At(400, 500) >> 8;
    TearDown();
    SetUp();
  }
  EXPECT_NE(shown[0], std::uint32_t(kPageColour)) << "the picture shows at its place";
  EXPECT_EQ(shown[1], shown[0]);
  EXPECT_LE(per_step[1], 2 * per_step[0]) << "pixels painted a step: " << per_step[0] << " and " << per_step[1];
}

// A block shown by a drawn effect over a lower block higher than the page is revealed over it
// step by step, as over one as high as the page (the lower block's picture of the reveal was
// the whole block's, and none past the largest picture).
TEST_F(ObjectsOffThePageTest, ARevealOverATallLowerObjectShowsInIt) {
  constexpr int kLeft = 140, kTop = 300, kSide = 60;
  const auto midway = [&](int lower_height) {
    RegisterObjectWindows();
    TitleWriter w("QZT", 10);
    w.Glbl({.next_id = 500});
    PlateFields root = TitleNode(1, u"Tall objects");
    root.background = kPageColour;
    w.Plate("TITL", root);
    w.Plate("PAGE", Node(kPage, 1));
    w.Content(kObjectText,
              w.ContentBody(Base(kObject, kPage), {.x = 100, .y = 100, .width = 150, .height = lower_height},
                            w.TextOwn({.text = "x", .fill = 0xC0E0F0})));
    w.Content(
        kObjectText,
        w.ContentBody(
            Base(kObject + 1, kPage),
            {.x = kLeft, .y = kTop, .width = kSide, .height = kSide, .transition = {.in_effect = 2, .in_speed = 9}},
            w.TextOwn({.text = "y", .fill = 0x4080F0})));
    EXPECT_TRUE(Start(AddTitle("reveal.qzt", w.Build())));
    for (int i = 0; i < 30; ++i) {
      Advance(10);
      Pump();
    }
    const platform::RgbaImage screen = testsupport::GrabWindow(*View().GetActivePageWnd());
    std::vector<std::uint32_t> seen;
    for (int y = kTop; y < kTop + kSide; ++y)
      for (int x = kLeft; x < kLeft + kSide; ++x) seen.push_back(screen.At(x, y) >> 8);
    TearDown();
    SetUp();
    return seen;
  };
  const std::vector<std::uint32_t> seen = midway(500);
  EXPECT_NE(std::count(seen.begin(), seen.end(), 0xF08040u), 0) << "part of the block is revealed";
  EXPECT_NE(std::count(seen.begin(), seen.end(), 0xF0E0C0u), 0) << "part is still to come";
  EXPECT_EQ(midway(40000), seen);
}

}  // namespace
}  // namespace shelltest::objects_off_the_page_test
