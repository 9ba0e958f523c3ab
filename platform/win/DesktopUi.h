#pragma once
// The desktop's user-interface services (Qt dialogs), installed by the application object.

#include "platform/win/UiServices.h"

#include <memory>
#include <string>

namespace platform {

std::unique_ptr<UiServices> MakeDesktopUi();

// The Qt name filters ("Titles (*.qzt)", "All files (*)") of a platform filter text
// ("Titles (*.qzt)|*.qzt|All files (*.*)|*.*||"), joined by ";;". "*.*" becomes "*".
std::u16string FilterToNameFilters(const std::u16string& filter);

}  // namespace platform
