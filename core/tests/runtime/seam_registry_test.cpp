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
  EXPECT_EQ(ran, (std::vector<std::string>{"first:u-1", "third:u-1"}));
}

}  // namespace
}  // namespace caravell
