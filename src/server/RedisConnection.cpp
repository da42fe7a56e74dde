/*
 * Speaks Redis's wire protocol over one non-blocking TCP socket, using poll with a deadline to
 * give callers blocking calls that end. Connect must succeed first. A pipeline then writes its
 * commands as one string, and for each reply it alternates between parsing the front of in_ and
 * receiving more bytes into it. A parse keeps no state between attempts: an incomplete reply is
 * read again from its first byte once more has arrived. A failed write, read or parse in a
 * pipeline closes the socket, so the next one starts only after a new Connect.
 */
#include "server/RedisConnection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qd {
namespace {

using Deadline = std::chrono::steady_clock::time_point;

// Floored at zero because poll takes a negative timeout as "wait for ever": a deadline 20 ms past
// gives 0, and poll then only looks at what is ready now.
int MillisecondsLeft(Deadline deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

Deadline After(double seconds) {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

// A status or error line longer than this is no reply of Redis's.
constexpr std::size_t kMaxLineBytes = 64 * 1024;

// Reads one reply by recursive descent over a view it does not own, so the bytes must outlive it.
// After More or Bad the position may be in the middle of a value: such a parser is dropped, not
// resumed.
class Parser {
public:
    enum class Result { Done, More, Bad };

    explicit Parser(std::string_view bytes) : bytes_(bytes) {}
    std::size_t Taken() const { return at_; }

    Result Value(RedisReply& out, int depth) {
        // The outermost value has depth 0, so with a limit of 8 an element at depth 9 is refused.
        // This bounds the recursion whatever the sender nests.
        if (depth > RedisConnection::kMaxDepth) return Result::Bad;
        if (at_ >= bytes_.size()) return Result::More;
        const char type = bytes_[at_++];
        std::string_view line;
        if (const Result r = Line(line); r != Result::Done) return r;
        switch (type) {
            case '+':
                out.kind = RedisReply::Kind::Status;
                out.text.assign(line);
                return Result::Done;
            case '-':
                out.kind = RedisReply::Kind::Error;
                out.text.assign(line);
                return Result::Done;
            case ':':
                out.kind = RedisReply::Kind::Integer;
                return Integer(line, out.integer);
            case '$': {
                long long n = 0;
                if (Integer(line, n) != Result::Done) return Result::Bad;
                // A length of -1 is the protocol's null: no body follows, so nothing more is
                // consumed.
                if (n == -1) {
                    out.kind = RedisReply::Kind::Nil;
                    return Result::Done;
                }
                if (n < 0 || static_cast<std::size_t>(n) > RedisConnection::kMaxReplyBytes) return Result::Bad;
                const auto length = static_cast<std::size_t>(n);
                // Line leaves at_ at or before the end, so the subtraction cannot wrap. For
                // "$5\r\nhello\r\n" at_ is 4 here and 5 + 2 bytes are needed; at_ ends at 11.
                if (bytes_.size() - at_ < length + 2) return Result::More;
                if (bytes_[at_ + length] != '\r' || bytes_[at_ + length + 1] != '\n') return Result::Bad;
                out.kind = RedisReply::Kind::Bulk;
                out.text.assign(bytes_.substr(at_, length));
                at_ += length + 2;
                return Result::Done;
            }
            case '*': {
                long long n = 0;
                if (Integer(line, n) != Result::Done) return Result::Bad;
                if (n == -1) {
                    out.kind = RedisReply::Kind::Nil;
                    return Result::Done;
                }
                if (n < 0) return Result::Bad;
                // The sum runs over the whole reply, nested arrays included: an array of two
                // arrays of 200000 each comes to 400002, over the limit of 262144, though each
                // alone would pass.
                elements_ += static_cast<std::size_t>(n);
                if (elements_ > RedisConnection::kMaxElements) return Result::Bad;
                out.kind = RedisReply::Kind::Array;
                // The count is the sender's word: room is made as elements actually arrive.
                out.elements.reserve(std::min<std::size_t>(static_cast<std::size_t>(n), 1024));
                for (long long i = 0; i < n; ++i) {
                    RedisReply element;
                    if (const Result r = Value(element, depth + 1); r != Result::Done) return r;
                    out.elements.push_back(std::move(element));
                }
                return Result::Done;
            }
            default:
                return Result::Bad;
        }
    }

private:
    // Takes the text up to the next CRLF and steps past it. Without a CRLF it asks for more only
    // while the pending bytes are within the limit, so an endless line is refused, not gathered.
    Result Line(std::string_view& line) {
        const auto end = bytes_.find("\r\n", at_);
        if (end == std::string_view::npos) return bytes_.size() - at_ > kMaxLineBytes ? Result::Bad : Result::More;
        if (end - at_ > kMaxLineBytes) return Result::Bad;
        line = bytes_.substr(at_, end - at_);
        at_ = end + 2;
        return Result::Done;
    }

    static Result Integer(std::string_view text, long long& value) {
        bool negative = false;
        if (!text.empty() && text.front() == '-') {
            negative = true;
            text.remove_prefix(1);
        }
        // Eighteen digits stay below the largest long long (about 9.2e18), so the loop cannot
        // overflow. An empty text or a lone "-" is refused here too.
        if (text.empty() || text.size() > 18) return Result::Bad;
        long long v = 0;
        for (const char c : text) {
            if (c < '0' || c > '9') return Result::Bad;
            v = v * 10 + (c - '0');
        }
        value = negative ? -v : v;
        return Result::Done;
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    std::size_t elements_ = 0;
};

// Each argument goes with its length in bytes, so it may hold spaces, CRLF or binary data without
// quoting: {"PING"} becomes "*1\r\n$4\r\nPING\r\n".
std::string Format(const std::vector<std::string>& args) {
    std::string out = "*" + std::to_string(args.size()) + "\r\n";
    for (const auto& a : args) {
        out += "$" + std::to_string(a.size()) + "\r\n";
        out += a;
        out += "\r\n";
    }
    return out;
}

}  // namespace

RedisConnection::RedisConnection(NetAddress address, double connectTimeout, double commandTimeout)
    : address_(std::move(address)), connectTimeout_(connectTimeout), commandTimeout_(commandTimeout) {}

RedisConnection::~RedisConnection() { Close(); }

// May be called repeatedly. Clearing in_ matters as much as the descriptor: bytes left from the
// old connection would be taken for the first reply on the next.
void RedisConnection::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    in_.clear();
}

bool RedisConnection::Connect(std::string& error) {
    Close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address_.port);
    if (const int rc = getaddrinfo(address_.host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        error = "cannot resolve " + address_.host + ": " + gai_strerror(rc);
        return false;
    }
    const Deadline deadline = After(connectTimeout_);
    // Stands if no address can be tried; each failed attempt overwrites it, so the caller sees the
    // last failure. It means something only when false is returned.
    error = "no address";
    // The addresses share one deadline: time spent waiting on the first is gone for the next.
    for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            error = std::strerror(errno);
            continue;
        }
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            error = std::strerror(errno);
            ::close(fd);
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, MillisecondsLeft(deadline));
        // A socket turns writable when the connection attempt ends, whether it succeeded or
        // failed; SO_ERROR tells which.
        int soError = 0;
        socklen_t length = sizeof soError;
        if (ready <= 0) {
            error = "no answer within " + std::to_string(connectTimeout_) + " s";
        } else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) != 0 || soError != 0) {
            error = std::strerror(soError ? soError : errno);
        } else {
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            // The descriptor now belongs to the object, and the break skips the close that ends a
            // failed attempt.
            fd_ = fd;
            break;
        }
        ::close(fd);
    }
    freeaddrinfo(found);
    return fd_ >= 0;
}

bool RedisConnection::WriteAll(const std::string& bytes, Deadline deadline, std::string& error) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE,
        // which would by default end the process. A send may take only part of the bytes, hence
        // the running offset.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            error = std::string("lost: ") + std::strerror(errno);
            return false;
        }
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, MillisecondsLeft(deadline)) <= 0) {
            error = "no answer within " + std::to_string(commandTimeout_) + " s";
            return false;
        }
    }
    return true;
}

// Makes one read of at most 64 KiB. True means "try parsing again", not that a whole reply, or
// even a new byte, has come.
bool RedisConnection::Fill(Deadline deadline, std::string& error) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, MillisecondsLeft(deadline));
    if (ready <= 0) {
        error = "no answer within " + std::to_string(commandTimeout_) + " s";
        return false;
    }
    char buffer[64 * 1024];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n == 0) {
        error = "the connection was closed";
        return false;
    }
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
        error = std::string("lost: ") + std::strerror(errno);
        return false;
    }
    in_.append(buffer, static_cast<std::size_t>(n));
    // Counts all bytes not yet parsed, including later replies of the same pipeline that arrived
    // along with the current one.
    if (in_.size() > kMaxReplyBytes) {
        error = "a reply larger than any of ours (is this Redis?)";
        return false;
    }
    return true;
}

// Zero can stand for "more needed" because the shortest finished reply, such as "+\r\n", takes
// three bytes.
std::optional<std::size_t> RedisConnection::Parse(std::string_view bytes, RedisReply& reply) {
    Parser parser(bytes);
    // An earlier attempt on a partial reply may have left elements behind; without the reset they
    // would be kept and the new ones appended after them.
    reply = RedisReply{};
    switch (parser.Value(reply, 0)) {
        case Parser::Result::Done:
            return parser.Taken();
        case Parser::Result::More:
            return 0;
        case Parser::Result::Bad:
            break;
    }
    return std::nullopt;
}

std::optional<std::vector<RedisReply>> RedisConnection::Pipeline(const std::vector<std::vector<std::string>>& commands,
                                                                 std::string& error) {
    if (fd_ < 0) {
        error = "not connected";
        return std::nullopt;
    }
    // One time limit covers the writing and all the replies together, not each command.
    const Deadline deadline = After(commandTimeout_);
    std::string request;
    for (const auto& c : commands) request += Format(c);
    if (!WriteAll(request, deadline, error)) {
        Close();
        return std::nullopt;
    }
    std::vector<RedisReply> replies(commands.size());
    for (auto& reply : replies) {
        for (;;) {
            // Parsing comes before reading because one read may bring several replies; the later
            // ones are then served from in_ without waiting on the socket.
            const auto taken = Parse(in_, reply);
            if (!taken) {
                error = "an answer that is not Redis's (is another service on its port?)";
                Close();
                return std::nullopt;
            }
            if (*taken > 0) {
                in_.erase(0, *taken);
                break;
            }
            if (!Fill(deadline, error)) {
                // The connection cannot be kept after a timeout: the late reply would be read as
                // the answer to the next command.
                Close();
                return std::nullopt;
            }
        }
    }
    return replies;
}

std::optional<RedisReply> RedisConnection::Command(const std::vector<std::string>& args, std::string& error) {
    auto replies = Pipeline({args}, error);
    if (!replies) return std::nullopt;
    // A successful pipeline gives exactly one reply per command, so front() exists here.
    return std::move(replies->front());
}

}  // namespace qd
