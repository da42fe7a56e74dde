#pragma once

namespace qd {

class GameObject;

// What a bot pilot knows of a battle beyond the flying scene's shape (remote copies under
// "Ghost drones", tagged "Ghost drone"): whose side a drone is on, how healthy a drone is,
// whether one is firing, how far a gun reaches. The pilot asks only this; the battle's own components
// are read here and nowhere else, so the pilot flies the same whatever they grow into.
class BotBattleView {
public:
    // Shots fly this fast (m/s) and guns reach this far (m) while no gun says otherwise.
    static constexpr float kShotSpeed = 60.0f;
    static constexpr float kGunRange = 40.0f;

    virtual ~BotBattleView() = default;

    // Whether the remote copy `ghost` flies for the other side than `own`. Teams are settled only
    // when the countdown ends; until then, and for as long as this does not read them, every
    // other drone is fought.
    virtual bool IsEnemy(const GameObject& ghost, const GameObject& own) const;
    // Health of a drone, 100 full, at or below 0 dead.
    virtual float Health(const GameObject& drone) const;
    // Whether the remote copy `ghost` is firing (its owner's firing flag, as streamed).
    virtual bool Firing(const GameObject& ghost) const;
    // How far the gun of `drone` reaches, and how fast its shots fly.
    virtual float GunRange(const GameObject& drone) const;
    virtual float ShotSpeed(const GameObject& drone) const;
};

}  // namespace qd
