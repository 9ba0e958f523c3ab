// libjpeg's fatal errors and messages. libjpeg reports a fatal error by calling an exit routine
// that must not return; ours jumps back to the recovery point of RunJpegGuarded. Every call
// into libjpeg runs inside a guarded step, and a step keeps no C++ object with a destructor
// alive across those calls, so the jump skips nothing that needs cleaning up.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace imagelib {

struct JpegErrorManager {
  jpeg_error_mgr pub;                // first, so that libjpeg's error pointer is also ours
  std::jmp_buf* recovery = nullptr;  // set only while a guarded step runs
  int last_error_code = 0;           // libjpeg's message code of the fatal error, 0 when none occurred
};

// Sets up libjpeg's standard error manager with our exit and output routines and answers the
// pointer to give to the compression or decompression object; called before the first
// guarded step.
jpeg_error_mgr* InstallJpegErrors(JpegErrorManager& errors);

// Runs step(context) under a recovery point: true when it returned, false when libjpeg met a
// fatal error (its message has then gone to the host's message callback).
bool RunJpegGuarded(JpegErrorManager& errors, void (*step)(void* context), void* context);

// Hands one of libjpeg's message texts to the host's message callback, if one is installed.
void ShowJpegMessage(const char* text);

}  // namespace imagelib
