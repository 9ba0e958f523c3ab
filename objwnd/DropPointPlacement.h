#pragma once
// Items of drag-and-drop questions come back where the learner dropped them: a restored answer
// pairs the item with a drop point, and its window is centred there.

class CWndObject;

// Moves the window (same size) so its centre lies on the drop point its item is paired with;
// false when it is not such an item.
bool PlaceOnPairedDropPoint(CWndObject& window);
