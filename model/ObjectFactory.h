#pragma once
// Creates the object of an OBJD record by its tag, and for content objects by the kind word
// that starts the record's body. The test and question classes are not built yet: their
// records load as their nearest built base class, so every child still finds its parent.

#include <cstdint>
#include <memory>

#include "model/BaseObject.h"

// None for a tag that creates nothing (the record is skipped).
std::unique_ptr<CBaseObject> CreateObjectForTag(CTitleData& title, ObjectTag tag);
// None for kind 11 and unknown words.
std::unique_ptr<CBaseObject> CreateContentObject(CTitleData& title, std::uint32_t kind_word);
