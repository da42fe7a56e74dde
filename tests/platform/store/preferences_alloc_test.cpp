// Reads happen every physics step, so they must never touch the heap. AllocationCount.cpp counts
// every allocation of this test program.
#include "platform/store/Preferences.h"

#include "TempFolder.h"
#include "support/AllocationCount.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qd {
namespace {

TEST(PreferencesReads, AllocateNothing) {
    TempFolder folder;
    auto prefs = Preferences::OpenFile(folder.Path() / Preferences::FileName);
    const std::string longKey(200, 'k');
    prefs->SetInt("Camera", 2);
    prefs->SetFloat("SliderMass", 0.6f);
    prefs->SetString("Vertical_Left", "Joystick 3");
    prefs->SetInt(longKey, 5);
    const Preferences& store = *prefs;

    const long before = AllocationCount();
    long sum = 0;
    for (int i = 0; i < 100; ++i) {
        sum += store.GetInt("Camera") + store.GetInt(longKey) + store.GetInt("Missing");
        sum += static_cast<long>(store.GetFloat("SliderMass") + store.GetFloat("Camera"));
        sum += static_cast<long>(store.GetString("Vertical_Left").size() + store.GetString("Nothing").size());
        sum += store.HasKey("Camera") + store.HasKey(std::string_view(longKey).substr(1));
    }
    const long during = AllocationCount() - before;
    EXPECT_EQ(during, 0);
    EXPECT_EQ(sum, 100 * (2 + 5 + 0 + 0 + 0 + 10 + 0 + 1 + 0));

    // The counter itself works: building a long key does allocate.
    const long check = AllocationCount();
    std::string copy(longKey);
    copy.back() = '!';
    EXPECT_GT(AllocationCount(), check);
}

}  // namespace
}  // namespace qd
