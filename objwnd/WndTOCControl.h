#pragma once
// The control inside a table of contents, drawn by the player: a list box, a tree with
// expand buttons and lines, or a drop-down list whose list opens below it. Entries carry a
// node of the title; list and drop-down entries are drawn by the owner. The owner hears of
// the learner's choices and of expansions, as a list box, a combo box and a tree view report
// them to their parent.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/GdiTypes.h"
#include "platform/win/Window.h"

class CPlate;

enum class TocControlKind { List, Tree, DropDown };

// How a tree selection came about; the program's own selections never navigate.
enum class TocSelectCause { Program, Mouse, Keyboard };

class ITocControlOwner {
 public:
  virtual ~ITocControlOwner() = default;
  // A list entry chosen by the learner, a drop-down entry chosen from its open list, or any
  // change of the tree's selection (entry -1 when it was removed).
  virtual void OnTocSelChange(int entry, TocSelectCause cause) = 0;
  // A tree branch was expanded or collapsed by the learner.
  virtual void OnTocItemExpanded(int entry) = 0;
  // Draws a list or drop-down entry into its rectangle.
  virtual void DrawTocEntry(platform::DeviceContext& dc, const platform::Rect& rect, int entry, bool selected) = 0;
};

struct TocEntry {
  CPlate* node = nullptr;
  std::u16string text;
  int image = -1;
  int parent = -1;
  int level = 0;
  int next_sibling = -1;
  int first_child = -1;
  int last_child = -1;
  bool expanded = false;
};

// How the control looks; the tree draws its texts and icons itself.
struct TocControlLook {
  int row_height = 20;
  platform::COLORREF text_colour = 0;
  platform::COLORREF back_colour = 0xFFFFFF;
  platform::LogFont font;
  bool icons = false;
  int icon_size = 16;
  bool border = true;
};

class CTOCDropList;

class CTOCControl : public platform::Window {
 public:
  static constexpr int kScrollBarWidth = 16;
  static constexpr int kTreeIndent = 19;
  // The open list of a drop-down is this much taller than the closed box.
  static constexpr int kDropHeight = 200;
  static constexpr platform::COLORREF kHighlight = platform::RGB(0, 120, 215);
  // From the open list to its drop-down: wParam 1 and lParam the entry chosen, or wParam 0.
  static constexpr std::uint32_t kMsgDropListDone = 0x8001;

  CTOCControl(TocControlKind kind, ITocControlOwner& owner);
  ~CTOCControl() override;

  bool Create(platform::Window& parent, const platform::Rect& rect, int control_id, const TocControlLook& look);
  TocControlKind ControlKind() const { return kind_; }
  const TocControlLook& Look() const { return look_; }

  // Appends an entry; in a tree, last under `parent` (-1: at the root level).
  int AddEntry(CPlate* node, std::u16string text, int image, int parent = -1);
  const std::vector<TocEntry>& Entries() const { return entries_; }
  // The first entry added for the node, or -1.
  int FindItem(const CPlate* node) const;

  int GetSelection() const { return selection_; }
  // Selects as the program does (-1 clears), making the entry visible; only the tree reports
  // it, as TocSelectCause::Program.
  void SetSelection(int entry);
  // Expands or collapses a tree branch as the learner's click on its button does.
  void Expand(int entry, bool expand);

  // Draws the control as it shows, its top-left corner at (x, y).
  void Render(platform::DeviceContext& dc, int x, int y);
  // Where an entry's row lies in the control (empty when it is not shown), and a tree
  // entry's expand button.
  platform::Rect EntryRect(int entry) const;
  platform::Rect ButtonRect(int entry) const;
  int TopRow() const { return top_row_; }
  // The drop-down's open list, or null.
  CTOCDropList* DroppedList() const { return dropped_.get(); }
  void CloseDropList();

 protected:
  void OnPaint(platform::DeviceContext& dc) override;
  void OnSize(platform::Size size) override;
  void OnLButtonDown(const platform::MouseEvent& event) override;
  void OnMouseWheel(const platform::MouseEvent& event) override;
  void OnKeyDown(const platform::KeyEvent& event) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  friend class CTOCDropList;
  const std::vector<int>& Rows() const;
  int RowOf(int entry) const;
  platform::Rect Content() const;
  int VisibleRows() const;
  bool HasScrollBar() const;
  void ScrollTo(int top);
  void EnsureVisible(int entry);
  void Select(int entry, TocSelectCause cause);
  void DrawRows(platform::DeviceContext& dc, int x, int y, int top, const platform::Rect& content);
  void DrawTreeRow(platform::DeviceContext& dc, const platform::Rect& row, int entry);
  void DrawScrollBar(platform::DeviceContext& dc, const platform::Rect& bar, int top, int visible) const;
  void DrawClosedBox(platform::DeviceContext& dc, int x, int y);
  void OpenDropList();
  // The open list's choice: selects and reports it.
  void ChooseFromDropList(int entry);

  TocControlKind kind_;
  ITocControlOwner& owner_;
  TocControlLook look_;
  std::vector<TocEntry> entries_;
  int last_root_ = -1;
  // Entries by node: finding an entry does not walk the tree.
  std::unordered_map<const CPlate*, int> by_node_;
  mutable std::vector<int> rows_;
  mutable bool rows_dirty_ = true;
  mutable std::vector<int> row_of_;
  int selection_ = -1;
  int top_row_ = 0;
  int wheel_rest_ = 0;
  std::unique_ptr<CTOCDropList> dropped_;
};

// The open list of a drop-down: a popup below the closed box that holds the mouse until an
// entry is chosen or the learner clicks elsewhere.
class CTOCDropList : public platform::Window {
 public:
  explicit CTOCDropList(CTOCControl& combo);
  ~CTOCDropList() override;
  bool Open(const platform::Rect& screen_rect);
  int HotEntry() const { return hot_; }
  platform::Rect EntryRect(int entry) const;

 protected:
  void OnPaint(platform::DeviceContext& dc) override;
  void OnMouseMove(const platform::MouseEvent& event) override;
  void OnLButtonUp(const platform::MouseEvent& event) override;
  void OnLButtonDown(const platform::MouseEvent& event) override;
  void OnMouseWheel(const platform::MouseEvent& event) override;

 private:
  int EntryAt(platform::Point point) const;
  CTOCControl& combo_;
  int hot_ = -1;
  int top_row_ = 0;
  int wheel_rest_ = 0;
};
