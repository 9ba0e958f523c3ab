#pragma once
// The learner's state kept in the profile: kept variables always; in offline LMS mode also
// the pages shown, the publish date, the tests and questions and the units' times and
// scores. Saved at page changes, when another title opens and when the main frame closes;
// restored once after a title is opened.

#include <string>

class CBaseObject;
class CPlate;
class CTest;
class CTitleData;
class ILearnerDataFile;

enum class SavedStateWalk { Restore, Delete };

// The profile section of the open title ("SaveState-<file name>(<title name>)"); empty when
// the title has no file name or folder, and then nothing is saved or restored.
std::u16string SaveStateSection(CTitleData& title);

// `page` is the page about to be shown, or null when the learner leaves the title.
void SaveTitleState(CTitleData& title, CPlate* page);
// Once after a title has been loaded and its pages numbered.
void RestoreTitleState(CTitleData& title);
// When the title is closed: nothing is saved for the next one until it has been restored.
void ForgetTitleState();
// When a test is submitted: its flags and its questions' times.
void SaveTestInteractions(CTitleData& title, CTest& test);

// The flags entries of the tests and the time entries of the questions in `node`'s subtree;
// with a data file, also the questions' interaction records.
void WriteInteractions(ILearnerDataFile* data, const std::u16string& section, CBaseObject& node);
// Restores, or deletes, the entries that WriteInteractions writes.
void SaveRestoreTestState(const std::u16string& section, CBaseObject& node, SavedStateWalk walk);
