/*
 * Sends HTTP requests through libcurl with one easy handle per request, and allows plain http only
 * to loopback hosts. When a request is traced and sampled, send wraps sendOnce in a client span
 * and adds a traceparent header. sendOnce sets up the handle, collects the body and headers
 * through the write and header callbacks, and maps curl failures to network failures.
 */
#include "platform/http_client.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/tracing.hpp"

namespace caravell {
namespace {

// curl_global_init is not thread-safe, so call_once runs it exactly once before the first handle
// is made.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returning anything other than size * count would make curl abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Header names are lowercased and values trimmed, and a repeated header keeps only its last value.
// The status line has no colon, so it is skipped.
size_t appendHeader(char* data, size_t size, size_t count, void* target) {
  std::string line(data, size * count);
  const auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string value = line.substr(colon + 1);
    const auto first = value.find_first_not_of(" \t");
    const auto last = value.find_last_not_of(" \t\r\n");
    value = first == std::string::npos ? "" : value.substr(first, last - first + 1);
    (*static_cast<std::map<std::string, std::string>*>(target))[name] = value;
  }
  return size * count;
}

std::string hostOf(const std::string& url) {
  const auto start = url.find("://");
  if (start == std::string::npos) return {};
  std::string rest = url.substr(start + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
  if (rest.starts_with('[')) return rest.substr(0, rest.find(']') + 1);
  return rest.substr(0, rest.find(':'));
}

}  // namespace

bool isLoopbackHttpUrl(const std::string& url) {
  if (!url.starts_with("http://")) return false;
  const std::string host = hostOf(url);
  if (host == "localhost" || host == "[::1]") return true;
  in_addr address{};
  // Any dotted IPv4 address whose first octet is 127 counts as loopback. Short forms such as
  // "127.1" fail inet_pton and are refused.
  return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

Result<HttpResponse> HttpClient::send(const HttpRequest& request) const {
  // Untraced requests, and traces that are not sampled, go straight out without a span.
  if (!request.traced || !tracing::sampleNewTrace()) return sendOnce(request);
  // The span name drops the query and fragment, so their values are not recorded in the trace.
  tracing::Transaction span{.name = request.method + " " + request.url.substr(0, request.url.find_first_of("?#")),
                            .op = "http.client",
                            .startMs = tracing::nowMs(),
                            .traceId = tracing::newTraceId(),
                            .spanId = tracing::newSpanId()};
  HttpRequest traced = request;
  // The header is added only when traceHeaderFor answers one for this address. It goes on a copy,
  // so the caller's request stays unchanged.
  if (auto header = tracing::traceHeaderFor(request.url, span.traceId, span.spanId)) traced.headers["traceparent"] = *header;
  auto answer = sendOnce(traced);
  span.endMs = tracing::nowMs();
  if (answer) {
    span.data["status_code"] = answer->status;
    // A status below 400 maps to ok, 4xx to invalid_argument, and 500 and above to internal_error.
    // A transport failure maps to unavailable.
    span.status = answer->status < 400 ? "ok" : answer->status < 500 ? "invalid_argument" : "internal_error";
  } else {
    span.status = "unavailable";
  }
  tracing::record(std::move(span));
  return answer;
}

Result<HttpResponse> HttpClient::sendOnce(const HttpRequest& request) const {
  if (!request.url.starts_with("https://") && !isLoopbackHttpUrl(request.url)) {
    return err(makeFailure(FailureKind::Network, "Refused to send over plain http to a remote host", "INSECURE_URL"));
  }
  initCurlOnce();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return err(FailureKind::Network, "Could not start an HTTP request");

  HttpResponse response;
  struct curl_slist* headerList = nullptr;
  for (const auto& [name, value] : request.headers) headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
  // The unique_ptr frees the header list when the function returns, after curl_easy_perform has
  // used it.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(headerList, curl_slist_free_all);

  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  // POST, PUT and PATCH always carry a body, even an empty one, with its size set explicitly.
  if (!request.body.empty() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  // NOSIGNAL keeps curl from using signals for its timeouts, which libcurl requires when requests
  // run on several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Only http and https are allowed and redirects are not followed, so the scheme check above
  // covers every address that is contacted.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &response.body);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, appendHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &response.headers);

  const CURLcode code = curl_easy_perform(h);
  if (code != CURLE_OK) {
    const bool timedOut = code == CURLE_OPERATION_TIMEDOUT;
    return err(makeFailure(FailureKind::Network, std::string("HTTP request failed: ") + curl_easy_strerror(code),
                           timedOut ? "TIMEOUT" : "NETWORK_ERROR"));
  }
  // Any HTTP status counts as success here; callers judge 4xx and 5xx answers themselves.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

}  // namespace caravell
