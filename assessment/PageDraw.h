#pragma once
// The random draw of pages shared by tests and test sections, and the node helpers both use.

#include <cstdint>
#include <vector>

class CBaseObject;
class CPlate;

// Draws min(count, candidates) distinct candidates with the title's generator seeded with
// `seed`: a random index, moved down past taken candidates and, from the first, up again.
// The result is in the order of drawing.
std::vector<CPlate*> DrawPagesAtRandom(const std::vector<CPlate*>& candidates, std::int32_t count, std::uint32_t seed);

// The seed of a draw: the clock's milliseconds plus the drawing node's id.
std::uint32_t DrawSeed(const CBaseObject& node);

// The object as a tree node, or none.
CPlate* AsNode(CBaseObject* object);
// A page, or a question stored as a page of its own.
bool IsDrawablePage(const CBaseObject& object);
// Test sections, the title, chapters, sections, tests and assignable units.
bool IsPageContainer(const CBaseObject& object);

// Visits nodes in order for the page that entering them shows: a page is returned at once; a
// container's own first page is returned when it is a page, or, with
// `accept_drawing_sections`, a test section that draws pages. None when nothing is found.
CPlate* FirstPageAmong(const std::vector<CPlate*>& nodes, bool accept_drawing_sections);
