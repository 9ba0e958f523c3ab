#pragma once
// The offline-submission helper's program: the helper's own main(), and the player's when it
// runs under the helper's name.

// The helper's file name, under which the player serves as the helper.
inline constexpr char kSubmitHelperFileName[] = "ptxModule.exe";

int RunSubmitHelper(int argc, char** argv);
