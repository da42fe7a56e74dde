/*
 * Picks one of three fixed rows, whose values fill the fields of BotSkill in their declared order.
 */
#include "battle/bots/BotSkill.h"

namespace qd {

BotSkill BotSkill::OfLevel(int level) {
    if (level <= 1) return {1, 0.55f, 0.0f, 0.3f, 0.6f, 4.0f, 0.8f, 1.5f, 7.0f, 0.6f, 1.0f};
    if (level == 2) return {2, 0.3f, 0.6f, 0.6f, 0.8f, 6.0f, 0.6f, 3.0f, 9.0f, 1.0f, 0.6f};
    return {3, 0.15f, 1.0f, 0.9f, 1.0f, 8.0f, 0.45f, 4.5f, 11.0f, 2.0f, 0.3f};
}

}  // namespace qd
