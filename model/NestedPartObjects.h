#pragma once
// Stand-ins for the test, section, results, question and results-row records until their own
// classes exist. Each of these records stores a part length, then the part of the class it
// derives from, then fields of its own; the stand-ins read that nested part, so the object
// keeps its place, its id and its children, and leave their own fields to the record-level
// repositioning.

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
