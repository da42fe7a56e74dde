#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "replay/Replay.h"

namespace qd {

class GameObject;
class RuntimeStrings;
class Text;

// The "Replays" screen: the profile's replays, the newest first, a page at a time, each with its
// date, map and length (read from the files' first bytes), to watch, keep or delete. A file that
// cannot be read shows its fault, and so does one found damaged further on when it is watched.
class ReplayList : public Component {
public:
    struct Row {
        Ref<GameObject> row;
        Ref<Text> label;
        Ref<GameObject> watch;
        Ref<GameObject> keep;
        Ref<Text> keepCaption;
    };
    // Set when the scene is built.
    std::vector<Row> rows;
    Ref<Text> empty;
    Ref<Text> page;
    Ref<GameObject> previous, next;
    Ref<RuntimeStrings> strings;

    void OnEnable() override;

    // Reads the folder again.
    void Refresh();
    void Watch(std::size_t row);
    void ToggleKeep(std::size_t row);
    void Delete(std::size_t row);
    void Page(int step);

    struct Entry {
        std::filesystem::path file;
        bool kept = false;
        std::shared_ptr<const Replay> replay;
        std::string fault;
    };
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    void Show();
    Entry* At(std::size_t row);

    std::vector<Entry> entries_;
    int page_ = 0;
};

}  // namespace qd
