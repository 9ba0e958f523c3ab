#pragma once
// A node of the title tree (title, chapter, section, page, frame and the node classes derived
// from it) with its page properties; -1 leaves a property to the nearest ancestor that sets it.

#include <array>
#include <cstdint>
#include <vector>

#include "model/BaseObject.h"
#include "model/LogFont.h"
#include "model/Res.h"
#include "model/Transition.h"

// A page, or a question stored as a page of its own.
bool IsDrawablePage(const CBaseObject& object);
// Test sections, the title, chapters, sections, tests and assignable units.
bool IsPageContainer(const CBaseObject& object);

class CPlate : public CBaseObject {
 public:
  static constexpr std::int32_t kDefaultPageWidth = 785;
  static constexpr std::int32_t kDefaultPageHeight = 600;

  // An object a node hides from the levels above it: an id while reading, the object after.
  struct ExcludedObject {
    std::int32_t id = 0;
    CBaseObject* object = nullptr;
  };

  CPlate(CTitleData& title, CBaseObject* parent, ObjectTag tag, std::u16string name = {});

  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;
  std::int32_t GetDataSize() const override;
  void DropResource(const CRes& resource) override;
  // The page that entering this node shows: itself for a page, else the first page its kind
  // of node finds below it (FirstPageSearch), or a node without pages. Nodes nest as deep as
  // the title does, so the search keeps its own stack.
  CPlate* GetFirstPage();

  // How a node finds its first page: an answer at once, the first page of another node, the
  // node's children (the first page among them, else the first container, else the node), or
  // given nodes in order (the first drawable page met or found, with `accept_drawing_sections`
  // also a test section that draws pages; else the node).
  struct FirstPageSearch {
    enum class Kind { kFound, kSameAs, kChildren, kAmong };
    Kind kind = Kind::kChildren;
    CPlate* node = nullptr;
    std::vector<CPlate*> nodes{};
    bool accept_drawing_sections = false;
  };
  virtual FirstPageSearch FindFirstPage();

  // Inheriting getters: this node first, then each ancestor.
  virtual void GetPageSize(std::int32_t& width, std::int32_t& height) const;
  // A page whose size follows its content (a results page) measures it again at the next
  // GetPageSize; the page window says so whenever it computes the size of the page it shows.
  virtual void SetLayoutDirty() {}
  std::int32_t GetBackgroundColor() const;
  std::int32_t GetLinkColor() const;
  void GetFont(LogFont& font, std::int32_t& text_color) const;
  CRes* GetBackgroundImage() const;
  CRes* GetBackgroundSound() const;
  std::int32_t GetTransitionType() const;
  std::int32_t GetTransitionDuration() const;
  bool IsListedInTOC() const;

  // Filled in by the test classes.
  virtual std::int32_t GetPagesToDraw() const { return 0; }
  virtual std::int32_t GetRandomQuestionCount() const { return 0; }
  virtual bool HasRandomQuestionList() const { return false; }

  void CollectQuestions(std::vector<CBaseObject*>& list) const;
  // Turns the excluded ids into objects, looked up from the root.
  void ResolveExcludedIds(CTitleData& title);

  // Stored values, without inheritance.
  std::int32_t background_color;
  std::int32_t link_color;
  std::int32_t text_color;
  std::int32_t page_width;
  std::int32_t page_height;
  CResRef background_picture;
  CResRef background_sound;
  std::int32_t frame_flag;
  std::vector<ExcludedObject> excluded;
  std::vector<CResRef> listed_resources;
  LogFont font;
  CTransition transition;
  std::int32_t stored_word = 0;
  std::array<std::int32_t, 6> layout{};
  std::int32_t list_flag = 1;
  std::array<std::int32_t, 3> page_numbers{};

 private:
  const CPlate* ParentPlate() const;
};

bool IsNodeTag(ObjectTag tag);
bool IsGroupTag(ObjectTag tag);

// Enclosing-node helpers; each starts at the given node or object itself.
CPlate* FindEnclosingPlate(const CBaseObject* object);
CPlate* FindEnclosingTest(const CBaseObject* object);
CPlate* FindEnclosingTestSection(const CBaseObject* object);
CPlate* FindEnclosingTestPart(const CBaseObject* object);
CPlate* FindRandomizingTestNode(const CBaseObject* object);

// The page and the plates above it whose objects it shows, outermost first: a frame has nothing
// above it.
std::vector<CPlate*> LevelsOfPage(CPlate& page);

// The objects a page shows, and the removal of what its levels exclude.
enum CollectFlags : std::uint32_t {
  kCollectMembers = 1,          // members of groups and objects nested in objects
  kCollectQuestionObjects = 2,  // objects inside questions
  kCollectNoQuestions = 4,      // questions and their objects left out
  kCollectNoUpperQuestions = 8  // questions of the levels above the page left out
};
void CollectPageObjects(const CPlate& page, std::vector<CBaseObject*>& list, std::uint32_t flags);
void RemoveExcludedInherited(CPlate& node, std::vector<CBaseObject*>& list);
