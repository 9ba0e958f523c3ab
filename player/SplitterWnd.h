#pragma once
// A static splitter: a fixed grid of panes separated by split bars that cannot be dragged.
// Every pane but the last of a row (column) takes its ideal height (width); the last takes
// what is left. Panes are windows their owner creates as children of the splitter.

#include <vector>

#include "platform/win/Window.h"

class CSplitterWnd : public platform::Window {
 public:
  CSplitterWnd() = default;
  ~CSplitterWnd() override { Destroy(); }

  // Creates the grid (at least 1 x 1) as a child of `parent`; `bar` is both the split bar's
  // width and the gap between panes. False when the window cannot be made.
  bool CreateStatic(platform::Window& parent, int rows, int columns, int bar, const platform::Rect& rect, bool visible);
  int GetRowCount() const { return rows_; }
  int GetColumnCount() const { return columns_; }
  int GetSplitBar() const { return bar_; }

  // Puts a window (a child of this splitter) into an empty cell; its size becomes the ideal
  // width of the column and the ideal height of the row. False when the cell is taken or
  // outside the grid.
  bool SetPane(int row, int column, platform::Window& window, platform::Size ideal);
  platform::Window* GetPane(int row, int column) const;
  // Empties the cell; the window itself stays with its owner.
  void DeleteView(int row, int column);
  // The cell's rectangle in the splitter's client area.
  platform::Rect GetPaneRect(int row, int column) const;
  void RecalcLayout();

 protected:
  void OnSize(platform::Size size) override;
  void OnPaint(platform::DeviceContext& dc) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;
  // A page window of one of the panes got the focus.
  virtual void OnPaneFocus(platform::Window& pane) { (void)pane; }

 private:
  int Index(int row, int column) const { return row * columns_ + column; }
  bool InGrid(int row, int column) const { return row >= 0 && row < rows_ && column >= 0 && column < columns_; }

  int rows_ = 0;
  int columns_ = 0;
  int bar_ = 0;
  std::vector<int> ideal_widths_;
  std::vector<int> ideal_heights_;
  std::vector<platform::Window*> panes_;
};
