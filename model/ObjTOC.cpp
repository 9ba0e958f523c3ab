/*
 * Works out which part of the title's tree an object showing the learner's place covers, and gives
 * such objects their starting text style. FindScopeRoot first climbs the object's ancestors for
 * chapter, section and test scopes. Failing that, it falls back to a frame under the title root in
 * framed titles, or else to the nearest assignable unit or title. CObjTOC loads its display
 * settings and stored frame id, turns the id into an object after loading, and feeds its scope and
 * frame to FindScopeRoot.
 */
#include "model/ObjTOC.h"

#include "model/Plate.h"
#include "model/TitleData.h"

namespace {

CBaseObject* ResolveFrame(CTitleData& title, std::int32_t id) {
  // 0 and -1 mean no frame.
  return id == 0 || id == -1 ? nullptr : title.FindObjectById(id);
}

bool IsClimbScope(ObjectTag scope) {
  return scope == tags::CHAP || scope == tags::SECT || scope == tags::TEST || scope == tags::TSEC;
}

}  // namespace

void InheritTextStyle(CTitleData& title, const CBaseObject* parent, LogFont& font, std::int32_t& text_color) {
  font = LogFont();
  // These defaults stand when neither an enclosing node nor a root exists.
  font.height = -13;
  font.SetFaceName(u"Arial");
  text_color = 0;
  if (const CPlate* node = parent ? FindEnclosingPlate(parent) : nullptr) {
    node->GetFont(font, text_color);
  } else if (const CPlate* root = title.GetRoot()) {
    root->GetFont(font, text_color);
  }
}

CPlate* FindScopeRoot(CTitleData& title, const CBaseObject* parent, ObjectTag scope, const CBaseObject* frame) {
  if (scope == tags::TSEC) {
    // A test-section scope widens to the whole test when the node found is a test.
    if (const CPlate* drawer = FindRandomizingTestNode(parent); drawer && drawer->GetTag() == tags::TEST) {
      scope = tags::TEST;
    }
  }
  if (IsClimbScope(scope)) {
    const bool section_scope = scope == tags::SECT || scope == tags::TSEC;
    for (const CBaseObject* up = parent; up; up = up->GetParent()) {
      // Groups and content objects between the object and its node are passed.
      auto* node = dynamic_cast<CPlate*>(const_cast<CBaseObject*>(up));
      if (!node) continue;
      const ObjectTag tag = node->GetTag();
      if (tag == scope) return node;
      if (tag == tags::PAGE) continue;
      if (!section_scope && (tag == tags::SECT || tag == tags::TSEC)) continue;
      // Any other node ends the climb: a chapter scope on a page directly under the title returns
      // the title node.
      return node;
    }
  }
  CPlate* root = title.GetRoot();
  // A framed title uses the root's child that is the object's frame, or the root when none
  // matches.
  if (title.UsesFrames()) {
    if (root && frame) {
      for (const auto& child : root->Children()) {
        if (child.get() == frame) {
          if (auto* node = dynamic_cast<CPlate*>(child.get())) return node;
        }
      }
    }
    return root;
  }
  for (const CBaseObject* up = parent; up; up = up->GetParent()) {
    if (up->GetTag() == tags::ASSU || up->GetTag() == tags::TITL) {
      if (auto* node = dynamic_cast<CPlate*>(const_cast<CBaseObject*>(up))) return node;
    }
  }
  return root;
}

CObjTOC::CObjTOC(CTitleData& title, CBaseObject* parent, std::u16string name)
    : CCWObject(title, parent, kObjectToc, {}, std::move(name)) {
  InheritTextStyle(title, parent, font, text_color);
}

ReadCount CObjTOC::LoadOwnPart(CTitleData&, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  [&] {
    if (!in.Int(display_kind) || !in.Int(include_pages) || !in.Int(show_icons) || !in.Int(no_border)) return;
    if (!in.Int(background_color) || !in.Int(text_color)) return;
    if (!in.Nested([&] { return ReadStreamLogFont(stream, font); })) return;
    if (!in.Int(frame_id)) return;
    in.UInt(scope);
  }();
  return in.Count();
}

void CObjTOC::ResolveObjectIds(CTitleData& title) { frame = ResolveFrame(title, frame_id); }

void CObjTOC::StampIfReferring(std::int32_t time, const CBaseObject* object) {
  // Only raises the stamp, never lowers it.
  if (frame && frame == object && GetTimeStamp() < time) Touch(time);
}

CPlate* CObjTOC::GetScopeRoot(CTitleData& title) const { return FindScopeRoot(title, GetParent(), scope, frame); }
