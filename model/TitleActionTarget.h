#pragma once
// The page a go-to step leads to, found in the title's page list.

class CActionItem;
class CBaseObject;
class CPlate;
class CTitleData;

// None when the step leads nowhere from `page`. For the reference-list kind the object found
// on the page is handed back through `reference_list` when given.
CPlate* ResolveActionTarget(CTitleData& title, const CActionItem& item, CPlate* page,
                            CBaseObject** reference_list = nullptr);

// The first reference list among the page's objects, its inherited ones included; none when
// the page has none.
CBaseObject* FindReferenceListOnPage(CPlate& page);
