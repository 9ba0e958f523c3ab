#pragma once
// The Flash control as this platform offers it. A movie set on a live control (one with a
// window, under the real clock) plays, from the next turn on, through the Flash runtime plug-in
// (FlashRuntime.h: Ruffle's web build in a Qt WebEngine view over the control) where the
// plug-in, Qt WebEngine and Ruffle's files are present. The movie reads local files of its own
// folder and of those its host allows (SetFileAccess, FlashFiles.h); Base leads its relative
// addresses. The runtime offers Play, Stop, Rewind, Playing, PercentLoaded, CallFunction and
// the movie's reports; it lacks GetVariable, SetVariable, GotoFrame, TGotoLabel, Forward and
// Back: for a movie it plays, those do nothing, and GetVariable raises FlashUnsupportedCall.
//
// Everywhere else the control is a stand-in that keeps the control's surface: it reads the
// movie's header (frame size,
// frame rate, frame count, background), runs the timeline on the platform clock (a movie that
// does not loop stops on its last frame after frame count / frame rate seconds; Loop is on
// until a host turns it off, as with the desktop control), keeps the movie's variables (from
// FlashVars and SetVariable) and draws a placeholder: the movie's background colour, or what
// the host draws behind it, with a thin frame and a small film glyph.
//
// A movie named "player.swf" is the video player movie: the stand-in plays the file named in
// its variables through the platform's media player and talks the player movie's
// ExternalInterface protocol (FlashVideoRole.h), looking for the clip's cue points every 100 ms. Every other movie
// answers CallFunction with a dispatch error, as a movie that registered no callbacks does.
//
// Reports of the movie (the FlashCall event) reach the host after the call that caused them
// returns. The control can draw and answer calls without a native window (probes, renderings).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/media/FlashFiles.h"
#include "platform/media/MovieBytes.h"
#include "platform/media/SwfHeader.h"
#include "platform/win/Bitmap.h"
#include "platform/win/GdiTypes.h"
#include "platform/win/Window.h"

namespace platform {

class FlashVideoRole;

// The error a control call raises (a dispatch exception); the description may be empty.
class FlashDispatchError : public std::runtime_error {
 public:
  explicit FlashDispatchError(std::u16string description)
      : std::runtime_error("Flash dispatch error"), description_(std::move(description)) {}
  const std::u16string& Description() const { return description_; }

 private:
  std::u16string description_;
};

// The error of a call that the Flash runtime playing the movie does not offer.
class FlashUnsupportedCall : public FlashDispatchError {
 public:
  FlashUnsupportedCall() : FlashDispatchError(u"") {}
};

class FlashRuntime;
class StoppingMovieJob;

class FlashPlayer : public Window {
 public:
  using FlashCallSink = std::function<void(const std::u16string& request)>;
  using Backdrop = std::function<void(DeviceContext& dc, const Rect& rect)>;
  using MovieEndSink = std::function<void()>;

  // The version the stand-in reports: Flash 10, major version in the high 16 bits.
  static constexpr std::int32_t kStandInVersion = 0x000A0000;
  // Frames a second for a movie whose header gives none.
  static constexpr double kDefaultFrameRate = 12.0;

  FlashPlayer();
  ~FlashPlayer() override;

  // A child control; false when this machine has no Flash control (SetFlashControlVersion 0).
  bool CreateControl(Window& parent, int id, const Rect& rect, bool visible);

  // Properties and methods of the control.
  void SetMovie(const std::u16string& path);
  void SetLoop(bool loop) { loop_ = loop; }
  // 100 once the movie has loaded, 0 before (and for a file that is no movie).
  std::int32_t PercentLoaded() const;
  void Play();
  void Stop();
  void Back();
  void Forward();
  void Rewind();
  bool GetPlaying();
  void SetPlaying(bool playing);
  void StopPlay() { Stop(); }
  void GotoFrame(std::int32_t frame);
  std::int32_t GetFlashVersion() const;
  void SetWMode(const std::u16string& value) { properties_[u"wmode"] = value; }
  void SetSAlign(const std::u16string& value) { properties_[u"salign"] = value; }
  void SetMenu(bool menu) { properties_[u"menu"] = menu ? u"true" : u"false"; }
  void SetBase(const std::u16string& value) { properties_[u"base"] = value; }
  void SetScale(const std::u16string& value) { properties_[u"scale"] = value; }
  void SetBGColor(const std::u16string& value);
  void SetQuality2(const std::u16string& value) { properties_[u"quality"] = value; }
  void TGotoLabel(const std::u16string& target, const std::u16string& label);
  void SetVariable(const std::u16string& name, const std::u16string& value);
  // Raises FlashDispatchError (no description) for a name that cannot name a variable.
  std::u16string GetVariable(const std::u16string& name);
  void SetFlashVars(const std::u16string& vars);
  void SetAllowScriptAccess(const std::u16string& value) { properties_[u"allowscriptaccess"] = value; }
  void SetSeamlessTabbing(bool on) { properties_[u"seamlesstabbing"] = on ? u"true" : u"false"; }
  // An ExternalInterface request; the answer in the same XML form. Raises FlashDispatchError
  // when the movie has no such function.
  virtual std::u16string CallFunction(const std::u16string& request);
  void DisableLocalSecurity() { properties_[u"localsecurity"] = u"off"; }
  void SetAllowFullScreen(const std::u16string& value) { properties_[u"allowfullscreen"] = value; }

  // The control's current picture into a rectangle of a device context; where the movie has
  // no background, what the device context holds stays.
  void DrawControl(DeviceContext& dc, const Rect& rect);

  void SetFlashCallSink(FlashCallSink sink) { flash_call_ = std::move(sink); }
  // Told (at the next turn) when a movie that does not loop, played by the runtime, shows its
  // last frame while playing; Playing answers false from then on.
  void SetMovieEndSink(MovieEndSink sink) { movie_end_ = std::move(sink); }
  // Draws what lies behind the live control (its client rectangle), for movies without a
  // background colour of their own.
  void SetBackdrop(Backdrop backdrop) { backdrop_ = std::move(backdrop); }
  // The files that a movie the runtime plays may read besides those of its own folder; set
  // before the movie.
  void SetFileAccess(FlashFileAccess access) { files_ = std::move(access); }

  // What the stand-in knows of its movie.
  const std::u16string& Movie() const { return movie_; }
  const std::optional<SwfHeader>& Header() const { return header_; }
  std::int32_t CurrentFrame();
  bool GetLoop() const { return loop_; }
  std::u16string Property(const std::u16string& name) const;
  FlashVideoRole* VideoRole() const { return video_.get(); }

  // Sends a report of the movie to the host (at the next turn when the control has a window).
  void ReportFlashCall(const std::u16string& request);
  // Tells the host (the movie end sink, at the next turn) that the movie shows its end.
  void ReportMovieEnd();
  // Whether the Flash runtime plays the movie (else the stand-in serves).
  bool HasRuntime() const { return runtime_ != nullptr; }
  // Whether the Flash runtime plays the movie or is on its way to: the control shows the movie's
  // own pictures, its first frame while it does not play.
  bool UsesRuntime() const;

 protected:
  void OnPaint(DeviceContext& dc) override;
  void OnLButtonDown(const MouseEvent& event) override;
  void OnTimer(TimerSpace space, int id) override;
  void OnSize(Size size) override;
  LRESULT OnMessage(std::uint32_t message, WPARAM wparam, LPARAM lparam) override;

 private:
  // Brings the timeline up to the clock.
  void Settle();
  double FrameRate() const;
  // Hands the movie to the Flash runtime where one can play it; one that must not loop is first
  // made to stop at its end, away from this thread.
  void StartRuntime();
  // Starts the runtime on the movie, or on `stopping` in its place when not empty.
  void CreateRuntime(MovieBytes stopping);
  // The runtime shows the last frame of a movie made to stop there.
  void MovieEnded();
  std::int32_t FrameCount() const;
  bool IsTransparent() const;  // WMode transparent
  // Whether a picture of the movie drawn without the runtime shows what the runtime would: on the
  // real clock, where the runtime may play it. Elsewhere the placeholder stays, so that pictures
  // that do not run on the real clock stay the same.
  bool DrawsMovieFrames() const;
  // What the movie's first frame at a size is kept under (FlashFirstFrames.h).
  std::string FirstFrameKey(int width, int height) const;
  // Keeps the picture the runtime shows now as the movie's first frame.
  void RememberFirstFrame();
  // The runtime's picture with this window painted `colour` beneath the view.
  Bitmap PictureOver(COLORREF colour);
  // The movie's first frame as the runtime showed it, where it did; false where it did not.
  bool DrawRememberedFrame(DeviceContext& dc, const Rect& rect) const;

  std::u16string movie_;
  std::optional<SwfHeader> header_;
  std::optional<COLORREF> bg_colour_;  // BGColor, over the header's
  bool loop_ = true;
  bool playing_ = false;
  std::int32_t frame_ = 0;
  std::int32_t start_frame_ = 0;  // where the current run of playing began
  std::int64_t start_ms_ = 0;
  std::map<std::u16string, std::u16string> variables_;
  std::map<std::u16string, std::u16string> properties_;
  std::vector<std::u16string> pending_calls_;
  FlashCallSink flash_call_;
  MovieEndSink movie_end_;
  Backdrop backdrop_;
  FlashFileAccess files_;
  std::unique_ptr<FlashVideoRole> video_;
  std::unique_ptr<FlashRuntime> runtime_;
  // The movie being made to stop at its end for the runtime (Loop off), before the runtime starts.
  std::unique_ptr<StoppingMovieJob> stopping_;
  // The runtime is to start on the movie (at the next turn, or once it is made to stop).
  bool awaiting_runtime_ = false;
  // The runtime plays a movie made to stop at its end, which it reports.
  bool reports_end_ = false;
  // While set, this window paints only this colour (beneath a transparent movie's view).
  std::optional<COLORREF> paint_under_;
  int first_frame_looks_ = 0;  // of a transparent movie's view, for its first frame
};

// What a control creation on this machine reports: the stand-in's version, or 0 for no Flash
// control at all (tests). Returns the previous value.
std::int32_t SetFlashControlVersion(std::int32_t version);
std::int32_t FlashControlVersion();

// "a=1&b=two%20words" into its pairs, decoded ('+' is a space, %XX a byte of UTF-8).
std::map<std::u16string, std::u16string> ParseFlashVars(const std::u16string& vars);

}  // namespace platform
