#include "assessment/TestSection.h"

#include "assessment/PageDraw.h"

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
  drawn_.clear();
  if (pages_to_draw == 0 || take_all) {
    for (const auto& child : Children()) {
      if (IsDrawablePage(*child)) {
        list.push_back(AsNode(child.get()));
      } else if (auto* nested = dynamic_cast<CTestSection*>(child.get())) {
        nested->DrawPages(list, take_all);
      }
    }
    return;
  }
  std::vector<CPlate*> candidates;
  for (const auto& child : Children()) {
    if (IsDrawablePage(*child)) {
      candidates.push_back(AsNode(child.get()));
    } else if (auto* nested = dynamic_cast<CTestSection*>(child.get())) {
      nested->DrawPages(candidates, false);
    }
  }
  drawn_ = DrawPagesAtRandom(candidates, pages_to_draw, DrawSeed(*this));
  list.insert(list.end(), drawn_.begin(), drawn_.end());
}

CPlate* CTestSection::GetFirstPage() {
  std::vector<CPlate*> nodes;
  const auto children = [&] {
    for (const auto& child : Children()) {
      if (CPlate* node = AsNode(child.get())) nodes.push_back(node);
    }
  };
  if (pages_to_draw == 0) {
    children();
  } else if (!drawn_.empty() || Children().empty()) {
    nodes = drawn_;
  } else {
    // The pages were drawn by an enclosing test or section.
    CBaseObject* parent = GetParent();
    if (parent && (parent->GetTag() == tags::TEST || parent->GetTag() == tags::TSEC)) {
      return static_cast<CPlate*>(parent)->GetFirstPage();
    }
    children();
  }
  CPlate* first = FirstPageAmong(nodes, false);
  return first ? first : this;
}
