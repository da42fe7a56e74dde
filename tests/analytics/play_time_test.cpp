/*
 * Checks the counters that report time on a location and time spent searching for teams, and the
 * count of different locations visited. The fixture steps an App by fixed frames, with analytics
 * kept in memory, so a minute of play needs no waiting. Stored totals outlive a scene and decide
 * how the next visit counts. Events pile up across visits, so a test calls Clear before the visit
 * it wants to see alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsEvents.h"
#include "analytics/FirstTimeOnLocation.h"
#include "analytics/LocationAnalytics.h"
#include "analytics/SearchTeamsTime.h"
#include "analytics/TimeCounter.h"
#include "analytics/TotalTimeOnLocation.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/services/MemoryAnalytics.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

using namespace qd;
namespace E = qd::AnalyticsEvents;

namespace {

// Location scenes holding nothing but the counters, and a search screen, at 60 frames a second.
class PlayTime : public ::testing::Test {
protected:
    PlayTime() {
        auto memory = std::make_unique<MemoryAnalytics>();
        // Taken before the move: the app owns the service from then on, and the tests read it
        // through this pointer.
        events = memory.get();
        app.SetAnalytics(std::move(memory));
        for (const char* name : {"Field", "Forest", "Canyon", "Lakes", "Hills"})
            app.RegisterScene(name, [](Scene& scene) { AddLocationAnalytics(scene); });
        app.RegisterScene("Battle search",
                          [](Scene& scene) { scene.CreateObject("Searching").AddComponent<SearchTeamsTime>(); });
    }

    void Visit(const std::string& location, float seconds) {
        app.LoadScene(location);
        app.RunFrame(kFrame);  // a pending load happens at the end of the frame
        Seconds(seconds);
    }
    void Seconds(float s) {
        // Adding a half rounds to the nearest whole frame, so float error drops none: 0.1 s is 6
        // frames, 30.5 s is 1830.
        for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) app.RunFrame(kFrame);
    }
    // The values of the "Time" events carrying `parameter`, in order.
    std::vector<std::int64_t> Times(std::string_view parameter) const {
        std::vector<std::int64_t> values;
        for (const AnalyticsEvent& e : events->Events()) {
            if (e.name != E::Time) continue;
            for (const auto& [key, value] : e.parameters)
                if (key == parameter) values.push_back(std::get<std::int64_t>(value));
        }
        return values;
    }
    int Stored(std::string_view key) const { return const_cast<App&>(app).GetPreferences().GetInt(key); }

    static constexpr float kFrame = 1.0f / 60.0f;
    App app;
    MemoryAnalytics* events = nullptr;
};

}  // namespace

TEST(TimeCounter, TheTwoSendingRules) {
    const std::vector<int> filter{0, 10, 30, 60};
    struct Case {
        SendTimeOptions options;
        int time;
        bool sent;
    };
    // The filter sends only listed values, so 20 is dropped though it is below 60. The clamp sends
    // values up to and including 60, so 45 passes though unlisted. A value that is neither option
    // sends nothing.
    const Case cases[] = {
        {SendTimeOptions::filter, 0, true},
        {SendTimeOptions::filter, 30, true},
        {SendTimeOptions::filter, 20, false},
        {SendTimeOptions::filter, 61, false},
        {SendTimeOptions::clamp, 0, true},
        {SendTimeOptions::clamp, 45, true},
        {SendTimeOptions::clamp, 60, true},
        {SendTimeOptions::clamp, 70, false},
        {static_cast<SendTimeOptions>(7), 10, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeCounter::DecideToSend(c.time, c.options, 60, filter), c.sent)
            << "option " << static_cast<int>(c.options) << " at " << c.time;
    }
    auto prefs = Preferences::InMemory();
    // The last argument is the time to add, not the new total: 10 and 10 leave 20.
    TimeCounter::SaveNewTime(*prefs, "Field_totalTime", 10);
    TimeCounter::SaveNewTime(*prefs, "Field_totalTime", 10);
    EXPECT_EQ(prefs->GetInt("Field_totalTime"), 20);
}

TEST_F(PlayTime, FirstVisitThenAnotherOfTheSameLocation) {
    // 35 s reach the marks 0, 10, 20 and 30. The total's default filter drops 20, and the last 5
    // s, short of a full step, are not stored.
    Visit("Field", 35.0f);
    EXPECT_EQ(Times(E::Param::firstTime), (std::vector<std::int64_t>{0, 10, 20, 30}));
    EXPECT_EQ(Times(E::Param::totalTime), (std::vector<std::int64_t>{0, 10, 30}));
    EXPECT_EQ(Stored(PrefKeys::SceneTotalTime("Field")), 30);
    // Each "Time" event names the location.
    for (const AnalyticsEvent& e : events->Events())
        if (e.name == E::Time) {
            EXPECT_EQ(std::get<std::string>(e.parameters.at(0).second), "Field");
        }

    Visit("Forest", 1.0f);
    events->Clear();
    // The total goes on from the stored 30 through 40 and 50 to 60, and the filter passes only 30
    // and 60. The extra half second carries the visit clear of the third step.
    Visit("Field", 30.5f);
    EXPECT_TRUE(Times(E::Param::firstTime).empty());
    EXPECT_EQ(Times(E::Param::totalTime), (std::vector<std::int64_t>{30, 60}));
    EXPECT_EQ(Stored(PrefKeys::SceneTotalTime("Field")), 60);
}

TEST_F(PlayTime, AVisitShorterThanTenSecondsLeavesTheLocationNew) {
    Visit("Field", 9.0f);
    // Nothing is stored before the first ten-second step, so the next visit reports a first time
    // again.
    EXPECT_FALSE(app.GetPreferences().HasKey(PrefKeys::SceneTotalTime("Field")));
    Visit("Forest", 1.0f);
    events->Clear();
    Visit("Field", 1.0f);
    EXPECT_EQ(Times(E::Param::firstTime), (std::vector<std::int64_t>{0}));
}

TEST_F(PlayTime, TheClampRuleSendsEveryTotalUpToItsBound) {
    app.GetPreferences().SetInt(PrefKeys::SceneTotalTime("Field"), 40);
    app.LoadScene("Field");
    Scene& scene = *app.GetActiveScene();
    auto* total = scene.FindComponent<TotalTimeOnLocation>();
    // Set before any frame runs, so the opening 40, which the default filter would drop, already
    // follows the clamp rule.
    total->sendTimeOptions = SendTimeOptions::clamp;
    total->clampMaxTime = 60;
    Seconds(45.0f);
    // 45 s make four steps, from 40 to 80: 70 and 80 are past the bound and not sent, but still
    // stored.
    EXPECT_EQ(Times(E::Param::totalTime), (std::vector<std::int64_t>{40, 50, 60}));
    EXPECT_EQ(Stored(PrefKeys::SceneTotalTime("Field")), 80);
    EXPECT_FALSE(scene.FindComponent<FirstTimeOnLocation>()->IsEnabled());
}

TEST_F(PlayTime, VisitsCountDifferentLocationsOnce) {
    for (const char* name : {"Field", "Forest", "Canyon", "Lakes"}) Visit(name, 0.1f);
    events->Clear();
    Visit("Hills", 0.1f);
    ASSERT_EQ(events->Count(E::VisitedLocationsCount), 1);
    for (const AnalyticsEvent& e : events->Events()) {
        if (e.name == E::LocationVisited) {
            EXPECT_EQ(std::get<std::string>(e.parameters.at(0).second), "Hills");
        }
        if (e.name == E::VisitedLocationsCount) {
            EXPECT_EQ(std::get<std::int64_t>(e.parameters.at(0).second), 5);
        }
    }
    EXPECT_EQ(Stored("Hills"), 1);
    // A repeat visit is still reported as a visit, but the count of different locations neither
    // grows nor is sent.
    events->Clear();
    Visit("Hills", 0.1f);
    EXPECT_EQ(events->Count(E::LocationVisited), 1);
    EXPECT_EQ(events->Count(E::VisitedLocationsCount), 0);
    EXPECT_EQ(Stored(PrefKeys::VisitedLocationsCount), 5);
}

TEST_F(PlayTime, ASecondSearchGoesOnFromWhereTheCountStood) {
    Visit("Battle search", 0.0f);
    GameObject& screen = *app.GetActiveScene()->Find("Searching");
    Seconds(25.0f);
    EXPECT_EQ(Times(E::Param::searchTeamsTime), (std::vector<std::int64_t>{0, 10, 20}));
    screen.SetActive(false);
    Seconds(5.0f);
    events->Clear();
    screen.SetActive(true);
    // Switching the screen on sends 0 at once, before any frame runs.
    EXPECT_EQ(Times(E::Param::searchTeamsTime), (std::vector<std::int64_t>{0}));
    Seconds(29.0f);
    // Time restarts from 0 while the next mark stays at 30, so 10 and 20 are not sent again and 30
    // waits for 30 s of the new search.
    EXPECT_EQ(Times(E::Param::searchTeamsTime), (std::vector<std::int64_t>{0}));
    Seconds(2.0f);
    EXPECT_EQ(Times(E::Param::searchTeamsTime), (std::vector<std::int64_t>{0, 30}));
    // With the defaults nothing goes beyond a minute.
    Seconds(60.0f);
    EXPECT_EQ(Times(E::Param::searchTeamsTime).back(), 60);
}
