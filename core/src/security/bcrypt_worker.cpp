/*
 * Runs bcrypt on one background thread. computeBcryptHash creates the Shared block and the thread
 * on first use, queues a Job and returns its future. run takes jobs one at a time and fulfils each
 * promise. terminateBcryptWorker stops the block, fails the queued jobs and detaches the thread,
 * which may outlive the worker because it holds its own shared_ptr and hash copy.
 */
#include "security/bcrypt_worker.hpp"

#include "crypto/bcrypt.hpp"

namespace caravell::security {
namespace {

Failure workerFailure(const std::string& cause) {
  return makeFailure(FailureKind::Encryption, "BCrypt worker error: " + cause);
}

// "$2a$10$" + salt → bcrypt with that cost and salt.
Result<std::string> standardBcrypt(const crypto::SecretString& password, const std::string& salt) {
  // Only "$2a$" plus two characters and a '$' is accepted. The characters at 4 and 5 are read as
  // the decimal cost, so "$2a$10$…" gives cost 10, with the salt text from index 7.
  if (salt.size() < 7 || !salt.starts_with("$2a$") || salt[6] != '$') {
    return err(FailureKind::Encryption, "Unsupported bcrypt salt");
  }
  const int cost = (salt[4] - '0') * 10 + (salt[5] - '0');
  return crypto::bcrypt2a(password.view(), std::string_view(salt).substr(7), cost);
}

}  // namespace

BcryptWorker::BcryptWorker() : BcryptWorker(standardBcrypt) {}

BcryptWorker::BcryptWorker(HashFunction hash) : hash_(std::move(hash)) {}

BcryptWorker::~BcryptWorker() { terminateBcryptWorker(); }

std::future<Result<std::string>> BcryptWorker::computeBcryptHash(crypto::SecretString password, std::string salt) {
  std::lock_guard lock(mutex_);
  if (!shared_) {
    shared_ = std::make_shared<Shared>();
    // The thread gets copies of the shared block and the hash function, not this, so it never
    // touches the object after shared_ is reset.
    thread_ = std::thread(&BcryptWorker::run, shared_, hash_);
  }
  Job job{std::move(password), std::move(salt), {}};
  auto answer = job.answer.get_future();
  {
    std::lock_guard jobsLock(shared_->mutex);
    shared_->jobs.push_back(std::move(job));
  }
  shared_->wake.notify_one();
  return answer;
}

void BcryptWorker::terminateBcryptWorker() {
  std::lock_guard lock(mutex_);
  if (!shared_) return;
  std::deque<Job> waiting;
  {
    std::lock_guard jobsLock(shared_->mutex);
    // stop is set and the queue emptied under the same lock, so the thread cannot take a job that
    // is failed below.
    shared_->stop = true;
    waiting.swap(shared_->jobs);
  }
  shared_->wake.notify_all();
  for (auto& job : waiting) job.answer.set_value(err(workerFailure("worker terminated")));
  // A running bcrypt takes a moment; the thread ends by itself after it, holding
  // only the shared state, so logout never waits for it.
  thread_.detach();
  shared_.reset();
}

void BcryptWorker::run(std::shared_ptr<Shared> shared, HashFunction hash) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(shared->mutex);
      shared->wake.wait(lock, [&] { return shared->stop || !shared->jobs.empty(); });
      // Once stopped, the loop ends even if a job was queued after the swap.
      if (shared->stop) return;
      job = std::move(shared->jobs.front());
      shared->jobs.pop_front();
    }
    try {
      auto result = hash(job.password, job.salt);
      job.password.clear();
      if (!result) {
        job.answer.set_value(err(workerFailure(result.error().message)));
      } else {
        // Failures from the hash function are rewrapped with the worker prefix; exceptions become
        // failures too, so every taken job's promise gets a value.
        job.answer.set_value(std::move(result));
      }
    } catch (const std::exception& e) {
      job.answer.set_value(err(workerFailure(e.what())));
    } catch (...) {
      job.answer.set_value(err(workerFailure("unknown error")));
    }
  }
}

}  // namespace caravell::security
