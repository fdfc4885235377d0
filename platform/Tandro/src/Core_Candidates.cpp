// Remote candidates that name their host in place of an address, as browsers
// do to keep the machine's addresses private ("<uuid>.local").
#include "Core.h"

#include "SignalText.h"

void Core::addCandidate(const std::shared_ptr<Entry>& entry, const std::string& normalized)
{
    // A candidate without a host name goes to the peer at once; one that names a host waits for
    // m_resolver to answer through the lambda below.
    const std::string name = SignalText::hostNameOf(normalized);
    if (name.empty()) {
        entry->peer->addCandidate(normalized);
        return;
    }
    const std::string id = entry->peer->id();
    const uint64_t serial = entry->serial;
    std::weak_ptr<Core> weak = weak_from_this();
    // The lambda keeps only a weak pointer, the id, the serial and the strings, and takes m_mutex
    // itself, so it needs nothing from the call that made it.
    const auto resolved = [weak, id, serial, normalized, name](const std::string& address, const std::string& error) {
        auto core = weak.lock();
        if (!core)
            return;
        std::lock_guard<std::mutex> lock(core->m_mutex);
        if (address.empty()) {
            core->log("candidate for " + id + " dropped: its host name \"" + SignalText::forLog(name)
                      + "\" cannot be resolved (" + error + ")");
            return;
        }
        // Only the connection the candidate came for takes it.
        auto current = core->find(id);
        // A candidate resolved after its peer was replaced matches the id but not the serial, and
        // is dropped.
        if (current && current->serial == serial)
            current->peer->addCandidate(SignalText::withAddress(normalized, address));
    };
    bool crowded = false;
    const std::string refused = m_resolver.resolve(name, resolved, crowded);
    // crowded only leads to a log line here; a non-empty refused means the resolver did not take
    // this candidate.
    if (crowded)
        log("candidates naming the host \"" + SignalText::forLog(name) + "\": more than "
            + std::to_string(NameResolver::kMaxWaitersPerName) + " wait for it to be resolved; the oldest are dropped");
    if (!refused.empty())
        log("candidate for " + id + " dropped: its host name \"" + SignalText::forLog(name) + "\" is not resolved ("
            + refused + ")");
}
