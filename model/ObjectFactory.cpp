#include "model/ObjectFactory.h"

#include "model/Action.h"
#include "model/CWObject.h"
#include "model/GroupObject.h"
#include "model/ObjButton.h"
#include "model/ObjGroup.h"
#include "model/ObjMenu.h"
#include "model/ObjRefList.h"
#include "model/ObjSimpleRecords.h"
#include "model/ObjText.h"
#include "model/Plate.h"

std::unique_ptr<CBaseObject> CreateObjectForTag(CTitleData& title, ObjectTag tag) {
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
    case tags::QUST:
      return std::make_unique<CPlate>(title, nullptr, tag);
    case tags::OGRP:
      return std::make_unique<CObjGroup>(title, nullptr);
    case tags::OQST:
    case tags::TRQG:
    case tags::FORM:
    case tags::RGRP:
      return std::make_unique<CGroupObject>(title, nullptr, tag);
    case tags::ACTN:
      return std::make_unique<CAction>(title, nullptr);
    default:
      return nullptr;
  }
}

std::unique_ptr<CBaseObject> CreateContentObject(CTitleData& title, std::uint32_t kind_word) {
  switch (kind_word) {
    case kObjectText:
      return std::make_unique<CObjText>(title, nullptr);
    case kObjectImage:
      return std::make_unique<CObjImage>(title, nullptr);
    case kObjectButton:
      return std::make_unique<CObjButton>(title, nullptr);
    case kObjectDocument:
      return std::make_unique<CObjDocument>(title, nullptr);
    case kObjectIpix:
      return std::make_unique<CObjIPIX>(title, nullptr);
    case kObjectOther:
      return std::make_unique<CObjOther>(title, nullptr);
    case kObjectEquation:
      return std::make_unique<CObjEquation>(title, nullptr);
    case kObjectMenu:
      return std::make_unique<CObjMenu>(title, nullptr);
    case kObjectReferenceList:
      return std::make_unique<CObjReferenceList>(title, nullptr);
    default:
      break;
  }
  if (kind_word <= kObjectProgressBar && kind_word != kObjectFormElement) {
    return std::make_unique<CCWObject>(title, nullptr, std::int32_t(kind_word));
  }
  switch (kind_word) {
    case tags::ENTY:
    case tags::COMB:
    case tags::LIST:
    case tags::RADO:
    case tags::CHKB: {
      auto element = std::make_unique<CCWObject>(title, nullptr, kObjectFormElement);
      element->SetElementTag(kind_word);
      return element;
    }
    default:
      return nullptr;
  }
}
