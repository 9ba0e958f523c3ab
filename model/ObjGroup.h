#pragma once
// An object group ("OGRP"); its flags mark the summary group of a results page.

#include "model/GroupObject.h"

class CObjGroup : public CGroupObject {
 public:
  static constexpr std::uint32_t kSummaryGroup = 0x1;

  CObjGroup(CTitleData& title, CBaseObject* parent, std::u16string name = {});
  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;

  std::uint32_t group_flags = 0;
};
