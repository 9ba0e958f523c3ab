#pragma once
// The parameters an animated image hands to the Flash control: a name and a text value, or
// a name and a title resource whose path is the value. Movies of the clip library describe
// their parameters in a tagged text that also carries a type, captions, limits and options.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Res.h"

class CTitleData;

class CFlashParam {
 public:
  CFlashParam() = default;
  virtual ~CFlashParam() = default;

  virtual void Assign(std::u16string name, std::u16string value, CResRef resource);
  // The same object, or equal names and values and the same resource.
  virtual bool Equals(const CFlashParam& other) const;
  virtual bool NotEquals(const CFlashParam& other) const { return !Equals(other); }
  // "~~~RESID~~~" and the resource's id when there is a resource, else the value.
  virtual std::u16string GetStoredText() const;
  // A stored text: "~~~RESID~~~" and an id names a resource of the title; any other text
  // is the value.
  virtual void SetValueText(std::u16string_view text, CTitleData& title);
  virtual bool IsClipParam() const { return false; }
  // What an editor shows: the resource's name, else the value.
  virtual std::u16string GetDisplayValue() const;

  const std::u16string& GetName() const { return name_; }
  void SetName(std::u16string name) { name_ = std::move(name); }
  CRes* GetResource() const { return resource_.Get(); }
  // What the Flash control receives: the resource's path when there is one, else the value.
  std::u16string GetValueText() const;
  const std::u16string& GetValue() const { return value_; }
  // Forgets the resource when it is this parameter's.
  void DropResource(const CRes& resource);

 protected:
  std::u16string name_;
  std::u16string value_;
  CResRef resource_;
};

enum ClipParamType : std::int32_t {
  kClipParamColor = 1,
  kClipParamNumber = 2,
  kClipParamBoolean = 3,
  kClipParamRecord = 7,
  kClipParamChoice = 8,
};

class CClipFlashParam : public CFlashParam {
 public:
  std::u16string GetStoredText() const override;
  void SetValueText(std::u16string_view text, CTitleData& title) override;
  bool IsClipParam() const override { return true; }
  std::u16string GetDisplayValue() const override;
  // Type, captions, limits, flags, groups, options and image pairs agree (lists in any order).
  virtual bool EqualsClip(const CClipFlashParam& other) const;
  virtual bool NotEqualsClip(const CClipFlashParam& other) const { return !EqualsClip(other); }

  std::int32_t type_id = -1;
  std::u16string title;
  std::u16string description;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t record_flag = 0;
  std::vector<std::u16string> option_labels;
  std::vector<std::u16string> option_values;
  std::vector<std::u16string> image_firsts;
  std::vector<std::u16string> image_seconds;
  std::int32_t group = 0;
  std::int32_t group_order = 0;
  std::u16string group_description;
};

// A clip parameter when the stored value is tagged text, else a plain one.
std::unique_ptr<CFlashParam> MakeFlashParam(std::u16string name, std::u16string_view stored_value, CTitleData& title);
