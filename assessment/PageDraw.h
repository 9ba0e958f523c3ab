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
