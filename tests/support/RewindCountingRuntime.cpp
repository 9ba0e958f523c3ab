/*
 * Supplies Flash runtimes that do nothing but count Rewind calls into a caller's int. Each one
 * reports that it is not playing, fully loaded and not starting, and gives no picture and no
 * function results.
 */
#include "tests/support/RewindCountingRuntime.h"

#include <QImage>

namespace testsupport {
namespace {

class RewindCountingRuntime : public platform::FlashRuntime {
 public:
  explicit RewindCountingRuntime(int& rewinds) : rewinds_(rewinds) {}
  void SetGeometry(int, int, int, int) override {}
  void SetVisible(bool) override {}
  void Play() override {}
  void Pause() override {}
  void Rewind() override { ++rewinds_; }
  bool IsPlaying() const override { return false; }
  int PercentLoaded() const override { return 100; }
  bool IsStarting() const override { return false; }
  std::optional<std::u16string> CallFunction(const std::u16string&) override { return std::nullopt; }
  QImage Picture() const override { return {}; }

 private:
  int& rewinds_;
};

}  // namespace

// The lambda captures the counter by reference, so every runtime it makes shares that one int,
// which must outlive them all.
platform::FlashRuntimeMaker RewindCountingRuntimes(int& rewinds) {
  return [&rewinds](QWidget*, const platform::FlashMovieSettings&, platform::FlashRuntimeEvents) {
    return std::make_unique<RewindCountingRuntime>(rewinds);
  };
}

}  // namespace testsupport
