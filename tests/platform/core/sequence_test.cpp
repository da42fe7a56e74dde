/*
 * Checks when sequences, which are coroutines started on a component, run, wait, stop and fail as
 * frames are advanced by hand. The fixture loads a scene whose builder creates the host; tests
 * start sequences on it, call RunFrame with a chosen time step and compare the log or counter that
 * the bodies wrote through references. Those targets must outlive the last resume, so they are
 * fixture members or locals of the test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Scene.h"

using namespace qd;

namespace {

class Host : public Component {};

struct Fixture : testing::Test {
    Fixture() {
        app.RegisterScene("s", [this](Scene& s) { host = &s.CreateObject("host").AddComponent<Host>(); });
        app.LoadScene("s");
    }
    App app;
    Host* host = nullptr;
    std::vector<std::string> log;
};

// label is taken by value so that the coroutine frame owns a copy; a reference to the temporary
// built from "a" would dangle after the first wait.
Sequence Steps(std::vector<std::string>& log, std::string label) {
    log.push_back(label + "0");
    co_await WaitForNextFrame{};
    log.push_back(label + "1");
    co_await WaitForNextFrame{};
    log.push_back(label + "2");
}

}  // namespace

TEST_F(Fixture, FirstStepRunsAtOnceThenOnePerFrame) {
    host->StartSequence(Steps(log, "a"));
    EXPECT_EQ(log, (std::vector<std::string>{"a0"}));
    app.RunFrame(0.016f);
    app.RunFrame(0.016f);
    app.RunFrame(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "a1", "a2"}));
    EXPECT_EQ(app.GetActiveScene()->GetSequences().Running(), 0u);
}

TEST_F(Fixture, WaitsForSecondsOfGameTimeAndForConditions) {
    bool open = false;
    auto seconds = [](std::vector<std::string>& l) -> Sequence {
        co_await WaitForSeconds{0.5f};
        l.push_back("half a second");
    };
    auto condition = [](std::vector<std::string>& l, bool& flag) -> Sequence {
        co_await WaitUntil{[&flag] { return flag; }};
        l.push_back("opened");
    };
    host->StartSequence(seconds(log));
    host->StartSequence(condition(log, open));
    app.GetTime().SetTimeScale(0.5f);  // game time runs at half speed
    // Half a second at half speed takes 60 frames. 59 frames give 59/120 = 0.492 s, too little; 61
    // give 0.508 s, so rounding on the 60th frame cannot decide the result.
    for (int i = 0; i < 59; ++i) app.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(log.empty());
    for (int i = 0; i < 2; ++i) app.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"half a second"}));
    open = true;
    app.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(log.back(), "opened");
}

TEST_F(Fixture, StopByHandleByNameAndAll) {
    auto forever = [](std::vector<std::string>& l, std::string label) -> Sequence {
        for (;;) {
            l.push_back(label);
            co_await WaitForNextFrame{};
        }
    };
    const SequenceHandle a = host->StartSequence(forever(log, "a"));
    host->StartSequence(forever(log, "b"), "named");
    host->StartSequence(forever(log, "c"), "named");
    host->StartSequence(forever(log, "d"));
    log.clear();
    host->StopSequence(a);
    // The name covers both b and c, the handle just a, so the unnamed d is left to run.
    host->StopSequence("named");
    app.RunFrame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"d"}));
    host->StopAllSequences();
    log.clear();
    app.RunFrame(0.02f);
    EXPECT_TRUE(log.empty());
}

TEST_F(Fixture, ASequenceCanStopEverySequenceOfItsNameIncludingItself) {
    int counter = 3;
    auto countdown = [](Host& h, int& c, std::vector<std::string>& l) -> Sequence {
        for (;;) {
            if (c > 0) {
                --c;
                co_await WaitForFixedStep{};
            } else {
                // Starting the two takes the counter from 3 to 2 to 1. In the next step one
                // sequence brings it to 0 and waits again, the other lands here and stops both.
                // Its own frame must survive that call, because it still logs and returns.
                h.StopSequence("countdown");
                l.push_back("done");
                co_return;
            }
        }
    };
    host->StartSequence(countdown(*host, counter, log), "countdown");
    host->StartSequence(countdown(*host, counter, log), "countdown");
    // Two sequences share one counter: it falls by two per physics step.
    app.RunFrame(0.02f);
    EXPECT_EQ(counter, 0);
    app.RunFrame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
    EXPECT_EQ(app.GetActiveScene()->GetSequences().Running(), 0u);
}

TEST_F(Fixture, ExceptionsInsideASequenceReachTheCaller) {
    auto failing = []() -> Sequence {
        // Waiting first moves the throw out of StartSequence and into RunFrame, where the test
        // expects it.
        co_await WaitForNextFrame{};
        throw std::runtime_error("boom");
    };
    host->StartSequence(failing());
    EXPECT_THROW(app.RunFrame(0.02f), std::runtime_error);
    EXPECT_EQ(app.GetActiveScene()->GetSequences().Running(), 0u);
}
