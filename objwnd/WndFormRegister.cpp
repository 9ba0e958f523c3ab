/*
 * Hooks the form element windows into the object factory: each element tag gets its window maker,
 * and one renderer for the whole form-element kind picks the matching class's static RenderObject
 * by the element's tag. LIST and COMB share the list class, RADO and CHKB the radio class.
 */
#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndFormEntry.h"
#include "objwnd/WndFormList.h"
#include "objwnd/WndFormRadio.h"
#include "player/ObjectFactory.h"

namespace {

void RenderFormElement(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                       int y) {
  // A tag with no case here draws nothing, so a new form element needs a case here as well as a
  // maker below.
  switch (model.GetElementTag()) {
    case tags::ENTY: CWndFormEntry::RenderObject(page, dc, model, node, x, y); break;
    case tags::LIST:
    case tags::COMB: CWndFormList::RenderObject(page, dc, model, node, x, y); break;
    case tags::RADO:
    case tags::CHKB: CWndFormRadio::RenderObject(page, dc, model, node, x, y); break;
    default: break;
  }
}

}  // namespace

void RegisterFormWindows() {
  RegisterObjectWindowMaker(kObjectFormElement, tags::ENTY, &CWndFormEntry::Make);
  RegisterObjectWindowMaker(kObjectFormElement, tags::LIST, &CWndFormList::Make);
  RegisterObjectWindowMaker(kObjectFormElement, tags::COMB, &CWndFormList::Make);
  RegisterObjectWindowMaker(kObjectFormElement, tags::RADO, &CWndFormRadio::Make);
  RegisterObjectWindowMaker(kObjectFormElement, tags::CHKB, &CWndFormRadio::Make);
  // Only one renderer is registered for the kind, so every tag reaches RenderFormElement.
  RegisterObjectRenderer(kObjectFormElement, &RenderFormElement);
}
