#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace qd {

// Raised when a preferences file cannot be opened; the message is one line that names the file.
class StoreError : public std::runtime_error {
public:
    enum class Reason {
        // Not a store, or a store with unreadable parts: `prefs clear` sets it aside.
        Damaged,
        // Another program's file, or a newer version's: left alone as well, and set aside the same way.
        Foreign,
        // The file or its folder refuses writes; it may still be read.
        CannotWrite,
        InUse,
        Other,
    };

    explicit StoreError(const std::string& message) : runtime_error(message) {}
    StoreError(Reason reason, std::filesystem::path file, const std::string& message)
        : runtime_error(message), reason_(reason), file_(std::move(file)) {}

    Reason GetReason() const { return reason_; }
    // The file at fault; empty when no file was found at all.
    const std::filesystem::path& File() const { return file_; }
    // Whether `prefs clear` can set the file aside and start afresh.
    bool Unreadable() const { return reason_ == Reason::Damaged || reason_ == Reason::Foreign; }

private:
    Reason reason_ = Reason::Other;
    std::filesystem::path file_;
};

}  // namespace qd
