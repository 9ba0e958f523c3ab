#pragma once
// The frame layout of a title laid out in frames: a static splitter in the view with one pane
// per frame node, each pane a page window bound to its frame. Layouts 2 and 8 put a nested
// splitter (CPaneSplitter inside a CPaneContainer) into one of the panes. The layout keeps the
// title's size at the view's zoom and is centred in a larger view; its split bars are fixed.

#include <memory>
#include <vector>

#include "player/SplitterWnd.h"

class CBaseObject;
class CPaneContainer;
class CPaneHost;
class CPlate;
class CVeltryView;
class CWndPage;

class CWndTitle : public CSplitterWnd {
 public:
  struct PaneRecord {
    std::unique_ptr<CPaneHost> host;
    std::unique_ptr<CWndPage> page;
    CPlate* frame = nullptr;
    int row = 0;
    int column = 0;
    bool nested = false;  // the pane lies in the nested splitter
  };

  // A title's size when it stores none.
  static constexpr int kDefaultWidth = 785;
  static constexpr int kDefaultHeight = 600;
  // The split bar at 100 % zoom when the title shows borders.
  static constexpr int kBorderBar = 7;
  // Which of a frame node's layout settings holds its position flags.
  static constexpr int kFramePositionSetting = 3;

  CWndTitle();
  ~CWndTitle() override;

  // Builds the layout in the view; false when the node is not a title, the title has no frame
  // layout, or the splitter cannot be made.
  bool CreateFrames(CVeltryView& view, CBaseObject& title);

  int PaneCount() const { return int(panes_.size()); }
  CWndPage* PanePage(int index) const;
  CPlate* PaneFrame(int index) const;
  const PaneRecord* Pane(int index) const;
  CPaneContainer* GetContainer() const { return container_.get(); }

  // Makes a pane active: the one whose page window is `window`, else the one at the cell of
  // the outer splitter.
  void SetActivePane(int row, int column, platform::Window* window = nullptr);
  void SetActivePaneIndex(int index);
  // The active pane's page window (null when none is active) and its cell.
  CWndPage* GetActivePane(int* row = nullptr, int* column = nullptr) const;
  CWndPage* ActivePageWnd() const { return GetActivePane(); }
  // The active pane record's index, -1 when none is active.
  int GetActiveIndex() const { return active_; }

  int GetPageWidth() const { return width_; }
  int GetPageHeight() const { return height_; }
  platform::Point GetCentring() const { return centring_; }
  // The view's size changed: the layout is centred again.
  void OnViewSized();

  // Used by the pane container: a page pane of `frame` in a cell of `splitter`.
  CWndPage* AddPane(CSplitterWnd& splitter, int row, int column, CPlate& frame, bool nested);
  // Every frame child of the title, in child order, with its position flags.
  std::vector<std::pair<CPlate*, std::int32_t>> Frames() const;
  std::int32_t Layout() const { return layout_; }
  int Zoom() const;
  CVeltryView* View() const { return view_; }

 protected:
  void OnDestroy() override;
  void OnPaneFocus(platform::Window& pane) override;

 private:
  void PlaceInView();

  platform::Point centring_;
  int width_ = 0;
  int height_ = 0;
  std::vector<PaneRecord> panes_;
  int active_ = -1;
  CPlate* title_ = nullptr;
  CVeltryView* view_ = nullptr;
  std::unique_ptr<CPaneContainer> container_;
  std::int32_t layout_ = 0;
};
