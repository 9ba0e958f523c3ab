#pragma once
// The window of a document object: an RTF file in a read-only rich-text control, any other
// file as plain text in a read-only multi-line edit field in the page's font and text colour.
// Both scroll. RTF font sizes and the plain text's font follow the view's zoom.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "player/WndObject.h"

class CPlate;
class CRes;
class CWndPage;

namespace platform {
class EditControl;
namespace richtext {
class RichTextControl;
}
}  // namespace platform

class CWndDocument : public CWndObject {
 public:
  static constexpr int kEditId = 99;
  static constexpr int kRichEditId = 100;

  CWndDocument();
  ~CWndDocument() override;

  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  // Draws a document at its place on the page: through the page's live window when it has one,
  // else through a hidden control of its own, loaded with the file at 100 %.
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  // A file is RTF when its path ends ".rtf" in any case.
  static bool IsRtfFile(std::u16string_view path);
  // The RTF with every font size (\fsN) scaled to the zoom in percent; other control words,
  // among them those that merely begin with "fs", stay as they are.
  static std::string ScaleRtfFontSizes(std::string_view rtf, int zoom);
  // The file's bytes: the package's when packaged, else the file's; empty when unreadable.
  static std::string ReadDocumentBytes(CRes& resource);
  // The text of a plain-text document: UTF-16 after a little-endian byte-order mark, else
  // Windows-1252.
  static std::u16string PlainDocumentText(std::string_view bytes);

  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void Show() override;
  void ChangeContents(CRes* resource) override;
  // Shows another document; 1 when done, 0 when its control could not be made.
  int ChangeDocument(CRes& resource);

  bool IsRtf() const { return is_rtf_; }
  platform::richtext::RichTextControl* RichEdit() const { return rich_.get(); }
  platform::EditControl* Edit() const { return edit_.get(); }

 protected:
  void OnCreate() override;
  void OnSize(platform::Size size) override;
  void PaintContent(platform::DeviceContext& dc) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  // Makes the control for the kind of file; false (after message 32324) when it cannot be made.
  bool MakeControl(bool rtf);
  void LoadDocument(CRes& resource);

  std::unique_ptr<platform::richtext::RichTextControl> rich_;
  std::unique_ptr<platform::EditControl> edit_;
  bool is_rtf_ = false;
};
