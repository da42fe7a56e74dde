#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/ServiceListener.h"
#include "platform/net/ServiceSettings.h"
#include "platform/net/ServiceTypes.h"
#include "platform/net/StateStream.h"

namespace qd {

// Called for an owned object when its state is due (the stream is writing) and for another
// member's object when its state arrives (the stream is reading).
using StreamObserver = std::function<void(StateStream& stream, const MessageInfo& info)>;

// The room service as the game sees it: one connection that goes from the name server to a
// region's master server, into a room on a game server and back. Everything runs on the
// caller's thread. The frame calls DispatchIncoming() at its start (notifications and stream
// reads arrive then) and SendOutgoing() after the late update (stream writes due at the
// serialisation rate, then the batch is sent).
class RoomService {
public:
    virtual ~RoomService() = default;

    // --- connection ---
    virtual void SetAutomaticallySyncScene(bool on) = 0;
    // The scene this client flies and the size of the rooms it plays in. With scene
    // synchronisation on, a random join finds only rooms of this scene and size, and a room
    // made here carries the scene, so that players of different maps never meet. A size of 0
    // takes a room of any size.
    virtual void SetScene(const std::string& scene, std::uint8_t roomSize) = 0;
    virtual void SetGameVersion(const std::string& version) = 0;
    virtual void SetSendRate(int perSecond) = 0;
    virtual void SetSerializationRate(int perSecond) = 0;
    virtual int SerializationRate() const = 0;
    // Starts connecting to the settings' name server and on to the region's master server.
    // False (and nothing happens) while a connection is already up or under way.
    virtual bool Connect(const ServiceSettings& settings) = 0;
    virtual void Disconnect() = 0;
    // From the master server of one region, in no room, on to another region's: back to the name
    // server and on, over the connection already up wherever the same server plays the next role.
    // False (and nothing happens) unless connected and ready.
    virtual bool ChangeRegion(const std::string& region) = 0;
    virtual ClientState State() const = 0;
    virtual ServerType Server() const = 0;
    virtual bool IsConnected() const = 0;
    // On a master server and free to ask for a room.
    virtual bool IsConnectedAndReady() const = 0;
    virtual const ServiceSettings& Settings() const = 0;
    // The region of the current connection; empty before a master server is reached.
    virtual const std::string& CurrentRegion() const = 0;
    // Whether a server at `address` ("host:port") could be reached now; nothing is sent to it.
    virtual bool ServerReachable(const std::string& address) const = 0;

    // --- match-making ---
    virtual bool JoinRandomRoom() = 0;
    virtual bool CreateRoom(const RoomOptions& options) = 0;
    virtual bool LeaveRoom() = 0;
    virtual bool InRoom() const = 0;
    // Null outside a room.
    virtual const RoomInfo* CurrentRoom() const = 0;
    // Master client only; closing a room is SetRoomOpen(false).
    virtual bool SetRoomOpen(bool open) = 0;
    virtual bool SetRoomVisible(bool visible) = 0;

    // --- players ---
    // The room's members ordered by actor number, the local player included; empty outside.
    virtual const std::vector<Player>& PlayerList() const = 0;
    virtual const Player& LocalPlayer() const = 0;
    // The member with this actor number (a networked object's owner, say); null if none.
    virtual const Player* FindPlayer(int actorNumber) const = 0;
    // Longer names are cut to the limit and control characters left out; false for text that
    // is not UTF-8.
    virtual bool SetNickname(const std::string& nickname) = 0;
    virtual bool IsMasterClient() const = 0;
    virtual int MasterClientActor() const = 0;

    // --- time ---
    // The service clock: the game server's seconds since it started, as estimated here.
    virtual double ServiceTime() const = 0;
    virtual int RoundTripMs() const = 0;
    // Seconds since the server was last heard from (it answers a ping every second); a large
    // figure without a link.
    virtual double SecondsSinceHeard() const = 0;
    // This client's own clock, seconds: what its connection timeouts run on.
    virtual double LocalTime() const = 0;

    // --- networked objects ---
    // Made at once on this client, owned by the local player and announced to the room.
    // Null outside a room.
    virtual const NetworkedObject* Instantiate(const std::string& templateName, const Pose& pose) = 0;
    virtual bool Destroy(std::uint32_t objectId) = 0;
    virtual const NetworkedObject* FindObject(std::uint32_t objectId) const = 0;
    virtual std::vector<const NetworkedObject*> Objects() const = 0;
    // Owned objects are written only while they have an observer: clear it to pause a stream.
    virtual void SetStreamObserver(std::uint32_t objectId, StreamObserver observer) = 0;

    // --- races ---
    // Tells the room's other members this racer's gates passed since its start (0: the start)
    // and when, on the service clock. Reliable and in order; false outside a room.
    virtual bool SendRaceProgress(std::uint32_t gates, double time) = 0;

    // --- region figures ---
    // The master server's figures for the current region, as last reported.
    virtual const RegionFigures& Figures() const = 0;
    virtual bool RequestFigures() = 0;

    // --- notifications and the frame ---
    virtual void AddListener(ServiceListener* listener) = 0;
    virtual void RemoveListener(ServiceListener* listener) = 0;
    virtual void DispatchIncoming() = 0;
    virtual void SendOutgoing() = 0;
};

}  // namespace qd
