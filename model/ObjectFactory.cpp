/*
 * Maps record tags and content kind words to newly created objects that have no parent.
 * CreateObjectForTag builds tree nodes, groups, forms, radio groups and actions, and hands test
 * and question tags to CreateNestedPartObject. CreateContentObject does the same for content
 * objects, where form elements are recognized by their tag value used as the kind word. Both
 * return null for anything they do not know.
 */
#include "model/ObjectFactory.h"

#include "model/Action.h"
#include "model/AssignableUnit.h"
#include "model/CWObject.h"
#include "model/NestedPartObjects.h"
#include "model/ObjButton.h"
#include "model/ObjForm.h"
#include "model/ObjFormElements.h"
#include "model/ObjGroup.h"
#include "model/ObjMedia.h"
#include "model/ObjMenu.h"
#include "model/ObjProgressBar.h"
#include "model/ObjRefList.h"
#include "model/ObjSimpleRecords.h"
#include "model/ObjTOC.h"
#include "model/ObjTestTimer.h"
#include "model/ObjText.h"
#include "model/Plate.h"

std::unique_ptr<CBaseObject> CreateObjectForTag(CTitleData& title, ObjectTag tag) {
  switch (tag) {
    case tags::TITL:
    case tags::CHAP:
    case tags::SECT:
    case tags::PAGE:
    // The five plain tree levels share CPlate and differ only by the tag passed in.
    case tags::FRAM: return std::make_unique<CPlate>(title, nullptr, tag);
    case tags::TEST:
    case tags::TSEC:
    case tags::TRST:
    // Test and question tags are built through CreateNestedPartObject.
    case tags::QUST: return CreateNestedPartObject(title, tag);
    case tags::ASSU: return std::make_unique<CAssignableUnit>(title, nullptr);
    case tags::OGRP: return std::make_unique<CObjGroup>(title, nullptr);
    case tags::OQST:
    case tags::TRQG: return CreateNestedPartObject(title, tag);
    case tags::FORM: return std::make_unique<CObjForm>(title, nullptr);
    case tags::RGRP: return std::make_unique<CObjFormRadioGroup>(title, nullptr);
    case tags::ACTN: return std::make_unique<CAction>(title, nullptr);
    default: return nullptr;
  }
}

std::unique_ptr<CBaseObject> CreateContentObject(CTitleData& title, std::uint32_t kind_word) {
  switch (kind_word) {
    // Content kinds and form tags share one switch, so all their values must differ or it would
    // not compile.
    case kObjectText: return std::make_unique<CObjText>(title, nullptr);
    case kObjectImage: return std::make_unique<CObjImage>(title, nullptr);
    case kObjectButton: return std::make_unique<CObjButton>(title, nullptr);
    case kObjectDocument: return std::make_unique<CObjDocument>(title, nullptr);
    case kObjectIpix: return std::make_unique<CObjIPIX>(title, nullptr);
    case kObjectOther: return std::make_unique<CObjOther>(title, nullptr);
    case kObjectEquation: return std::make_unique<CObjEquation>(title, nullptr);
    case kObjectAudio: return std::make_unique<CObjAudio>(title, nullptr);
    case kObjectVideo: return std::make_unique<CObjVideo>(title, nullptr);
    case kObjectAnimImage: return std::make_unique<CObjAnimImage>(title, nullptr);
    case kObjectToc: return std::make_unique<CObjTOC>(title, nullptr);
    case kObjectTestTimer: return std::make_unique<CObjTestTimer>(title, nullptr);
    case kObjectProgressBar: return std::make_unique<CObjProgressBar>(title, nullptr);
    case kObjectMenu: return std::make_unique<CObjMenu>(title, nullptr);
    case kObjectReferenceList: return std::make_unique<CObjReferenceList>(title, nullptr);
    case tags::ENTY: return std::make_unique<CObjFormEntry>(title, nullptr);
    case tags::COMB:
    // Combo box and list share a class, as do radio button and check box; the kind word tells each
    // which one it is.
    case tags::LIST: return std::make_unique<CObjFormList>(title, nullptr, kind_word);
    case tags::RADO:
    case tags::CHKB: return std::make_unique<CObjFormRadio>(title, nullptr, kind_word);
    default: return nullptr;
  }
}
