/*
 * Blocking-style TCP and minimal HTTP/1.1 POST helpers built on non-blocking POSIX sockets. Each
 * wait with a deadline goes through waitFor, which polls in slices of at most kSliceMs so a shared
 * abort flag is noticed within one slice. postForm chains the other pieces: it splits the URL,
 * connects with connectTcp, sends with sendAll, reads until the peer closes, then parses the
 * status, a chunked body and Content-Length. formEncode builds bodies for it, and peerClosed
 * checks a held socket without blocking.
 */
#include "Net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace VelaNet {

namespace {

using Clock = std::chrono::steady_clock;
// Upper bound on one poll, and so on how long an abort can go unnoticed.
constexpr int kSliceMs = 50;

// Clamps to 0 once the deadline has passed, so callers can treat 0 as expired.
int remainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Waits for the events on fd; 1 ready, 0 time-out or abort, -1 error.
int waitFor(int fd, short events, Clock::time_point deadline, const std::atomic<bool>& abort)
{
    // Re-polls after EINTR or an empty slice until the deadline. For example, 120 ms left gives
    // slices of 50, 50 and 20.
    for (;;) {
        if (abort.load())
            return 0;
        int left = remainingMs(deadline);
        if (left == 0)
            return 0;
        pollfd p{fd, events, 0};
        int n = ::poll(&p, 1, left < kSliceMs ? left : kSliceMs);
        if (n > 0)
            return 1;
        if (n < 0 && errno != EINTR)
            return -1;
    }
}

// Only the first address getaddrinfo returns is used. AF_UNSPEC lets it be IPv4 or IPv6.
bool resolve(const HostPort& target, sockaddr_storage* addr, socklen_t* len)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(target.port);
    if (::getaddrinfo(target.host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        return false;
    std::memcpy(addr, found->ai_addr, found->ai_addrlen);
    *len = found->ai_addrlen;
    ::freeaddrinfo(found);
    return true;
}

// Stops at the zero-size chunk, at a size line without CRLF, or at a chunk running past the data,
// and drops any trailers. For example, "5\r\nhello\r\n0\r\n\r\n" gives "hello".
std::string decodeChunked(const std::string& body)
{
    std::string out;
    size_t pos = 0;
    while (pos < body.size()) {
        size_t eol = body.find("\r\n", pos);
        if (eol == std::string::npos)
            break;
        unsigned long size = std::strtoul(body.substr(pos, eol - pos).c_str(), nullptr, 16);
        pos = eol + 2;
        if (size == 0 || pos + size > body.size())
            break;
        out.append(body, pos, size);
        // The extra 2 skips the CRLF that ends the chunk data.
        pos += size + 2;
    }
    return out;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Splits at the last colon, so "[::1]:8080" gives host "::1" and port 8080. Rejects an empty host,
// an empty port, trailing non-digits and ports outside 1..65535.
bool splitHostPort(const std::string& text, HostPort* out)
{
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size())
        return false;
    char* end = nullptr;
    long port = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || port <= 0 || port > 65535)
        return false;
    out->host = text.substr(0, colon);
    if (out->host.size() > 2 && out->host.front() == '[' && out->host.back() == ']')
        out->host = out->host.substr(1, out->host.size() - 2);
    out->port = static_cast<int>(port);
    return true;
}

// The deadline starts before name resolution, so time spent resolving shortens the connect wait,
// though resolution itself is not bounded by it. Returns a connected non-blocking descriptor, or
// -1 with nothing left open.
int connectTcp(const HostPort& target, int timeoutMs, const std::atomic<bool>& abort, long long* elapsedUs)
{
    const auto start = Clock::now();
    sockaddr_storage addr{};
    socklen_t len = 0;
    if (!resolve(target, &addr, &len))
        return -1;
    int fd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len);
    if (rc != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    // For an in-progress connect, writability only means it finished. SO_ERROR tells whether it
    // succeeded.
    if (rc != 0) {
        if (waitFor(fd, POLLOUT, start + std::chrono::milliseconds(timeoutMs), abort) != 1) {
            ::close(fd);
            return -1;
        }
        int error = 0;
        socklen_t errorLen = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorLen) != 0 || error != 0) {
            ::close(fd);
            return -1;
        }
    }
    if (elapsedUs)
        *elapsedUs = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    // A failure to set TCP_NODELAY is ignored.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool sendAll(int fd, const char* data, size_t size, int timeoutMs, const std::atomic<bool>& abort)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (size > 0) {
        // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE.
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (waitFor(fd, POLLOUT, deadline, abort) != 1)
            return false;
    }
    return true;
}

void closeSocket(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// Any pending data, up to 512 bytes, is read and discarded. A socket whose incoming bytes matter
// must not be checked this way.
bool peerClosed(int fd)
{
    pollfd p{fd, POLLIN, 0};
    int n = ::poll(&p, 1, 0);
    if (n <= 0)
        return false;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
        return true;
    char buffer[512];
    ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

// ok is set only when a full reply was parsed. timedOut means the deadline ran out, not an abort.
HttpReply postForm(const std::string& baseUrl, const std::string& path, const std::string& form,
                   int timeoutMs, const std::atomic<bool>& abort)
{
    HttpReply reply;
    const std::string scheme = "http://";
    if (baseUrl.compare(0, scheme.size(), scheme) != 0)
        return reply;
    std::string authority = baseUrl.substr(scheme.size());
    std::string prefix;
    size_t slash = authority.find('/');
    if (slash != std::string::npos) {
        prefix = authority.substr(slash);
        authority.resize(slash);
    }
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    HostPort target;
    // Without a port, 80 is used, and the Host header still carries the authority as written.
    if (!splitHostPort(authority, &target)) {
        target.host = authority;
        target.port = 80;
    }
    // One deadline covers connect, send and receive together.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int fd = connectTcp(target, timeoutMs, abort, nullptr);
    if (fd < 0) {
        reply.timedOut = !abort.load() && remainingMs(deadline) == 0;
        return reply;
    }
    std::string request = "POST " + prefix + path + " HTTP/1.1\r\n"
                          "Host: " + authority + "\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\n"
                          "Content-Length: " + std::to_string(form.size()) + "\r\n"
                          "Connection: close\r\n\r\n" + form;
    if (!sendAll(fd, request.data(), request.size(), remainingMs(deadline), abort)) {
        reply.timedOut = remainingMs(deadline) == 0;
        ::close(fd);
        return reply;
    }
    std::string raw;
    char buffer[4096];
    // The request asks for Connection: close, so the body ends when the peer closes.
    for (;;) {
        int ready = waitFor(fd, POLLIN, deadline, abort);
        if (ready != 1) {
            reply.timedOut = ready == 0 && !abort.load();
            ::close(fd);
            return reply;
        }
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            ::close(fd);
            return reply;
        }
        raw.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    size_t headerEnd = raw.find("\r\n\r\n");
    if (headerEnd == std::string::npos || raw.compare(0, 5, "HTTP/") != 0)
        return reply;
    const std::string header = lower(raw.substr(0, headerEnd));
    size_t space = header.find(' ');
    // The status is read after the first space, so "http/1.1 200 ok" gives 200.
    reply.status = space == std::string::npos ? 0 : std::atoi(header.c_str() + space + 1);
    reply.body = raw.substr(headerEnd + 4);
    if (header.find("transfer-encoding: chunked") != std::string::npos)
        reply.body = decodeChunked(reply.body);
    // Content-Length is applied after chunk decoding. A shorter body leaves ok false, and a longer
    // one is cut to that length.
    size_t lengthAt = header.find("content-length:");
    if (lengthAt != std::string::npos) {
        size_t length = std::strtoul(header.c_str() + lengthAt + 15, nullptr, 10);
        if (reply.body.size() < length)
            return reply;
        reply.body.resize(length);
    }
    reply.ok = true;
    return reply;
}

// For example, "a b&c" gives "a+b%26c". Letters, digits and "-_.*" are kept as they are.
std::string formEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace VelaNet
