/*
 * Hands out range objects built from range descriptions, and returns the same object when the same
 * description is asked for again. Each overload gives up on a fatal status, then asks one shared
 * cache with its own range type and kind. The cache picks a bucket from the description's address,
 * searches that bucket's list under a mutex and, on a miss, builds the range and puts it at the
 * head. Callers get a pointer into a node the cache owns, so they must not delete it.
 */
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "qzcaba/namedConstants.h"
#include "qzhlx/iRange.h"
#include "qzkep/memory.h"
#include "qztrax/tStatus2.h"
#include "tContinuousRange.h"
#include "tDiscreteRange.h"

namespace nQZHLX200 {

namespace {

constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tRangeFactory";

// Part of the cache key. Each kind is paired with one range type in the overloads below, so it
// also tells a node's real type.
enum class tRangeKind { ContinuousDouble, ContinuousUInt32, DiscreteInt32, DiscreteUInt32 };

// One cached range; the platform allocator is used so that its failures can be injected.
struct tRangeNode {
    tRangeNode() = default;
    tRangeNode(const tRangeNode&) = delete;
    tRangeNode& operator=(const tRangeNode&) = delete;
    virtual ~tRangeNode() = default;

    // Because this is noexcept, a null result makes the new expression skip the constructor and
    // yield null. The null check in instanceFor depends on that.
    static void* operator new(size_t size) noexcept { return _memNewUsingCRT(size, 0); }
    static void operator delete(void* memory) noexcept { _memDelete(memory); }

    const void* description = nullptr;
    tRangeKind kind = tRangeKind::ContinuousDouble;
    tRangeNode* next = nullptr;
};

template <class R> struct tRangeHolder final : tRangeNode {
    template <class D> explicit tRangeHolder(const D& rangeDescription) : range(rangeDescription) {}
    R range;
};

// The host's ranges, one per description address and kind, until the host unloads.
class tRangeCache {
public:
    tRangeCache() = default;
    tRangeCache(const tRangeCache&) = delete;
    tRangeCache& operator=(const tRangeCache&) = delete;
    ~tRangeCache() {
        for (tRangeNode*& head : _buckets) {
            while (head) {
                tRangeNode* node = head;
                head = node->next;
                delete node;
            }
        }
    }

    template <class R, class D>
    R* instanceFor(const D& description, tRangeKind kind, nQZTRAX100::tStatus2& status) {
        tRangeNode*& head = _buckets[bucketOf(&description)];
        // Search and insertion share one lock, so two threads asking for the same new description
        // cannot both add a node.
        std::lock_guard<std::mutex> guard(_lock);
        // The match is by address, not content: equal descriptions at two addresses get two
        // ranges. The matching kind is what makes the downcast to tRangeHolder<R> valid.
        for (tRangeNode* node = head; node; node = node->next)
            if (node->description == &description && node->kind == kind)
                return &static_cast<tRangeHolder<R>*>(node)->range;
        auto* holder = new tRangeHolder<R>(description);
        if (!holder) {
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
            return nullptr;
        }
        holder->description = &description;
        holder->kind = kind;
        holder->next = head;
        head = holder;
        return &holder->range;
    }

private:
    static constexpr size_t kBucketCount = 64;
    static size_t bucketOf(const void* description) {
        // Drops the three low bits, which are zero for addresses aligned to 8, so that they do not
        // waste buckets. Address 0x1008 gives 513 and so bucket 1.
        return (reinterpret_cast<uintptr_t>(description) >> 3) % kBucketCount;
    }

    std::mutex _lock;
    tRangeNode* _buckets[kBucketCount] = {};
};

tRangeCache& cache() {
    static tRangeCache instance;
    return instance;
}

} // namespace

iRange<double>* tRangeFactory::getRangeInstancePtr(const tContinuousRangeFlyweight<double>& description,
                                                   nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    return cache().instanceFor<tContinuousRange<double>>(description, tRangeKind::ContinuousDouble, status);
}

iRange<uint32_t>* tRangeFactory::getRangeInstancePtr(const tContinuousRangeFlyweight<uint32_t>& description,
                                                     nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    return cache().instanceFor<tContinuousRange<uint32_t>>(description, tRangeKind::ContinuousUInt32, status);
}

iRange<int32_t>* tRangeFactory::getRangeInstancePtr(const tDiscreteRangeFlyweight<int32_t>& description,
                                                    nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    return cache().instanceFor<tDiscreteRange<int32_t>>(description, tRangeKind::DiscreteInt32, status);
}

iRange<uint32_t>* tRangeFactory::getRangeInstancePtr(const tDiscreteRangeFlyweight<uint32_t>& description,
                                                     nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    return cache().instanceFor<tDiscreteRange<uint32_t>>(description, tRangeKind::DiscreteUInt32, status);
}

} // namespace nQZHLX200
