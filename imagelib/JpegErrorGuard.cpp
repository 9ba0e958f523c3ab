#include "JpegErrorGuard.h"

#include <cstdlib>

#include "LibraryMessages.h"

namespace imagelib {
namespace {

void OutputJpegMessage(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX] = {};
  (*cinfo->err->format_message)(cinfo, text);
  ShowJpegMessage(text);
}

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  errors->last_error_code = cinfo->err->msg_code;
  (*cinfo->err->output_message)(cinfo);
  // Every libjpeg call runs under RunJpegGuarded; a call outside it is a bug in this library.
  if (!errors->recovery) std::abort();
  std::longjmp(*errors->recovery, 1);
}

}  // namespace

jpeg_error_mgr* InstallJpegErrors(JpegErrorManager& errors) {
  jpeg_std_error(&errors.pub);
  errors.pub.error_exit = JpegErrorExit;
  errors.pub.output_message = OutputJpegMessage;
  errors.last_error_code = 0;
  return &errors.pub;
}

// Kept free of C++ objects with destructors: longjmp lands here and must skip nothing.
bool RunJpegGuarded(JpegErrorManager& errors, void (*step)(void* context), void* context) {
  std::jmp_buf recovery;
  std::jmp_buf* const outer = errors.recovery;
  errors.recovery = &recovery;
  if (setjmp(recovery) != 0) {
    errors.recovery = outer;
    return false;
  }
  step(context);
  errors.recovery = outer;
  return true;
}

void ShowJpegMessage(const char* text) { ShowLibraryMessage(u"JPEG Library Error", text); }

}  // namespace imagelib
