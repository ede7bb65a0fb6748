/*
 * Stores elements in raw memory from containerAllocate, constructing them in place and destroying
 * them by hand. The first _size slots hold live objects and the rest of the block is
 * unconstructed. Growth passes through reserve, which moves the elements to a larger block, so
 * pointers and references into the vector become invalid when that happens. Operations that may
 * allocate return false on failure, and the mark stays set, so a caller can also test it once
 * after a series of additions.
 */
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "qzcabs/containerSupport.h"

namespace nQZCABS100 {

// A growable array that allocates through the platform allocator and never throws. A failed
// allocation leaves the vector as it was and sets the allocation-failure mark.
template <class T> class tVector {
public:
    using value_type = T;
    using size_type = size_t;

    tVector() = default;
    tVector(const tVector& other) { assign(other.begin(), other.end()); }
    tVector(tVector&& other) noexcept { swap(other); }
    ~tVector() { release(); }

    tVector& operator=(const tVector& other) {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    tVector& operator=(tVector&& other) noexcept {
        if (this != &other) {
            // Releasing first leaves a null block of size 0, which the swap then hands to other.
            release();
            swap(other);
        }
        return *this;
    }

    // The limit is on bytes, so it depends on the element: for an 8-byte T it is 0x3FFFFFFF / 8 =
    // 134217727.
    static constexpr size_type max_size() { return 0x3FFFFFFF / (sizeof(T) ? sizeof(T) : 1); }

    size_type size() const { return _size; }
    size_type capacity() const { return _capacity; }
    bool empty() const { return _size == 0; }
    T* data() { return _data; }
    const T* data() const { return _data; }
    T* begin() { return _data; }
    T* end() { return _data + _size; }
    const T* begin() const { return _data; }
    const T* end() const { return _data + _size; }
    T& operator[](size_type i) { return _data[i]; }
    const T& operator[](size_type i) const { return _data[i]; }
    T& front() { return _data[0]; }
    // Like front, needs a vector that is not empty.
    T& back() { return _data[_size - 1]; }
    const T& front() const { return _data[0]; }
    const T& back() const { return _data[_size - 1]; }

    bool allocationFailed() const { return _allocationFailed; }
    void clearAllocationFailure() { _allocationFailed = false; }

    bool reserve(size_type count) {
        if (count <= _capacity)
            return true;
        if (count > max_size())
            containerLengthError("vector");
        // No element is touched before the new block exists, which is what keeps the content
        // intact on failure.
        T* fresh = static_cast<T*>(containerAllocate(count * sizeof(T)));
        if (!fresh) {
            _allocationFailed = true;
            return false;
        }
        for (size_type i = 0; i < _size; ++i) {
            // The moved-from source must be destroyed here, since containerFree releases bytes
            // without running destructors.
            new (fresh + i) T(std::move(_data[i]));
            _data[i].~T();
        }
        containerFree(_data);
        _data = fresh;
        _capacity = count;
        return true;
    }

    bool push_back(const T& value) {
        if (_size == _capacity && !grow())
            return false;
        new (_data + _size) T(value);
        ++_size;
        return true;
    }
    bool push_back(T&& value) {
        if (_size == _capacity && !grow())
            return false;
        new (_data + _size) T(std::move(value));
        ++_size;
        return true;
    }
    void pop_back() {
        if (_size)
            _data[--_size].~T();
    }

    // Inserts before position index (index <= size).
    bool insert(size_type index, const T& value) {
        if (index > _size)
            index = _size;
        if (!push_back(value))
            return false;
        // The new element starts at the end and is swapped down into place: inserting x at 1 in a
        // b c gives a b c x, then a b x c, then a x b c.
        for (size_type i = _size - 1; i > index; --i)
            std::swap(_data[i], _data[i - 1]);
        return true;
    }

    void erase(size_type index) {
        if (index >= _size)
            return;
        // Shifts the tail down one slot and drops the last: erasing index 1 of a b c d gives a c d
        // d, and pop_back leaves a c d.
        for (size_type i = index; i + 1 < _size; ++i)
            _data[i] = std::move(_data[i + 1]);
        pop_back();
    }

    // Reserves exactly count, without doubling; shrinking destroys from the end and keeps the
    // capacity.
    bool resize(size_type count, const T& fill = T()) {
        if (count > _size && !reserve(count))
            return false;
        while (_size < count)
            new (_data + _size++) T(fill);
        while (_size > count)
            _data[--_size].~T();
        return true;
    }

    bool assign(const T* first, const T* last) {
        size_type count = static_cast<size_type>(last - first);
        if (count > _capacity) {
            // The copies are built in a separate vector, so the old elements survive until the
            // swap and are destroyed with fresh on return.
            tVector fresh;
            if (!fresh.reserve(count)) {
                // The failed reserve marked only fresh, which is about to disappear.
                _allocationFailed = true;
                return false;
            }
            for (const T* p = first; p != last; ++p)
                fresh.push_back(*p);
            swap(fresh);
            return true;
        }
        clear();
        // The count fits the capacity, so the copies can be constructed without a growth check.
        for (const T* p = first; p != last; ++p)
            new (_data + _size++) T(*p);
        _allocationFailed = false;
        return true;
    }

    void clear() {
        while (_size)
            _data[--_size].~T();
    }

    void swap(tVector& o) noexcept {
        std::swap(_data, o._data);
        std::swap(_size, o._size);
        std::swap(_capacity, o._capacity);
        std::swap(_allocationFailed, o._allocationFailed);
    }

    bool operator==(const tVector& o) const {
        if (_size != o._size)
            return false;
        for (size_type i = 0; i < _size; ++i)
            if (!(_data[i] == o._data[i]))
                return false;
        return true;
    }
    bool operator!=(const tVector& o) const { return !(*this == o); }

private:
    bool grow() {
        if (_size >= max_size())
            containerLengthError("vector");
        // Capacities run 4, 8, 16 and so on, with the last step cut to max_size().
        size_type want = _capacity ? _capacity * 2 : 4;
        if (want > max_size())
            want = max_size();
        return reserve(want);
    }
    void release() {
        clear();
        containerFree(_data);
        // Cleared so that neither the destructor nor a vector that receives this state through
        // swap frees the block again.
        _data = nullptr;
        _capacity = 0;
    }

    T* _data = nullptr;
    size_type _size = 0;
    size_type _capacity = 0;
    bool _allocationFailed = false;
};

} // namespace nQZCABS100
