#pragma once
// Internal to the platform layer: what the HTTP plug-in offers the program. libcurl, with the
// TLS, HTTP/2, LDAP and Kerberos libraries it links, lives in a plug-in of its own
// (platform/system/plugin/), which the program opens at its first request, so that starting
// the program does not load them. The program's side (HttpClient.cpp) keeps the threads and
// messages; the plug-in only performs one request on the thread that calls it. A program that
// must run without the plug-in's folder (the offline-submission helper, started from a copy)
// links the same code and says so with UseLinkedHttp().

#include <atomic>

#include "platform/system/HttpClient.h"

namespace platform {

inline constexpr char kHttpPluginFile[] = "libmarivel-http.so";
// extern "C" void marivel_http_perform(const HttpRequest&, const std::atomic<bool>* cancelled,
// const HttpTimeouts&, HttpResponse&): performs the request and fills the response; breaks it
// off once `*cancelled` (when not null) is set.
inline constexpr char kHttpPluginEntry[] = "marivel_http_perform";
using HttpPerformFunction = void (*)(const HttpRequest&, const std::atomic<bool>*, const HttpTimeouts&, HttpResponse&);

// Performs the request through the plug-in `file`; when it cannot be opened, a LibraryError
// whose error names the file and the reason.
HttpResponse PerformThroughPlugin(const std::string& file, const HttpRequest& request,
                                  const std::atomic<bool>* cancelled);

// Makes every later request of the real client call `perform` (the plug-in's entry point,
// linked into the program) instead of opening the plug-in.
void UseLinkedHttp(HttpPerformFunction perform);

}  // namespace platform

// The plug-in's entry point, for the programs that link its code.
extern "C" __attribute__((visibility("default"))) void marivel_http_perform(const platform::HttpRequest& request,
                                                                            const std::atomic<bool>* cancelled,
                                                                            const platform::HttpTimeouts& timeouts,
                                                                            platform::HttpResponse& response);
