#include "assessment/TestSection.h"

#include "assessment/PageDraw.h"

#include <deque>

CTestSection::CTestSection(CTitleData& title, CBaseObject* parent) : CPlate(title, parent, tags::TSEC) {}

ReadCount CTestSection::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  if (limit <= 4) return 4;
  ReadCount count = 4 + CPlate::Load(title, stream, std::uint32_t(part));
  if (count < limit) count += ReadStreamInt(stream, pages_to_draw);
  if (count < limit) count += ReadStreamInt(stream, second_word);
  return count;
}

void CTestSection::DrawPages(std::vector<CPlate*>& list, bool take_all) {
  // Sections nest as deep as the title does, so the open ones are kept here rather than on the
  // stack; an inner section draws before the one around it, as the title's generator expects.
  // A section that draws gathers its candidates in its own list, which a deque keeps in place.
  struct Open {
    CTestSection* section;
    std::vector<CPlate*>* into;
    std::vector<CPlate*> candidates;
    std::size_t next = 0;
    bool draws = false;
  };
  std::deque<Open> open;
  const auto enter = [&](CTestSection& section, std::vector<CPlate*>& into) {
    section.drawn_.clear();
    Open& added = open.emplace_back(Open{&section, &into, {}});
    added.draws = section.pages_to_draw != 0 && !take_all;
  };
  enter(*this, list);
  while (!open.empty()) {
    Open& top = open.back();
    std::vector<CPlate*>& gathered = top.draws ? top.candidates : *top.into;
    const auto& children = top.section->Children();
    if (top.next < children.size()) {
      CBaseObject* child = children[top.next++].get();
      if (IsDrawablePage(*child)) {
        gathered.push_back(AsNode(child));
      } else if (auto* nested = dynamic_cast<CTestSection*>(child)) {
        enter(*nested, gathered);
      }
      continue;
    }
    if (top.draws) {
      CTestSection& section = *top.section;
      section.drawn_ = DrawPagesAtRandom(top.candidates, section.pages_to_draw, DrawSeed(section));
      top.into->insert(top.into->end(), section.drawn_.begin(), section.drawn_.end());
    }
    open.pop_back();
  }
}

CPlate::FirstPageSearch CTestSection::FindFirstPage() {
  FirstPageSearch search{.kind = FirstPageSearch::Kind::kAmong};
  const auto children = [&] {
    for (const auto& child : Children()) {
      if (CPlate* node = AsNode(child.get())) search.nodes.push_back(node);
    }
  };
  if (pages_to_draw == 0) {
    children();
  } else if (!drawn_.empty() || Children().empty()) {
    search.nodes = drawn_;
  } else {
    // The pages were drawn by an enclosing test or section.
    CBaseObject* parent = GetParent();
    if (parent && (parent->GetTag() == tags::TEST || parent->GetTag() == tags::TSEC)) {
      return {.kind = FirstPageSearch::Kind::kSameAs, .node = static_cast<CPlate*>(parent)};
    }
    children();
  }
  return search;
}
