#pragma once
// The window of a progress bar: a framed bar, filled in proportion to its position within a
// range, with optional ticks, a bar colour and a bar image tiled along it. The position comes
// from the page's place among the pages of a scope, from the time since a timer bar started,
// or from the executor's Step Progress and Set Progress (stepped bars).

#include <cstdint>
#include <memory>

#include "player/Bmp.h"
#include "player/ObjectCommands.h"
#include "player/WndObject.h"

class CObjProgressBar;
class CPlate;
class CWndPage;

class CWndProgressBar : public CWndObject, public IProgressControl {
 public:
  // Flag bits of the bar's style beyond those the model reads.
  static constexpr std::uint32_t kStyleVertical = 0x1;
  static constexpr std::uint32_t kStyleTicks = 0x2;
  static constexpr std::uint32_t kStyleStepped = 0x10;
  static constexpr std::uint32_t kStyleAutoStart = 0x20;
  static constexpr std::uint32_t kStyleBuiltInImage = 0x40;

  ~CWndProgressBar() override;

  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  // Draws the bar at its place on the page: through the page's live window when it has one,
  // else from the model at the preview position.
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);
  // The bar of `model` in a w x h rectangle at (x, y); background -1 leaves what is there. The
  // fill comes from `bar_picture` (the whole fill, cut or stretched to the bar) where given,
  // else it is made where it shows.
  static void DrawProgressBar(platform::DeviceContext& dc, const CObjProgressBar& model, const CPlate* current_page,
                              int x, int y, int w, int h, std::int32_t position, const CBmp* bar_picture, int zoom);
  // `part` of the full-length fill of a bar rectangle of w x h: the bar colour with the bar
  // image tiled on it.
  static void BuildBarPicture(const CObjProgressBar& model, int w, int h, const platform::Rect& part, CBmp& picture);

  bool Play() override;
  bool Stop() override;
  bool IsPlaying() override { return running_; }
  bool IsTransparent() override;
  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void GrabBackground() override;

  // The executor's operations: stepped bars only; the old position, or -1.
  std::int32_t StepProgress();
  std::int32_t SetProgressValue(std::int32_t value);
  void Step() override { StepProgress(); }
  void SetValue(int value) override { SetProgressValue(value); }

  std::int32_t Position() const { return position_; }

 protected:
  void OnCreate() override;
  void OnSize(platform::Size size) override;
  void OnMove(platform::Point position) override;
  void OnTimer(platform::TimerSpace space, int id) override;
  void PaintContent(platform::DeviceContext& dc) override;

 private:
  CObjProgressBar& Bar() const;
  // Caps the position at the range and redraws the bar over a freshly taken background.
  std::int32_t SetProgress(std::int32_t value);
  void StopTimer();
  // Rebuilds the bar picture when what it is made from changed.
  void UpdateBarPicture();
  platform::Rect BarRect() const;

  std::int32_t position_ = 0;
  // What lies behind the part of the window that pictures of it hold (background_part_).
  CBmp background_;
  platform::Rect background_part_;
  CBmp bar_picture_;
  struct BarCache {
    bool built_in = false, vertical = false, ticks = false;
    std::int32_t bar_color = 0;
    const void* image = nullptr;
    platform::Rect rect;
    friend bool operator==(const BarCache&, const BarCache&) = default;
  };
  BarCache cache_;
  bool cache_valid_ = false;
  bool running_ = false;
  // Whole seconds of the monotonic clock when the timer bar started.
  std::int64_t start_seconds_ = 0;
};
