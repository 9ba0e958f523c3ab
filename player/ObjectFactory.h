#pragma once
// Makes the window of a content object by its kind, and draws an object without a window.
// Object windows live in the layer above the player, so each kind registers its maker and
// its renderer at start-up; a kind without a maker gets a placeholder window, a kind without
// a renderer the placeholder box.

#include <cstdint>
#include <memory>

#include "model/ObjectTag.h"

class CCWObject;
class CPlate;
class CWndObject;
class CWndPage;

namespace platform {
class DeviceContext;
}

using ObjectWindowMaker = std::unique_ptr<CWndObject> (*)(CCWObject& model);
using ObjectRenderer = void (*)(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node,
                                int x, int y);

// Registers the window maker of a kind (form elements, kind 11, by their element tag);
// nullptr goes back to the placeholder.
void RegisterObjectWindowMaker(std::int32_t kind, ObjectTag element_tag, ObjectWindowMaker maker);
void RegisterObjectRenderer(std::int32_t kind, ObjectRenderer renderer);

// A window for the object, not yet created; null for kinds that have no window (unknown kinds,
// form elements with other tags).
std::unique_ptr<CWndObject> MakeObjectWindow(CCWObject& model);

// Draws the object at its place on the page as its kind's renderer does, the page's top-left
// corner lying at (x, y) of the device context. Test timers are never drawn.
void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y);
