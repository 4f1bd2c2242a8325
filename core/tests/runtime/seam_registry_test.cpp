/*
 * Checks SeamRegistry, where features publish shared objects under their type and other features
 * look them up, and the two participant lists that run around login. find() gives nullptr for a
 * missing seam, get() throws std::logic_error, a second provide() of the same type throws, and
 * clear() drops the registry's references. AfterLoginParticipants runs every participant even when
 * one fails or throws. BeforeOpenParticipants stops at the first failure or exception and returns
 * it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/lifecycle.hpp"
#include "runtime/seam_registry.hpp"

namespace caravell {
namespace {

struct RatesSeam {
  int rate = 0;
};
struct OtherSeam {};

TEST(SeamRegistry, FeaturesFindEachOthersSeamsByType) {
  SeamRegistry seams;
  EXPECT_EQ(seams.find<RatesSeam>(), nullptr);
  EXPECT_THROW(seams.get<RatesSeam>(), std::logic_error) << "a user installed before the provider";

  seams.provide(std::make_shared<RatesSeam>(RatesSeam{.rate = 20}));
  EXPECT_EQ(seams.get<RatesSeam>()->rate, 20);
  EXPECT_EQ(seams.find<OtherSeam>(), nullptr);
  EXPECT_THROW(seams.provide(std::make_shared<RatesSeam>()), std::logic_error) << "one provider per seam";

  // A weak_ptr shows whether the registry was the last owner once clear() has run.
  std::weak_ptr<RatesSeam> held = seams.get<RatesSeam>();
  seams.clear();
  EXPECT_TRUE(held.expired()) << "clear() lets the seams go";
}

TEST(LoginLifecycle, ParticipantsRunInOrderAndOneFailureStopsNoOther) {
  AfterLoginParticipants afterLogin;
  std::vector<std::string> ran;
  afterLogin.add("first", [&](const SessionUser& user) -> Result<> {
    ran.push_back("first:" + user.id);
    return err(makeFailure(FailureKind::Database, "disk full"));
  });
  afterLogin.add("second", [&](const SessionUser&) -> Result<> { throw std::runtime_error("boom"); });
  afterLogin.add("third", [&](const SessionUser& user) -> Result<> {
    ran.push_back("third:" + user.id);
    return {};
  });
  afterLogin.runAll(SessionUser{.id = "u-1", .name = "anna"});
  // second threw and recorded nothing, yet third still ran after both earlier failures.
  EXPECT_EQ(ran, (std::vector<std::string>{"first:u-1", "third:u-1"}));
}

TEST(LoginLifecycle, BeforeOpenStopsAtTheFirstFailureAndAnswersIt) {
  BeforeOpenParticipants beforeOpen;
  std::vector<std::string> ran;
  beforeOpen.add("repair", [&](const std::filesystem::path& root) -> Result<> {
    ran.push_back("repair:" + root.filename().string());
    return err(makeFailure(FailureKind::Backup, "cannot put the old data back"));
  });
  beforeOpen.add("later", [&](const std::filesystem::path&) -> Result<> {
    ran.push_back("later");
    return {};
  });
  auto outcome = beforeOpen.runEach(std::filesystem::path("/practice/anna"));
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().message, "cannot put the old data back");
  // later never ran because repair failed first, and the returned failure is repair's.
  EXPECT_EQ(ran, (std::vector<std::string>{"repair:anna"}));

  BeforeOpenParticipants throwing;
  throwing.add("broken", [](const std::filesystem::path&) -> Result<> { throw std::runtime_error("boom"); });
  EXPECT_FALSE(throwing.runEach(std::filesystem::path("/practice/anna")));
  // An empty list succeeds.
  EXPECT_TRUE(BeforeOpenParticipants().runEach(std::filesystem::path("/practice/anna")));
}

}  // namespace
}  // namespace caravell
