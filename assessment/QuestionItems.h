#pragma once
// Pairing the items of matching questions by clicking and placing the items of drag-and-drop
// questions by dragging, on a page window. Frames and lines are drawn in XOR into the page
// picture, so drawing one again erases it.

#include <map>
#include <optional>
#include <vector>

#include "platform/win/Geometry.h"

class CObjQuestion;
class CQuestionChoice;
class CWndObject;
class CWndPage;

class CQuestionItems {
 public:
  static constexpr int kBlinkMs = 500;
  static constexpr int kSnapDistance = 10;

  // True when the window shows an item of a matching or drag-and-drop question of the page.
  bool OnClick(CWndPage& page, CWndObject& window, int x, int y);
  bool OnDrag(CWndPage& page, CWndObject& window, int x, int y);
  bool OnDrop(CWndPage& page, CWndObject& window, int x, int y);
  bool OnSetCursor(CWndPage& page, CWndObject& window);
  // The blink timer with the question's id ended a pairing.
  bool OnTimer(CWndPage& page, int id);
  void DrawLines(CWndPage& page);
  void ResetLayout(CWndPage& page, CObjQuestion& question);
  // A question starts afresh: pending pairings and drags of it are forgotten.
  void Forget(const CObjQuestion& question);

  // Where a drag-and-drop choice's item belongs on the page picture.
  static platform::Point TargetPoint(CWndPage& page, const CObjQuestion& question, const CQuestionChoice& choice);
  // The drag under way, for tests and cursors.
  bool IsDragging() const { return drag_.has_value(); }

 private:
  struct Found {
    CObjQuestion* question = nullptr;
    CQuestionChoice* choice = nullptr;
    bool right_side = false;
  };
  struct Pairing {
    CWndPage* page = nullptr;
    CQuestionChoice* left = nullptr;
    CQuestionChoice* right = nullptr;
    bool unselect = false;
    bool blinking = false;
    std::vector<platform::Rect> frames;  // drawn, to be erased
  };
  struct Drag {
    CWndPage* page = nullptr;
    CWndObject* window = nullptr;
    CObjQuestion* question = nullptr;
    CQuestionChoice* choice = nullptr;
    platform::Point offset;
  };

  static Found FindItem(CWndPage& page, CWndObject& window);
  void ClickMatching(CWndPage& page, const Found& found);
  void FinishPairing(CWndPage& page, CObjQuestion& question, Pairing& pairing);
  void StartDrag(CWndPage& page, CWndObject& window, const Found& found, int x, int y);
  // The first target within the snap distance that is free or holds the dragged choice.
  static CQuestionChoice* TargetNear(CWndPage& page, const CObjQuestion& question, const CQuestionChoice& dragged,
                                     platform::Point centre);

  std::map<const CObjQuestion*, Pairing> pairings_;
  std::optional<Drag> drag_;
};
