#pragma once
// Build-time configuration: where the external servers are, the keys that go
// with them, and what this build is. Empty addresses switch the matching feature off.
#include <string>

namespace caravell {

struct ServerAddresses {
  std::string core;       // accounts and notifications
  std::string calendar;   // external calendar sync
  std::string bookings;   // online bookings
  std::string convert;    // document conversion
  std::string hellocash;  // cash register
  std::string connect;    // video calls
  std::string holidays;   // public-holiday calendars
  std::string updates;    // update manifests
  std::string errors;     // error reporting
};

// The maker's public web pages the program links to.
struct WebLinks {
  std::string forgotPassword;
  std::string registration;
  std::string help;
};

// The public-holiday calendars: the calendar service's key and the public calendar of each country.
struct HolidayCalendars {
  std::string apiKey;
  std::string germany;
  std::string austria;
};

struct AppConfig {
  std::string channel;    // "stable", "beta" or "alpha"
  std::string buildMode;  // "production" or "development"
  ServerAddresses servers;
  std::string convertApiKey;
  HolidayCalendars holidays;
  std::string updatePublicKey;
  WebLinks links;
  std::string makerDomain;  // the only domain the video-call window may show
};

AppConfig buildTimeConfig();

// Points every server address at one origin that serves each interface under its
// own path prefix (/core, /calendar, …): the development stack.
void pointServersAt(AppConfig& config, const std::string& origin);

}  // namespace caravell
