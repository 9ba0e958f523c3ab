#pragma once
// Four-letter tags held in a 32-bit word whose bytes, in memory order, spell the tag.

#include <cstdint>
#include <string>

using ObjectTag = std::uint32_t;

constexpr ObjectTag MakeTag(const char (&letters)[5]) {
  return ObjectTag(std::uint8_t(letters[0])) | ObjectTag(std::uint8_t(letters[1])) << 8 |
         ObjectTag(std::uint8_t(letters[2])) << 16 | ObjectTag(std::uint8_t(letters[3])) << 24;
}

// The four letters of a tag; bytes that are not printable ASCII appear as '?'.
std::string TagText(ObjectTag tag);

namespace tags {
inline constexpr ObjectTag TITL = MakeTag("TITL"), CHAP = MakeTag("CHAP"), SECT = MakeTag("SECT"),
                           PAGE = MakeTag("PAGE"), FRAM = MakeTag("FRAM"), ASSU = MakeTag("ASSU"),
                           TEST = MakeTag("TEST"), TSEC = MakeTag("TSEC"), TRST = MakeTag("TRST"),
                           TRQG = MakeTag("TRQG"), QUST = MakeTag("QUST"), OQST = MakeTag("OQST"),
                           ACTN = MakeTag("ACTN"), OGRP = MakeTag("OGRP"), FORM = MakeTag("FORM"),
                           RGRP = MakeTag("RGRP"), CWOB = MakeTag("CWOB"), ENTY = MakeTag("ENTY"),
                           COMB = MakeTag("COMB"), LIST = MakeTag("LIST"), RADO = MakeTag("RADO"),
                           CHKB = MakeTag("CHKB"), GLBL = MakeTag("GLBL"), RSRC = MakeTag("RSRC"),
                           VARD = MakeTag("VARD"), OBJD = MakeTag("OBJD");
}  // namespace tags

// Whether the tag names a node of the title's tree (title, chapter, section, page, frame,
// assignable unit, test, test section, results page or old-style question page).
constexpr bool IsTreeNodeTag(ObjectTag tag) {
  switch (tag) {
    case tags::TITL:
    case tags::CHAP:
    case tags::SECT:
    case tags::PAGE:
    case tags::FRAM:
    case tags::ASSU:
    case tags::TEST:
    case tags::TSEC:
    case tags::TRST:
    case tags::QUST: return true;
    default: return false;
  }
}
