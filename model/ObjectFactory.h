#pragma once
// Creates the object of an OBJD record by its tag, and for content objects by the kind word
// that starts the record's body. Test and question records come from the maker that the
// assessment layer registers (NestedPartObjects.h).

#include <cstdint>
#include <memory>

#include "model/BaseObject.h"

// None for a tag that creates nothing (the record is skipped).
std::unique_ptr<CBaseObject> CreateObjectForTag(CTitleData& title, ObjectTag tag);
// None for kind 11 and unknown words.
std::unique_ptr<CBaseObject> CreateContentObject(CTitleData& title, std::uint32_t kind_word);
