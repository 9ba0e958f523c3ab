// Title services on pages: numbering and the flat page list, and the page variables.
#include "model/TextFormat.h"
#include "model/TitleData.h"
#include "model/TitleServices.h"

namespace {

bool IsNumberingContainer(ObjectTag tag) {
  return tag == tags::CHAP || tag == tags::SECT || tag == tags::TEST || tag == tags::TSEC || tag == tags::FRAM ||
         tag == tags::ASSU;
}

bool IsTopTag(ObjectTag tag) { return tag == tags::TITL || tag == tags::FRAM || tag == tags::ASSU; }

CPlate* AsPlate(CBaseObject* object) { return dynamic_cast<CPlate*>(object); }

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

void CTitleData::NumberPages(CPlate* node, std::vector<CPlate*>* list, int mode, bool take_containers) {
  if (!node) node = root_.get();
  if (!node) return;
  NumberPagesIn(*node, list ? *list : page_list_, nullptr, nullptr, nullptr, mode, take_containers);
}

void CTitleData::NumberPagesIn(CPlate& node, std::vector<CPlate*>& list, std::int32_t* title_counter,
                               std::int32_t* chapter_counter, std::int32_t* section_counter, int mode,
                               bool take_containers) {
  const bool titles_list = &list == &page_list_;
  const ObjectTag tag = node.GetTag();
  // Numbering started below a title has counters of its own that nothing reads afterwards.
  std::int32_t spare[3] = {0, 0, 0};
  if (!title_counter) title_counter = &spare[0];
  if (!chapter_counter) chapter_counter = &spare[1];
  if ((titles_list || mode == 0) && IsTopTag(tag)) {
    node.page_numbers = {0, 0, 0};
    title_counter = &node.page_numbers[0];
    chapter_counter = &node.page_numbers[1];
    section_counter = &node.page_numbers[2];
  }
  if (IsNumberingContainer(tag) && take_containers) {
    list.push_back(&node);
    if (titles_list) {
      if (tag == tags::CHAP || tag == tags::TEST) {
        node.page_numbers[1] = 0;
        chapter_counter = &node.page_numbers[1];
        section_counter = nullptr;
      } else if (tag == tags::SECT || tag == tags::TSEC) {
        node.page_numbers[2] = 0;
        section_counter = &node.page_numbers[2];
      }
    }
  }

  std::vector<CBaseObject*> children;
  if (mode == 1 && tag == tags::TEST) {
    children = TitleRuntimeHooks().DrawQuestionSet(node);
    for (const auto& child : node.Children()) {
      if (CPlate* plate = AsPlate(child.get())) {
        plate->page_numbers[1] = 0;
        if (plate->GetTag() == tags::SECT || plate->GetTag() == tags::TSEC) plate->page_numbers[2] = 0;
      }
    }
  } else {
    for (const auto& child : node.Children()) children.push_back(child.get());
  }

  for (CBaseObject* child_object : children) {
    CPlate* child = AsPlate(child_object);
    if (!child) continue;
    const ObjectTag child_tag = child->GetTag();
    if (IsNumberingContainer(child_tag) || child_tag == tags::TITL) {
      const std::int32_t before = *title_counter;
      NumberPagesIn(*child, list, title_counter, chapter_counter, section_counter, mode, true);
      if (IsTopTag(child_tag)) continue;
      if (*title_counter == before) {
        // A container without pages counts as a page of its own.
        child->page_numbers[0] = ++*title_counter;
        child->page_numbers[1] = ++*chapter_counter;
        child->page_numbers[2] = section_counter ? ++*section_counter : 0;
      } else {
        child->page_numbers[0] = 0;
      }
    } else if (child_tag == tags::PAGE || child_tag == tags::TRST) {
      list.push_back(child);
      if (child_tag != tags::PAGE) continue;
      child->page_numbers[0] = ++*title_counter;
      child->page_numbers[1] = ++*chapter_counter;
      if (CPlate* part = FindEnclosingTestPart(child)) {
        child->page_numbers[2] = ++part->page_numbers[2];
      } else {
        child->page_numbers[2] = section_counter ? ++*section_counter : 0;
      }
    }
  }
}

void CTitleData::UpdatePageVariables(CPlate& page) {
  CPlate* section = NearestAbove(&page, {tags::SECT, tags::TSEC});
  CPlate* chapter = NearestAbove(&page, {tags::CHAP, tags::TEST});
  CPlate* top =
      NearestAbove(chapter ? static_cast<CBaseObject*>(chapter) : &page, {tags::TITL, tags::FRAM, tags::ASSU});
  CPlate* title = root_.get();

  std::u16string page_in_section = u"0";
  std::u16string pages_in_section = u"0";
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
        if (frames && top) variable->SetFrameValue(top->GetId(), *value);
      }
    }
    if (variable->IsComputedTimeVariable()) variable->UpdateComputedValue(*this);
    if ((flags & kVarAicc) && variable->GetId() == kVarIdLessonId) {
      variable->SetValue(top && top->GetTag() == tags::ASSU ? TitleRuntimeHooks().GetLessonId(*top) : u"A001");
    }
  }
}
