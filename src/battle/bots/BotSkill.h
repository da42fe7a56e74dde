#pragma once

namespace qd {

// How well a bot pilot flies and fights, from a level of 1 (a beginner) to 3 (a sharp one). The
// same pilot flies every level; the level only changes how quickly it sees, how far ahead it
// aims, how readily it breaks away when shot at, how hard it presses in and how long it keeps
// firing. At every level it leaves alone a pilot still on the launch pad.
struct BotSkill {
    static constexpr int kLowest = 1;
    static constexpr int kHighest = 3;

    int level = 2;
    // Seconds between two looks at the battle: a target's move, a gun turned on it or a hit is
    // acted on this much later.
    float reactionTime = 0.3f;
    // Share of a moving target's travel during the shot's flight that the aim allows for.
    float aimLead = 0.6f;
    // Chance of breaking away at each look that finds it shot at or aimed at.
    float dodgeChance = 0.6f;
    // How long a break lasts and how hard it pulls aside, m/s.
    float dodgeSeconds = 0.8f;
    float dodgeSpeed = 6.0f;
    // Distance kept from the target as a share of the gun's reach: the smaller, the closer in.
    float standoff = 0.6f;
    // Sideways speed while circling a target, m/s, and top speed when closing in.
    float circleSpeed = 3.0f;
    float topSpeed = 9.0f;
    // The longest it keeps firing at once, and how long it then holds fire, seconds: the gun
    // empties a full health bar in little more than a second, and nobody new to the game gets
    // out of its way that quickly.
    float burstSeconds = 1.0f;
    float burstRest = 0.6f;

    // The skill of a level; levels outside 1 to 3 take the nearest.
    static BotSkill OfLevel(int level);
};

}  // namespace qd
