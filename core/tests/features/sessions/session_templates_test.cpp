// Templates and catalog picks on a session: snapshots of the catalog, the template
// choice, and the default template applied once in one command.
#include <gtest/gtest.h>

#include "features/service_templates/application/service_template_use_cases.hpp"
#include "features/services/data/catalog_repository.hpp"
#include "sessions_fixture.hpp"

namespace caravell::sessions::testing {
namespace {

// Creates, for kUser, a main catalog entry (50-minute unit, 90.00, 20 %), an additional one at
// 25.00, and a default template "Standard" holding the main with 2 units and the additional one,
// which the tests expect to arrive unselected.
class SessionTemplates : public SessionsFixture {
 protected:
  void SetUp() override {
    SessionsFixture::SetUp();
    // Both repositories share the database and the fixture clock and differ only in kind.
    services::CatalogRepository mains(db(), clock_, services::CatalogKind::Main);
    services::CatalogRepository additionals(db(), clock_, services::CatalogKind::Additional);
    auto main = mains.create({.kind = services::CatalogKind::Main, .userId = kUser, .title = "Einzelsitzung",
                              .unitDurationMinutes = 50, .price = Money::fromCents(9000), .taxRate = 0.2});
    auto extra = additionals.create({.kind = services::CatalogKind::Additional, .userId = kUser, .title = "Bericht",
                                     .price = Money::fromCents(2500)});
    ASSERT_TRUE(main && extra);
    mainId_ = main->id;
    extraId_ = extra->id;
    service_templates::ServiceTemplateUseCases templates(db(), clock_);
    auto created = templates.create(kUser, {.name = "Standard", .isDefault = true});
    // On failure the error message is streamed into the report, and the assert ends SetUp before
    // any id is read.
    ASSERT_TRUE(created) << created.error().message;
    templateId_ = created->id;
    ASSERT_TRUE(templates.setMainService(kUser, templateId_, mainId_, 2));
    ASSERT_TRUE(templates.addAdditionalService(kUser, templateId_, extraId_, 1, false));
  }

  std::string mainId_, extraId_, templateId_;
};

TEST_F(SessionTemplates, TheDefaultTemplateIsAppliedOnceToAnUntouchedSession) {
  const auto s = create(jodo_, vienna(2026, 4, 1, 10));
  auto first = useCases_->applyDefaultTemplate(kUser, s.id);
  ASSERT_TRUE(first) << first.error().message;
  // first tells whether the template was applied, and second is the detail after the call.
  EXPECT_TRUE(first->first);
  const auto& detail = first->second;
  ASSERT_TRUE(detail.mainService);
  EXPECT_EQ(detail.mainService->mainServiceId, mainId_);
  EXPECT_EQ(detail.mainService->units, 2);
  ASSERT_EQ(detail.additionalServices.size(), 1u);
  EXPECT_FALSE(detail.additionalServices[0].isSelected);
  EXPECT_EQ(detail.session.templateChoice, TemplateChoice::Applied);
  EXPECT_EQ(detail.session.selectedTemplateName, "Standard");
  EXPECT_EQ(detail.session.amount, "216.00");  // 2 × 90 + 20 %, the report unselected

  // A second call reports false, so the default template lands only once on a session.
  auto again = useCases_->applyDefaultTemplate(kUser, s.id);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->first);

  // "No template" empties the lines and is never overridden by the default.
  ASSERT_TRUE(useCases_->chooseNoTemplate(kUser, s.id));
  // After chooseNoTemplate the default is also refused, and the main service stays empty.
  auto after = useCases_->applyDefaultTemplate(kUser, s.id);
  ASSERT_TRUE(after);
  EXPECT_FALSE(after->first);
  EXPECT_FALSE(after->second.mainService);
  EXPECT_EQ(after->second.session.templateChoice, TemplateChoice::None);
}

TEST_F(SessionTemplates, PickingFromTheCatalogCopiesAndNeverDuplicates) {
  const auto s = create(jodo_, vienna(2026, 4, 1, 10));
  // A catalog pick copies the entry's title onto the session and starts at 1 unit.
  auto picked = useCases_->setMainServiceFromCatalog(kUser, s.id, mainId_);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->mainService->fields.title, "Einzelsitzung");
  EXPECT_EQ(picked->mainService->units, 1);
  ASSERT_TRUE(useCases_->addAdditionalServiceFromCatalog(kUser, s.id, extraId_));
  auto line = useCases_->getDetail(kUser, s.id)->additionalServices.at(0);
  line.isSelected = false;
  ASSERT_TRUE(useCases_->updateAdditionalService(kUser, line.id, line));
  // Adding the same catalog entry again keeps a single line and turns the deselected line back to
  // selected.
  auto again = useCases_->addAdditionalServiceFromCatalog(kUser, s.id, extraId_);
  ASSERT_TRUE(again);
  ASSERT_EQ(again->additionalServices.size(), 1u);
  EXPECT_TRUE(again->additionalServices[0].isSelected);
  // Another user's catalog entry is not found.
  EXPECT_FALSE(useCases_->setMainServiceFromCatalog(kOtherUser, s.id, mainId_));
}

}  // namespace
}  // namespace caravell::sessions::testing
