#pragma once
// The learner's name for the whole run: empty at start-up, set by the name dialog, reported
// by the results writers and results pages.

#include <string>

const std::u16string& GetStudentName();
void SetStudentName(std::u16string name);
