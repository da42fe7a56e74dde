/*
 * Visits the regions in turn for as long as it lives, over one shared connection, and shows each
 * one's figures in its row. RegionCycle connects and waits, OnConnectedToMaster ends the wait by
 * setting isConnected, and the figures then go into a cache from which the total is summed again.
 * Visiting a region overwrites the region in the service settings, so Awake keeps the old one and
 * OnDestroy puts it back.
 */
#include "tools/RegionStatsController.h"

#include <algorithm>

#include "i18n/RuntimeStrings.h"
#include "i18n/Str.h"
#include "platform/core/App.h"
#include "platform/net/Regions.h"
#include "platform/net/RoomService.h"
#include "platform/ui/Text.h"
#include "tools/RegionStatsRow.h"

namespace qd {

namespace {

constexpr std::int32_t kMostPlayers = 99999999;

}  // namespace

void RegionStatsController::Awake() {
    regionTokens.assign(kRegionCodes.begin(), kRegionCodes.end());
    storedRegion_ = GetApp().GetServiceSettings().region;
    subscription_.Subscribe(GetApp().GetRooms(), *this);
}

void RegionStatsController::Start() {
    // One slot for each region has to exist before the cycle starts, because
    // ChacheCurrentServerData drops an index outside the list.
    chachedServerData.assign(regionTokens.size(), ServerStats{});
    StartSequence(RegionCycle());
}

void RegionStatsController::OnDestroy() {
    GetApp().GetServiceSettings().region = storedRegion_;
    GetApp().GetRooms().Disconnect();
}

void RegionStatsController::OnConnectedToMaster() { isConnected = true; }

void RegionStatsController::ConnectToRegion(const std::string& regionToken) {
    GetApp().GetServiceSettings().region = regionToken;
    RoomService& rooms = GetApp().GetRooms();
    // A direct change of region is tried first; when it is refused, the connection is closed and
    // made anew. ConnectToRooms is passed no region, so the setting is written before it.
    if (rooms.ChangeRegion(regionToken)) return;
    rooms.Disconnect();
    GetApp().ConnectToRooms();
}

ServerStats RegionStatsController::GetCurrentServerData() const {
    const RoomService& rooms = GetApp().GetRooms();
    const RegionFigures& f = rooms.Figures();
    ServerStats s;
    s.ping = rooms.RoundTripMs();
    s.rooms = f.rooms;
    // This client is itself connected to the master server while it reads, so one is taken off
    // here and off the players outside rooms. The clamp keeps a reported 0 at 0 instead of -1.
    s.players = std::clamp(f.players - 1, 0, kMostPlayers);
    s.playersInRooms = f.playersInRooms;
    s.playersOutOfRooms = std::clamp(f.playersOnMaster - 1, 0, kMostPlayers);
    return s;
}

void RegionStatsController::ChacheCurrentServerData(const ServerStats& data, int index) {
    if (index >= 0 && index < static_cast<int>(chachedServerData.size()))
        chachedServerData[static_cast<std::size_t>(index)] = data;
}

void RegionStatsController::UpdateTotalStats(const std::vector<ServerStats>& data) {
    // The sums are 64-bit because a single count may reach 99999999, and 22 of those would
    // overflow 32 bits.
    std::int64_t players = 0, rooms = 0, inRooms = 0, outOfRooms = 0;
    for (const ServerStats& s : data) {
        players += s.players;
        rooms += s.rooms;
        inRooms += s.playersInRooms;
        outOfRooms += s.playersOutOfRooms;
    }
    const std::string gap(6, ' ');
    if (Text* total = TotalStats.Get()) {
        total->SetText("(Total) Players: " + std::to_string(players) + ";" + gap + "Rooms: " + std::to_string(rooms) +
                       ";" + gap + " In rooms: " + std::to_string(inRooms) + ";" + gap +
                       " Out of rooms: " + std::to_string(outOfRooms) + ".");
    }
}

Sequence RegionStatsController::RegionCycle() {
    RoomService& rooms = GetApp().GetRooms();
    for (;;) {
        for (std::size_t i = 0; i < regionTokens.size(); ++i) {
            RegionStatsRow* row = i < regionRows.size() ? regionRows[i].Get() : nullptr;
            // This reference is held across the waits below, so regionTokens must not change while
            // the cycle runs.
            const std::string& token = regionTokens[i];
            // A region without a row counts as inactive: it is not contacted, and its figures stay
            // zero.
            const bool active = row && row->active;
            ServerStats data;
            bool answered = true;
            if (active) {
                if (rooms.CurrentRegion() != token) {
                    // On the connection's own clock: a headless run's frames may race ahead of it.
                    if (!rooms.IsConnectedAndReady()) {
                        while (rooms.LocalTime() - lastConnection_ < kConnectionInterval) co_await WaitForNextFrame{};
                        lastConnection_ = rooms.LocalTime();
                    }
                    ConnectToRegion(token);
                    const double asked = rooms.LocalTime();
                    // The wait ends when the master server answers, when the connection drops or
                    // when the time limit passes; only the first counts as an answer.
                    while (!isConnected && rooms.IsConnected() && rooms.LocalTime() - asked < kRegionWaitLimit) {
                        co_await WaitForNextFrame{};
                    }
                    if (isConnected) {
                        data = GetCurrentServerData();
                    } else {
                        GetApp().GetLog().Debug("region " + token + " could not be reached; it shows no answer");
                        // The failed attempt is closed, so the next region starts unconnected and
                        // goes through the interval above.
                        rooms.Disconnect();
                        answered = false;
                    }
                    // Left set, it would end the next region's wait at once and pass off old
                    // figures as that region's.
                    isConnected = false;
                } else {
                    data = GetCurrentServerData();
                    // The master server reports its figures on arrival; a region read again
                    // without reconnecting asks for fresh ones, to be shown on its next turn.
                    rooms.RequestFigures();
                }
            }
            // An inactive or unreached region stores zeros over its earlier figures, and so drops
            // out of the total.
            ChacheCurrentServerData(data, static_cast<int>(i));
            if (row && !answered) {
                // Zeros with a ping of 0 would read as a perfect connection to an empty region.
                const RuntimeStrings* table = strings.Get();
                row->ShowNoAnswer(token, table ? table->RequestTranslation(static_cast<int>(Str::NoAnswer)) : "");
            } else if (row) {
                row->SetStats(token, data.ping, data.rooms, data.players, data.playersInRooms, data.playersOutOfRooms);
            }
            UpdateTotalStats(chachedServerData);
            // A region whose row has been switched off does not keep the connection open.
            if (!active && rooms.CurrentRegion() == token) rooms.Disconnect();
            co_await WaitForNextFrame{};
        }
        // With an empty region list this is the loop's only pause; without it the sequence would
        // never hand control back.
        co_await WaitForNextFrame{};
    }
}

}  // namespace qd
