// Title services on pages: numbering and the flat page list, and the page variables.
#include "model/TextFormat.h"
#include "model/TitleData.h"
#include "model/TitleServices.h"

namespace {

// Containers that go into the list ahead of their children and whose emptiness is checked when
// their numbering ends.
bool IsNumberingContainer(ObjectTag tag) {
  return tag == tags::CHAP || tag == tags::SECT || tag == tags::TEST || tag == tags::TSEC || tag == tags::FRAM ||
         tag == tags::ASSU;
}

// Top nodes hold their own title, chapter and section counters, and are never numbered as pages of
// the node around them.
bool IsTopTag(ObjectTag tag) { return tag == tags::TITL || tag == tags::FRAM || tag == tags::ASSU; }

CPlate* AsPlate(CBaseObject* object) { return dynamic_cast<CPlate*>(object); }

// The search starts at the parent, so the object itself never matches. The first ancestor with any
// wanted tag ends the search, even if it is not a CPlate, in which case the result is nullptr.
CPlate* NearestAbove(const CBaseObject* object, std::initializer_list<ObjectTag> wanted) {
  for (CBaseObject* up = object ? object->GetParent() : nullptr; up; up = up->GetParent()) {
    for (const ObjectTag tag : wanted) {
      if (up->GetTag() == tag) return AsPlate(up);
    }
  }
  return nullptr;
}

std::u16string Number(std::int32_t value) { return FormatText(u"%d", {int(value)}); }

}  // namespace

// With no node the root is numbered. With no list the title's own page list is filled, and only
// that list turns on the per-container counters below.
void CTitleData::NumberPages(CPlate* node, std::vector<CPlate*>* list, int mode, bool take_containers) {
  if (!node) node = root_.get();
  if (!node) return;
  NumberPagesIn(*node, list ? *list : page_list_, nullptr, nullptr, nullptr, mode, take_containers);
}

void CTitleData::NumberPagesIn(CPlate& root, std::vector<CPlate*>& list, std::int32_t* title_counter,
                               std::int32_t* chapter_counter, std::int32_t* section_counter, int mode,
                               bool take_containers) {
  // Only numbering into page_list_ resets the counts kept in chapters, tests and their sections.
  const bool titles_list = &list == &page_list_;
  // Numbering started below a title has counters of its own that nothing reads afterwards.
  std::int32_t spare[2] = {0, 0};
  if (!title_counter) title_counter = &spare[0];
  if (!chapter_counter) chapter_counter = &spare[1];
  // A container being numbered: its counters, its children and the one being numbered. The
  // containers nest as deep as the title does, so they are kept here rather than on the stack.
  struct Frame {
    CPlate* node;
    std::int32_t* titles;
    std::int32_t* chapters;
    std::int32_t* sections;
    std::vector<CBaseObject*> children;
    std::size_t next = 0;
    // The title's count before the container being numbered inside this one.
    std::int32_t before = 0;
  };
  std::vector<Frame> stack;
  const auto enter = [&](CPlate& node, std::int32_t* titles, std::int32_t* chapters, std::int32_t* sections,
                         bool take) {
    const ObjectTag tag = node.GetTag();
    // A top node's page_numbers start at zero and become the counters its children add to. Its
    // count of title pages stays there afterwards, and UpdatePageVariables reads it as the page
    // total.
    if ((titles_list || mode == 0) && IsTopTag(tag)) {
      node.page_numbers = {0, 0, 0};
      titles = &node.page_numbers[0];
      chapters = &node.page_numbers[1];
      sections = &node.page_numbers[2];
    }
    // A chapter or test restarts the chapter count in its own page_numbers[1] and stops the
    // section count; a section or test section restarts page_numbers[2].
    if (IsNumberingContainer(tag) && take) {
      list.push_back(&node);
      if (titles_list) {
        if (tag == tags::CHAP || tag == tags::TEST) {
          node.page_numbers[1] = 0;
          chapters = &node.page_numbers[1];
          sections = nullptr;
        } else if (tag == tags::SECT || tag == tags::TSEC) {
          node.page_numbers[2] = 0;
          sections = &node.page_numbers[2];
        }
      }
    }
    Frame frame{&node, titles, chapters, sections, {}};
    // In mode 1 a test walks only the drawn pages. The chapter and section counts of every plate
    // child are cleared first, drawn or not.
    if (mode == 1 && tag == tags::TEST) {
      frame.children = TitleRuntimeHooks().DrawQuestionSet(node);
      for (const auto& child : node.Children()) {
        if (CPlate* plate = AsPlate(child.get())) {
          plate->page_numbers[1] = 0;
          if (plate->GetTag() == tags::SECT || plate->GetTag() == tags::TSEC) plate->page_numbers[2] = 0;
        }
      }
    } else {
      for (const auto& child : node.Children()) frame.children.push_back(child.get());
    }
    stack.push_back(std::move(frame));
  };

  enter(root, title_counter, chapter_counter, section_counter, take_containers);
  while (!stack.empty()) {
    Frame& top = stack.back();
    // Every child of this container has been visited. The outer frame's `before` holds the title
    // count from when this container was entered. For example, with 4 before and still 4 now, no
    // page was counted inside, so the container takes page 5.
    if (top.next == top.children.size()) {
      CPlate* child = top.node;
      stack.pop_back();
      if (stack.empty() || IsTopTag(child->GetTag())) continue;
      const Frame& outer = stack.back();
      if (*outer.titles == outer.before) {
        // A container without pages counts as a page of its own.
        child->page_numbers[0] = ++*outer.titles;
        child->page_numbers[1] = ++*outer.chapters;
        child->page_numbers[2] = outer.sections ? ++*outer.sections : 0;
      } else {
        // A container that holds pages keeps no title number of its own; its chapter or section
        // counter already holds its page total.
        child->page_numbers[0] = 0;
      }
      continue;
    }
    // Children that are not CPlate objects are skipped, along with everything under them.
    CPlate* child = AsPlate(top.children[top.next++]);
    if (!child) continue;
    const ObjectTag child_tag = child->GetTag();
    if (IsNumberingContainer(child_tag) || child_tag == tags::TITL) {
      top.before = *top.titles;
      enter(*child, top.titles, top.chapters, top.sections, true);
    } else if (child_tag == tags::PAGE || child_tag == tags::TRST) {
      list.push_back(child);
      // Results pages go into the list but take no numbers.
      if (child_tag != tags::PAGE) continue;
      child->page_numbers[0] = ++*top.titles;
      child->page_numbers[1] = ++*top.chapters;
      // A page inside the part that FindEnclosingTestPart gives counts in that part's
      // page_numbers[2] instead of the current section counter.
      if (CPlate* part = FindEnclosingTestPart(child)) {
        child->page_numbers[2] = ++part->page_numbers[2];
      } else {
        child->page_numbers[2] = top.sections ? ++*top.sections : 0;
      }
    }
  }
}

// Reads the numbers left by the last NumberPages. The page's own numbers give its position, and
// the nearest section, chapter and top node give the totals. The top node is searched for above
// the chapter when there is one.
void CTitleData::UpdatePageVariables(CPlate& page) {
  CPlate* section = NearestAbove(&page, {tags::SECT, tags::TSEC});
  CPlate* chapter = NearestAbove(&page, {tags::CHAP, tags::TEST});
  CPlate* top =
      NearestAbove(chapter ? static_cast<CBaseObject*>(chapter) : &page, {tags::TITL, tags::FRAM, tags::ASSU});
  CPlate* title = root_.get();

  std::u16string page_in_section = u"0";
  std::u16string pages_in_section = u"0";
  // A page under a randomizing test node keeps "0" for both section values.
  if (!FindRandomizingTestNode(&page)) {
    page_in_section = Number(page.page_numbers[2]);
    pages_in_section = section ? Number(section->page_numbers[2]) : u"0";
  }
  const std::u16string page_in_chapter = Number(page.page_numbers[1]);
  const std::u16string pages_in_chapter = chapter ? Number(chapter->page_numbers[1]) : u"0";
  const std::u16string page_in_title = Number(page.page_numbers[0]);
  const std::u16string pages_in_title = top ? Number(top->page_numbers[0]) : u"0";
  const bool frames = UsesFrames();

  for (const auto& variable : variables_) {
    const std::uint32_t flags = variable->GetFlags();
    if (flags & (kVarPageNumber | kVarCurrentName)) {
      const std::u16string* value = nullptr;
      std::u16string name;
      switch (variable->GetId()) {
        case kVarIdPageInSection: value = &page_in_section; break;
        case kVarIdPagesInSection: value = &pages_in_section; break;
        case kVarIdPageInChapter: value = &page_in_chapter; break;
        case kVarIdPagesInChapter: value = &pages_in_chapter; break;
        case kVarIdPageInTitle: value = &page_in_title; break;
        case kVarIdPagesInTitle: value = &pages_in_title; break;
        case kVarIdCurrentTitleName:
          name = title ? title->GetName() : u"";
          value = &name;
          break;
        case kVarIdCurrentChapterName:
          name = chapter ? chapter->GetName() : u"";
          value = &name;
          break;
        case kVarIdCurrentSectionName:
          name = section ? section->GetName() : u"";
          value = &name;
          break;
        case kVarIdCurrentPageName:
          name = page.GetName();
          value = &name;
          break;
        default: break;
      }
      if (value) {
        variable->SetValue(*value);
        // With frames, the value is also kept for the top node's id.
        if (frames && top) variable->SetFrameValue(top->GetId(), *value);
      }
    }
    // Computed time variables are refreshed on every page change, whatever their flags.
    if (variable->IsComputedTimeVariable()) variable->UpdateComputedValue(*this);
    if ((flags & kVarAicc) && variable->GetId() == kVarIdLessonId) {
      // Only an assignable unit asks the hooks for a lesson id; any other top node, or none, gives
      // "A001".
      variable->SetValue(top && top->GetTag() == tags::ASSU ? TitleRuntimeHooks().GetLessonId(*top) : u"A001");
    }
  }
}
