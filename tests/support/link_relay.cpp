// A link on loopback for the outage tests: forwards every connection it
// accepts to 127.0.0.1:<target port> and back. Its side of each connection
// has a small receive buffer, standing in for the bytes a real link holds in
// flight. Stopped (SIGSTOP) it reads nothing, as a server or link gone
// silent; its listen queue holds one connection, so that a test can fill it
// while it is stopped and leave every new connect unanswered, as a link that
// drops every packet.
//   link_relay <target port> <receive buffer bytes>
// Prints its own port on a line, then relays until its parent ends.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Bytes read from one side are written to the other before more are read,
// so that a side that stops reading stops the other as a real link would.
struct Direction {
    int from = -1;
    int to = -1;
    std::string pending;
    bool ended = false;
};

struct Pair {
    Direction up;
    Direction down;
};

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

bool flush(Direction& d)
{
    while (!d.pending.empty()) {
        const ssize_t n = ::send(d.to, d.pending.data(), d.pending.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        d.pending.erase(0, size_t(n));
    }
    return true;
}

// False once the pair is over.
bool pump(Direction& d, short readable, short writable)
{
    if ((writable & POLLOUT) && !flush(d))
        return false;
    // A side that hung up while the other still holds its bytes ends both.
    if (!d.pending.empty() && (readable & (POLLHUP | POLLERR)))
        return false;
    if (!d.ended && d.pending.empty() && (readable & (POLLIN | POLLHUP | POLLERR))) {
        char chunk[16384];
        const ssize_t n = ::recv(d.from, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            d.ended = true;
        else if (n > 0)
            d.pending.assign(chunk, size_t(n));
        if (!flush(d))
            return false;
    }
    return !(d.ended && d.pending.empty());
}

} // namespace

int main(int argc, char** argv)
{
    // Never outlives the test that started it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 3 || getppid() == 1) {
        std::fprintf(stderr, "usage: link_relay <target port> <receive buffer bytes>\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const int target = std::atoi(argv[1]);
    const int receiveBuffer = std::atoi(argv[2]);
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Set before listening, so that accepted connections take it and offer
    // a window to match from their first packet. The kernel doubles it.
    const int half = receiveBuffer / 2;
    setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &half, sizeof half);
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 0) != 0
        || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        std::perror("link_relay: listen");
        return 1;
    }
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    std::vector<Pair> pairs;
    for (;;) {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (const Pair& p : pairs) {
            // Each side is read only while nothing of it waits to be written.
            fds.push_back({p.up.from, short(p.up.pending.empty() && !p.up.ended ? POLLIN : 0), 0});
            fds.push_back({p.down.from, short(p.down.pending.empty() && !p.down.ended ? POLLIN : 0), 0});
            fds.back().events |= p.up.pending.empty() ? 0 : POLLOUT;
            fds[fds.size() - 2].events |= p.down.pending.empty() ? 0 : POLLOUT;
        }
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return 1;
        for (size_t i = 0; i < pairs.size();) {
            const pollfd& client = fds[1 + 2 * i];
            const pollfd& server = fds[2 + 2 * i];
            Pair& p = pairs[i];
            if (pump(p.up, client.revents, server.revents) && pump(p.down, server.revents, client.revents)) {
                ++i;
                continue;
            }
            ::close(p.up.from);
            ::close(p.down.from);
            fds.erase(fds.begin() + 1 + 2 * long(i), fds.begin() + 3 + 2 * long(i));
            pairs.erase(pairs.begin() + long(i));
        }
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0)
                continue;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in to = loopback(target);
            if (::connect(server, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
                // Nothing behind the link: the client sees its connection end.
                ::close(server);
                ::close(client);
                continue;
            }
            setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            Pair p;
            p.up.from = client;
            p.up.to = server;
            p.down.from = server;
            p.down.to = client;
            pairs.push_back(std::move(p));
        }
    }
}
