/*
 * Times how long the player has been alone in the search and then, once, fills the free places
 * with bots. Watch keeps the time and decides; CallBots builds a BotConfig for each place and
 * hands it to the crew. The crew belongs to the App, kept under one key, and CrewOf hooks its
 * frames into the App's own.
 */
#include "battle/bots/RoomFiller.h"

#include <exception>
#include <string>

#include "battle/BattleJoining.h"
#include "battle/bots/BotCrew.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/net/RoomService.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

namespace {

struct KeptCrew {
    BotCrew crew;
    bool flown = false;
    // Goes on counting from one room to the next, so seeds do not repeat: three bots get 1001 to
    // 1003, and the next room starts at 1004.
    int called = 0;
};

}  // namespace

bool RoomFiller::On(const Preferences& prefs) { return prefs.GetInt(PrefKeys::ToggleBotsFillRoom) != -1; }

BotCrew& RoomFiller::CrewOf(App& app) {
    KeptCrew& kept = app.Keep<KeptCrew>("bot crew");
    if (!kept.flown) {
        kept.flown = true;
        // The hook holds kept by reference, so that object has to stay where it is for as long as
        // the hook can run.
        app.AddHook(FramePhase::Finish, [&app, &kept](Scene*) {
            if (kept.crew.Empty()) return;
            // The player gave up the search: the bots that came for it go too.
            if (!app.GetRooms().InRoom()) kept.crew.RetireWaiting();
            kept.crew.Frame(app.GetTime().UnscaledDeltaTime());
        });
    }
    return kept.crew;
}

void RoomFiller::Watch(int players) {
    BattleJoining* joining = joining_.Get();
    if (!joining || called_) return;
    App& app = joining->GetApp();
    if (!app.GetServiceSettings().serverAddress.empty() || !On(app.GetPreferences())) return;
    // Any other count starts the wait afresh: 4 seconds alone, a visitor, then 4 more call nobody.
    if (players != 1) {
        aloneSince_.reset();
        return;
    }
    const double now = app.GetRooms().ServiceTime();
    if (!aloneSince_) aloneSince_ = now;
    if (now - *aloneSince_ < kWait) return;
    // Set before the call, so a bot that cannot be made is not tried again at the next step.
    called_ = true;
    CallBots(joining->maxPlayers - players);
}

void RoomFiller::CallBots(int count) {
    BattleJoining& joining = *joining_;
    App& app = joining.GetApp();
    RoomService& rooms = app.GetRooms();
    KeptCrew& kept = app.Keep<KeptCrew>("bot crew");
    BotCrew& crew = CrewOf(app);
    ServiceSettings service = rooms.Settings();
    // The player's region, whichever the settings let the server choose.
    if (!rooms.CurrentRegion().empty()) service.region = rooms.CurrentRegion();
    app.GetLog().Debug("bots fill the room: " + std::to_string(count));
    for (int i = 1; i <= count; ++i) {
        BotConfig config;
        config.nickname = "Bot " + std::to_string(i);
        config.content = joining.botContent;
        config.map = joining.GetScene().GetName();
        config.service = service;
        config.seed = 1000u + static_cast<std::uint64_t>(++kept.called);
        config.again = false;
        try {
            crew.Add(std::move(config));
        } catch (const std::exception& e) {
            app.GetLog().Error(std::string("a bot could not be made: ") + e.what());
            return;
        }
    }
}

}  // namespace qd
