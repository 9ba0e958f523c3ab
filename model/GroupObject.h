#pragma once
// A group of objects (object groups, forms, radio groups, questions, results question rows)
// whose transition overrides those of its members when set.

#include "model/BaseObject.h"
#include "model/Transition.h"

class CGroupObject : public CBaseObject {
 public:
  using CBaseObject::CBaseObject;

  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;

  std::int32_t GetTransitionType(TransitionDirection direction) const { return transition_.GetEffect(direction); }
  std::int32_t GetTransitionDelay(TransitionDirection direction) const { return transition_.GetDelay(direction); }
  std::int32_t GetTransitionSpeed(TransitionDirection direction) const { return transition_.GetSpeed(direction); }
  // Old packed transition bits of a stored form or radio group; returns the flags without them.
  std::uint32_t ConvertOldTransitionBits(std::uint32_t flags, std::int32_t in_delay, std::int32_t in_speed,
                                         std::int32_t out_delay, std::int32_t out_speed) {
    return transition_.ConvertLegacyFlags(flags, in_delay, in_speed, out_delay, out_speed);
  }
  CTransition& GetTransition() { return transition_; }
  const CTransition& GetTransition() const { return transition_; }

  // A results row that is not shown; the results question group answers it.
  virtual bool IsRowHidden() const { return false; }

 private:
  CTransition transition_;
};
