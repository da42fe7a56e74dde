#include "battle/BattleJoining.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "analytics/AnalyticsEvents.h"
#include "battle/BattleFlow.h"
#include "battle/NetworkConnect.h"
#include "battle/NetworkState.h"
#include "battle/bots/RoomFiller.h"
#include "i18n/RuntimeStrings.h"
#include "i18n/Str.h"
#include "platform/core/App.h"
#include "platform/net/Messages.h"
#include "platform/net/RoomService.h"
#include "platform/net/Utf8.h"
#include "platform/services/AnalyticsService.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "profile/PrefKeys.h"
#include "scene/CourseChoice.h"
#include "scene/SceneSwitches.h"

namespace qd {

namespace {

// A room that has stood still this long with an even number of players starts (service clock).
constexpr float kEvenRoomWait = 10.0f;
// A room that could not be made is asked for again this many times before the failure screen.
constexpr int kCreateRoomRetries = 2;

// The next code point of well-formed UTF-8 at `i`, moving `i` past it.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra && i < text.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return c;
}

// `text` with its first `mark` replaced by `value`.
std::string Filled(std::string text, std::string_view mark, const std::string& value) {
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
    return text;
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Empty, or nothing but white space (Unicode's, not only the ASCII kind).
bool IsBlank(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (!IsWhiteSpace(NextCodePoint(text, i))) return false;
    }
    return true;
}

}  // namespace

void BattleJoining::Awake() { rooms_.Subscribe(GetApp().GetRooms(), *this); }

void BattleJoining::Start() {
    // A course opened before the first frame (the first run opens one) holds the slot for its
    // cancel button: the join button comes back when the race is cancelled.
    const auto* courses = GetGameObject().GetComponent<CourseChoice>();
    Show(JoinTheBattle, SceneForBattle && !(courses && courses->ActiveTrack() >= 0));
}

void BattleJoining::JoinTheBattleButton() {
    roomScene.clear();
    startInstead = nullptr;
    OpenJoining();
}

void BattleJoining::JoinRace(std::string scene, std::function<void()> start, bool keptNickname) {
    roomScene = std::move(scene);
    startInstead = std::move(start);
    OpenJoining();
    if (keptNickname) ConfirmKeptNickname();
}

void BattleJoining::OpenJoining() {
    confirmNickname_ = false;
    if (NetworkConnect* connect = networkConnect.Get()) connect->ConnectToMasterServer();
    Preferences& prefs = GetApp().GetPreferences();
    if (prefs.HasKey(PrefKeys::NickName)) {
        const std::string& stored = prefs.GetString(PrefKeys::NickName);
        if (!Utf8CodePoints(stored)) {
            GetApp().GetLog().Warning("the stored nickname is not UTF-8 text; the field keeps its own");
        } else if (InputField* field = NickName.Get()) {
            field->SetTextWithoutNotify(stored);
        }
    }
    Show(CreatingATeam, true);
    Show(FoundScreen, false);
    createRoomTries_ = 0;
    StartSequence(WaitTillOnConnectedToMaster(LoadingConnectionScreen, NickNameScreen, FailedToConnect));
}

void BattleJoining::JoinWithKeptNickname() {
    JoinTheBattleButton();
    ConfirmKeptNickname();
}

void BattleJoining::ConfirmKeptNickname() {
    confirmNickname_ = true;
    // Already on the master server, the wait has shown the nickname screen in its first step.
    if (Shown(NickNameScreen)) {
        confirmNickname_ = false;
        Connect();
    }
}

void BattleJoining::TryToConnectAgain() {
    if (NetworkConnect* connect = networkConnect.Get()) connect->ConnectToMasterServer();
    // A wait already running goes on: whichever sees the outcome first shows it.
    StartSequence(WaitTillOnConnectedToMaster(LoadingConnectionScreen, NickNameScreen, FailedToConnect));
}

Sequence BattleJoining::WaitTillOnConnectedToMaster(Ref<GameObject> LoadingScreen, Ref<GameObject> FinishScreen,
                                                    Ref<GameObject> FailedScreen) {
    Show(LoadingScreen, true);
    Show(FinishScreen, false);
    Show(FailedScreen, false);
    const float MAX_LOADING_TIME = 10.0f;
    const float startLoadingTime = static_cast<float>(GetTime().TimeSinceStart());
    bool calledToConnectInTheMiddleOfTheTime = false;
    for (;;) {
        const float elapsed = static_cast<float>(GetTime().TimeSinceStart()) - startLoadingTime;
        const bool onMaster = NetworkState::GetNetworkState(GetApp().GetRooms()) == NetworkState::State::MasterServer;
        if ((!onMaster || !GetApp().GetDevice().InternetReachable()) && Shown(LoadingScreen) &&
            elapsed < MAX_LOADING_TIME) {
            if (elapsed / MAX_LOADING_TIME > 0.5f && !calledToConnectInTheMiddleOfTheTime) {
                calledToConnectInTheMiddleOfTheTime = true;
                TryToConnectAgain();
            }
            co_await WaitForNextFrame{};
            continue;
        }
        if (Shown(LoadingScreen) && elapsed < MAX_LOADING_TIME) {
            Show(LoadingScreen, false);
            Show(FinishScreen, true);
            GetApp().GetAnalytics().CustomEvent(AnalyticsEvents::ConnectedToTheServer);
            Show(FailedScreen, false);
            if (confirmNickname_) {
                confirmNickname_ = false;
                Connect();
            }
        } else if (elapsed >= MAX_LOADING_TIME) {
            Show(LoadingScreen, false);
            Show(FinishScreen, false);
            Show(FailedScreen, true);
            GetApp().GetAnalytics().CustomEvent(AnalyticsEvents::FailedToConnectToTheServer);
        }
        co_return;
    }
}

void BattleJoining::Connect() {
    const std::string text = NickName ? NickName->GetText() : std::string();
    RoomService& rooms = GetApp().GetRooms();
    const bool reachable = GetApp().GetDevice().InternetReachable();
    const bool blank = IsBlank(text);
    Show(NickNameHelp, !blank);
    Show(NickNameEmpty, blank);
    if (!blank && rooms.IsConnectedAndReady() && reachable) {
        GetApp().GetLog().Debug(text + " tries to join a random room");
        GetApp().GetPreferences().SetString(PrefKeys::NickName, text);
        rooms.SetNickname(text);
        // Only players of this map, in rooms of its size, meet.
        rooms.SetScene(roomScene.empty() ? mapName : roomScene, static_cast<std::uint8_t>(maxPlayers));
        rooms.JoinRandomRoom();
        GetApp().GetAnalytics().CustomEvent(AnalyticsEvents::SearchForBattleTeams);
    } else if (!reachable) {
        StartSequence(WaitTillOnConnectedToMaster(LoadingConnectionScreen, NickNameScreen, FailedToConnect));
    }
}

void BattleJoining::OnJoinRandomFailed(std::int16_t /*returnCode*/, const std::string& message) {
    GetApp().GetLog().Debug("No random room is available, so a room is being created");
    GetApp().GetLog().Debug(message);
    RoomOptions options;
    options.maxPlayers = static_cast<std::uint8_t>(maxPlayers);
    options.isVisible = true;
    options.isOpen = true;
    GetApp().GetRooms().CreateRoom(options);
}

void BattleJoining::OnCreateRoomFailed(std::int16_t returnCode, const std::string& message) {
    GetApp().GetLog().Debug("The room could not be made: " + message);
    RoomService& rooms = GetApp().GetRooms();
    // A name taken meanwhile, or the service away for a moment: the server picks a new name on
    // every try. Anything else would fail again.
    const auto code = static_cast<msg::Code>(returnCode);
    const bool worthAnotherTry = code == msg::Code::NameTaken || code == msg::Code::DirectoryUnavailable;
    if (worthAnotherTry && createRoomTries_ < kCreateRoomRetries && rooms.IsConnectedAndReady()) {
        ++createRoomTries_;
        RoomOptions options;
        options.maxPlayers = static_cast<std::uint8_t>(maxPlayers);
        rooms.CreateRoom(options);
        return;
    }
    createRoomTries_ = 0;
    // The player sees what a failed connection shows, with its button to try again.
    Show(NickNameScreen, false);
    Show(FoundScreen, false);
    Show(LoadingConnectionScreen, false);
    Show(FailedToConnect, true);
}

void BattleJoining::OnJoinedRoom() {
    GetApp().GetLog().Debug("Joined the room");
    createRoomTries_ = 0;
    Show(FoundScreen, true);
    Show(NickNameScreen, false);
    myMethod = StartSequence(SearchTeams());
}

Sequence BattleJoining::SearchTeams() {
    RoomService& rooms = GetApp().GetRooms();
    float startWaitTimeAfterLastJoined = static_cast<float>(rooms.ServiceTime());
    int lastPlayerCount = 0;
    RoomFiller bots(*this);
    for (;;) {
        const RoomInfo* room = rooms.CurrentRoom();
        // A connection lost while searching takes the room with it: nothing is left to start.
        if (!room) co_return;
        const int n = static_cast<std::uint8_t>(room->playerCount);
        // The master client closes the room as its countdown starts: whoever is inside by then
        // fights in it.
        const bool countdownStarted = !room->isOpen;
        if (n < maxPlayers && !countdownStarted && Shown(FoundScreen)) {
            // The bots that fill a room fly battles, not races.
            if (!startInstead) bots.Watch(n);
            if (Image* circle = CirclePlayersCount.Get())
                circle->fillAmount = static_cast<float>(n) / static_cast<float>(maxPlayers);
            if (n != lastPlayerCount) {
                lastPlayerCount = n;
                startWaitTimeAfterLastJoined = static_cast<float>(rooms.ServiceTime());
            }
            const float still = static_cast<float>(rooms.ServiceTime()) - startWaitTimeAfterLastJoined;
            ShowSearchStatus(n, still);
            const bool evenAndStill = still > kEvenRoomWait && n % 2 == 0;
            if (!evenAndStill) {
                co_await WaitForNextFrame{};
                continue;
            }
        }
        if (Shown(FoundScreen)) {
            if (Image* circle = CirclePlayersCount.Get()) circle->fillAmount = 1.0f;
            Show(CreatingATeam, false);
            if (startInstead) {
                startInstead();
            } else if (BattleFlow* battle = flow.Get()) {
                battle->StartTheBattle();
            }
        } else if (rooms.InRoom()) {
            rooms.LeaveRoom();
        }
        co_return;
    }
}

void BattleJoining::ShowSearchStatus(int n, float still) {
    const RuntimeStrings* table = runtimeStrings.Get();
    const auto words = [table](Str entry) {
        return table ? table->RequestTranslation(static_cast<int>(entry)) : std::string();
    };
    if (Text* pilots = RoomPilots.Get()) {
        std::string text =
            Filled(Filled(words(Str::PilotsInRoom), "{0}", std::to_string(n)), "{1}", std::to_string(maxPlayers));
        for (const Player& member : GetApp().GetRooms().PlayerList()) text += "\n" + member.nickname;
        pilots->SetText(text);
    }
    if (Text* rule = StartRule.Get()) {
        const int left = std::max(1, static_cast<int>(std::ceil(kEvenRoomWait - still)));
        rule->SetText(n % 2 != 0 ? words(Str::WaitingForOneMore)
                                 : Filled(words(Str::StartsIn), "{0}", std::to_string(left)));
    }
}

void BattleJoining::CloseJoinTheBattleButton() {
    RoomService& rooms = GetApp().GetRooms();
    if (!rooms.CurrentRoom()) return;
    GetApp().GetLog().Debug("Code #3");
    rooms.LeaveRoom();
}

void BattleJoining::OnLeftRoom() {
    GetApp().GetLog().Debug("Left the room");
    if (BattleFlow* battle = flow.Get()) battle->RoomLeft();
}

void BattleJoining::OnDisconnected(DisconnectCause cause) {
    if (BattleFlow* battle = flow.Get()) battle->ConnectionLost(cause);
    // The connection wait watches the loading screen itself; past it, a screen that waits on a
    // dead connection would wait for ever.
    if (cause == DisconnectCause::ClientRequest || !Shown(CreatingATeam) || Shown(LoadingConnectionScreen) ||
        Shown(FailedToConnect))
        return;
    Show(NickNameScreen, false);
    Show(FoundScreen, false);
    Show(FailedToConnect, true);
}

}  // namespace qd
