#pragma once
// The base of every content object shown in a window of its own (text, images, media,
// buttons, form elements ...): kind, place and size on the page, visibility, main resource,
// show and hide transition. Objects whose own class is not built yet load as this class.

#include <vector>

#include "model/BaseObject.h"
#include "model/LimitedReader.h"
#include "model/Res.h"
#include "model/Transition.h"

class CActionItem;
class CReference;

enum ObjectKind : std::int32_t {
  kObjectText = 0,
  kObjectImage = 1,
  kObjectAnimImage = 2,
  kObjectVideo = 3,
  kObjectAudio = 4,
  kObjectButton = 5,
  kObjectToc = 6,
  kObjectReferenceList = 7,
  kObjectDocument = 8,
  kObjectIpix = 9,
  kObjectOther = 10,
  kObjectFormElement = 11,
  kObjectTestTimer = 12,
  kObjectMenu = 13,
  kObjectEquation = 14,
  kObjectProgressBar = 15,
};

enum ContentFlags : std::uint32_t {
  kContentInsideText = 0x4000,
  kContentRightAnchored = 0x1000000,
  kContentBottomAnchored = 0x2000000,
};

struct ObjectPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const ObjectPoint&) const = default;
};

class CCWObject : public CBaseObject {
 public:
  CCWObject(CTitleData& title, CBaseObject* parent, std::int32_t kind, CResRef resource = {}, std::u16string name = {});

  // The outermost reader of a record: the word carrying the content-object part, that part,
  // and then the kind's own fields (LoadOwnPart).
  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;
  // The content-object part; `limit` counts the word that carried it.
  virtual ReadCount LoadContentPart(CTitleData& title, CRecordStream& stream, ReadCount limit);
  void AddOwnBounds(ObjectRect& rect, const CPlate* page) const override;
  void DropResource(const CRes& resource) override;
  // Audio objects, buttons and menus always answer clicks.
  bool HasClickAction() const override;

  // Radio buttons, check boxes, menus and test timers keep their size when fitted to a page.
  virtual bool IsResizable() const;
  virtual bool HasExternalSource() const { return false; }
  // Gives numbered sub-items new numbers from the counter; by default a parent content
  // object rewrites the marker of this embedded object. Not used by the player.
  virtual void RenumberIds(std::int32_t& next_id);
  virtual bool IsVisual() const { return true; }
  virtual std::int32_t ReplaceEmbeddedMarker(std::int32_t old_id, std::int32_t new_id);
  virtual bool IsControlHosted() const { return false; }
  // The main items of the action children (owned by the actions), then the kind's own items.
  virtual void CollectActionItems(std::vector<CActionItem*>& items, std::vector<CBaseObject*>& owners);
  // The reference entry of kinds that hold exactly one (images, media, documents, panoramas).
  virtual const CReference* GetReference() const { return nullptr; }

  std::int32_t GetObjectKind() const { return kind_; }
  // Form elements keep the word of their record ("ENTY", "COMB", ...); 0 for other kinds.
  ObjectTag GetElementTag() const { return element_tag_; }
  void SetElementTag(ObjectTag tag) { element_tag_ = tag; }

  // Geometry in page pixels; a node anchors right and bottom measures (by default the
  // enclosing node of the object).
  std::int32_t GetLeft(const CBaseObject* node = nullptr) const;
  std::int32_t GetTop(const CBaseObject* node = nullptr) const;
  std::int32_t GetWidth() const { return width_; }
  std::int32_t GetHeight() const { return height_; }
  void SetLeft(std::int32_t x, const CBaseObject* node = nullptr);
  void SetTop(std::int32_t y, const CBaseObject* node = nullptr);
  void SetWidth(std::int32_t width) { width_ = width; }
  void SetHeight(std::int32_t height) { height_ = height; }
  ObjectRect GetRect(const CBaseObject* node = nullptr) const;
  void SetRect(const ObjectRect& rect, const CBaseObject* node = nullptr);
  ObjectPoint GetPosition(const CBaseObject* node = nullptr) const { return {GetLeft(node), GetTop(node)}; }
  ObjectPoint GetSize() const { return {width_, height_}; }
  // The stored values, without anchoring.
  std::int32_t GetStoredX() const { return x_; }
  std::int32_t GetStoredY() const { return y_; }

  // The effective show (in) or hide (out) transition: enclosing groups with an effect
  // override the object's own; objects inside content objects have none.
  std::int32_t GetTransitionType(TransitionDirection direction) const;
  std::int32_t GetTransitionParam1(TransitionDirection direction) const;
  std::int32_t GetTransitionDuration(TransitionDirection direction) const;
  CTransition& GetTransition() { return transition_; }
  const CTransition& GetTransition() const { return transition_; }

  bool IsInitiallyVisible() const { return visible_ != 0; }
  void SetInitiallyVisible(bool visible) { visible_ = visible ? 1 : 0; }
  // On top when set here or, for an object inside another content object, on its parent.
  bool IsOnTop() const;
  void SetOnTop(bool on_top) { on_top_ = on_top ? 1 : 0; }
  bool KeepsAspect() const { return keep_aspect_ != 0; }
  void SetKeepAspect(bool keep) { keep_aspect_ = keep ? 1 : 0; }
  std::uint32_t GetContentFlags() const { return content_flags_; }
  void SetContentFlags(std::uint32_t flags) { content_flags_ = flags; }
  CRes* GetResource() const { return resource_.Get(); }
  const CResRef& GetResourceRef() const { return resource_; }
  void SetResource(CResRef resource) { resource_ = std::move(resource); }

  // Where an immediate Move To or Size To put the object; used while the marks are set.
  ObjectPoint runtime_position{-1, -1};
  ObjectPoint runtime_size{};
  bool moved = false;
  bool sized = false;

 protected:
  // The kind's own fields after the content-object part; `count` is what was consumed so
  // far of `limit`. Reports the new count.
  virtual ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count);
  // A resource id of the kind's own fields: 0 and -1 give none, an unknown id leaves `ref`.
  static void LookUpResource(CTitleData& title, std::int32_t id, CResRef& ref);
  // The object or enclosing group whose transition applies in that direction; none when
  // the object has no transition.
  const CTransition* EffectiveTransition(TransitionDirection direction) const;
  virtual bool HasNoTransition() const;

 private:
  const CPlate* AnchorPlate(const CBaseObject* node) const;

  std::int32_t kind_;
  ObjectTag element_tag_ = 0;
  std::int32_t visible_ = 1;
  std::int32_t on_top_ = 0;
  CResRef resource_;
  std::uint32_t content_flags_ = 0;
  CTransition transition_;
  std::int32_t lock_ = 0;
  std::int32_t keep_aspect_ = 0;
  std::int32_t x_ = -1;
  std::int32_t y_ = -1;
  std::int32_t width_ = -1;
  std::int32_t height_ = -1;
};
