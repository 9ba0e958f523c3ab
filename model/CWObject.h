#pragma once
// The base of every content object shown in a window of its own (text, images, media,
// buttons, form elements ...). Objects whose own class is not built yet load as this class.

#include "model/BaseObject.h"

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

class CCWObject : public CBaseObject {
 public:
  CCWObject(CTitleData& title, CBaseObject* parent, std::int32_t kind, std::u16string name = {});

  // The outermost reader of a record: the word carrying the content-object part, that part,
  // and then the kind's own fields.
  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;
  // The content-object part; `limit` counts the word that carried it.
  virtual ReadCount LoadContentPart(CTitleData& title, CRecordStream& stream, ReadCount limit);

  std::int32_t GetObjectKind() const { return kind_; }
  // Form elements keep the word of their record ("ENTY", "COMB", ...); 0 for other kinds.
  ObjectTag GetElementTag() const { return element_tag_; }
  void SetElementTag(ObjectTag tag) { element_tag_ = tag; }

 private:
  std::int32_t kind_;
  ObjectTag element_tag_ = 0;
};
