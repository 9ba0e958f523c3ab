#include "platform/media/FlashPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include <QImage>

#include "platform/media/FlashFirstFrames.h"
#include "platform/media/FlashInvoke.h"
#include "platform/media/FlashRuntime.h"
#include "platform/media/FlashVideoRole.h"
#include "platform/media/StoppingMovieJob.h"
#include "platform/system/Utf.h"
#include "platform/win/BitmapQt.h"
#include "platform/win/Clock.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/Dispatcher.h"
#include "platform/win/WindowPicture.h"

namespace platform {
namespace {

constexpr std::uint32_t kMsgFlashCall = WM_USER + 197;
constexpr std::uint32_t kMsgStartVideo = WM_USER + 198;
constexpr std::uint32_t kMsgAutostartVideo = WM_USER + 199;
constexpr std::uint32_t kMsgStartRuntime = WM_USER + 200;
constexpr std::uint32_t kMsgMovieStopping = WM_USER + 201;
constexpr std::uint32_t kMsgMovieEnded = WM_USER + 202;
// A movie that reports its end ends by its timeline only when the report is this late (a
// quarter of the movie's length, or 2 s if more): the runtime's frames may lag the clock.
constexpr double kLateEndShare = 0.25;
constexpr double kLateEndLeastS = 2.0;
// The video player movie looks for passed cue points this often.
constexpr int kCuePointTimer = 1;
constexpr std::uint32_t kCuePointPollMs = 100;
// A transparent movie's view that shows nothing of it yet is looked at again this often, this
// many times at most, while the movie rests at its first frame.
constexpr int kFirstFrameTimer = 2;
constexpr std::uint32_t kFirstFrameLookMs = 20;
constexpr int kFirstFrameLooks = 150;
constexpr COLORREF kFrameColour = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kGlyphColour = RGB(0x50, 0x50, 0x50);
constexpr COLORREF kGlyphHoles = RGB(0xE8, 0xE8, 0xE8);

std::int32_t g_version = FlashPlayer::kStandInVersion;

bool IsPlayerMovie(const std::u16string& path) {
  const auto slash = path.find_last_of(u"/\\");
  std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  for (char16_t& c : name)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return name == u"player.swf";
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Names the movie's variables may have: letters, digits, '_', '$', and the path marks '.', '/'
// and ':'.
bool IsVariableName(const std::u16string& name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$' ||
           c == u'.' || c == u'/' || c == u':';
  });
}

// A small strip of film: a dark band with light sprocket holes along both edges.
void DrawFilmGlyph(DeviceContext& dc, int x, int y) {
  constexpr int kWidth = 18, kHeight = 14;
  dc.FillRect(Rect::FromSize(x, y, kWidth, kHeight), kGlyphColour);
  for (int hole = 0; hole < 4; ++hole) {
    dc.FillRect(Rect::FromSize(x + 2 + hole * 4, y + 1, 2, 2), kGlyphHoles);
    dc.FillRect(Rect::FromSize(x + 2 + hole * 4, y + kHeight - 3, 2, 2), kGlyphHoles);
  }
  dc.FillRect(Rect::FromSize(x + 4, y + 4, kWidth - 8, kHeight - 8), RGB(0x90, 0x90, 0x90));
}

}  // namespace

std::int32_t SetFlashControlVersion(std::int32_t version) { return std::exchange(g_version, version); }
std::int32_t FlashControlVersion() { return g_version; }

std::map<std::u16string, std::u16string> ParseFlashVars(const std::u16string& vars) {
  auto decode = [](std::u16string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'+') {
        bytes += ' ';
      } else if (text[i] == u'%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
        bytes += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
        i += 2;
      } else {
        bytes += WideToUtf8(text.substr(i, 1));
      }
    }
    return Utf8ToWide(bytes);
  };
  std::map<std::u16string, std::u16string> pairs;
  std::size_t start = 0;
  while (start <= vars.size()) {
    std::size_t end = vars.find(u'&', start);
    if (end == std::u16string::npos) end = vars.size();
    const std::u16string_view pair = std::u16string_view(vars).substr(start, end - start);
    if (!pair.empty()) {
      const auto eq = pair.find(u'=');
      if (eq == std::u16string_view::npos) {
        pairs[decode(pair)] = u"";
      } else if (eq > 0) {
        pairs[decode(pair.substr(0, eq))] = decode(pair.substr(eq + 1));
      }
    }
    start = end + 1;
  }
  return pairs;
}

FlashPlayer::FlashPlayer() = default;

FlashPlayer::~FlashPlayer() {
  stopping_.reset();
  runtime_.reset();
  video_.reset();
  Destroy();
}

bool FlashPlayer::CreateControl(Window& parent, int id, const Rect& rect, bool visible) {
  if (g_version == 0) return false;
  WindowParams params;
  params.kind = WindowKind::Child;
  params.parent = &parent;
  params.class_name = u"ShockwaveFlash";
  params.rect = rect;
  params.control_id = id;
  params.visible = visible;
  return Create(params);
}

std::int32_t FlashPlayer::GetFlashVersion() const { return g_version; }

void FlashPlayer::SetMovie(const std::u16string& path) {
  movie_ = path;
  const SwfHeaderResult read = ReadSwfHeaderFile(WideToUtf8(path));
  header_ = read.header;
  frame_ = 0;
  // The desktop control starts a movie as soon as it has loaded it.
  playing_ = header_.has_value();
  start_frame_ = 0;
  start_ms_ = GetClock().NowMs();
  if (IsCreated()) KillTimer(TimerSpace::Fixed, kCuePointTimer);
  video_.reset();
  stopping_.reset();
  runtime_.reset();
  awaiting_runtime_ = false;
  reports_end_ = false;
  if (IsPlayerMovie(path)) {
    video_ = std::make_unique<FlashVideoRole>(*this);
    video_->AddVars(variables_);
    if (IsCreated()) Post(kMsgStartVideo);
  } else if (header_ && IsCreated() && !GetClock().IsVirtual()) {
    // At the next turn: a control that its host destroys at once (a snapshot's) starts none.
    Post(kMsgStartRuntime);
    awaiting_runtime_ = true;
  }
  Invalidate();
}

void FlashPlayer::StartRuntime() {
  if (!detail::WindowAccess::Widget(*this) || runtime_ || video_ || !header_ || stopping_) {
    awaiting_runtime_ = false;
    return;
  }
  // The runtime loops every movie: one that must not is handed over stopping at its last frame.
  if (!loop_) {
    stopping_ = std::make_unique<StoppingMovieJob>(WideToUtf8(movie_), Handle(), kMsgMovieStopping);
    return;
  }
  CreateRuntime({});
}

void FlashPlayer::CreateRuntime(MovieBytes stopping) {
  awaiting_runtime_ = false;
  QWidget* widget = detail::WindowAccess::Widget(*this);
  if (!widget || runtime_ || video_ || !header_) return;
  FlashMovieSettings settings;
  settings.movie_path = WideToUtf8(movie_);
  settings.base = FlashBaseAddress(settings.movie_path, Property(u"base"));
  settings.flash_vars = Property(u"flashvars");
  const auto html_colour = [](COLORREF colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return Utf8ToWide(text);
  };
  if (bg_colour_) settings.background = html_colour(*bg_colour_);
  if (const std::optional<COLORREF> stage = bg_colour_ ? bg_colour_ : header_->background)
    settings.stage = html_colour(*stage);
  settings.scale = Property(u"scale");
  settings.salign = Property(u"salign");
  settings.quality = Property(u"quality");
  settings.menu = Property(u"menu") != u"false";
  settings.transparent = IsTransparent();
  std::u16string access = Property(u"allowscriptaccess");
  for (char16_t& c : access)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  settings.script_access = access != u"never";
  settings.loop = loop_;
  const Rect client = ClientRect();
  if (Bitmap* frame = FlashFirstFrame(FirstFrameKey(client.Width(), client.Height()))) {
    const QImage& image = ImageOf(*frame);
    if (image.format() == QImage::Format_ARGB32_Premultiplied) {
      const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
      settings.first_frame.assign(pixels, pixels + std::size_t(image.width()) * std::size_t(image.height()));
      settings.first_frame_width = image.width();
    }
  }
  const bool reports_end = !stopping.empty();
  if (reports_end) settings.movie_bytes = std::make_shared<const MovieBytes>(std::move(stopping));
  runtime_ = CreateFlashRuntime(
      widget, settings,
      {.flash_call = [this](const std::u16string& request) { ReportFlashCall(request); },
       .loaded =
           [this] {
             // The movie starts now, from its first frame on the screen: its timeline (for
             // Playing and the end of a movie that does not loop) counts from here.
             if (playing_) start_ms_ = GetClock().NowMs();
             first_frame_looks_ = 0;
             RememberFirstFrame();
             // What this window painted beneath the view until now goes.
             Invalidate();
           },
       .ended = [this] { MovieEnded(); },
       .file = [this](const std::string& path) { return FlashMovieFile(WideToUtf8(movie_), files_, path); }});
  reports_end_ = runtime_ && reports_end;
  // The movie starts as the control left it meanwhile: stopped only by a call, for the timeline
  // of the movie counts from when the runtime has loaded it (Settle).
  if (runtime_ && !playing_) runtime_->Pause();
  Invalidate();
}

void FlashPlayer::MovieEnded() {
  if (!reports_end_ || loop_) return;
  Settle();
  frame_ = FrameCount() - 1;
  if (std::exchange(playing_, false)) ReportMovieEnd();
}

void FlashPlayer::ReportMovieEnd() {
  if (IsCreated()) Post(kMsgMovieEnded);
}

std::int32_t FlashPlayer::PercentLoaded() const {
  if (stopping_) return 0;
  if (runtime_) return runtime_->PercentLoaded();
  return header_ ? 100 : 0;
}

double FlashPlayer::FrameRate() const {
  return header_ && header_->frame_rate > 0 ? header_->frame_rate : kDefaultFrameRate;
}

std::int32_t FlashPlayer::FrameCount() const { return header_ ? std::max<std::int32_t>(header_->frame_count, 1) : 1; }

void FlashPlayer::Settle() {
  if (!playing_) return;
  if (stopping_ || (runtime_ && (runtime_->PercentLoaded() < 100 || runtime_->IsStarting()))) {
    // The runtime is still loading the movie (or has yet to get it), which has not started yet.
    start_ms_ = GetClock().NowMs();
    return;
  }
  const std::int64_t elapsed_ms = GetClock().NowMs() - start_ms_;
  const std::int64_t advanced = std::int64_t(std::floor(double(elapsed_ms) * FrameRate() / 1000.0));
  const std::int64_t frame = start_frame_ + advanced;
  const std::int32_t count = FrameCount();
  if (loop_) {
    frame_ = std::int32_t(frame % count);
  } else if (reports_end_ && frame >= count - 1) {
    // The runtime tells when the screen shows the end (MovieEnded).
    frame_ = count - 1;
    const double late_s = std::max(kLateEndLeastS, kLateEndShare * count / FrameRate());
    if (frame >= count + std::int64_t(late_s * FrameRate())) playing_ = false;
  } else if (frame >= count) {
    frame_ = count - 1;
    playing_ = false;
  } else {
    frame_ = std::int32_t(frame);
  }
}

void FlashPlayer::Play() {
  Settle();
  // A movie that ran to its end starts again from its first frame.
  const bool ended = header_ && !playing_ && !loop_ && frame_ >= FrameCount() - 1;
  if (runtime_) {
    // The runtime rests on the last frame (the stop action the movie was handed with): it loads
    // the movie anew, which then plays from its first frame as the timeline does.
    if (ended) runtime_->Rewind();
    runtime_->Play();
  }
  if (!header_ || playing_) return;
  if (ended) frame_ = 0;
  playing_ = true;
  start_frame_ = frame_;
  start_ms_ = GetClock().NowMs();
}

void FlashPlayer::Stop() {
  Settle();
  playing_ = false;
  if (runtime_) runtime_->Pause();
}

void FlashPlayer::Back() {
  if (runtime_) return;
  Stop();
  frame_ = std::max(0, frame_ - 1);
}

void FlashPlayer::Forward() {
  if (runtime_) return;
  Stop();
  frame_ = std::min(FrameCount() - 1, frame_ + 1);
}

void FlashPlayer::Rewind() {
  Stop();
  frame_ = 0;
  if (runtime_) runtime_->Rewind();
}

bool FlashPlayer::GetPlaying() {
  Settle();
  return playing_;
}

void FlashPlayer::SetPlaying(bool playing) {
  if (playing) {
    Play();
  } else {
    Stop();
  }
}

void FlashPlayer::GotoFrame(std::int32_t frame) {
  if (runtime_) return;
  Settle();
  frame_ = std::clamp(frame, 0, FrameCount() - 1);
  start_frame_ = frame_;
  start_ms_ = GetClock().NowMs();
}

std::int32_t FlashPlayer::CurrentFrame() {
  Settle();
  return frame_;
}

void FlashPlayer::SetBGColor(const std::u16string& value) {
  properties_[u"bgcolor"] = value;
  std::u16string_view digits = value;
  if (digits.starts_with(u"#")) digits.remove_prefix(1);
  if (digits.size() != 6) return;
  std::uint32_t rgb = 0;
  for (char16_t c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return;
    rgb = rgb << 4 | std::uint32_t(digit);
  }
  bg_colour_ = RGB(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
  Invalidate();
}

void FlashPlayer::TGotoLabel(const std::u16string& /*target*/, const std::u16string& /*label*/) {
  // The runtime has no way to it either.
  // Frame labels live in the movie's tags, which the stand-in does not read: no frame is
  // known by a label, and the desktop control ignores unknown labels.
}

void FlashPlayer::SetVariable(const std::u16string& name, const std::u16string& value) {
  if (runtime_) return;
  if (!name.empty()) variables_[name] = value;
}

std::u16string FlashPlayer::GetVariable(const std::u16string& name) {
  if (runtime_) throw FlashUnsupportedCall();
  if (!IsVariableName(name)) throw FlashDispatchError(u"");
  if (name == u"$version") {
    const int major = g_version >> 16;
    return u"LNX " + Utf8ToWide(std::to_string(major)) + u",0,0,0";
  }
  const auto it = variables_.find(name);
  return it == variables_.end() ? std::u16string() : it->second;
}

void FlashPlayer::SetFlashVars(const std::u16string& vars) {
  properties_[u"flashvars"] = vars;
  const auto pairs = ParseFlashVars(vars);
  for (const auto& [name, value] : pairs) variables_[name] = value;
  if (video_) video_->AddVars(pairs);
}

std::u16string FlashPlayer::CallFunction(const std::u16string& request) {
  if (video_) {
    if (std::optional<std::u16string> answer = video_->Call(InvokeName(request), request)) return *answer;
  }
  if (runtime_) {
    if (std::optional<std::u16string> answer = runtime_->CallFunction(request)) return *answer;
  }
  throw FlashDispatchError(u"");
}

bool FlashPlayer::IsTransparent() const {
  std::u16string wmode = Property(u"wmode");
  for (char16_t& c : wmode)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return wmode == u"transparent";
}

std::u16string FlashPlayer::Property(const std::u16string& name) const {
  const auto it = properties_.find(name);
  return it == properties_.end() ? std::u16string() : it->second;
}

void FlashPlayer::ReportFlashCall(const std::u16string& request) {
  if (!IsCreated()) return;
  pending_calls_.push_back(request);
  Post(kMsgFlashCall);
}

void FlashPlayer::DrawControl(DeviceContext& dc, const Rect& rect) {
  if (rect.IsEmpty()) return;
  if (video_) {
    video_->Draw(dc, rect);
    return;
  }
  // Until the runtime has drawn the movie, its view holds no picture of it.
  if (runtime_ && runtime_->PercentLoaded() == 100) {
    Bitmap picture;
    {
      // A transparent movie's picture holds this window's own painting of what lies behind it.
      const PaintingAtOnce painting;
      ImageOf(picture) = runtime_->Picture();
    }
    if (!picture.IsEmpty()) {
      // A transparent movie (WMode transparent) leaves what lies behind it.
      DeviceContext source(picture);
      dc.AlphaBlend(rect.left, rect.top, rect.Width(), rect.Height(), source, 0, 0, picture.Width(), picture.Height(),
                    255);
      return;
    }
  }
  std::optional<COLORREF> colour = bg_colour_;
  if (!colour && header_) colour = header_->background;
  if (DrawsMovieFrames()) {
    // The movie's first frame where the runtime has shown it before; else what its view shows
    // until then: the stage colour, or what lies behind a transparent movie.
    if (DrawRememberedFrame(dc, rect) || IsTransparent()) return;
    if (colour) dc.FillRect(rect, *colour);
    return;
  }
  // A transparent movie on its way to the runtime leaves what lies behind it, as its view does on
  // the screen meanwhile (a page picture taken then, for a page transition, shows the same).
  if ((runtime_ || awaiting_runtime_ || stopping_) && IsTransparent()) return;
  if (colour) dc.FillRect(rect, *colour);
  dc.FillRect(Rect{rect.left, rect.top, rect.right, rect.top + 1}, kFrameColour);
  dc.FillRect(Rect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, kFrameColour);
  dc.FillRect(Rect{rect.left, rect.top, rect.left + 1, rect.bottom}, kFrameColour);
  dc.FillRect(Rect{rect.right - 1, rect.top, rect.right, rect.bottom}, kFrameColour);
  if (rect.Width() >= 26 && rect.Height() >= 22) DrawFilmGlyph(dc, rect.left + 4, rect.top + 4);
}

bool FlashPlayer::UsesRuntime() const { return runtime_ || ((awaiting_runtime_ || stopping_) && FlashRuntimeMayRun()); }

bool FlashPlayer::DrawsMovieFrames() const {
  return header_ && !video_ && !GetClock().IsVirtual() && (runtime_ || FlashRuntimeMayRun());
}

std::string FlashPlayer::FirstFrameKey(int width, int height) const {
  const std::string path = WideToUtf8(movie_);
  std::error_code error;
  const auto stamp = std::filesystem::last_write_time(path, error).time_since_epoch().count();
  const auto size = std::filesystem::file_size(path, error);
  std::u16string drawing;
  for (const char16_t* name : {u"wmode", u"bgcolor", u"scale", u"salign", u"quality", u"base", u"flashvars"})
    drawing += Property(name) + u'\n';
  return path + '\n' + std::to_string(stamp) + ' ' + std::to_string(size) + ' ' + std::to_string(width) + 'x' +
         std::to_string(height) + '\n' + WideToUtf8(drawing);
}

void FlashPlayer::RememberFirstFrame() {
  if (!runtime_ || !IsCreated()) return;
  Bitmap picture;
  if (IsTransparent()) {
    // The view shows the movie's shapes over what this window paints beneath it: painted black
    // and then white beneath, the two pictures give the movie's own, and how much of each pixel
    // it covers.
    picture = PictureOver(RGB(0, 0, 0));
    const Bitmap over_white = PictureOver(RGB(0xFF, 0xFF, 0xFF));
    if (over_white.Width() != picture.Width() || over_white.Height() != picture.Height()) return;
    bool covers = false;
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) {
        const std::uint32_t black = picture.Pixel(x, y), white = over_white.Pixel(x, y);
        // Over black a pixel is the movie's colour, premultiplied; white shows through what it
        // leaves uncovered.
        const int shows =
            ((int(white >> 16 & 0xFF) - int(black >> 16 & 0xFF)) + (int(white >> 8 & 0xFF) - int(black >> 8 & 0xFF)) +
             (int(white & 0xFF) - int(black & 0xFF))) /
            3;
        const std::uint32_t alpha = std::uint32_t(std::clamp(0xFF - shows, 0, 0xFF));
        covers = covers || alpha != 0;
        const auto channel = [&](int shift) { return std::min(black >> shift & 0xFF, alpha) << shift; };
        picture.SetPixel(x, y, alpha << 24 | channel(16) | channel(8) | channel(0));
      }
    }
    if (!covers) {
      // The view has not drawn the movie yet (it lags the page a little): while the movie rests
      // at its first frame, it is looked at again.
      if (!playing_ && ++first_frame_looks_ < kFirstFrameLooks)
        SetTimer(TimerSpace::Fixed, kFirstFrameTimer, kFirstFrameLookMs);
      return;
    }
  } else {
    ImageOf(picture) = runtime_->Picture();
  }
  const Rect client = ClientRect();
  if (picture.Width() != client.Width() || picture.Height() != client.Height()) return;
  RememberFlashFirstFrame(FirstFrameKey(client.Width(), client.Height()), std::move(picture));
}

Bitmap FlashPlayer::PictureOver(COLORREF colour) {
  paint_under_ = colour;
  Bitmap picture;
  {
    const PaintingAtOnce painting;
    ImageOf(picture) = runtime_->Picture();
  }
  paint_under_.reset();
  return picture;
}

bool FlashPlayer::DrawRememberedFrame(DeviceContext& dc, const Rect& rect) const {
  Bitmap* frame = FlashFirstFrame(FirstFrameKey(rect.Width(), rect.Height()));
  if (!frame) return false;
  DeviceContext source(*frame);
  dc.AlphaBlend(rect.left, rect.top, rect.Width(), rect.Height(), source, 0, 0, frame->Width(), frame->Height(), 255);
  return true;
}

void FlashPlayer::OnSize(Size size) {
  if (runtime_) runtime_->SetGeometry(0, 0, size.cx, size.cy);
}

void FlashPlayer::OnPaint(DeviceContext& dc) {
  if (paint_under_) {
    dc.FillRect(ClientRect(), *paint_under_);
    return;
  }
  // The runtime's view covers the control; a transparent movie shows what lies behind it, also
  // while the runtime is on its way.
  if (runtime_ || (awaiting_runtime_ && IsTransparent())) {
    if (backdrop_) backdrop_(dc, ClientRect());
    // Until the view shows the movie, its first frame where the runtime has shown it before.
    if ((!runtime_ || runtime_->PercentLoaded() < 100) && DrawsMovieFrames()) DrawRememberedFrame(dc, ClientRect());
    return;
  }
  // A movie without a background of its own shows what lies behind the control.
  if (backdrop_ && !video_) backdrop_(dc, ClientRect());
  DrawControl(dc, ClientRect());
}

void FlashPlayer::OnTimer(TimerSpace space, int id) {
  if (space == TimerSpace::Fixed && id == kCuePointTimer && video_) video_->PollCuePoints();
  if (space == TimerSpace::Fixed && id == kFirstFrameTimer) {
    KillTimer(space, id);
    if (runtime_ && !playing_) RememberFirstFrame();
  }
}

void FlashPlayer::OnLButtonDown(const MouseEvent& event) {
  if (video_) video_->Click(ClientRect(), event.pos);
}

LRESULT FlashPlayer::OnMessage(std::uint32_t message, WPARAM wparam, LPARAM lparam) {
  if (message == kMsgStartVideo) {
    if (video_) video_->Start();
    if (video_ && video_->HasCuePoints()) SetTimer(TimerSpace::Fixed, kCuePointTimer, kCuePointPollMs);
    Post(kMsgAutostartVideo);
    return 0;
  }
  if (message == kMsgAutostartVideo) {
    if (video_) video_->Autostart();
    return 0;
  }
  if (message == kMsgStartRuntime) {
    StartRuntime();
    return 0;
  }
  if (message == kMsgMovieStopping) {
    // A report of a job since replaced is passed over: the current one reports for itself.
    if (!stopping_ || !stopping_->Done()) return 0;
    Settle();  // the timeline counts from here
    MovieBytes stopping = stopping_->Take();
    stopping_.reset();
    CreateRuntime(std::move(stopping));
    return 0;
  }
  if (message == kMsgMovieEnded) {
    // The host may destroy this control meanwhile: nothing follows.
    if (MovieEndSink sink = movie_end_) sink();
    return 0;
  }
  if (message == kMsgFlashCall) {
    if (pending_calls_.empty()) return 0;
    const std::u16string request = std::move(pending_calls_.front());
    pending_calls_.erase(pending_calls_.begin());
    // The host may destroy this control while it handles the report: nothing follows it.
    if (FlashCallSink sink = flash_call_) sink(request);
    return 0;
  }
  return Window::OnMessage(message, wparam, lparam);
}

}  // namespace platform
