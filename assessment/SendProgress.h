#pragma once
// The wait while results travel to a web server. The wait cursor shows at once; when the server
// has not answered after two seconds on the platform clock, a small window says "Sending
// results..." and offers Cancel. The request runs away from the user-interface thread and
// reports its end by a posted message, so the windows keep painting, timers keep running and
// Cancel is taken at any moment; the learner's input to the title waits meanwhile, as under a
// modal dialog.

#include <cstdint>
#include <memory>

#include "platform/system/HttpClient.h"
#include "platform/win/Controls.h"
#include "platform/win/Cursor.h"
#include "platform/win/ModalDialog.h"

class CSendProgress : public platform::ModalDialog {
 public:
  static constexpr const char16_t* kText = u"Sending results...";
  static constexpr std::uint32_t kShowAfterMs = 2000;
  static constexpr int kTextId = 4040;
  // Posted by the transfer when it has ended.
  static constexpr std::uint32_t kMsgTransferEnded = platform::WM_USER + 0x5E1;

  CSendProgress();
  ~CSendProgress() override;

  // Sends the request through the installed client and waits as above. A learner who cancels
  // gets the outcome Cancelled unless the answer was in first. Without a window to wait in
  // (no application), the request is sent as a plain Send.
  platform::HttpResponse Send(const platform::HttpRequest& request);

 protected:
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;
  void OnTimer(platform::TimerSpace space, int id) override;
  void OnOK() override { OnCancel(); }
  void OnCancel() override;

 private:
  void ShowProgress();

  std::unique_ptr<platform::HttpTransfer> transfer_;
  std::unique_ptr<platform::WaitCursor> wait_cursor_;
  platform::StaticControl text_;
  platform::ButtonControl cancel_;
  bool ended_ = false;
  bool cancelled_ = false;
};
