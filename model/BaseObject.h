#pragma once
// The base of every object of the title tree: identity, place in the tree, the shared first
// part of every object record, and the tree walks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ObjectTag.h"
#include "model/RecordStream.h"

class CTitleData;
class CPlate;
class CRes;

struct ObjectRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool operator==(const ObjectRect&) const = default;
};

class CBaseObject {
 public:
  // The id comes from the title's counter unless the title is loading (the record sets it).
  // The parent is noted but the object is not added to its children.
  CBaseObject(CTitleData& title, CBaseObject* parent, ObjectTag tag, std::u16string name = {});
  virtual ~CBaseObject();
  CBaseObject(const CBaseObject&) = delete;
  CBaseObject& operator=(const CBaseObject&) = delete;

  // Reads this class's part of the record within `limit` and reports the bytes consumed.
  virtual ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit);
  // The size of the stored part, as the authoring side counts it.
  virtual std::int32_t GetDataSize() const { return 0; }
  std::int64_t GetTreeSize() const;
  virtual bool HasClickAction() const;
  // True for an action fired by a click or double click.
  virtual bool IsClickAction() const { return false; }
  // Touches every object at or below this one that refers to `object`.
  void PropagateStamp(std::int32_t time, const CBaseObject* object);
  void ResetRuntimeFlag();
  // Grows `rect` by the objects at or below this one.
  void GetBounds(ObjectRect& rect, const CPlate* page) const;
  // Turns stored object ids into objects once the whole title is read.
  virtual void ResolveObjectIds(CTitleData& title);
  // Forgets every reference this object itself holds to the resource.
  virtual void DropResource(const CRes& resource);

  // This object or the first match depth-first among its descendants.
  CBaseObject* FindObjectById(std::int32_t id);
  void Touch(std::int32_t time);
  bool IsLockedInTree(const CTitleData& title) const;

  ObjectTag GetTag() const { return tag_; }
  void SetTag(ObjectTag tag) { tag_ = tag; }
  std::int32_t GetId() const { return id_; }
  void SetId(std::int32_t id) { id_ = id; }
  const std::u16string& GetName() const { return name_; }
  void SetName(std::u16string name) { name_ = std::move(name); }
  std::int32_t GetFlags() const { return flags_; }
  void SetFlags(std::int32_t flags) { flags_ = flags; }
  std::int32_t GetTimeStamp() const { return time_stamp_; }
  std::int32_t GetRuntimeWord() const { return runtime_word_; }
  void SetRuntimeWord(std::int32_t word) { runtime_word_ = word; }
  CTitleData& GetTitle() const { return *title_; }

  CBaseObject* GetParent() const { return parent_; }
  void SetParent(CBaseObject* parent) { parent_ = parent; }
  const std::vector<std::unique_ptr<CBaseObject>>& Children() const { return children_; }
  CBaseObject* AppendChild(std::unique_ptr<CBaseObject> child);
  // True when `ancestor` is this object or encloses it.
  bool IsWithin(const CBaseObject* ancestor) const;

 protected:
  // This object's own part of the tree walks PropagateStamp, ResetRuntimeFlag and GetBounds.
  virtual void StampIfReferring(std::int32_t, const CBaseObject*) {}
  virtual void ResetOwnRuntimeFlag() { runtime_word_ = 0; }
  virtual void AddOwnBounds(ObjectRect&, const CPlate*) const {}

 private:
  CTitleData* title_;
  std::u16string name_;
  ObjectTag tag_;
  std::int32_t id_ = 0;
  CBaseObject* parent_;
  std::vector<std::unique_ptr<CBaseObject>> children_;
  std::int32_t flags_ = 0;
  std::int32_t time_stamp_ = 0;
  std::int32_t runtime_word_ = 0;
};
