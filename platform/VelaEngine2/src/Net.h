#pragma once
// Blocking socket helpers for the engine's own threads. Every wait is cut
// into short slices so that an abort flag ends it promptly.

#include <atomic>
#include <string>

namespace VelaNet {

struct HostPort {
    std::string host;
    int port = 0;
};

// "host:port"; false when the text has no usable port.
bool splitHostPort(const std::string& text, HostPort* out);

// Connects within timeoutMs. Returns the socket or -1; elapsedUs gets the
// connect time.
int connectTcp(const HostPort& target, int timeoutMs, const std::atomic<bool>& abort, long long* elapsedUs);

// Sends everything within timeoutMs; false on error, time-out or abort.
bool sendAll(int fd, const char* data, size_t size, int timeoutMs, const std::atomic<bool>& abort);

void closeSocket(int fd);

// True when the peer has closed the connection or it failed.
bool peerClosed(int fd);

struct HttpReply {
    bool ok = false;       // a complete reply arrived
    bool timedOut = false; // nothing or not all arrived in time
    int status = 0;
    std::string body;
};

// POSTs a form to an "http://host[:port]" base plus path.
HttpReply postForm(const std::string& baseUrl, const std::string& path, const std::string& form,
                   int timeoutMs, const std::atomic<bool>& abort);

std::string formEncode(const std::string& text);

} // namespace VelaNet
