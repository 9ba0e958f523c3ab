/*
 * Creates the test timer with the inherited text style and loads its colours and font, reading the
 * font only after both colours.
 */
#include "model/ObjTestTimer.h"

#include "model/ObjTOC.h"

CObjTestTimer::CObjTestTimer(CTitleData& title, CBaseObject* parent, std::u16string name)
    : CCWObject(title, parent, kObjectTestTimer, {}, std::move(name)) {
  InheritTextStyle(title, parent, font, text_color);
}

ReadCount CObjTestTimer::LoadOwnPart(CTitleData&, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  if (in.Int(background_color) && in.Int(text_color)) in.Nested([&] { return ReadStreamLogFont(stream, font); });
  return in.Count();
}
