#pragma once
// The window of a reference list: the references of its scope, as the model writes them, in a
// multi-line edit field. The learner may type into it; nothing typed is kept.

#include <memory>
#include <string>

#include "player/WndObject.h"

class CObjReferenceList;
class CPlate;
class CWndPage;

namespace platform {
class EditControl;
}

class CWndReferenceList : public CWndObject {
 public:
  static constexpr int kEditId = 99;

  CWndReferenceList();
  ~CWndReferenceList() override;

  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  // Draws the list at its place on the page: through the page's live window when it has one,
  // else built for the page the list belongs to.
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;

  const std::u16string& ListText() const { return text_; }
  platform::EditControl* Edit() const { return edit_.get(); }

 protected:
  void OnCreate() override;
  void OnSize(platform::Size size) override;
  void PaintContent(platform::DeviceContext& dc) override;

 private:
  CObjReferenceList& List() const;

  std::unique_ptr<platform::EditControl> edit_;
  std::u16string text_;
};
