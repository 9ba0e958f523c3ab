#pragma once
// The show (in) and hide (out) transition of a tree node, content object or group.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/RecordStream.h"

class CTitleData;

// The effects, numbered as titles store them.
enum TransitionEffect : std::int32_t {
  kTransitionInherit = -1,  // tree nodes only: take the parent's page transition
  kTransitionNone = 0,
  kTransitionFlyTop = 24,
  kTransitionFlyTopRight = 25,
  kTransitionFlyRight = 26,
  kTransitionFlyBottomRight = 27,
  kTransitionFlyBottom = 28,
  kTransitionFlyBottomLeft = 29,
  kTransitionFlyLeft = 30,
  kTransitionFlyTopLeft = 31,
  kTransitionRandom = 32,
  kTransitionRandomDrawn = 33,
};

enum class TransitionDirection { In, Out };

class CTransition {
 public:
  CTransition() = default;
  // A copy starts with clear cell marks; assignment copies them too.
  CTransition(const CTransition& other);
  CTransition& operator=(const CTransition& other);
  virtual ~CTransition() = default;

  void Set(std::int32_t in_effect, std::int32_t in_delay, std::int32_t in_speed, std::int32_t out_effect,
           std::int32_t out_delay, std::int32_t out_speed);
  std::int32_t GetEffect(TransitionDirection direction) const;
  std::int32_t GetDelay(TransitionDirection direction) const;
  std::int32_t GetSpeed(TransitionDirection direction) const;
  void SetEffect(TransitionDirection direction, std::int32_t effect);

  // The embedded record, with the bytes left of its owner's part as the limit.
  virtual ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit);

  // Turns the packed direction bits of old files into fly effects; returns the flags without them.
  std::uint32_t ConvertLegacyFlags(std::uint32_t flags, std::int32_t in_delay, std::int32_t in_speed,
                                   std::int32_t out_delay, std::int32_t out_speed);

  // Random orders for the dissolve and random-lines effects; empty until prepared.
  void PrepareRandomOrder(std::int32_t cells, std::int32_t lines);
  const std::vector<std::int32_t>& CellOrder() const;
  const std::vector<std::int32_t>& LineOrder() const;
  std::vector<std::uint8_t>& CellMarks();
  std::int32_t cell_cursor = 0;
  std::int32_t line_cursor = 0;

 private:
  std::int32_t in_effect_ = kTransitionNone;
  std::int32_t in_delay_ = 0;
  std::int32_t in_speed_ = 10;
  std::int32_t out_effect_ = kTransitionNone;
  std::int32_t out_delay_ = 0;
  std::int32_t out_speed_ = 10;
  // Only the transitions that have run a random effect hold the orders: every object of a
  // title has a transition, and few of them ever run one.
  struct RandomOrder {
    std::vector<std::int32_t> cells;
    std::vector<std::int32_t> lines;
    std::vector<std::uint8_t> marks;
  };
  std::unique_ptr<RandomOrder> order_;
};
