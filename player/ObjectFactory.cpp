/*
 * Keeps a registry of window makers and renderers for each object kind, filled by the Register
 * functions and read by MakeObjectWindow and RenderObject. Form elements are looked up by their
 * element tag rather than by kind. Any kind outside 0 to kObjectProgressBar is ignored when
 * registering and gets no window or drawing. A kind with no maker gets a placeholder window.
 */
#include "player/ObjectFactory.h"

#include <array>
#include <map>

#include "model/CWObject.h"
#include "player/WndObject.h"
#include "player/WndPage.h"
#include "player/WndPlaceholder.h"

namespace {

// Kinds run from 0 to kObjectProgressBar, so each array has exactly one slot per kind.
constexpr std::int32_t kKindCount = kObjectProgressBar + 1;

struct Registry {
  std::array<ObjectWindowMaker, kKindCount> makers{};
  std::map<ObjectTag, ObjectWindowMaker> form_makers;
  std::array<ObjectRenderer, kKindCount> renderers{};
};

Registry& TheRegistry() {
  // Built on the first call, so a registration made before that call still finds the registry
  // ready.
  static Registry registry;
  return registry;
}

bool IsFormWindowTag(ObjectTag tag) {
  return tag == tags::CHKB || tag == tags::RADO || tag == tags::COMB || tag == tags::LIST || tag == tags::ENTY;
}

}  // namespace

void RegisterObjectWindowMaker(std::int32_t kind, ObjectTag element_tag, ObjectWindowMaker maker) {
  if (kind < 0 || kind >= kKindCount) return;
  if (kind == kObjectFormElement) {
    // Keyed by element tag; registering the same tag again replaces the earlier maker.
    TheRegistry().form_makers[element_tag] = maker;
  } else {
    TheRegistry().makers[std::size_t(kind)] = maker;
  }
}

void RegisterObjectRenderer(std::int32_t kind, ObjectRenderer renderer) {
  if (kind >= 0 && kind < kKindCount) TheRegistry().renderers[std::size_t(kind)] = renderer;
}

std::unique_ptr<CWndObject> MakeObjectWindow(CCWObject& model) {
  const std::int32_t kind = model.GetObjectKind();
  if (kind < 0 || kind >= kKindCount) return nullptr;
  ObjectWindowMaker maker = nullptr;
  if (kind == kObjectFormElement) {
    // A form element whose tag is not one of the five gets no window at all, unlike a registered
    // kind with no maker.
    if (!IsFormWindowTag(model.GetElementTag())) return nullptr;
    const auto& makers = TheRegistry().form_makers;
    if (auto it = makers.find(model.GetElementTag()); it != makers.end()) maker = it->second;
  } else {
    maker = TheRegistry().makers[std::size_t(kind)];
  }
  if (maker) return maker(model);
  // Any kind in range with no maker, including an allowed form tag with none registered, still
  // gets a placeholder window.
  return std::make_unique<CWndPlaceholder>();
}

void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  const std::int32_t kind = model.GetObjectKind();
  // Test timers are never drawn here, whether or not a renderer is registered for them.
  if (kind < 0 || kind >= kKindCount || kind == kObjectTestTimer) return;
  if (ObjectRenderer renderer = TheRegistry().renderers[std::size_t(kind)]) {
    renderer(page, dc, model, node, x, y);
    return;
  }
  // Without a registered renderer, CWndObject's own drawing is used.
  CWndObject::RenderObject(page, dc, model, &node, x, y);
}
