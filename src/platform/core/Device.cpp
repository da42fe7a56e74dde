#include "platform/core/Device.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qd {

namespace {

bool IsRoutable(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        const std::uint32_t host = ntohl(v4->sin_addr.s_addr);
        // 169.254/16 is what an interface takes when no network handed it an address.
        return (host >> 16) != 0xA9FEu && (host >> 24) != 127u && host != 0;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        // Every IPv6 interface has a link-local address as soon as it is up, network or not.
        return !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr) &&
               !IN6_IS_ADDR_UNSPECIFIED(&v6->sin6_addr);
    }
    return false;
}

bool SomeInterfaceIsOnline() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        return false;
    }
    bool online = false;
    for (const ifaddrs* i = interfaces; i != nullptr && !online; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        online = i->ifa_addr != nullptr && (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 &&
                 (flags & IFF_LOOPBACK) == 0 && IsRoutable(i->ifa_addr);
    }
    freeifaddrs(interfaces);
    return online;
}

bool StartBrowser(std::string_view url) {
    std::string address(url);
    std::array<char*, 3> argv{const_cast<char*>("xdg-open"), address.data(), nullptr};

    // The browser must not read the game's terminal input.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        return false;
    }
    // xdg-open may hand over to a browser that runs for hours; reap it off the main thread so
    // it neither blocks the game nor stays behind as a zombie.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {}
        }).detach();
    } catch (const std::exception&) {
        // Without a thread the child is reaped only if it has already finished; it was started,
        // so the address is still on its way.
        int status = 0;
        waitpid(pid, &status, WNOHANG);
    }
    return true;
}

}  // namespace

Device::Device() {
    language = LanguageFromLocale(LocaleFromEnvironment([](const char* name) { return std::getenv(name); }));
    decimalSeparator =
        DecimalSeparatorFromLocale(NumericLocaleFromEnvironment([](const char* name) { return std::getenv(name); }));
}

char Device::DecimalSeparator() const { return decimalSeparator; }

void Device::SetDecimalSeparator(char separator) { decimalSeparator = separator; }

char Device::DecimalSeparatorFromLocale(std::string_view locale) {
    // Read from a table rather than from the C library: a machine need not have the player's
    // locale installed to know how its numbers look.
    const std::size_t end = locale.find_first_of(".@");
    std::string name(locale.substr(0, end));
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::ranges::replace(name, '-', '_');
    const std::string code = name.substr(0, name.find('_'));
    // Countries whose use differs from their language's elsewhere.
    static constexpr std::string_view kPointIn[] = {"de_ch", "de_li", "it_ch", "fr_ch", "es_mx", "es_us", "es_pr",
                                                    "es_do", "es_gt", "es_hn", "es_ni", "es_pa", "es_sv", "pt_mo"};
    static constexpr std::string_view kCommaLanguages[] = {
        "af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et", "eu", "fi", "fo", "fr",
        "gl", "hr", "hu", "hy", "id", "in", "is", "it", "ka", "kk", "ky", "lt", "lv", "mk", "mn", "nb",
        "nl", "nn", "no", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "tr", "uk", "uz", "vi"};
    if (std::ranges::find(kPointIn, name) != std::end(kPointIn)) return '.';
    return std::ranges::find(kCommaLanguages, code) != std::end(kCommaLanguages) ? ',' : '.';
}

std::string Device::NumericLocaleFromEnvironment(const std::function<const char*(const char*)>& getVariable) {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = getVariable(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

SystemLanguage Device::Language() const { return language; }

void Device::SetLanguage(SystemLanguage language_) { language = language_; }

SystemLanguage Device::LanguageFromLocale(std::string_view locale) {
    // "ll", "ll_CC", "ll_CC.codeset" and "ll_CC@modifier" all start with the language code;
    // some systems write "ll-CC".
    const std::size_t end = locale.find_first_of("_-.@");
    std::string code(locale.substr(0, end));
    std::ranges::transform(code, code.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    if (code.empty() || code == "c" || code == "posix" || code == "en") {
        return SystemLanguage::English;
    }
    // "in" is Indonesian's withdrawn code, still reported by some systems.
    if (code == "id" || code == "in") {
        return SystemLanguage::Indonesian;
    }
    if (code == "pt") {
        return SystemLanguage::Portuguese;
    }
    if (code == "ru") {
        return SystemLanguage::Russian;
    }
    if (code == "fr") {
        return SystemLanguage::French;
    }
    if (code == "de") {
        return SystemLanguage::German;
    }
    if (code == "es") {
        return SystemLanguage::Spanish;
    }
    return SystemLanguage::Other;
}

std::string Device::LocaleFromEnvironment(const std::function<const char*(const char*)>& getVariable) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getVariable(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    const char* languages = getVariable("LANGUAGE");
    if (languages == nullptr) {
        return {};
    }
    const std::string_view list(languages);
    return std::string(list.substr(0, list.find(':')));
}

int Device::ScreenWidth() const { return screenWidth; }

int Device::ScreenHeight() const { return screenHeight; }

void Device::SetScreenSize(int width, int height) {
    screenWidth = width;
    screenHeight = height;
}

bool Device::InternetReachable() const {
    if (forcedInternetReachable) {
        return *forcedInternetReachable;
    }
    return reachabilityProbe ? reachabilityProbe() : SomeInterfaceIsOnline();
}

void Device::SetInternetReachable(std::optional<bool> forced) { forcedInternetReachable = forced; }

void Device::SetReachabilityProbe(std::function<bool()> probe) { reachabilityProbe = std::move(probe); }

int Device::DayOfMonth() const {
    if (forcedDayOfMonth) {
        return *forcedDayOfMonth;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return 1;
    }
    return local.tm_mday;
}

void Device::SetToday(std::optional<int> dayOfMonth) { forcedDayOfMonth = dayOfMonth; }

const std::string& Device::ApplicationId() const { return applicationId; }

void Device::SetApplicationId(std::string id) { applicationId = std::move(id); }

bool Device::IsOpenableUrl(std::string_view url) {
    std::size_t schemeLength = 0;
    for (std::string_view scheme : {"http://", "https://"}) {
        if (url.size() >= scheme.size() && std::ranges::equal(url.substr(0, scheme.size()), scheme, [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            })) {
            schemeLength = scheme.size();
        }
    }
    if (schemeLength == 0) {
        return false;
    }
    // A host must follow; "http:///path" and "http://?q" name no machine.
    if (url.size() == schemeLength || url.find_first_of("/?#", schemeLength) == schemeLength) {
        return false;
    }
    // Printable ASCII only: a proper address percent-encodes everything else, and this also
    // keeps out Unicode spaces and controls that would look harmless in a log line.
    return std::ranges::all_of(url, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7F;
    });
}

bool Device::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        return false;
    }
    if (urlOpener) {
        return urlOpener(url);
    }
    return StartBrowser(url);
}

void Device::SetUrlOpener(std::function<bool(std::string_view)> opener) { urlOpener = std::move(opener); }

}  // namespace qd
