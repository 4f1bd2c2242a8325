#pragma once
// The one way out to a server. TLS is always verified; plain http is allowed
// to loopback addresses only (the development stack).
#include <chrono>
#include <map>
#include <string>

#include "common/result.hpp"

namespace caravell {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::map<std::string, std::string> headers;
  std::string body;
  std::chrono::milliseconds timeout{15'000};
  // The error-reporting client's own sends are not traced: a trace of a trace would never end.
  bool traced = true;
};

struct HttpResponse {
  long status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

class HttpClient {
 public:
  // A transport failure (refused, timed out, TLS) is a NetworkFailure; any HTTP status is a response.
  // A sampled share of requests becomes a trace; our own servers get its header.
  Result<HttpResponse> send(const HttpRequest& request) const;

 private:
  Result<HttpResponse> sendOnce(const HttpRequest& request) const;
};

// True for http://127.x.x.x, http://localhost and http://[::1] addresses.
bool isLoopbackHttpUrl(const std::string& url);

}  // namespace caravell
