#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/Messages.h"
#include "platform/net/ServerTransport.h"
#include "platform/net/ServiceTypes.h"

namespace qd {

// A networked object is kept as it is listed to joiners.
using RoomObject = msg::ListedObject;

struct RoomMember {
    PeerId peer = 0;
    std::uint32_t actor = 0;
    std::string userId;
    std::string nickname;
    std::size_t objects = 0;
    bool wroteThisRound = false;
    // What is left of its allowance of race progress messages, and when it was last topped up.
    double raceAllowance = -1;  // not yet counted
    double raceCheckedAt = 0;
    std::vector<std::uint8_t> batch;  // stream writes waiting to be relayed to this member
};

// A room as the game server holding it sees it.
struct Room {
    std::string name;
    std::string region;
    std::string scene;
    std::string address;        // where its members reach it
    std::string creatorSource;  // counted against that source's rooms while the room lives
    std::uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    std::uint32_t nextActor = 1;
    double createdAt = 0;
    std::uint8_t streamPhase = 0;
    std::vector<RoomMember> members;  // ascending actor numbers
    std::unordered_map<std::uint32_t, RoomObject> objects;
    double pendingSince = -1;  // the first write of the round waiting to be relayed
    // When its master client closed it to joiners, which is when the game's battle begins; -1
    // while it is open. All the server can know of a battle: the result is in the members' streams.
    double closedAt = -1;

    RoomMember* ByPeer(PeerId peer) {
        const auto it =
            std::find_if(members.begin(), members.end(), [&](const RoomMember& m) { return m.peer == peer; });
        return it == members.end() ? nullptr : &*it;
    }
    // The member with the lowest actor number.
    std::uint32_t MasterActor() const { return members.empty() ? 0 : members.front().actor; }
    bool Full() const { return maxPlayers != 0 && members.size() >= maxPlayers; }
};

}  // namespace qd
