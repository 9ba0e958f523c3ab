#pragma once
// One bookmark: a name and the pages it returns to (one page, or the page of every frame of a
// title laid out in frames). Pages are kept by id, so a page that is gone reads as none.

#include <cstdint>
#include <string>
#include <vector>

class CBookmark {
 public:
  CBookmark(std::u16string name, std::vector<std::int32_t> page_ids)
      : name_(std::move(name)), page_ids_(std::move(page_ids)) {}

  const std::u16string& GetName() const { return name_; }
  void SetName(std::u16string name) { name_ = std::move(name); }
  const std::vector<std::int32_t>& GetPageIds() const { return page_ids_; }
  // Set while the Edit Bookmarks dialog is open for a bookmark the learner deleted.
  bool IsDeleted() const { return deleted_; }
  void SetDeleted(bool deleted) { deleted_ = deleted; }

 private:
  std::u16string name_;
  std::vector<std::int32_t> page_ids_;
  bool deleted_ = false;
};
