/*
 * A modal dialog that asks for the learner's name, building its controls in code rather than from
 * a template. OnInitDialog places the prompt, the edit box and the OK and Cancel buttons in dialog
 * units, gives them the dialog font, and fills the box with the stored student name or, when that
 * is empty, the system's registered owner. OK stores the entered text and closes only when the
 * stored name is not empty. OnMessage routes the two buttons' clicks to OnOK and OnCancel.
 */
#include "assessment/NameDialog.h"

#include "assessment/DialogUnits.h"
#include "assessment/StudentName.h"
#include "platform/system/SystemInfo.h"
#include "player/KeyedText.h"

namespace {

// String key of the prompt text shown above the edit box.
constexpr std::uint32_t kYourNameText = 32173;

}  // namespace

CNameDialog::CNameDialog(platform::Window* parent) : parent_(parent) {}

CNameDialog::~CNameDialog() { Destroy(); }

int CNameDialog::DoModal() { return ModalDialog::DoModal(parent_, u"Name", DialogUnitSize(218, 93)); }

void CNameDialog::OnInitDialog() {
  const platform::LogFont font = DialogFont();
  prompt_.Create(*this, DialogUnitRect(7, 7, 204, 28), kPromptId, KeyedText(kYourNameText));
  name_.Create(*this, DialogUnitRect(40, 39, 136, 14), kNameId, platform::ES_AUTOHSCROLL);
  ok_.Create(*this, DialogUnitRect(51, 72, 50, 14), platform::IDOK, platform::BS_DEFPUSHBUTTON, u"&OK");
  cancel_.Create(*this, DialogUnitRect(117, 72, 50, 14), platform::IDCANCEL, platform::BS_PUSHBUTTON, u"&Cancel");
  for (platform::Control* control :
       {static_cast<platform::Control*>(&prompt_), static_cast<platform::Control*>(&name_),
        static_cast<platform::Control*>(&ok_), static_cast<platform::Control*>(&cancel_)}) {
    control->SetFont(font);
  }
  // The stored name wins; the registered owner is only a suggestion when none is stored yet.
  name_.SetText(GetStudentName().empty() ? platform::RegisteredOwner() : GetStudentName());
  name_.SetFocus();
}

void CNameDialog::OnOK() {
  // The text is stored before the check, and the check reads the stored name back, so it sees
  // whatever SetStudentName kept; an empty result beeps and leaves the dialog open.
  SetStudentName(name_.GetText());
  if (GetStudentName().empty()) {
    platform::Ui().Beep(platform::BEEP_ERROR);
    return;
  }
  EndDialog(platform::IDOK);
}

platform::LRESULT CNameDialog::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  // Only button clicks of IDOK and IDCANCEL are handled here; every other message goes to the base
  // dialog.
  if (message == platform::WM_COMMAND && platform::CommandCode(wparam) == platform::BN_CLICKED) {
    if (platform::CommandId(wparam) == platform::IDOK) {
      OnOK();
      return 0;
    }
    if (platform::CommandId(wparam) == platform::IDCANCEL) {
      OnCancel();
      return 0;
    }
  }
  return ModalDialog::OnMessage(message, wparam, lparam);
}
