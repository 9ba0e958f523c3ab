#pragma once
// The value a form element or radio group starts a run with, from its stored state.

#include <string>

class CBaseObject;

// False when the object stores no starting value (not a form element or radio group, or a
// drop-down list with nothing selected): the variable then keeps its initial value.
bool GetStoredFormValue(const CBaseObject& object, std::u16string& value);
