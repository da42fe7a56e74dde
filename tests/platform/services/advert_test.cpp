#include "platform/core/CapturingLogSink.h"
#include "platform/core/Log.h"
#include "platform/services/StandInAdvertService.h"

#include <gtest/gtest.h>

#include <memory>

namespace qd {
namespace {

class StandInAdvertServiceTest : public testing::Test {
protected:
    void SetUp() override { log.AddSink(lines); }

    // Declared ahead of the service that is constructed from it: members are built in this order
    // and destroyed in reverse.
    Log log;
    std::shared_ptr<CapturingLogSink> lines = std::make_shared<CapturingLogSink>();
    StandInAdvertService adverts{log};
};

TEST_F(StandInAdvertServiceTest, NothingIsReadyOrShownBeforeInitialisation) {
    EXPECT_FALSE(adverts.Initialized());
    EXPECT_FALSE(adverts.IsInterstitialReady());
    adverts.ShowInterstitial();
    EXPECT_EQ(adverts.ShownCount(), 0);
    EXPECT_TRUE(lines->Lines().empty());
}

TEST_F(StandInAdvertServiceTest, InitialisedServiceIsReadyAndCountsWhatItShows) {
    adverts.Initialize("quadrift-test-advert");
    EXPECT_TRUE(adverts.Initialized());
    EXPECT_EQ(adverts.AdvertId(), "quadrift-test-advert");
    EXPECT_TRUE(adverts.IsInterstitialReady());

    adverts.ShowInterstitial();
    adverts.ShowInterstitial();
    EXPECT_EQ(adverts.ShownCount(), 2);

    // Comparing the whole list also catches a line too many: one initialisation and two shows give
    // exactly three.
    EXPECT_EQ(lines->Lines(), (std::vector<std::string>{"advert service initialised: quadrift-test-advert",
                                                        "interstitial shown", "interstitial shown"}));
    for (LogLevel level : lines->Levels()) {
        EXPECT_EQ(level, LogLevel::Debug);
    }
}

TEST_F(StandInAdvertServiceTest, SwitchedOffReadinessStopsShowingUntilSwitchedBack) {
    // Switched off before Initialize, so the test also shows that initialising does not switch
    // readiness back on.
    adverts.SetReady(false);
    adverts.Initialize("id");
    EXPECT_FALSE(adverts.IsInterstitialReady());
    adverts.ShowInterstitial();
    EXPECT_EQ(adverts.ShownCount(), 0);
    EXPECT_FALSE(lines->Contains("interstitial shown"));

    adverts.SetReady(true);
    EXPECT_TRUE(adverts.IsInterstitialReady());
    adverts.ShowInterstitial();
    EXPECT_EQ(adverts.ShownCount(), 1);
}

TEST(StandInAdvertServiceWithoutSinksTest, WorksWithASilentLog) {
    Log log;
    StandInAdvertService adverts(log);
    adverts.Initialize("id");
    adverts.ShowInterstitial();
    EXPECT_EQ(adverts.ShownCount(), 1);
}

}  // namespace
}  // namespace qd
