/*
 * Fills a paged list from the replay shelf and acts on the row the player picks. Refresh rebuilds
 * the entries by reading each file's header, keeps the page number in range and hands over to
 * Show, which paints the visible rows. Paging, keeping and deleting all end in Refresh, so the
 * rows follow the disk rather than remembered state. Watching reads the whole file, leaves it on
 * the shelf and loads the scene of its map.
 */
#include "replay/ReplayList.h"

#include <algorithm>
#include <system_error>

#include "i18n/RuntimeStrings.h"
#include "i18n/Str.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "replay/ReplayControls.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayShelf.h"

namespace qd {

void ReplayList::OnEnable() { Refresh(); }

void ReplayList::Refresh() {
    entries_.clear();
    for (const ReplayShelf::Entry& e : ReplayShelf::Of(GetApp()).List()) {
        Entry entry{e.file, e.kept, nullptr, {}};
        try {
            entry.replay = std::make_shared<const Replay>(ReplayFile::ReadHeader(e.file));
            // A sound file of an absent map loses its replay, so that its row shows the fault and
            // cannot be watched.
            if (!GetApp().HasScene(entry.replay->map)) {
                entry.fault = "a replay of a map this game does not have (" + entry.replay->map + ")";
                entry.replay.reset();
            }
        } catch (const ReplayError& error) {
            entry.fault = error.what();
            // The file's name is on the row already.
            const std::string name = e.file.string() + ": ";
            if (entry.fault.starts_with(name)) entry.fault.erase(0, name.size());
        }
        entries_.push_back(std::move(entry));
    }
    // Rounded up, never below one: 11 entries on 5 rows give (11 + 4) / 5 = 3 pages. The clamp
    // after it steps back a page when the last entry of the last page has gone.
    const int pages =
        std::max<int>(1, static_cast<int>((entries_.size() + rows.size() - 1) / std::max<std::size_t>(1, rows.size())));
    page_ = std::clamp(page_, 0, pages - 1);
    Show();
}

// Maps a visible row to its entry: row 2 of page 1 with 5 rows is entry 7. Null past the end; the
// pointer holds only until the next Refresh.
ReplayList::Entry* ReplayList::At(std::size_t row) {
    const std::size_t i = static_cast<std::size_t>(page_) * rows.size() + row;
    return row < rows.size() && i < entries_.size() ? &entries_[i] : nullptr;
}

void ReplayList::Show() {
    auto word = [this](Str s) {
        const RuntimeStrings* t = strings.Get();
        return t ? t->RequestTranslation(static_cast<int>(s)) : std::string();
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Entry* e = At(r);
        if (GameObject* row = rows[r].row.Get()) row->SetActive(e != nullptr);
        if (!e) continue;
        std::string text;
        if (e->replay) {
            text = e->replay->date + "   " + e->replay->map + "   " + ReplayControls::Clock(e->replay->Seconds());
        } else {
            text = e->file.filename().string() + ": " + e->fault;
        }
        if (Text* label = rows[r].label.Get()) label->SetText(text);
        if (GameObject* watch = rows[r].watch.Get()) watch->SetActive(e->replay != nullptr);
        if (Text* keep = rows[r].keepCaption.Get()) keep->SetText(word(e->kept ? Str::ReplayKept : Str::ReplayKeep));
    }
    const std::size_t perPage = std::max<std::size_t>(1, rows.size());
    const int pages = std::max<int>(1, static_cast<int>((entries_.size() + perPage - 1) / perPage));
    if (Text* e = empty.Get()) e->GetGameObject().SetActive(entries_.empty());
    if (Text* p = page.Get()) p->SetText(pages > 1 ? std::to_string(page_ + 1) + "/" + std::to_string(pages) : "");
    if (GameObject* b = previous.Get()) b->SetActive(page_ > 0);
    if (GameObject* b = next.Get()) b->SetActive(page_ + 1 < pages);
}

// The step is not checked here: Refresh clamps the page.
void ReplayList::Page(int step) {
    page_ += step;
    Refresh();
}

void ReplayList::Watch(std::size_t row) {
    Entry* e = At(row);
    if (!e || !e->replay) return;
    App& app = GetApp();
    std::shared_ptr<const Replay> whole;
    try {
        whole = std::make_shared<const Replay>(ReplayFile::Read(e->file));
    } catch (const ReplayError& error) {
        // Damaged past its first bytes: the row says so instead.
        e->fault = error.what();
        const std::string name = e->file.string() + ": ";
        if (e->fault.starts_with(name)) e->fault.erase(0, name.size());
        e->replay.reset();
        Show();
        return;
    }
    if (!app.HasScene(whole->map)) return;
    // Handed over before the scene is asked for. The move empties the local pointer, so the next
    // line takes the map from the header.
    ReplayShelf::Of(app).playing = std::move(whole);
    app.LoadScene(e->replay->map);
}

void ReplayList::ToggleKeep(std::size_t row) {
    if (Entry* e = At(row)) ReplayShelf::SetKept(e->file, !e->kept);
    Refresh();
}

void ReplayList::Delete(std::size_t row) {
    if (const Entry* e = At(row)) {
        std::error_code ec;
        // The error code keeps a failed removal from throwing.
        std::filesystem::remove(e->file, ec);
    }
    Refresh();
}

}  // namespace qd
