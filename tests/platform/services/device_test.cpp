/*
 * Pins down how Device reads the player's locale, how its overrides behave and which addresses it
 * passes to the browser. Locale parsing is tested on plain strings and on a lookup that replaces
 * the real environment, so the results do not depend on the machine. Overrides belong to one
 * Device object, and clearing the day or the reachability brings the real value back. Opening an
 * address is tested twice over: with a function in place of the opener, and by starting a real
 * script found through PATH.
 */
#include "platform/core/Device.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qd {
namespace {

TEST(DeviceTest, LanguageFromLocale) {
    // The language code is compared whole and without regard to case, once region, encoding and
    // modifier are cut off: EN-us is English, while ind and rus match nothing although they begin
    // like in and ru. C and POSIX count as English, but a real language outside the list, such as
    // ja, is Other.
    const std::vector<std::pair<const char*, SystemLanguage>> cases = {
        {"ru_RU.UTF-8", SystemLanguage::Russian},
        {"pt_BR", SystemLanguage::Portuguese},
        {"pt_PT.UTF-8@euro", SystemLanguage::Portuguese},
        {"id_ID", SystemLanguage::Indonesian},
        {"in", SystemLanguage::Indonesian},
        {"en_GB", SystemLanguage::English},
        {"en", SystemLanguage::English},
        {"EN-us", SystemLanguage::English},
        {"fr_FR", SystemLanguage::French},
        {"de_DE.UTF-8", SystemLanguage::German},
        {"es_MX", SystemLanguage::Spanish},
        {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"", SystemLanguage::English},
        {"ja_JP.UTF-8", SystemLanguage::Other},
        {"ind", SystemLanguage::Other},
        {"rus", SystemLanguage::Other},
    };
    for (const auto& [locale, language] : cases) {
        EXPECT_EQ(Device::LanguageFromLocale(locale), language) << '"' << locale << '"';
    }
}

// Numbers as the player's locale writes them, whether or not the machine has it installed.
TEST(DeviceTest, DecimalSeparatorFromLocale) {
    // The region can decide where the language does not: de_DE takes a comma and de_CH a point,
    // es_ES a comma and es_MX a point. Region may follow an underscore or a hyphen.
    const std::vector<std::pair<const char*, char>> cases = {
        {"fr_FR.UTF-8", ','}, {"de_DE", ','}, {"es_ES", ','}, {"ru_RU.UTF-8", ','},
        {"pt_BR", ','},       {"id_ID", ','}, {"it-IT", ','}, {"pl_PL@euro", ','},
        {"en_US.UTF-8", '.'}, {"en_GB", '.'}, {"de_CH", '.'}, {"es_MX", '.'},
        {"ja_JP", '.'},       {"C", '.'},     {"POSIX", '.'}, {"", '.'},
    };
    for (const auto& [locale, separator] : cases)
        EXPECT_EQ(Device::DecimalSeparatorFromLocale(locale), separator) << '"' << locale << '"';
    // How numbers look is LC_NUMERIC's, not the messages' language.
    const std::map<std::string, std::string> environment = {
        {"LC_MESSAGES", "en_US"}, {"LC_NUMERIC", "fr_FR"}, {"LANG", "en_US"}};
    // Gives null for a name that is absent, as getenv does. The pointer stays valid because the
    // map outlives the call and is not changed.
    const auto lookup = [&environment](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(Device::NumericLocaleFromEnvironment(lookup), "fr_FR");
}

TEST(DeviceTest, LocaleComesFromTheFirstVariableThatIsSetAndNotEmpty) {
    using Environment = std::map<std::string, std::string>;
    // The order is LC_ALL, LC_MESSAGES, LANG, then LANGUAGE. LANGUAGE comes last here, unlike in
    // gettext, where it goes ahead of the others. It may hold a list, of which the first entry is
    // taken: id:en_GB:en gives id.
    const std::vector<std::pair<Environment, std::string>> cases = {
        {{{"LC_ALL", "ru_RU.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}, {"LANGUAGE", "es"}}, "ru_RU.UTF-8"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, "fr_FR"},
        {{{"LANG", "pt_BR.UTF-8"}, {"LANGUAGE", "es"}}, "pt_BR.UTF-8"},
        {{{"LANG", ""}, {"LANGUAGE", "id:en_GB:en"}}, "id"},
        {{{"LANGUAGE", ""}}, ""},
        {{}, ""},
    };
    for (const auto& [variables, locale] : cases) {
        const Environment& environment = variables;  // clang before 16 cannot capture a structured binding
        const auto lookup = [&environment](const char* name) -> const char* {
            const auto found = environment.find(name);
            return found == environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(Device::LocaleFromEnvironment(lookup), locale);
    }
}

TEST(DeviceTest, DefaultsAndOverrides) {
    Device device;
    EXPECT_EQ(device.ScreenWidth(), 1280);
    EXPECT_EQ(device.ScreenHeight(), 720);
    EXPECT_EQ(device.ApplicationId(), "org.quadrift.game");

    device.SetLanguage(SystemLanguage::Indonesian);
    device.SetScreenSize(1440, 900);
    device.SetApplicationId("org.quadrift.test");
    EXPECT_EQ(device.Language(), SystemLanguage::Indonesian);
    EXPECT_EQ(device.ScreenWidth(), 1440);
    EXPECT_EQ(device.ScreenHeight(), 900);
    EXPECT_EQ(device.ApplicationId(), "org.quadrift.test");

    // Another device is untouched by the first one's overrides.
    Device other;
    EXPECT_EQ(other.ScreenWidth(), 1280);
    EXPECT_EQ(other.ApplicationId(), "org.quadrift.game");
}

TEST(DeviceTest, ForcedDayAndReachabilityReplaceTheRealOnesUntilCleared) {
    Device device;
    const int realDay = device.DayOfMonth();
    EXPECT_GE(realDay, 1);
    EXPECT_LE(realDay, 31);
    device.SetToday(17);
    EXPECT_EQ(device.DayOfMonth(), 17);
    device.SetToday(std::nullopt);
    // Only the range is checked, not equality with realDay, since midnight may pass between the
    // two readings.
    EXPECT_GE(device.DayOfMonth(), 1);

    const bool real = device.InternetReachable();
    // Forcing the opposite of the real answer makes the override show whether or not the machine
    // is online.
    device.SetInternetReachable(!real);
    EXPECT_EQ(device.InternetReachable(), !real);
    device.SetInternetReachable(std::nullopt);
    EXPECT_EQ(device.InternetReachable(), real);
}

TEST(DeviceTest, OpenUrlRefusesAnythingButPlainWebAddresses) {
    Device device;
    std::vector<std::string> opened;
    // Copies each address, as a string_view does not own its text, and returns true so that a
    // refusal can only come from Device itself.
    device.SetUrlOpener([&opened](std::string_view url) {
        opened.emplace_back(url);
        return true;
    });

    // Covers other schemes, a missing host or missing slashes, and spaces and control characters.
    // A leading hyphen could be taken for an option by the program that receives it. The last
    // entry has a no-break space, 0xc2 0xa0, inside the host.
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "http://a b", "-x", "http://x\n", "",
                            "http://", "https:///path", "ftp://example.org", "http:example.org", "http://x\t",
                            "https://example.org/\x7f", "https://exa\xc2\xa0mple.org"}) {
        EXPECT_FALSE(device.OpenUrl(url)) << url;
    }
    // A false result is not enough: the opener must not have been called at all.
    EXPECT_TRUE(opened.empty());

    const std::string store = "https://example.org/store/apps/details?id=org.quadrift.game";
    EXPECT_TRUE(device.OpenUrl(store));
    // The scheme is accepted in capitals, and the comparison below shows that the address is
    // passed on as written, not lowered.
    EXPECT_TRUE(device.OpenUrl("HTTP://example.org"));
    EXPECT_EQ(opened, (std::vector<std::string>{store, "HTTP://example.org"}));
}

TEST(DeviceTest, OpenUrlReportsTheOpenersFailure) {
    Device device;
    device.SetUrlOpener([](std::string_view) { return false; });
    EXPECT_FALSE(device.OpenUrl("https://example.org"));
}

// The real launch, with a stand-in xdg-open on PATH that writes down what it was given.
class BrowserLaunchTest : public testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("quadrift-open-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const char* path = std::getenv("PATH");
        // Copied into a string because the pointer from getenv may no longer hold once setenv
        // changes PATH.
        savedPath = path != nullptr ? path : "";
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        std::filesystem::remove_all(folder);
    }

    // The script records the number of arguments, a colon and the first argument, so an address
    // split in two would begin with 2. It calls mv by its full path because PATH will name only
    // this folder.
    void InstallRecordingOpener() {
        const auto script = folder / "xdg-open";
        const auto record = (folder / "argv").string();
        // The rename makes the record appear whole, never half written.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s:%s' \"$#\" \"$1\" > '" << record << ".part' && /bin/mv '"
                              << record << ".part' '" << record << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    // Polls because the script is a separate process that may still be running when OpenUrl
    // returns. After 1000 waits of 10 ms, about ten seconds, it gives up; the missing file then
    // reads as empty text and the caller's comparison fails.
    std::string WaitForRecordedArguments() {
        const auto file = folder / "argv";
        for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
    std::string savedPath;
};

TEST_F(BrowserLaunchTest, PassesTheAddressAsOneArgumentWithoutAShell) {
    InstallRecordingOpener();
    ::setenv("PATH", folder.c_str(), 1);
    // Every character here means something to a shell; none of it may be acted on.
    const std::string url = "https://example.org/a?b=$(touch${IFS}pwned)&c=`id`;d|e'f\"g*";

    Device device;
    ASSERT_TRUE(device.OpenUrl(url));
    EXPECT_EQ(WaitForRecordedArguments(), "1:" + url);
    // A shell acting on the address would run touch and leave this file behind. The address uses
    // ${IFS} in place of a space, which OpenUrl would refuse before launching anything.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
}

TEST_F(BrowserLaunchTest, ReportsFailureWhenNoOpenerCanBeStarted) {
    ::setenv("PATH", folder.c_str(), 1);  // an empty folder: no xdg-open anywhere
    Device device;
    // A launcher that only forked and reported success would fail here: the result has to reflect
    // whether the program could be started.
    EXPECT_FALSE(device.OpenUrl("https://example.org"));
}

}  // namespace
}  // namespace qd
