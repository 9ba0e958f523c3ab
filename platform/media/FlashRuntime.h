#pragma once
// Internal to the platform layer: a Flash runtime that plays a movie for the Flash control
// (FlashPlayer.h). The runtime is Ruffle's web build in a Qt WebEngine view, which lives in a
// plug-in of its own (platform/media/plugin/flash/), opened when the first movie is to play, so
// that neither starting the program nor a title without a Flash movie loads Qt WebEngine.
// Where the plug-in, Qt WebEngine or Ruffle's files are missing, no runtime is made and the
// control's stand-in serves.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/MovieBytes.h"

#if defined(__GNUC__) && !defined(MARIVEL_PLUGIN_ENTRY)
#define MARIVEL_PLUGIN_ENTRY __attribute__((visibility("default")))
#elif !defined(MARIVEL_PLUGIN_ENTRY)
#define MARIVEL_PLUGIN_ENTRY
#endif

class QImage;
class QWidget;

namespace platform {

// The movie and the control's parameters, as the control had them when the movie was set.
struct FlashMovieSettings {
  std::string movie_path;  // a local file
  // When set, the movie as the runtime is to play it, in place of the file's bytes.
  std::shared_ptr<const MovieBytes> movie_bytes;
  // Where the movie's relative addresses lead: an http(s) address, or a local folder (absolute,
  // ending in '/') whose files the runtime asks for through FlashRuntimeEvents::file.
  std::string base;
  std::u16string flash_vars;
  std::u16string background;  // "#RRGGBB" or empty: the movie's own
  // "#RRGGBB" or empty: what shows until the movie's first frame (its stage colour).
  std::u16string stage;
  std::u16string scale;  // showall, noborder, exactfit, noscale or empty
  std::u16string salign;
  std::u16string quality;
  bool menu = true;
  bool transparent = false;  // WMode transparent
  bool script_access = true;
  bool loop = true;
  // The movie's first frame as the runtime showed it before, shown until the view draws the
  // movie: premultiplied 0xAARRGGBB, rows top-down, first_frame_width a row; empty when none.
  std::vector<std::uint32_t> first_frame;
  int first_frame_width = 0;
};

// What the runtime reports, on the thread of the program's windows.
struct FlashRuntimeEvents {
  // The movie's fscommands and ExternalInterface calls, as ExternalInterface requests.
  std::function<void(const std::u16string& request)> flash_call;
  // The movie shows its first frame, loaded (PercentLoaded reaches 100) or loaded anew
  // (Rewind); or it failed to load.
  std::function<void()> loaded;
  // A movie handed over stopping at its end (FlashMovieSettings::movie_bytes from
  // SwfStoppingAtEnd) has come there: the view shows its last frame.
  std::function<void()> ended;
  // The local file to give the movie asking for a local path (absolute), or empty when it may
  // not read one there.
  std::function<std::string(const std::string& path)> file;
};

class FlashRuntime {
 public:
  virtual ~FlashRuntime() = default;
  // The view's place in its parent widget, and whether it shows.
  virtual void SetGeometry(int x, int y, int width, int height) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  // Stops the movie at its first frame.
  virtual void Rewind() = 0;
  virtual bool IsPlaying() const = 0;
  virtual int PercentLoaded() const = 0;
  // Whether the movie, loading anew after Rewind, has yet to show its first frame.
  virtual bool IsStarting() const = 0;
  // A request (<invoke name=...>) for one of the movie's ExternalInterface callbacks; the
  // answer in the same XML form, or nothing when the movie has no such callback (or did not
  // answer in time).
  virtual std::optional<std::u16string> CallFunction(const std::u16string& request) = 0;
  // The view's current picture (QImage::Format_ARGB32_Premultiplied), or a null image.
  virtual QImage Picture() const = 0;
};

inline constexpr char kFlashPluginFile[] = "libmarivel-flash.so";
// extern "C" FlashRuntime* marivel_create_flash_runtime(QWidget* parent, const FlashMovieSettings&,
// FlashRuntimeEvents): a runtime playing the movie in a child of `parent`, owned by the
// caller; null when the runtime cannot play here (Ruffle's files missing), after saying why once
// on the standard error.
inline constexpr char kFlashPluginEntry[] = "marivel_create_flash_runtime";
using CreateFlashRuntimeFunction = FlashRuntime* (*)(QWidget* parent, const FlashMovieSettings& settings,
                                                     FlashRuntimeEvents events);

// The runtime of the plug-in for a movie in `parent`, or null when none can run: the plug-in is
// missing (said once on the standard error) or hidden (MARIVEL_FLASH_RUNTIME=off in the
// environment). A maker set with SetFlashRuntimeMaker makes it instead.
std::unique_ptr<FlashRuntime> CreateFlashRuntime(QWidget* parent, const FlashMovieSettings& settings,
                                                 FlashRuntimeEvents events);

// Whether a movie may play through the runtime here: false where the runtime is hidden, or
// could not be made before (the plug-in or Ruffle's files are missing).
bool FlashRuntimeMayRun();

// For tests: a maker of runtimes in place of the plug-in (an empty one restores the plug-in).
// Answers the maker before.
using FlashRuntimeMaker =
    std::function<std::unique_ptr<FlashRuntime>(QWidget* parent, const FlashMovieSettings&, FlashRuntimeEvents)>;
FlashRuntimeMaker SetFlashRuntimeMaker(FlashRuntimeMaker maker);

}  // namespace platform
