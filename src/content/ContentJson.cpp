#include "content/ContentJson.h"

#include <cstdio>
#include <memory>
#include <unordered_set>
#include <vector>

#include "content/ContentError.h"

namespace qd {

namespace {

using Json = nlohmann::json;

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// The library's own words without its "[json.exception.parse_error.101] " prefix.
std::string Plain(const Json::exception& e) {
    std::string what = e.what();
    if (const auto cut = what.find("] "); what.rfind("[json.exception.", 0) == 0 && cut != std::string::npos)
        what = what.substr(cut + 2);
    return OneLine(what);
}

// A first pass over the text that builds nothing: it keeps only the path to where it is, so
// that a fault can name its place, and the keys of each open object. The tree is built after
// it, by the library's plain parser, whose time grows only with the text.
class CheckingPass {
public:
    explicit CheckingPass(int maxDepth) : maxDepth_(maxDepth) {}

    bool null() { return Scalar(); }
    bool boolean(bool) { return Scalar(); }
    bool number_integer(Json::number_integer_t) { return Scalar(); }
    bool number_unsigned(Json::number_unsigned_t) { return Scalar(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return Scalar(); }
    bool string(Json::string_t&) { return Scalar(); }
    bool binary(Json::binary_t&) { return Scalar(); }
    bool start_object(std::size_t) { return Open(false); }
    bool start_array(std::size_t) { return Open(true); }
    bool key(Json::string_t& key) {
        Frame& f = stack_.back();
        f.key = key;
        if (!f.keys.insert(key).second) return Fail(Path() + ": key written twice");
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const Json::exception& e) {
        return Fail("not valid JSON: " + Plain(e));
    }

    const std::string& Fault() const { return fault_; }

private:
    struct Frame {
        bool array = false;
        std::size_t index = 0;
        std::string key;
        std::unordered_set<std::string> keys;
    };

    bool Scalar() {
        if (!stack_.empty() && stack_.back().array) ++stack_.back().index;
        return true;
    }
    bool Open(bool array) {
        if (static_cast<int>(stack_.size()) >= maxDepth_)
            return Fail(Path() + ": nested deeper than " + std::to_string(maxDepth_) + " levels");
        stack_.push_back(Frame{array, 0, {}, {}});
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return Scalar();
    }
    bool Fail(std::string what) {
        if (fault_.empty()) fault_ = OneLine(std::move(what));
        return false;
    }
    // Where the value being read sits, as the loaders name places: "courses[0].gates[3]".
    std::string Path() const {
        std::string path;
        for (const Frame& f : stack_) {
            if (f.array)
                path += "[" + std::to_string(f.index) + "]";
            else
                path += (path.empty() ? "" : ".") + f.key;
        }
        return path.empty() ? "(top level)" : path;
    }

    int maxDepth_;
    std::vector<Frame> stack_;
    std::string fault_;
};

}  // namespace

std::string ReadContentFile(const std::filesystem::path& file, std::size_t maxBytes) {
    const std::string name = file.string();
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) throw ContentError(name + ": is a folder, not a file");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) {
        const bool exists = std::filesystem::exists(file, ec);
        throw ContentError(name + ": " + (exists ? "cannot be read" : "no such file"));
    }
    // Read in pieces up to one byte past the limit, so that a file without an end (a device, a
    // pipe) is refused as surely as a large one.
    std::string text;
    char buffer[1 << 16];
    while (text.size() <= maxBytes) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, in.get());
        if (got == 0) break;
        text.append(buffer, got);
    }
    if (std::ferror(in.get())) throw ContentError(name + ": cannot be read");
    if (text.size() > maxBytes)
        throw ContentError(name + ": larger than the " + std::to_string(maxBytes) +
                           " bytes a file of its kind may have");
    return text;
}

Json ParseContentJson(std::string_view text, const std::string& source, int maxDepth) {
    CheckingPass pass(maxDepth);
    if (!Json::sax_parse(text.begin(), text.end(), &pass)) {
        throw ContentError(source + ": " + (pass.Fault().empty() ? std::string("not valid JSON") : pass.Fault()));
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        throw ContentError(source + ": not valid JSON: " + Plain(e));
    }
}

Json LoadContentJson(const std::filesystem::path& file, const ContentLimits& limits) {
    return ParseContentJson(ReadContentFile(file, limits.maxBytes), file.string(), limits.maxDepth);
}

}  // namespace qd
