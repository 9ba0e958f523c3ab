#pragma once
// The nested splitter of a three-frame layout; its panes are listed in the layout's records.

#include "player/SplitterWnd.h"

class CWndPage;
class CWndTitle;

class CPaneSplitter : public CSplitterWnd {
 public:
  explicit CPaneSplitter(CWndTitle& layout) : layout_(layout) {}
  ~CPaneSplitter() override { Destroy(); }

  // The active pane when it lies in this splitter: its page window and cell; else null.
  CWndPage* GetActivePane(int* row = nullptr, int* column = nullptr) const;

 protected:
  void OnPaneFocus(platform::Window& pane) override;

 private:
  CWndTitle& layout_;
};
