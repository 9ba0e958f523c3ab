#pragma once
// Filling and measuring the objects of a results page: texts filled from rich-text templates,
// the extent of objects and groups, and moving a row's objects.

#include <cstdint>
#include <functional>
#include <string_view>

#include "model/BaseObject.h"
#include "model/CWObject.h"

class CUString;

// Gives a text object `text`: in place of its template's text, in the format of its first
// character, or after it with `insert`. The object's rich text is copied into the template
// the first time. The object grows to what the text needs. Other objects are left alone.
void FillResultsText(CBaseObject* object, CUString& rich_template, std::u16string_view text, bool insert);

// The rectangle that an object (a group: its members) covers on the page; false when it
// covers none. Positions from the page's right or bottom edge are taken from `page_size`.
bool ObjectExtent(const CBaseObject& object, ObjectPoint page_size, ObjectRect& rect);

// Every content object inside `object` (itself when it is one), groups searched through.
void ForEachContentObject(CBaseObject& object, const std::function<void(CCWObject&)>& visit);
