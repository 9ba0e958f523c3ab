#pragma once
// A text block: rich text (RTF) or plain text with fill, border, outline, margin and links.
// A link is an RTF field whose code names one of the text's link items ("##Action n") or
// one of its references ("##Reference n").

#include <memory>
#include <string>
#include <vector>

#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/ResReference.h"
#include "model/UString.h"

enum TextFlags : std::uint32_t {
  kTextBorderStyleMask = 0x3,
  kTextKindMask = 0xFF0,
  kTextWrapsAroundObjects = 0x1000,
  kTextScrolls = 0x2000,
};

namespace platform {
class DeviceContext;
}

class CObjText : public CCWObject {
 public:
  CObjText(CTitleData& title, CBaseObject* parent, std::u16string name = {});

  void ResolveObjectIds(CTitleData& title) override;
  void StampIfReferring(std::int32_t time, const CBaseObject* object) override;
  void DropResource(const CRes& resource) override;
  void RenumberIds(std::int32_t& next_id) override;
  std::int32_t ReplaceEmbeddedMarker(std::int32_t old_id, std::int32_t new_id) override;
  void CollectActionItems(std::vector<CActionItem*>& items, std::vector<CBaseObject*>& owners) override;

  // The stored text cut after its outermost RTF group (with one CR and one LF after it).
  static std::string TrimRtf(std::string_view text);

  // Link upkeep after loading: old link keywords become link items (files before
  // version 3), then fields and items are made to agree.
  void ConvertOldTextLinks(CTitleData& title);
  // True when a field, item or reference was added, cut or deleted.
  bool ValidateTextLinks(CTitleData& title);
  // Rewrites the number after the first occurrence of `code` followed by `old_number`.
  bool RewriteLinkNumber(std::string_view code, std::int64_t old_number, std::int64_t new_number);

  // The plain text of the block, without link codes.
  std::u16string GetPlainText() const;
  // Border width, outline and inner margin together.
  std::int32_t GetInset() const;
  // The object's rectangle in its own coordinates, shrunk by the inset.
  ObjectRect GetTextRect() const;

  // A page object the text flows around: its place relative to the text's inner area.
  struct WrapFrame {
    CCWObject* object = nullptr;
    ObjectRect rect;
  };
  // For a text that flows around objects: the objects of the page list (in z-order) that lie
  // above it and overlap its inner area. Groups and objects inside content objects do not count.
  std::vector<WrapFrame> WrapAroundObjects(const std::vector<CBaseObject*>& page_objects,
                                           const CBaseObject* page) const;

  // Limits drawing of an object placed inside this text, drawn with its top-left corner at
  // (x, y), to the text's inner rectangle. False (nothing clipped) when the object lies wholly
  // inside it.
  bool ClipToTextArea(platform::DeviceContext& dc, int x, int y, const CCWObject& object,
                      const CBaseObject* page = nullptr) const;
  // The same for an object that stands at `place` on the page (a window that has just moved).
  bool ClipToTextArea(platform::DeviceContext& dc, int x, int y, const ObjectRect& place,
                      const CBaseObject* page = nullptr) const;

  CActionItem* FindLinkItem(std::uint32_t link_id);
  CReference* FindReference(std::int32_t id);

  CUString text;
  std::u16string wide_text;  // runtime: what the window shows
  std::int32_t fill_color = -1;
  std::vector<CReference> references;
  std::vector<std::unique_ptr<CActionItem>> link_items;
  std::int32_t draw_as_image = 0;
  std::int32_t border_color = 0;
  std::uint32_t text_flags = 0;
  std::uint32_t border_width = 0;
  std::int32_t outline_color = 0;
  std::int32_t outline_flag = 0;
  std::uint32_t inner_margin = 0;
  std::int32_t linked_object_id = 0;  // as stored
  CBaseObject* linked_object = nullptr;

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};
