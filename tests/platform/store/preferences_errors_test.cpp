#include "platform/store/Preferences.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace qd {
namespace {

namespace fs = std::filesystem;

constexpr const char* Damaged = "is not a preferences file or is damaged";
constexpr const char* Foreign = "belongs to another program or a newer version";
constexpr const char* CannotWrite = "cannot write";

// Fields of the SQLite file header, big-endian.
constexpr std::size_t WriteVersionOffset = 18;  // 1 = rollback journal, 2 = WAL; read version at 19
constexpr std::size_t UserVersionOffset = 60;
constexpr std::size_t ApplicationIdOffset = 68;
constexpr std::size_t PageSize = 4096;

// Another program's file usually keeps the classic rollback journal. Switching such a file to WAL
// rewrites its header, so these cases also show that a refused file is not switched.
void UseRollbackJournal(std::vector<char>& bytes) {
    bytes.at(WriteVersionOffset) = 1;
    bytes.at(WriteVersionOffset + 1) = 1;
}

void PutBigEndian32(std::vector<char>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<char>(value >> (24 - 8 * i));
}

// A valid store whose one text entry "Damage" = "Here" is easy to find in the raw bytes.
std::vector<char> ValidStoreBytes(const fs::path& file) {
    {
        auto prefs = Preferences::OpenFile(file);
        prefs->SetInt("Camera", 2);
        prefs->SetString("Damage", "Here");
        prefs->SetFloat("SliderMass", 0.6f);
    }
    // Closing folds the journal back into the file, so the file alone now holds every row.
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
    return ReadBytes(file);
}

// Offset of the kind byte in the record of "Damage": the record body is the key text, the kind
// (3, text, as a one-byte integer) and the value text, back to back.
std::size_t DamageKindOffset(const std::vector<char>& bytes) {
    const std::string body = std::string("Damage") + char{3} + "Here";
    const auto found = std::search(bytes.begin(), bytes.end(), body.begin(), body.end());
    EXPECT_NE(found, bytes.end()) << "record of the \"Damage\" entry not found";
    return static_cast<std::size_t>(found - bytes.begin()) + 6;
}

struct BadFile {
    const char* name;
    const char* expected;
    std::function<std::vector<char>(const fs::path&)> make;
};

const BadFile BadFiles[] = {
    {"GarbageBytes", Damaged,
     [](const fs::path&) {
         std::vector<char> bytes(3 * PageSize);
         std::mt19937 random(42);
         for (char& b : bytes) b = static_cast<char>(random());
         return bytes;
     }},
    {"ShortText", Damaged,
     [](const fs::path&) {
         const std::string text = "Camera=2\nSliderMass=0.6\n";
         return std::vector<char>(text.begin(), text.end());
     }},
    {"ZeroedTablePage", Damaged,
     [](const fs::path& file) {
         auto bytes = ValidStoreBytes(file);
         // Page 2 is the root of the prefs table in a fresh store.
         std::fill(bytes.begin() + PageSize, bytes.begin() + 2 * PageSize, char{0});
         return bytes;
     }},
    {"UnknownKind", Damaged,
     [](const fs::path& file) {
         auto bytes = ValidStoreBytes(file);
         bytes.at(DamageKindOffset(bytes)) = 7;
         return bytes;
     }},
    {"ValueOfTheWrongType", Damaged,
     [](const fs::path& file) {
         auto bytes = ValidStoreBytes(file);
         // The record header just before the body: its size, then the serial types of key (text
         // of 6), kind (one-byte integer) and value (text of 4). Turn the value into a blob of 4.
         const std::size_t body = DamageKindOffset(bytes) - 6;
         const std::vector<char> header(bytes.begin() + static_cast<long>(body) - 4,
                                        bytes.begin() + static_cast<long>(body));
         EXPECT_EQ(header, (std::vector<char>{4, 2 * 6 + 13, 1, 2 * 4 + 13}));
         bytes.at(body - 1) = 2 * 4 + 12;
         return bytes;
     }},
    {"AnotherApplicationId", Foreign,
     [](const fs::path& file) {
         auto bytes = ValidStoreBytes(file);
         PutBigEndian32(bytes, ApplicationIdOffset, 0x12345678);
         UseRollbackJournal(bytes);
         return bytes;
     }},
    {"PlainSqliteFileWithTablesOfItsOwn", Foreign,
     [](const fs::path& file) {
         auto bytes = ValidStoreBytes(file);
         PutBigEndian32(bytes, ApplicationIdOffset, 0);
         PutBigEndian32(bytes, UserVersionOffset, 0);
         UseRollbackJournal(bytes);
         return bytes;
     }},
    {"NewerVersion", Foreign,
     [](const fs::path& file) {
         auto bytes = ValidStoreBytes(file);
         PutBigEndian32(bytes, UserVersionOffset, 2);
         UseRollbackJournal(bytes);
         return bytes;
     }},
};

class PreferencesBadFile : public ::testing::TestWithParam<BadFile> {};

INSTANTIATE_TEST_SUITE_P(Open, PreferencesBadFile, ::testing::ValuesIn(BadFiles),
                         [](const auto& test) { return std::string(test.param.name); });

void ExpectOpenFails(const fs::path& file, const char* expected) {
    try {
        Preferences::OpenFile(file);
        ADD_FAILURE() << "opening " << file << " did not fail";
    } catch (const StoreError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find(expected), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST_P(PreferencesBadFile, IsRefusedWithItsNameAndKeepsItsBytes) {
    TempFolder folder;
    const fs::path file = folder.Path() / Preferences::FileName;
    const std::vector<char> bytes = GetParam().make(file);
    WriteBytes(file, bytes);

    ExpectOpenFails(file, GetParam().expected);
    EXPECT_EQ(ReadBytes(file), bytes);
    // A second attempt finds the same file, not a fresh one put in its place.
    ExpectOpenFails(file, GetParam().expected);
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST(PreferencesUnwritable, FolderBelowARegularFile) {
    TempFolder folder;
    const fs::path blocker = folder.Path() / "afile";
    const std::vector<char> bytes = {'k', 'e', 'e', 'p'};
    WriteBytes(blocker, bytes);
    ExpectOpenFails(blocker / "sub" / Preferences::FileName, CannotWrite);
    EXPECT_EQ(ReadBytes(blocker), bytes);
}

// A folder where the file belongs is damage to the profile, which `prefs clear` can set aside.
TEST(PreferencesBadPlace, PathIsAFolder) {
    TempFolder folder;
    const fs::path file = folder.Path() / Preferences::FileName;
    fs::create_directory(file);
    ExpectOpenFails(file, Damaged);
    EXPECT_TRUE(fs::is_directory(file));
}

// Permission bits do not stop root, so these run only for an ordinary user.
class PreferencesPermissions : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
    }
    TempFolder folder;
    fs::path file = folder.Path() / Preferences::FileName;
};

TEST_F(PreferencesPermissions, ReadOnlyFile) {
    const auto bytes = ValidStoreBytes(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ExpectOpenFails(file, CannotWrite);
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(PreferencesPermissions, ReadOnlyFolderForANewFile) {
    fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    ExpectOpenFails(file, CannotWrite);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(PreferencesPermissions, ReadOnlyFolderWithAnExistingFile) {
    const auto bytes = ValidStoreBytes(file);
    fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    ExpectOpenFails(file, CannotWrite);
    EXPECT_EQ(ReadBytes(file), bytes);
}

}  // namespace
}  // namespace qd
