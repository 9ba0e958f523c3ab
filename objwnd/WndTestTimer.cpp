#include "objwnd/WndTestTimer.h"

#include <cstdio>
#include <limits>

#include "model/ActionItem.h"
#include "model/ObjTestTimer.h"
#include "model/Plate.h"
#include "objwnd/InsideText.h"
#include "objwnd/ObjectFont.h"
#include "objwnd/ObjectPicture.h"
#include "player/ActionRecord.h"
#include "player/PartPicture.h"
#include "player/WndObjectPage.h"

using platform::DeviceContext;
using platform::Rect;

CWndTestTimer::~CWndTestTimer() {
  StopTimer();
  Destroy();
}

std::unique_ptr<CWndObject> CWndTestTimer::Make(CCWObject& model) {
  if (!dynamic_cast<CObjTestTimer*>(&model)) return nullptr;
  return std::make_unique<CWndTestTimer>();
}

CObjTestTimer& CWndTestTimer::Timer() const { return static_cast<CObjTestTimer&>(*GetModelObject()); }

std::optional<IAssessmentQueries::TestClock> CWndTestTimer::Clock() const {
  // Authors place the timer on the test itself or on one of its pages; one inherited from
  // above a test counts the test of the page it is shown on.
  CBaseObject* test = FindEnclosingTest(Timer().GetParent());
  if (!test && GetPage()) test = FindEnclosingTest(GetPage()->GetCurrentPage());
  if (!test) return std::nullopt;
  std::optional<IAssessmentQueries::TestClock> clock = AssessmentQueries().TestClockOf(*test);
  if (clock && !clock->seconds_left) return std::nullopt;
  return clock;
}

std::u16string CWndTestTimer::FormatTimeLeft(std::int32_t seconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%d:%02d %02d", seconds / 3600, (seconds % 3600) / 60, (seconds % 3600) % 60);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

void CWndTestTimer::OnCreate() {
  font_ = ZoomedPlatformFont(Timer().font, PageZoom(*this));
  // A submitted attempt is over: its timers stay stopped until the test starts anew.
  const std::optional<IAssessmentQueries::TestClock> clock = Clock();
  if (!clock || !clock->submitted) SetTimer(platform::TimerSpace::Fixed, kCountTimer, 1000);
  GrabBackground();
}

void CWndTestTimer::StopTimer() { KillTimer(platform::TimerSpace::Fixed, kCountTimer); }

void CWndTestTimer::OnTimer(platform::TimerSpace space, int id) {
  if (space != platform::TimerSpace::Fixed || id != kCountTimer) {
    CWndObject::OnTimer(space, id);
    return;
  }
  const std::optional<IAssessmentQueries::TestClock> clock = Clock();
  if (!clock) return;
  if (clock->submitted) {
    StopTimer();
    return;
  }
  std::int32_t* seconds = clock->seconds_left;
  if (!clock->limited) {
    // Without a time limit the timer counts the time spent, and the time never runs out.
    if (*seconds > std::numeric_limits<std::int32_t>::min()) --*seconds;
    Invalidate();
    return;
  }
  if (*seconds > 0) --*seconds;
  if (*seconds <= 0) {
    *seconds = 0;
    StopTimer();
    CActionItem submit;
    submit.action_type = kActionSubmitTest;
    if (GetPage()) GetPage()->RequestAction(ActionRecord(submit));
  }
  Invalidate();
}

void CWndTestTimer::GrabBackground() {
  CWndObject::GrabBackground();
  if (Timer().background_color != -1 || !GetPage()) return;
  background_part_ = VisiblePart();
  const int w = background_part_.Width(), h = background_part_.Height();
  if (w <= 0 || h <= 0) return;
  int sx = 0, sy = 0;
  const CBmp* source = BackgroundUnder(*this, sx, sy);
  if (!source) return;
  if (background_.Width() != w || background_.Height() != h) {
    background_.Reset();
    if (!background_.Create(w, h)) return;
  }
  if (background_.GetDC())
    source->DrawRect(*background_.GetDC(), 0, 0, w, h, sx + background_part_.left, sy + background_part_.top);
}

void CWndTestTimer::Draw(DeviceContext& target, int x, int y, bool force) {
  if (!CanDrawInto(force)) return;
  const CObjTestTimer& timer = Timer();
  // Only the part of a timer that lies on the page is drawn, over what lies behind it there.
  CPartPicture picture;
  if (!picture.Create(VisiblePart())) return;
  const Rect& part = picture.Part();
  DeviceContext& dc = picture.DC();
  Rect rect = ClientRect().Offset(picture.X(), picture.Y());
  if (timer.background_color == -1) {
    if (IsBackgroundStale() || background_part_ != part) GrabBackground();
    if (!background_.IsEmpty())
      background_.Draw(dc, 0, 0);
    else
      dc.BitBlt(0, 0, part.Width(), part.Height(), target, x + part.left, y + part.top, platform::SRCCOPY);
  } else {
    dc.FillRect(rect, platform::COLORREF(timer.background_color));
  }
  const std::optional<IAssessmentQueries::TestClock> clock = Clock();
  std::int32_t seconds = clock ? *clock->seconds_left : 0;
  // The time spent, in a test without a time limit.
  if (seconds < 0) seconds = seconds == std::numeric_limits<std::int32_t>::min() ? 0 : -seconds;
  dc.SelectFont(font_);
  dc.SetTextColor(platform::COLORREF(timer.text_color));
  dc.SetBkMode(platform::TRANSPARENT);
  dc.DrawText(FormatTimeLeft(seconds), rect, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
  picture.DrawOut(target, x, y);
}

void CWndTestTimer::PaintContent(DeviceContext& dc) { Draw(dc, 0, 0, false); }
