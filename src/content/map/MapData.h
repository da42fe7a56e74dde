#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/map/MapTerrain.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace qd {

// A map as its file describes it. Positions keep the file's convention: with `onGround` the y
// is metres above the terrain at (x, z), otherwise a world height; the builder resolves them.

struct MapWater {
    enum class Shape { Box, Cylinder };
    std::string name;
    Shape shape = Shape::Box;
    Vector2 centre;        // world x, z
    Vector2 size;          // box: full extent along its own x and z
    float radius = 0.0f;   // cylinder
    float yaw = 0.0f;      // degrees, box only
    float surface = 0.0f;  // world height of the water's surface
    float depth = 1.0f;    // the volume reaches this far below the surface
    Color colour;
};

struct MapObstacle {
    enum class Kind { Tree, Rock, Building, Pole };
    enum class Shape { Capsule, Sphere, Box };
    Kind kind = Kind::Tree;
    Shape shape = Shape::Capsule;
    Vector3 position;  // the foot of the obstacle
    bool onGround = true;
    Vector3 rotation;     // Euler degrees, about the foot
    float radius = 0.0f;  // capsule, sphere
    float height = 0.0f;  // capsule, end to end
    Vector3 size;         // box
    Color colour;
};

struct MapLaunchPad {
    Vector3 position;  // the centre of the pad's underside
    bool onGround = true;
    float yaw = 0.0f;
};

struct MapGate {
    Vector3 position;  // centre of the opening
    bool onGround = true;
    float yaw = 0.0f;  // the direction a racer flies through, degrees
    bool round = false;
    float radius = 0.0f;  // round gates: radius of the opening
    float width = 0.0f;   // square gates: the opening
    float height = 0.0f;
    bool frame = true;  // solid posts and bars around the opening
};

struct MapCourse {
    std::string name;
    std::vector<MapGate> gates;
};

// A placeholder that the scene replaces with a plant when it starts: kind 1 a pine, 2 a
// broadleaf tree, 3 a bush.
struct MapPlant {
    int kind = 1;
    Vector3 position;  // the foot
    bool onGround = true;
    float yaw = 0.0f;
    Vector2 size;  // width, height
};

// Something that crosses the map at a steady speed and comes round again.
struct MapMover {
    enum class Kind { Blimp, Balloon };
    Kind kind = Kind::Blimp;
    Vector3 position;  // the centre, where it starts
    bool onGround = true;
    float yaw = 0.0f;
    Vector3 size;       // width, height, length
    Vector3 speed;      // metres per second along its own axes
    float loop = 0.0f;  // back to the start after this many metres; 0 never
    Color colour;
};

struct MapCamera {
    std::string name;
    Vector3 position;
    bool onGround = true;
    std::optional<Vector3> lookAt;  // same convention as the position
};

struct MapData {
    std::string name;    // the scene's name
    std::string source;  // the file it came from, for messages
    MapTerrain terrain;
    Color terrainColour{0.36f, 0.55f, 0.25f};
    std::vector<MapWater> water;
    std::vector<MapObstacle> obstacles;
    std::vector<MapLaunchPad> launchPads;
    std::vector<MapCourse> courses;
    std::vector<MapCamera> cameras;
    std::vector<MapPlant> scenery;
    std::vector<MapMover> movers;
    Vector2 rangeCentre;  // world x, z
    float rangeRadius = 0.0f;
    bool battles = false;
    int maxPlayers = 0;
    int battleType = 0;          // Game::BattleType: teamOnTeam, pointDefence, risk, arena
    float battleTimer = 120.0f;  // seconds a battle lasts
    int raceLaps = 3;            // laps of an online race on any of its courses

    // World position of a point written in the file's convention.
    Vector3 Resolve(Vector3 position, bool onGround) const {
        return onGround ? Vector3{position.x, terrain.HeightAt(position.x, position.z) + position.y, position.z}
                        : position;
    }
};

}  // namespace qd
