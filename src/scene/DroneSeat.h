#pragma once

namespace qd {

class GameObject;

// What the scene's controller asks of the battle side while it makes and places the player's
// drone: a drone made for free flight is no networked object, and in a room the pad is the one of
// the drone's owner.
class DroneSeat {
public:
    // The player's drone made anew for free flight; null when it could not be made.
    virtual void OfflineDroneMade(GameObject* drone) = 0;
    // The index of the launch pad of `drone` while in a room.
    virtual int PadIndexInRoom(const GameObject& drone) const = 0;

protected:
    ~DroneSeat() = default;
};

}  // namespace qd
