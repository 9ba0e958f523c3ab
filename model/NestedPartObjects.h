#pragma once
// The test, section, results, question and results-row records. Their classes live in the
// assessment layer, which registers a maker at start-up; until it does (and for the kinds it
// does not make) a stand-in reads the nested part, so the object keeps its place, its id and
// its children, and leaves its own fields to the record-level repositioning.

#include <memory>

#include "model/GroupObject.h"
#include "model/Plate.h"

// "TEST", "TSEC", "TRST" and "QUST": a node part inside the record's own part.
class CNestedPlate : public CPlate {
 public:
  using CPlate::CPlate;
  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;
};

// "OQST" and "TRQG": a group part inside the record's own part. Questions of files before
// version 8 were not groups and hold only the base part there.
class CNestedGroup : public CGroupObject {
 public:
  using CGroupObject::CGroupObject;
  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;
};

// Makes the object of one of the tags above; none leaves the tag to its stand-in.
using NestedPartMaker = std::unique_ptr<CBaseObject> (*)(CTitleData& title, ObjectTag tag);
// Installs the maker (nullptr restores the stand-ins) and returns the previous one.
NestedPartMaker SetNestedPartMaker(NestedPartMaker maker);
// The registered maker's object, else the stand-in; none for other tags.
std::unique_ptr<CBaseObject> CreateNestedPartObject(CTitleData& title, ObjectTag tag);
