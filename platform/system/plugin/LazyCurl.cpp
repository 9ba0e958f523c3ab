// libcurl opened on the first request instead of at start-up, for the player, which links the
// HTTP plug-in's code (CurlRequest.cpp) so that a copy of it alone sends results: linked
// directly, libcurl would load the TLS, HTTP/2, LDAP and Kerberos libraries it links with
// every start. These definitions stand in for the functions of libcurl that the code calls
// (the program links no libcurl, so one missing here fails the link) and forward to the
// library once it is open. Where it cannot be opened, a transfer fails with the reason.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <string>

namespace {

struct Curl {
  void* library = nullptr;
  std::string error;
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_easy_unescape) easy_unescape = nullptr;
  decltype(&curl_free) free_memory = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

constexpr char kLibrary[] = "libcurl.so.4";

template <typename Function>
bool Bind(Curl& curl, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(curl.library, name));
  if (!function && curl.error.empty()) curl.error = std::string(kLibrary) + " lacks " + name;
  return function != nullptr;
}

// The library, opened on first use; its `library` is null when it cannot be used, and `error`
// then says why.
const Curl& Library() {
  static const Curl curl = [] {
    Curl opened;
    opened.library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!opened.library) {
      const char* why = ::dlerror();
      opened.error = why ? why : std::string(kLibrary) + ": cannot be opened";
      return opened;
    }
    bool bound = Bind(opened, "curl_global_init", opened.global_init);
    bound = Bind(opened, "curl_easy_init", opened.easy_init) && bound;
    bound = Bind(opened, "curl_easy_cleanup", opened.easy_cleanup) && bound;
    bound = Bind(opened, "curl_easy_perform", opened.easy_perform) && bound;
    bound = Bind(opened, "curl_easy_setopt", opened.easy_setopt) && bound;
    bound = Bind(opened, "curl_easy_getinfo", opened.easy_getinfo) && bound;
    bound = Bind(opened, "curl_easy_strerror", opened.easy_strerror) && bound;
    bound = Bind(opened, "curl_easy_unescape", opened.easy_unescape) && bound;
    bound = Bind(opened, "curl_free", opened.free_memory) && bound;
    bound = Bind(opened, "curl_slist_append", opened.slist_append) && bound;
    bound = Bind(opened, "curl_slist_free_all", opened.slist_free_all) && bound;
    if (!bound) opened.library = nullptr;
    return opened;
  }();
  return curl;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  const Curl& curl = Library();
  return curl.library ? curl.global_init(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
  const Curl& curl = Library();
  return curl.library ? curl.easy_init() : nullptr;
}

void curl_easy_cleanup(CURL* handle) {
  if (const Curl& curl = Library(); curl.library) curl.easy_cleanup(handle);
}

CURLcode curl_easy_perform(CURL* handle) {
  const Curl& curl = Library();
  return curl.library ? curl.easy_perform(handle) : CURLE_FAILED_INIT;
}

// The option and the item are enumerations of int range, passed without promotion, as in
// libcurl's own definitions of these functions.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wvarargs"

// The option's one argument has the type that its number's range gives.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  const Curl& curl = Library();
  if (!curl.library) return CURLE_FAILED_INIT;
  va_list arguments;
  va_start(arguments, option);
  CURLcode code;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    code = curl.easy_setopt(handle, option, va_arg(arguments, long));
  } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
    code = curl.easy_setopt(handle, option, va_arg(arguments, curl_off_t));
  } else {
    // Objects, blobs and functions alike are passed as pointers.
    code = curl.easy_setopt(handle, option, va_arg(arguments, void*));
  }
  va_end(arguments);
  return code;
}

// Every item is read through a pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  const Curl& curl = Library();
  if (!curl.library) return CURLE_FAILED_INIT;
  va_list arguments;
  va_start(arguments, info);
  void* out = va_arg(arguments, void*);
  va_end(arguments);
  return curl.easy_getinfo(handle, info, out);
}

#pragma GCC diagnostic pop

const char* curl_easy_strerror(CURLcode code) {
  const Curl& curl = Library();
  return curl.library ? curl.easy_strerror(code) : curl.error.c_str();
}

char* curl_easy_unescape(CURL* handle, const char* text, int length, int* out_length) {
  const Curl& curl = Library();
  return curl.library ? curl.easy_unescape(handle, text, length, out_length) : nullptr;
}

void curl_free(void* pointer) {
  if (const Curl& curl = Library(); curl.library) curl.free_memory(pointer);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  const Curl& curl = Library();
  return curl.library ? curl.slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  if (const Curl& curl = Library(); curl.library) curl.slist_free_all(list);
}

}  // extern "C"
