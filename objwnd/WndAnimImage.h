#pragma once
// The window of an animation object: an animated GIF played over the page behind it, with
// trigger 6 (done playing) when the animation runs out, or a Flash movie played by the Flash
// control. A movie that does not play shows its first frame: where the Flash runtime plays it,
// the live control stays, stopped at that frame; elsewhere a window-less control kept at frame 0
// draws it, and the live control exists only while the movie plays. A poll every second fires
// trigger 6 once the movie has stopped. An explicit Stop or Pause is not an end.
//
// Implementation: WndAnimImage.cpp (GIFs and the common part), WndAnimImageFlash.cpp (movies).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objwnd/GifAnim.h"
#include "objwnd/ShockwaveFlash.h"
#include "player/WndObject.h"

class CFlashParam;
class CObjAnimImage;
class CPlate;
class CRes;
class CWndPage;

class CWndAnimImage : public CWndObject {
 public:
  static constexpr int kFlashPollTimer = 99;
  static constexpr std::uint32_t kFlashPollMs = 1000;
  // Posted by Stop: the movie the runtime plays goes back to its first frame.
  static constexpr std::uint32_t kMsgRewindMovie = platform::WM_USER + 210;
  // The size of a movie whose frame cannot be read.
  static constexpr int kDefaultFlashWidth = 200;
  static constexpr int kDefaultFlashHeight = 150;

  // Null when the object's GIF file does not load: the page then goes without the window.
  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  // Draws an animation object at its place on the page: through the page's live window when
  // it has one, else the first frame of its file.
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  CWndAnimImage();
  ~CWndAnimImage() override;

  bool Play() override;
  bool Stop() override;
  bool Pause() override;
  bool IsPlaying() override;
  bool IsTransparent() override;
  bool ShowsLivePicture() const override;
  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void GrabBackground() override;
  void ChangeContents(CRes* resource) override;
  // Loads another animation in place of the current one; false when its file does not load.
  bool ChangeAnimation(CRes& resource);

  // Flash commands of the executor.
  void GotoFrame(int frame) override;
  void Forward() override;
  void Back() override;
  void TGotoLabel(const std::u16string& target, const std::u16string& label) override;
  void SetVariable(const std::u16string& name, const std::u16string& value) override;
  void GetVariable(const std::u16string& name, CVariable* variable) override;
  void CallFunction(const std::u16string& name, const std::u16string& argument, CVariable* result) override;

  // Hands the object's Flash parameters to a control.
  static void ApplyFlashParams(platform::FlashPlayer& control, const std::vector<std::unique_ptr<CFlashParam>>& params);

  CGifAnim* Animation() const { return gif_.get(); }
  bool IsFlash() const;
  // The live control while the movie plays, and the first-frame picture otherwise.
  CShockwaveFlash* FlashControl() const { return flash_.get(); }
  CShockwaveFlash* Snapshot() const { return snapshot_.get(); }

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnSize(platform::Size size) override;
  void OnTimer(platform::TimerSpace space, int id) override;
  void PaintContent(platform::DeviceContext& dc) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  CObjAnimImage& Anim() const;
  void PlaceUnplaced(int width, int height);
  // Reloads the animation when its file changed; 1 when it did.
  platform::LRESULT RecheckMedia();
  void RecomposeAround(const platform::Rect& old_rect);
  // The page under the window, into a device context at `rect`.
  void DrawPageBehind(platform::DeviceContext& dc, const platform::Rect& rect);

  // Flash (WndAnimImageFlash.cpp).
  void CreateFlashOnCreate();
  bool CreateFlashControl(const platform::Rect& rect);
  void DestroyFlashControl();
  // A control at the movie's first frame, its snapshot taken, and the control kept only for an
  // autostart object or a movie the runtime plays.
  void LoadMovie(const platform::Rect& rect);
  // A control for a command: false with neither a control nor a snapshot.
  bool EnsureFlashControl();
  bool PlayFlash();
  // The movie ended (the poll found it stopped, or the control told its end): done playing,
  // unless the play already ended (or was paused or stopped).
  void EndFlashPlay();
  bool ChangeMovie(CRes& resource, const platform::Rect& old_rect);
  void RecheckMovie();
  void DrawFlash(platform::DeviceContext& dc, int x, int y);

  std::unique_ptr<CGifAnim> gif_;
  std::unique_ptr<CShockwaveFlash> flash_;
  std::unique_ptr<CShockwaveFlash> snapshot_;
  // The movie now loaded (local path), and whether the window shows a movie at all.
  std::string movie_path_;
  bool flash_mode_ = false;
  bool creating_ = false;
};
