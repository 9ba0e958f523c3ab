#pragma once
// The window of a button: a normal, a down (pressed, pointer over it) and an over (hovering)
// picture or animated GIF, or all three states as a strip of equal frames stacked top to
// bottom, or nothing at all (an invisible button). A press released inside runs the button's
// click item and its click actions; a press dragged out and released does nothing.

#include <cstdint>
#include <memory>

#include "objwnd/GifAnim.h"
#include "player/Bmp.h"
#include "player/WndObject.h"

class CObjButton;
class CPlate;
class CRes;
class CWndPage;

class CWndButton : public CWndObject {
 public:
  // Pressed with the pointer inside, pressed with the pointer outside.
  enum PressState : int { kIdle = 0, kPressedInside = 1, kPressedOutside = 2 };

  CWndButton();
  ~CWndButton() override;

  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  // A page rendering: the normal picture (a strip's first frame) at the object's place.
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  void Show() override;
  bool IsTransparent() override;
  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void GrabBackground() override;

  int GetPressState() const { return press_state_; }
  bool IsHovering() const { return hovering_; }
  // The strip frame (1-based) or state picture last drawn: 1 normal, 2 down, 3 over; 0 none.
  int DrawnState() const { return drawn_state_; }
  CGifAnim* CurrentAnimation() const { return current_anim_; }

 protected:
  void OnCreate() override;
  void PaintContent(platform::DeviceContext& dc) override;
  void OnLButtonDown(const platform::MouseEvent& event) override;
  void OnLButtonUp(const platform::MouseEvent& event) override;
  void OnMouseMove(const platform::MouseEvent& event) override;
  void OnCaptureLost(platform::Window* next) override;
  void OnSize(platform::Size size) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  struct ButtonState {
    std::unique_ptr<CGifAnim> animation;
    CBmp picture;
  };
  // What a state shows: a strip frame, an animation or a picture.
  struct Choice {
    int frame = 0;
    CGifAnim* animation = nullptr;
    const CBmp* picture = nullptr;
    int state = 0;
  };

  CObjButton& Button() const;
  bool IsInvisible() const;
  bool LoadState(CRes& resource, ButtonState& state, bool show_errors);
  // Loads the strip or the state images; the size they show at. False when a file that the
  // button cannot do without does not load.
  bool LoadImages(int& width, int& height);
  void DropImages();
  void RecordFileStamps();
  // Reloads images whose files changed; 1 when any did.
  platform::LRESULT RecheckMedia();
  // A button at natural size whose image changed size: everything loaded again at the new size.
  platform::LRESULT Rebuild(int width, int height);
  Choice ChooseState() const;
  void DrawPicture(platform::DeviceContext& dc, int x, int y, const CBmp& picture, int frame);
  void DrawState(platform::DeviceContext& dc, int x, int y);
  void Redraw();
  void ReleaseHover();

  CBmp strip_;
  ButtonState normal_;
  ButtonState down_;
  ButtonState over_;
  int frame_count_ = 1;
  std::int64_t down_stamp_ = 0;
  std::int64_t over_stamp_ = 0;
  int press_state_ = kIdle;
  bool hovering_ = false;
  bool button_down_ = false;
  CBmp background_;
  platform::WindowHandle focus_to_restore_ = 0;
  bool restore_focus_ = false;
  CGifAnim* current_anim_ = nullptr;
  int drawn_state_ = 0;
};
