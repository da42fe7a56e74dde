#pragma once

#include "platform/core/SystemLanguage.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qd {

// Facts about the machine the game runs on. Each can be overridden, so tests and command-line
// options see the device they ask for.
class Device {
public:
    // Reads the real machine: the language from the locale environment, and so on.
    Device();

    SystemLanguage Language() const;
    void SetLanguage(SystemLanguage language);

    // The mark between the whole and the decimal part of numbers the player reads, as the
    // locale writes them: ',' for a French, German or Spanish locale, '.' for an English one.
    char DecimalSeparator() const;
    void SetDecimalSeparator(char separator);
    // "fr_FR.UTF-8" -> ',', "en_US" -> '.', "de_CH" -> '.'; "C", "POSIX", "" and an unknown
    // language -> '.'.
    static char DecimalSeparatorFromLocale(std::string_view locale);
    // The locale that decides how numbers are written: the first of LC_ALL, LC_NUMERIC and LANG
    // that is set and not empty. Empty when none is.
    static std::string NumericLocaleFromEnvironment(const std::function<const char*(const char*)>& getVariable);

    // "ru_RU.UTF-8" -> Russian, "pt_BR" -> Portuguese, "id_ID" or "in" -> Indonesian,
    // "C", "POSIX" and "" -> English, an unknown language -> Other.
    static SystemLanguage LanguageFromLocale(std::string_view locale);
    // The locale that decides the messages' language: the first of LC_ALL, LC_MESSAGES, LANG and
    // the first entry of LANGUAGE that is set and not empty, read through `getVariable`
    // (which returns null for an unset variable). Empty when none is.
    static std::string LocaleFromEnvironment(const std::function<const char*(const char*)>& getVariable);

    // 1280 x 720 until a window or the headless runner tells otherwise.
    int ScreenWidth() const;
    int ScreenHeight() const;
    void SetScreenSize(int width, int height);

    // Whether some interface other than loopback is up, running and holds a routable address;
    // with a probe, what the probe says (an app asks whether its room server can be reached).
    // A forced value replaces the check; nullopt goes back to it.
    bool InternetReachable() const;
    void SetInternetReachable(std::optional<bool> forced);
    void SetReachabilityProbe(std::function<bool()> probe);

    // Today's local day of the month, 1 to 31, unless forced.
    int DayOfMonth() const;
    void SetToday(std::optional<int> dayOfMonth);

    const std::string& ApplicationId() const;
    void SetApplicationId(std::string id);

    // Opens an absolute http:// or https:// address in the user's browser, without a shell.
    // Anything else is refused before any process starts. False when refused or when the
    // opener could not be started; the browser's own fate is not waited for.
    bool OpenUrl(std::string_view url);
    // Replaces the browser launch, so tests can capture addresses instead of opening them.
    void SetUrlOpener(std::function<bool(std::string_view)> opener);

    // Whether OpenUrl would pass `url` on.
    static bool IsOpenableUrl(std::string_view url);

private:
    SystemLanguage language = SystemLanguage::English;
    char decimalSeparator = '.';
    int screenWidth = 1280;
    int screenHeight = 720;
    std::optional<bool> forcedInternetReachable;
    std::function<bool()> reachabilityProbe;
    std::optional<int> forcedDayOfMonth;
    std::string applicationId = "org.quadrift.game";
    std::function<bool(std::string_view)> urlOpener;
};

}  // namespace qd
