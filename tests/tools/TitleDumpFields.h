#pragma once
// The class-specific fields titledump prints under "fields", one block per object class.

#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <string>

class CBaseObject;

inline QString Text(const std::u16string& text) { return QString::fromStdU16String(text); }

// The object's own fields, or null for classes without any worth showing.
QJsonValue ObjectFields(const CBaseObject& object);
