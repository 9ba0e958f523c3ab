// The HTTP plug-in: one request on libcurl, performed on the calling thread.
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system/HttpPlugin.h"

namespace platform {

namespace {

// Redirects followed before a request counts as not answered.
constexpr long kMaxRedirects = 5;

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct ReplySink {
  std::string* body;
  std::size_t limit;
};

// Keeps the reply's first bytes and drops the rest, so the transfer still ends normally.
std::size_t CollectReply(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<ReplySink*>(user);
  const std::size_t bytes = size * count;
  if (sink->body->size() < sink->limit) {
    const std::size_t room = sink->limit - sink->body->size();
    sink->body->append(data, bytes < room ? bytes : room);
  }
  return bytes;
}

// Asks libcurl to break the transfer off once the flag is set. libcurl calls it often while
// data moves and about once a second while the peer is silent.
int CheckCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancelled = static_cast<const std::atomic<bool>*>(user);
  return cancelled && cancelled->load() ? 1 : 0;
}

// Failures of the request itself, as opposed to the network or the peer.
bool IsLibraryError(CURLcode code) {
  switch (code) {
    case CURLE_FAILED_INIT:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_NOT_BUILT_IN:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_UNKNOWN_OPTION: return true;
    default: return false;
  }
}

// The query of an address: what follows its first "?", up to a "#".
std::string_view QueryOf(std::string_view url) {
  const std::size_t question = url.find('?');
  if (question == std::string_view::npos) return {};
  const std::string_view query = url.substr(question + 1);
  return query.substr(0, query.find('#'));
}

// Windows-1252's characters for the bytes 0x80-0x9F; 0 where it has none.
constexpr char32_t kWindows1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The characters of `bytes` when they are UTF-8 throughout (shortest forms, no surrogates).
std::optional<std::u32string> DecodeUtf8(std::string_view bytes) {
  std::u32string text;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int extra = 0;
    char32_t ch = lead;
    char32_t least = 0;
    if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3, ch = lead & 0x07, least = 0x10000;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, ch = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, ch = lead & 0x1F, least = 0x80;
    } else if (lead >= 0x80) {
      return std::nullopt;
    }
    if (bytes.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      ch = (ch << 6) | (next & 0x3F);
    }
    if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch < 0xE000)) return std::nullopt;
    text.push_back(ch);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return text;
}

// The Windows-1252 bytes that `bytes`, read as UTF-8, stand for: what a server that re-encodes
// a query in UTF-8 was sent. It reads the bytes 0x80-0x9F as Latin-1 or as Windows-1252's
// characters; either gives the byte back. Nothing where the bytes are not UTF-8 throughout or
// hold a character that Windows-1252 lacks.
std::optional<std::string> Windows1252OfUtf8(std::string_view bytes) {
  const std::optional<std::u32string> text = DecodeUtf8(bytes);
  if (!text) return std::nullopt;
  std::string sent;
  for (const char32_t ch : *text) {
    if (ch <= 0xFF) {
      sent.push_back(static_cast<char>(ch));
      continue;
    }
    const auto* found = std::find(std::begin(kWindows1252High), std::end(kWindows1252High), ch);
    if (found == std::end(kWindows1252High)) return std::nullopt;
    sent.push_back(static_cast<char>(0x80 + (found - std::begin(kWindows1252High))));
  }
  return sent;
}

// A decoded name or value of a query: its bytes, and the Windows-1252 bytes they stand for where
// they are UTF-8.
struct QueryText {
  std::string bytes;
  std::optional<std::string> from_utf8;

  // Whether this, as a redirect's address carries it, is `sent`, the player's own bytes: the
  // same bytes, or the same text re-encoded in UTF-8. The player always sends Windows-1252, so
  // its own bytes are never read as UTF-8, even where they would form it (3×½, D7 BD).
  bool Carries(const std::string& sent) const { return bytes == sent || from_utf8 == sent; }
};
struct QueryField {
  QueryText name;
  QueryText value;
};

// The fields of a query as a form reads them: split at "&", each name and value decoded with
// "+" for a space and then "%XX". A redirect may re-encode what it keeps (a byte above 127
// sent raw comes back as "%E9", or as UTF-8, "%C3%A9"), so queries are compared by these, not
// by how they were written.
std::vector<QueryField> QueryFields(CURL* handle, std::string_view query) {
  const auto decode = [handle](std::string_view text) {
    std::string plus_as_space(text);
    std::replace(plus_as_space.begin(), plus_as_space.end(), '+', ' ');
    int length = 0;
    std::unique_ptr<char, decltype(&curl_free)> decoded(
        curl_easy_unescape(handle, plus_as_space.data(), static_cast<int>(plus_as_space.size()), &length), &curl_free);
    QueryText result;
    result.bytes = decoded ? std::string(decoded.get(), static_cast<std::size_t>(length)) : plus_as_space;
    result.from_utf8 = Windows1252OfUtf8(result.bytes);
    return result;
  };
  std::vector<QueryField> fields;
  for (std::size_t start = 0; start <= query.size();) {
    std::size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view field = query.substr(start, end - start);
    if (!field.empty()) {
      const std::size_t equals = field.find('=');
      fields.push_back({decode(field.substr(0, equals)),
                        equals == std::string_view::npos ? QueryText{} : decode(field.substr(equals + 1))});
    }
    start = end + 1;
  }
  return fields;
}

// Whether a query holds every field of `carried` (the query the player sent), each with the same
// name and value, as often: each sent field is paired with a field of its own in the query.
// A field of the query may stand for two sent ones (its bytes for one, their UTF-8 reading for
// the other), so a field taken may be passed on to another it also stands for.
bool CarriesQuery(CURL* handle, std::string_view query, std::string_view carried) {
  const std::vector<QueryField> held = QueryFields(handle, query);
  const std::vector<QueryField> wanted = QueryFields(handle, carried);
  std::vector<std::vector<std::size_t>> stands_for(wanted.size());
  for (std::size_t w = 0; w < wanted.size(); ++w) {
    for (std::size_t h = 0; h < held.size(); ++h) {
      if (held[h].name.Carries(wanted[w].name.bytes) && held[h].value.Carries(wanted[w].value.bytes)) {
        stands_for[w].push_back(h);
      }
    }
    if (stands_for[w].empty()) return false;
  }
  constexpr std::size_t kFree = static_cast<std::size_t>(-1);
  std::vector<std::size_t> paired_with(held.size(), kFree);
  std::vector<bool> tried(held.size());
  const auto pair = [&](const auto& self, std::size_t w) -> bool {
    for (const std::size_t h : stands_for[w]) {
      if (tried[h]) continue;
      tried[h] = true;
      if (paired_with[h] == kFree || self(self, paired_with[h])) {
        paired_with[h] = w;
        return true;
      }
    }
    return false;
  };
  for (std::size_t w = 0; w < wanted.size(); ++w) {
    std::fill(tried.begin(), tried.end(), false);
    if (!pair(pair, w)) return false;
  }
  return true;
}

HttpResponse Perform(const HttpRequest& request, const std::atomic<bool>* cancelled, const HttpTimeouts& timeouts) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  HttpResponse response;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    response.outcome = HttpOutcome::LibraryError;
    response.error = curl_easy_strerror(CURLE_FAILED_INIT);
    return response;
  }
  CURL* handle = curl.get();
  char error_text[CURL_ERROR_SIZE] = {};
  ReplySink sink{&response.body, request.max_reply_bytes};
  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  std::vector<std::string> lines = request.headers;
  // A body goes at once, without waiting for "100 Continue", which some servers never send.
  if (request.method == "POST") lines.push_back("Expect:");
  for (const std::string& header : lines) {
    curl_slist* grown = curl_slist_append(headers.get(), header.c_str());
    if (!grown) {
      response.outcome = HttpOutcome::LibraryError;
      response.error = curl_easy_strerror(CURLE_OUT_OF_MEMORY);
      return response;
    }
    headers.release();
    headers.reset(grown);
  }

  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
  // A POST that is redirected (301, 302, 303 as well as 307, 308) goes on as a POST with its body,
  // never as a GET without it, which the server would take for a success with nothing received.
  curl_easy_setopt(handle, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connect_ms);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeouts.total_ms);
  if (!request.user_agent.empty()) curl_easy_setopt(handle, CURLOPT_USERAGENT, request.user_agent.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CollectReply);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
  if (cancelled) {
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CheckCancelled);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, cancelled);
  }
  if (request.method == "POST") {
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
  } else {
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  }
  if (!request.user.empty() || !request.password.empty()) {
    if (request.proxy_credentials) {
      curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, request.user.c_str());
      curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, request.password.c_str());
      curl_easy_setopt(handle, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY));
    } else {
      curl_easy_setopt(handle, CURLOPT_USERNAME, request.user.c_str());
      curl_easy_setopt(handle, CURLOPT_PASSWORD, request.password.c_str());
      curl_easy_setopt(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));
    }
  }

  const CURLcode code = curl_easy_perform(handle);
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    response.outcome = HttpOutcome::Cancelled;
    response.error = curl_easy_strerror(code);
    return response;
  }
  if (code != CURLE_OK) {
    response.outcome = IsLibraryError(code) ? HttpOutcome::LibraryError : HttpOutcome::NotSent;
    response.error = error_text[0] ? error_text : curl_easy_strerror(code);
    return response;
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
  // The answer counts only for the request as it was asked: after a redirect the last request
  // must still be a POST that carried the body.
  const char* method = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_METHOD, &method) != CURLE_OK || !method ||
      request.method != method) {
    response.outcome = HttpOutcome::NotSent;
    response.error = "the request was redirected as a " + std::string(method ? method : "different request") +
                     ", without what it carried";
    response.body.clear();
    return response;
  }
  // A GET carries the results in its query: a redirect to an address without it was answered
  // for a request that carried nothing.
  long redirects = 0;
  const char* last_url = nullptr;
  if (request.method == "GET" && curl_easy_getinfo(handle, CURLINFO_REDIRECT_COUNT, &redirects) == CURLE_OK &&
      redirects > 0 &&
      (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &last_url) != CURLE_OK || !last_url ||
       !CarriesQuery(handle, QueryOf(last_url), QueryOf(request.url)))) {
    response.outcome = HttpOutcome::NotSent;
    response.error = "the request was redirected to " + std::string(last_url ? last_url : "another address") +
                     ", without what it carried";
    response.body.clear();
    return response;
  }
  response.outcome = HttpOutcome::Answered;
  return response;
}

}  // namespace

}  // namespace platform

extern "C" __attribute__((visibility("default"))) void marivel_http_perform(const platform::HttpRequest& request,
                                                                            const std::atomic<bool>* cancelled,
                                                                            const platform::HttpTimeouts& timeouts,
                                                                            platform::HttpResponse& response) {
  response = platform::Perform(request, cancelled, timeouts);
}
