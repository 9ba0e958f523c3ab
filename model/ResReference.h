#pragma once
// A reference entry (id, kind and four texts) that media and text objects embed.

#include <array>
#include <cstdint>
#include <string>

#include "model/RecordStream.h"

class CTitleData;

class CReference {
 public:
  explicit CReference(CTitleData& title);
  virtual ~CReference() = default;

  // The embedded record: a length counting itself, the id, the kind and the four texts.
  ReadCount Load(CRecordStream& stream);

  std::int32_t GetId() const { return id_; }
  void SetId(std::int32_t id) { id_ = id; }
  std::int32_t GetKind() const { return kind_; }
  const std::u16string& GetText(std::size_t index) const { return texts_.at(index); }
  void SetText(std::size_t index, std::u16string text) { texts_.at(index) = std::move(text); }

 private:
  std::int32_t id_ = 0;
  std::int32_t kind_ = 0;
  std::array<std::u16string, 4> texts_;
};
