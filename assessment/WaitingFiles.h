#pragma once
// Offline files that an earlier run of the player kept but left without their desktop
// shortcut: it was ended while it sent them (killed, a crash, a power cut), after the file was
// written and before the shortcut was made. When the title opens again, each such file of the
// title gets its shortcut, so that no kept result waits where nothing will ever send it. So
// does a file whose shortcut names a helper that no longer starts (its copy removed).

class CTitleData;

// Makes the desktop shortcut of each offline results file and of the learner-data file of the
// title in the documents folder that has none, as the player makes it after a failed send,
// and tells the learner once when one was made; a shortcut whose helper does not start is
// made again (the helper's copy put back), without a word. Files that another program holds
// (a player or the helper sending them now) are left to it, and so is the learner data of a
// title opened offline from a learning-management system, which sends it when the learner
// leaves.
void LeaveShortcutsForWaitingFiles(CTitleData& title);
