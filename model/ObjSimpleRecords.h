/*
 * Declares the simple content object classes, each with a constructor and a LoadOwnPart that reads
 * its record, plus overrides of CCWObject's hooks where a class holds more than its main resource.
 * Image, document and IPIX objects expose their embedded CReference through GetReference;
 * equation, IPIX and other objects keep extra resources and so override DropResource.
 */
#pragma once
// The content objects whose records hold little beyond their resource: images, documents,
// equations, IPIX panoramas and other objects (scripts, applets, page extras).

#include <memory>
#include <string>
#include <vector>

#include "model/CWObject.h"
#include "model/ResReference.h"

class CObjImage : public CCWObject {
 public:
  CObjImage(CTitleData& title, CBaseObject* parent, CResRef resource = {}, std::u16string name = {});
  const CReference* GetReference() const override { return &reference; }

  std::int32_t word = 0;
  CReference reference;
  // Stays null until a data block is read from the record.
  std::unique_ptr<Blob> data_block;

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};

class CObjDocument : public CCWObject {
 public:
  CObjDocument(CTitleData& title, CBaseObject* parent, CResRef resource = {}, std::u16string name = {});
  const CReference* GetReference() const override { return &reference; }

  CReference reference;

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};

class CObjEquation : public CCWObject {
 public:
  CObjEquation(CTitleData& title, CBaseObject* parent, CResRef resource = {}, std::u16string name = {});
  void DropResource(const CRes& resource) override;

  CResRef source;  // the equation's source; the object's resource is its picture

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};

class CObjIPIX : public CCWObject {
 public:
  CObjIPIX(CTitleData& title, CBaseObject* parent, CResRef resource = {}, std::u16string name = {});
  const CReference* GetReference() const override { return &reference; }
  bool IsControlHosted() const override { return true; }
  void DropResource(const CRes& resource) override;

  CReference reference;
  std::int32_t word = 0;
  // Extra resources read from the record; ids that were not found leave no entry.
  std::vector<CResRef> resources;

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};

// Codes 0 to 13 are stored in sub_kind and index SubKindName's table in this order.
enum OtherObjectKind : std::int32_t {
  kOtherJava = 0,
  kOtherJavaScript = 1,
  kOtherShockwave = 2,
  kOtherFlash = 3,
  kOtherOther = 4,
  kOtherAsp = 5,
  kOtherJsp = 6,
  kOtherMetaTags = 7,
  kOtherTopFileScript = 8,
  kOtherPhp = 9,
  kOtherCss = 10,
  kOtherColdFusion = 11,
  kOtherAspx = 12,
  kOtherBottomFileScript = 13,
  // Has no name in SubKindName and makes HasNoTransition true.
  kOtherNoTransition = 99,
};

class CObjOther : public CCWObject {
 public:
  CObjOther(CTitleData& title, CBaseObject* parent, CResRef resource = {}, std::u16string name = {});
  // False for the script, meta-tag and style sheet kinds.
  bool IsVisual() const override;
  bool IsControlHosted() const override { return true; }
  void DropResource(const CRes& resource) override;

  // The name the title format uses for a sub-kind; empty for unknown codes.
  static std::u16string_view SubKindName(std::int32_t sub_kind);

  std::u16string first_text;
  std::u16string second_text;
  // Keeps kOtherOther until the record's code is loaded.
  std::int32_t sub_kind = kOtherOther;
  // Names and values are read as two separate lists; nothing here ties their lengths together.
  std::vector<std::u16string> parameter_names;
  std::vector<std::u16string> parameter_values;
  std::vector<CResRef> resources;
  std::int32_t reserved = 0;

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
  bool HasNoTransition() const override;
};
