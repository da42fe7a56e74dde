#pragma once

#include "platform/core/Ref.h"

namespace qd {

class BattleFlow;
class Game;
class GameObject;
class Scene;

// What a bot pilot knows of a battle beyond the flying scene's shape (remote copies under
// "Ghost drones", tagged "Ghost drone"): whose side a drone is on, how healthy a drone is,
// whether one is firing or still on its pad, how far a gun reaches; and the one thing it does to
// the battle, keeping its own drone's fire control from firing. The pilot asks only this; the
// battle's own components are read here and nowhere else, so the pilot flies the same whatever
// they grow into.
class BotBattleView {
public:
    // Shots fly this fast (m/s), guns reach this far (m) and their turrets turn this far from the
    // nose (degrees) while no gun says otherwise.
    static constexpr float kShotSpeed = 60.0f;
    static constexpr float kGunRange = 40.0f;
    static constexpr float kGunReach = 45.0f;

    virtual ~BotBattleView() = default;

    // Whether the remote copy `ghost` flies for the other side than `own`. Teams are settled only
    // when the countdown ends; until then, and for as long as this does not read them, every
    // other drone is fought.
    virtual bool IsEnemy(const GameObject& ghost, const GameObject& own) const;
    // Health of a drone, 100 full, at or below 0 dead.
    virtual float Health(const GameObject& drone) const;
    // Whether the remote copy `ghost` is firing (its owner's firing flag, as streamed).
    virtual bool Firing(const GameObject& ghost) const;
    // Whether `drone` sits on one of the scene's launch pads. One there that has not flown yet
    // is a pilot who has not started, whom a fair bot neither hunts nor fires at.
    virtual bool OnPad(const GameObject& drone) const;
    // What the fire control of the bot's own drone `own` would fire at now: the enemy its gun
    // turns to (null for none) and whether the gun points close enough to fire.
    struct GunSight {
        const GameObject* target = nullptr;
        bool onTarget = false;
    };
    virtual GunSight SightOf(GameObject& own) const;
    // Keeps the fire control of `own` from firing while `hold`, as a pilot keeps a finger off the
    // trigger; the rest of the drone flies on.
    virtual void HoldFire(GameObject& own, bool hold) const;
    // How far the gun of `drone` reaches, and how fast its shots fly.
    virtual float GunRange(const GameObject& drone) const;
    // How far from the nose (degrees) the turret of `drone` turns its gun.
    virtual float GunReach(const GameObject& drone) const;
    virtual float ShotSpeed(const GameObject& drone) const;

private:
    // The battle's flow and the scene's controller, found once in the scene of `own` and kept:
    // asked for every drone a bot weighs, every frame.
    const BattleFlow* FlowOf(const GameObject& own) const;
    const Game* GameOf(const GameObject& drone) const;
    void Follow(const Scene& scene) const;
    mutable const Scene* scene_ = nullptr;
    mutable Ref<BattleFlow> flow_;
    mutable Ref<Game> game_;
};

}  // namespace qd
