#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/net/ServiceListener.h"
#include "platform/net/ServiceSubscription.h"
#include "tools/ServerStats.h"

namespace qd {

class RegionStatsRow;
class RuntimeStrings;
class Text;

// The region statistics screen: connects to the regions one after another, for ever, and shows
// each one's round trip, rooms and players on its row, and the sums over every region.
class RegionStatsController : public Component, public ServiceListener {
public:
    // A region whose master server is not reached within this many seconds (of the connection's
    // clock) is given up: its row shows zeros and the cycle goes on. One that turns the
    // connection down, or whose server cannot be reached at all, is given up as soon as the
    // connection says so.
    static constexpr float kRegionWaitLimit = 5.0f;
    // A region that needs a connection of its own (another server's, or after one that failed)
    // waits until this long after the last one was opened: regions a server does not serve turn
    // the connection down at once, and would otherwise cost it a connection every few frames.
    static constexpr float kConnectionInterval = 1.0f;

    std::vector<std::string> regionTokens;
    Ref<Text> TotalStats;
    std::vector<ServerStats> chachedServerData;
    std::vector<Ref<RegionStatsRow>> regionRows;  // one per region token, in the same order
    bool isConnected = false;
    Ref<RuntimeStrings> strings;  // what a region that never answered shows

    void Awake() override;
    void Start() override;
    // The screen hands the connection back as it found the settings: the stored region, no
    // connection left to the last region it looked at.
    void OnDestroy() override;
    void OnConnectedToMaster() override;

    // Over the connection that is up when it can: one region after another on the same server
    // is one connection, not one each.
    void ConnectToRegion(const std::string& regionToken);
    ServerStats GetCurrentServerData() const;
    void ChacheCurrentServerData(const ServerStats& data, int index);
    void UpdateTotalStats(const std::vector<ServerStats>& data);

private:
    Sequence RegionCycle();

    ServiceSubscription subscription_;
    std::string storedRegion_;
    double lastConnection_ = -1e9;  // on the connection's clock
};

}  // namespace qd
