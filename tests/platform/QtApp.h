#pragma once
// Makes sure a Qt application object exists (fonts and printing need one).

namespace platform_test {

void EnsureQtApplication();

}  // namespace platform_test
