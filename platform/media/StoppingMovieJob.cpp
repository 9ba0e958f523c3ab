/*
 * Runs the reading and rewriting of a movie on a thread of its own. The worker stores any result
 * under the mutex, sets done_ and posts the message. Take hands over the result once and leaves
 * the job empty. The destructor sets cancelled_ and joins the worker.
 */
#include "platform/media/StoppingMovieJob.h"

#include <optional>
#include <utility>

#include "platform/media/SwfStopAtEnd.h"

namespace platform {

StoppingMovieJob::StoppingMovieJob(std::string path, WindowHandle window, std::uint32_t message)
    : worker_([this, path = std::move(path), window, message] {
        std::optional<MovieBytes> stopping;
        if (const std::optional<MovieBytes> movie = ReadSwfMovieFile(path))
          stopping = SwfStoppingAtEnd(*movie, &cancelled_);
        if (stopping) {
          std::lock_guard lock(mutex_);
          result_ = std::move(*stopping);
        }
        done_ = true;
        PostMessage(window, message);
      }) {}

StoppingMovieJob::~StoppingMovieJob() {
  cancelled_ = true;
  worker_.join();
}

MovieBytes StoppingMovieJob::Take() {
  std::lock_guard lock(mutex_);
  return std::exchange(result_, {});
}

}  // namespace platform
