#pragma once
// The progress bar: over the pages of its scope, or over a timer's duration.

#include <cstdint>

#include "model/CWObject.h"

class CPlate;

enum ProgressBarStyle : std::uint32_t {
  kProgressPages = 0x4,
  kProgressTimer = 0x8,
  kProgressCountDown = 0x80,
};

class CObjProgressBar : public CCWObject {
 public:
  CObjProgressBar(CTitleData& title, CBaseObject* parent, std::u16string name = {}, CResRef resource = {});

  void ResolveObjectIds(CTitleData& title) override;
  virtual CPlate* GetScopeRoot(CTitleData& title) const;

  // The bar's step and range, and its position for the page shown. `position` comes in as
  // the bar's current position (-1 before the first one) and may be none; `current_page`
  // may be none.
  void ComputeProgress(std::int32_t& step, std::int32_t& maximum, std::int32_t* position,
                       const CPlate* current_page) const;

  std::uint32_t style = 0x50;
  std::int32_t background_color = 0xEEEEEE;
  std::int32_t bar_color = 0xFF0000;
  std::int32_t step = 1;
  std::int32_t maximum = 10;
  std::int32_t frame_id = 0;
  CBaseObject* frame = nullptr;
  ObjectTag scope = tags::TITL;
  std::int32_t timer_interval = 1000;   // milliseconds
  std::int32_t timer_duration = 10000;  // milliseconds

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};
