#pragma once
// The pane of a three-frame layout that holds the nested splitter.

#include <memory>

#include "platform/win/Window.h"

class CPaneSplitter;
class CSplitterWnd;
class CWndTitle;

class CPaneContainer : public platform::Window {
 public:
  explicit CPaneContainer(CWndTitle& layout);
  ~CPaneContainer() override;

  // Creates the container in a cell of the outer splitter with its nested splitter and the
  // nested panes; false when a window cannot be made.
  bool Create(CSplitterWnd& parent, platform::Size size);
  CPaneSplitter* GetSplitter() const { return splitter_.get(); }

 protected:
  void OnSize(platform::Size size) override;

 private:
  CWndTitle& layout_;
  std::unique_ptr<CPaneSplitter> splitter_;
};
