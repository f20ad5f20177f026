// Change notification. The change may come from another process, so a watch polls, through a connection of its own.
#include "host/files.h"
#include "host/registry/operation.h"
#include "host/registry/registry.h"

#include <fcntl.h>
#include <sys/eventfd.h>

#include <thread>

using namespace host::registry;

namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

// Holds a snapshot of the key taken at construction and compares later readings with it, so a
// change that is undone between two polls goes unnoticed.
class Watch {
public:
    Watch(KeyId key, bool withSubtree, DWORD filter)
        : hive_(Operation::file(), host::Database::Access::ReadWrite), key_(key), withSubtree_(withSubtree),
          filter_(filter), start_(observe())
    {
    }

    /// A registry that can no longer be read has changed too.
    void waitForChange() noexcept
    {
        try {
            // An empty start_ means the key was already gone at construction, and the wait ends at
            // once. A key deleted later reads as nothing, which differs from start_ and ends it
            // too.
            while (start_ && observe() == start_)
                std::this_thread::sleep_for(kPollInterval);
        } catch (const std::exception&) {
        }
    }

private:
    /// What the filter selects; nothing when the key is gone.
    std::optional<Subtree> observe()
    {
        // One transaction spans both steps, so that the key found and the tree read belong to the
        // same state.
        const host::Transaction transaction(hive_.database(), host::Transaction::Kind::Read);
        const std::optional<Key> key = hive_.find(key_);
        if (!key)
            return std::nullopt;
        Subtree tree = hive_.read(*key, withSubtree_ ? Hive::kMaxDepth : 1);
        if (!withSubtree_) {
            // Without the subtree a child counts only by its name; what changes inside it must not
            // end the wait.
            for (Subtree& child : tree.children)
                child = {child.name};
        }
        applyFilter(tree);
        return tree;
    }

    void applyFilter(Subtree& tree) const
    {
        if (!(filter_ & REG_NOTIFY_CHANGE_LAST_SET))
            tree.values.clear();
        if (!(filter_ & REG_NOTIFY_CHANGE_SECURITY))
            tree.descriptor.clear();
        // Children are filtered first, since the erasure below compares what is left of them.
        // Without the name filter, a child reduced to its bare name is dropped, so that its coming
        // or going is no change.
        for (Subtree& child : tree.children)
            applyFilter(child);
        if (!(filter_ & REG_NOTIFY_CHANGE_NAME))
            std::erase_if(tree.children, [](const Subtree& child) { return child == Subtree{child.name}; });
    }

    // start_ stays last: its initializer calls observe(), which uses all the members above it.
    Hive hive_;
    KeyId key_;
    bool withSubtree_;
    DWORD filter_;
    std::optional<Subtree> start_;
};

} // namespace

LSTATUS RegNotifyChangeKeyValue(HKEY key, BOOL withSubtree, DWORD filter, int event, BOOL asynchronous)
{
    std::unique_ptr<Watch> watch;
    const LSTATUS status = Operation::read([&](Operation& operation) {
        watch = std::make_unique<Watch>(operation.keyOf(key, KEY_NOTIFY).key.id, withSubtree, filter);
        if (!asynchronous)
            return ERROR_SUCCESS;
        // The thread signals through its own duplicate, so the caller may close its descriptor
        // meanwhile.
        host::FileDescriptor signal(fcntl(event, F_DUPFD_CLOEXEC, 0));
        if (!signal)
            return ERROR_INVALID_PARAMETER;
        std::thread([watch = std::move(watch), signal = std::move(signal)]() mutable {
            watch->waitForChange();
            // The watch and its connection are gone before the event wakes anyone.
            watch.reset();
            eventfd_write(signal.get(), 1);
        }).detach();
        return ERROR_SUCCESS;
    });
    if (status == ERROR_SUCCESS && !asynchronous)
        watch->waitForChange();
    return status;
}
