#pragma once
// The table of contents, and the rules shared by the objects that show the learner's place
// in the title: the text style taken from the levels above, and the scope root.

#include <cstdint>

#include "model/CWObject.h"
#include "model/LogFont.h"

class CPlate;

// The font and text colour of the nearest tree node above `parent`, or else of the title root.
void InheritTextStyle(CTitleData& title, const CBaseObject* parent, LogFont& font, std::int32_t& text_color);

// The node whose subtree an object on `parent` covers for a scope tag ("TITL", "CHAP",
// "SECT", "TEST" or "TSEC"); `frame` is the object's frame in a framed title.
CPlate* FindScopeRoot(CTitleData& title, const CBaseObject* parent, ObjectTag scope, const CBaseObject* frame);

enum TocDisplayKind : std::int32_t {
  kTocList = 0,
  kTocTree = 1,
  kTocDropDown = 2,
};

class CObjTOC : public CCWObject {
 public:
  CObjTOC(CTitleData& title, CBaseObject* parent, std::u16string name = {});

  void ResolveObjectIds(CTitleData& title) override;
  void StampIfReferring(std::int32_t time, const CBaseObject* object) override;
  CPlate* GetScopeRoot(CTitleData& title) const;

  std::int32_t display_kind = kTocTree;
  std::int32_t include_pages = 1;
  std::int32_t show_icons = 1;
  std::int32_t no_border = 0;
  std::int32_t background_color = 0xFFFFFF;  // -1: the page's background colour
  std::int32_t text_color = 0;
  LogFont font;
  std::int32_t frame_id = 0;
  CBaseObject* frame = nullptr;
  ObjectTag scope = tags::TITL;

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};
