#pragma once
// A list of the reference entries held by the objects of a scope: the current page, its
// chapter, its section or the whole title.

#include <string>
#include <vector>

#include "model/CWObject.h"

class CPlate;
class CReference;

class CObjReferenceList : public CCWObject {
 public:
  CObjReferenceList(CTitleData& title, CBaseObject* parent, std::u16string name = {});

  // Fills `text` with the references of the list's scope. Without a page node the list's
  // parent is used, without a page list the title's. `latest_stamp` receives the latest time
  // stamp of an object that contributed. An empty text is still a success.
  static bool BuildReferenceText(CTitleData& title, const CObjReferenceList& list, std::u16string& text,
                                 CPlate* page = nullptr, const std::vector<CPlate*>* page_list = nullptr,
                                 std::int32_t* latest_stamp = nullptr);
  // One entry as the list writes it: the texts separated by commas, the second in double
  // quotes, a period and a blank line.
  static void AppendReference(const CReference& reference, std::u16string& text);

  ObjectTag scope = tags::TITL;

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};
