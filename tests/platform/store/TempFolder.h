/*
 * Gives store tests a private folder on disk and helpers to read and write whole files as raw
 * bytes. The folder lives exactly as long as its object, so anything that has files open in it
 * should be destroyed first.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace qd {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qd-store-XXXXXX").string();
        // mkdtemp creates the folder and writes the chosen name over the six X characters, so it
        // needs a writable buffer, and the path is taken only afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder() {
        // The overloads that take an error code are used because an exception leaving a destructor
        // would end the program.
        std::error_code error;
        // Tests make parts read-only; give the owner back write access so removal cannot fail.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
        for (const auto& item : std::filesystem::recursive_directory_iterator(path, error)) {
            // Removing an entry needs write access to its folder, not to the entry, so plain files
            // are skipped. The access is granted before the iterator steps down into that folder.
            if (item.is_directory(error))
                std::filesystem::permissions(item.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, error);
        }
        std::filesystem::remove_all(path, error);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

// A file that cannot be opened reads as an empty vector, the same as an empty file.
inline std::vector<char> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Old content is dropped first, so a shorter write leaves no tail behind.
inline void WriteBytes(const std::filesystem::path& file, const std::vector<char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace qd
