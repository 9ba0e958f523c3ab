#pragma once
// The test timer: shows the time left in a test in its own colours and font.

#include "model/CWObject.h"
#include "model/LogFont.h"

class CObjTestTimer : public CCWObject {
 public:
  CObjTestTimer(CTitleData& title, CBaseObject* parent, std::u16string name = {});

  bool IsResizable() const override { return false; }

  std::int32_t background_color = -1;  // -1: the page shows through
  std::int32_t text_color = 0;
  LogFont font;

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};
