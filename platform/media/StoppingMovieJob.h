#pragma once
// Internal to the platform layer: a movie that must not loop, made ready for the Flash runtime
// away from the thread of the windows (SwfStopAtEnd.h), for a large compressed movie takes
// seconds to inflate. A worker thread reads the file and rewrites it, then posts a message to
// the control's window, which takes the result in its own turn. Destroying the job breaks the
// work off and waits for the worker, which stops within one piece of inflating.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/media/MovieBytes.h"
#include "platform/win/Messages.h"

namespace platform {

class StoppingMovieJob {
 public:
  StoppingMovieJob(std::string path, WindowHandle window, std::uint32_t message);
  ~StoppingMovieJob();
  StoppingMovieJob(const StoppingMovieJob&) = delete;
  StoppingMovieJob& operator=(const StoppingMovieJob&) = delete;

  // Whether the worker has finished (and posted the message).
  bool Done() const { return done_; }
  // Once done: the movie to hand over in place of the file, or empty when the
  // file is to be played as it is (it cannot be read, is too large, or cannot be stopped).
  MovieBytes Take();

 private:
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> done_{false};
  std::mutex mutex_;
  MovieBytes result_;
  std::thread worker_;  // last: it starts once the rest is in place
};

}  // namespace platform
