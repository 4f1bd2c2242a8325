#pragma once
// bcrypt off the caller's thread: one background thread, started on first use
// and reused. Stopping it fails the jobs still waiting; a job already running
// finishes on its own and its answer goes to a caller that has moved on.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/result.hpp"
#include "crypto/bytes.hpp"

namespace caravell::security {

class BcryptWorker {
 public:
  // (password, full bcrypt salt text such as "$2a$10$…") → 60-character hash.
  using HashFunction = std::function<Result<std::string>(const crypto::SecretString&, const std::string&)>;

  BcryptWorker();  // standard "$2a$" bcrypt
  explicit BcryptWorker(HashFunction hash);
  ~BcryptWorker();
  BcryptWorker(const BcryptWorker&) = delete;
  BcryptWorker& operator=(const BcryptWorker&) = delete;

  // Failures read "BCrypt worker error: " followed by the cause.
  std::future<Result<std::string>> computeBcryptHash(crypto::SecretString password, std::string salt);
  // Stops the thread; the next request starts a new one.
  void terminateBcryptWorker();

 private:
  struct Job {
    crypto::SecretString password;
    std::string salt;
    std::promise<Result<std::string>> answer;
  };
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stop = false;
  };

  static void run(std::shared_ptr<Shared> shared, HashFunction hash);

  HashFunction hash_;
  std::mutex mutex_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace caravell::security
