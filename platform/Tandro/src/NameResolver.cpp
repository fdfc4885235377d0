/*
 * Resolves host names on one worker thread that starts with the first request. resolve() files
 * each caller's callback under the name and queues the name only once; run() takes names off the
 * queue one at a time, asks GLib's default resolver, and hands the chosen address or reason to
 * every callback collected for that name. The GCancellable shared with stop() aborts the lookup in
 * progress, and m_stopping, read under m_mutex, keeps new requests out and ends the loop.
 * Callbacks run on the worker thread with no lock held.
 */
#include "NameResolver.h"

#include <gio/gio.h>

#include <utility>

NameResolver::NameResolver()
    : m_cancel(g_cancellable_new())
{
}

NameResolver::~NameResolver()
{
    stop();
    g_object_unref(m_cancel);
}

std::string NameResolver::resolve(const std::string& name, Done done, bool& crowded)
{
    // Reset first so the caller never sees a stale value, even when the request is refused.
    crowded = false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return "shutting down";
    auto it = m_waiting.find(name);
    if (it != m_waiting.end()) {
        // A peer may name one host in any number of candidates while its
        // lookup is slow; the newest are the ones worth keeping.
        Waiters& waiters = it->second;
        if (waiters.answers.size() >= kMaxWaitersPerName) {
            waiters.answers.pop_front();
            // exchange makes crowded true only the first time a name overflows: the 17th answer
            // for a name reports it, and the 18th drops another old one silently.
            crowded = !std::exchange(waiters.crowded, true);
        }
        waiters.answers.push_back(std::move(done));
        return std::string();
    }
    // Counts distinct names, not callbacks: up to 32 names with up to 16 callbacks each may wait.
    if (m_waiting.size() >= kMaxWaiting)
        return "too many host names waiting to be resolved";
    m_waiting[name].answers.push_back(std::move(done));
    m_queue.push_back(name);
    // The thread starts with the first accepted name and stays; after stop() no request gets this
    // far, so it is never started again.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_wake.notify_all();
    return std::string();
}

void NameResolver::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
        m_waiting.clear();
    }
    // Outside the lock, so a lookup blocked in GLib returns at once with a cancelled error and the
    // join does not wait on the network.
    g_cancellable_cancel(m_cancel);
    m_wake.notify_all();
    // Skipped when called on the worker thread itself, where joining would mean waiting for
    // itself.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void NameResolver::run()
{
    GResolver* resolver = g_resolver_get_default();
    for (;;) {
        std::string name;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                break;
            name = m_queue.front();
            m_queue.pop_front();
        }
        GError* error = nullptr;
        GList* found = g_resolver_lookup_by_name(resolver, name.c_str(), m_cancel, &error);
        std::string address;
        for (GList* item = found; item; item = item->next) {
            auto* inet = G_INET_ADDRESS(item->data);
            // Keeps the first address of any family until an IPv4 one turns up, which wins and
            // ends the scan: for IPv6, IPv4, IPv4 the first IPv4 is chosen; for IPv6 alone, the
            // first IPv6.
            if (address.empty() || g_inet_address_get_family(inet) == G_SOCKET_FAMILY_IPV4) {
                gchar* text = g_inet_address_to_string(inet);
                address = text;
                g_free(text);
                if (g_inet_address_get_family(inet) == G_SOCKET_FAMILY_IPV4)
                    break;
            }
        }
        g_resolver_free_addresses(found);
        // A resolver error gives its message, a successful but empty answer gives "no address",
        // and a found address leaves the reason empty.
        const std::string why = error ? error->message : address.empty() ? "no address" : "";
        if (error)
            g_error_free(error);
        std::deque<Done> waiters;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A stop() during the lookup drops the callbacks without calling them.
            if (m_stopping)
                break;
            auto it = m_waiting.find(name);
            if (it == m_waiting.end())
                continue;
            waiters = std::move(it->second.answers);
            m_waiting.erase(it);
        }
        // Outside the lock: the answers take their owner's locks, whose
        // holders may be asking for a name meanwhile. stop() joins this
        // thread, so none runs after it.
        for (const Done& done : waiters)
            done(address, why);
    }
    g_object_unref(resolver);
}
