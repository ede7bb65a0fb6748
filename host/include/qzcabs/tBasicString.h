/*
 * Keeps text in one growable heap buffer and orders it through a traits class, so that the same
 * container serves exact and case-folded comparison. Constructors and assignments from text end in
 * the counted assign, concatenation ends in the counted append, and the comparison operators end
 * in Traits::compare. A string that has never stored a unit owns no buffer, and c_str() then
 * returns a shared static zero. The failure mark survives later appends, so a text can be built in
 * several steps and allocationFailed() tested once at the end, provided no successful assign came
 * in between.
 */
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "qzcabs/containerSupport.h"

namespace nQZCABS100 {

// Ordinal comparison, code unit by code unit as unsigned values.
template <class CharT> struct tCaseSensitiveTraits {
    // The unsigned cast puts a char of 0xE9 after 'z' even where plain char is signed. When one
    // range is a prefix of the other, the shorter sorts first: "ab" against "abc" gives -1.
    static int compare(const CharT* b1, const CharT* e1, const CharT* b2, const CharT* e2) {
        for (; b1 != e1 && b2 != e2; ++b1, ++b2) {
            using U = std::make_unsigned_t<CharT>;
            if (static_cast<U>(*b1) != static_cast<U>(*b2))
                return static_cast<U>(*b1) < static_cast<U>(*b2) ? -1 : 1;
        }
        if (b1 == e1)
            return b2 == e2 ? 0 : -1;
        return 1;
    }
};

// A zero-terminated string that allocates through the platform allocator and never throws.
// A failed allocation leaves the string as it was and sets the allocation-failure mark, which the
// code that filled it checks and reports (-50352).
template <class CharT, class Traits = tCaseSensitiveTraits<CharT>> class tBasicString {
public:
    using value_type = CharT;
    using size_type = size_t;
    static constexpr size_type npos = static_cast<size_type>(-1);

    tBasicString() = default;
    tBasicString(const CharT* text) { assign(text); }
    tBasicString(const CharT* text, size_type count) { assign(text, count); }
    tBasicString(const tBasicString& other) { assign(other.data(), other.size()); }
    // Swaps with the empty member defaults, so other is left empty and the failure mark travels
    // with the buffer.
    tBasicString(tBasicString&& other) noexcept { swap(other); }
    ~tBasicString() { containerFree(_data); }

    tBasicString& operator=(const tBasicString& other) {
        if (this != &other)
            assign(other.data(), other.size());
        return *this;
    }
    tBasicString& operator=(tBasicString&& other) noexcept {
        if (this != &other) {
            // After both swaps other is empty and this string owns what other had; the old buffer
            // is freed when the local goes out of scope.
            tBasicString empty;
            swap(empty);
            swap(other);
        }
        return *this;
    }
    tBasicString& operator=(const CharT* text) { return assign(text); }

    // Counts units without the terminator. With two-byte units the largest request is (0x3FFFFFFE
    // + 1) * 2 = 0x7FFFFFFE bytes, so the size computed in allocate cannot wrap a 32-bit size_t.
    static constexpr size_type max_size() { return 0x3FFFFFFE; }

    size_type size() const { return _size; }
    size_type length() const { return _size; }
    size_type capacity() const { return _capacity; }
    bool empty() const { return _size == 0; }
    const CharT* c_str() const { return _data ? _data : emptyText(); }
    const CharT* data() const { return c_str(); }
    CharT* begin() { return _data ? _data : mutableEmpty(); }
    CharT* end() { return begin() + _size; }
    const CharT* begin() const { return c_str(); }
    const CharT* end() const { return c_str() + _size; }
    CharT& operator[](size_type i) { return _data[i]; }
    const CharT& operator[](size_type i) const { return c_str()[i]; }

    bool allocationFailed() const { return _allocationFailed; }
    void clearAllocationFailure() { _allocationFailed = false; }

    // A null text counts as empty, and any buffer already owned is kept.
    tBasicString& assign(const CharT* text) { return assign(text, text ? lengthOf(text) : 0); }
    tBasicString& assign(const CharT* text, size_type count) {
        if (count > max_size())
            containerLengthError("basic_string");
        if (count > _capacity) {
            // The source may live in our own buffer: copy before releasing it.
            CharT* fresh = allocate(count);
            if (!fresh)
                return *this;
            if (count)
                std::memcpy(fresh, text, count * sizeof(CharT));
            containerFree(_data);
            _data = fresh;
            _capacity = count;
        } else if (count) {
            // The text may be part of this same buffer, as in s.assign(s.data() + 2, 3), so the
            // ranges can overlap. A zero count skips the call because text may then be null.
            std::memmove(_data, text, count * sizeof(CharT));
        }
        _size = count;
        if (_data)
            _data[_size] = CharT();
        // The whole content has been replaced, so an earlier failure no longer matters. append
        // leaves the mark alone, since the text it extends may already lack a piece.
        _allocationFailed = false;
        return *this;
    }

    tBasicString& append(const CharT* text, size_type count) {
        // Subtracting instead of adding keeps a huge count from wrapping; _size never exceeds
        // max_size().
        if (count > max_size() - _size)
            containerLengthError("basic_string");
        if (_size + count > _capacity) {
            // Doubles the capacity, or takes the exact need when that is larger: with size and
            // capacity 4, adding 1 unit gives 8 and adding 10 gives 14.
            size_type want = _capacity * 2 > _size + count ? _capacity * 2 : _size + count;
            if (want > max_size())
                want = max_size();
            CharT* fresh = allocate(want);
            if (!fresh)
                return *this;
            if (_size)
                std::memcpy(fresh, _data, _size * sizeof(CharT));
            if (count)
                std::memcpy(fresh + _size, text, count * sizeof(CharT));
            // Freed only after both copies, because text may point into the old buffer, as in
            // s.append(s).
            containerFree(_data);
            _data = fresh;
            _capacity = want;
        } else if (count) {
            std::memmove(_data + _size, text, count * sizeof(CharT));
        }
        _size += count;
        if (_data)
            _data[_size] = CharT();
        return *this;
    }
    tBasicString& append(const CharT* text) { return append(text, text ? lengthOf(text) : 0); }
    tBasicString& append(const tBasicString& other) { return append(other.data(), other.size()); }
    tBasicString& operator+=(const tBasicString& other) { return append(other); }
    tBasicString& operator+=(const CharT* text) { return append(text); }
    tBasicString& operator+=(CharT c) { return append(&c, 1); }
    void push_back(CharT c) { append(&c, 1); }

    // Keeps the buffer for reuse and does not touch the failure mark.
    void clear() {
        _size = 0;
        if (_data)
            _data[0] = CharT();
    }

    // Keeps at most count units.
    void truncate(size_type count) {
        if (count < _size) {
            _size = count;
            // A count below _size means at least one unit is stored, so _data is not null here.
            _data[_size] = CharT();
        }
    }

    size_type find(CharT c, size_type from = 0) const {
        for (size_type i = from; i < _size; ++i)
            if (_data[i] == c)
                return i;
        return npos;
    }

    tBasicString substr(size_type pos, size_type count = npos) const {
        if (pos > _size)
            pos = _size;
        // Compared with the remainder because pos + count would wrap for npos. With size 5,
        // substr(3) takes 2 units and substr(9) gives an empty string.
        if (count > _size - pos)
            count = _size - pos;
        tBasicString out(data() + pos, count);
        return out;
    }

    int compare(const tBasicString& other) const {
        return Traits::compare(begin(), end(), other.begin(), other.end());
    }
    int compare(const CharT* text) const {
        const CharT* t = text ? text : emptyText();
        return Traits::compare(begin(), end(), t, t + lengthOf(t));
    }
    bool operator==(const tBasicString& o) const { return compare(o) == 0; }
    bool operator!=(const tBasicString& o) const { return compare(o) != 0; }
    bool operator<(const tBasicString& o) const { return compare(o) < 0; }
    bool operator==(const CharT* t) const { return compare(t) == 0; }
    bool operator!=(const CharT* t) const { return compare(t) != 0; }

    void swap(tBasicString& o) noexcept {
        std::swap(_data, o._data);
        std::swap(_size, o._size);
        std::swap(_capacity, o._capacity);
        std::swap(_allocationFailed, o._allocationFailed);
    }

    static size_type lengthOf(const CharT* text) {
        size_type n = 0;
        while (text[n] != CharT())
            ++n;
        return n;
    }

private:
    static const CharT* emptyText() {
        static const CharT zero = CharT();
        return &zero;
    }
    // begin() must return a writable pointer even without a buffer. Zeroing the unit at each call
    // undoes a write made through an earlier pointer.
    static CharT* mutableEmpty() {
        static CharT zero = CharT();
        zero = CharT();
        return &zero;
    }
    // The extra unit holds the terminator and is not counted in _capacity.
    CharT* allocate(size_type count) {
        CharT* p = static_cast<CharT*>(containerAllocate((count + 1) * sizeof(CharT)));
        if (!p)
            _allocationFailed = true;
        return p;
    }

    // Null exactly while _capacity is 0; otherwise the buffer has _capacity + 1 units and the one
    // at _size is the terminator.
    CharT* _data = nullptr;
    size_type _size = 0;
    size_type _capacity = 0;
    bool _allocationFailed = false;
};

using tNarrowString = tBasicString<char>;
using tWideString = tBasicString<char16_t>;

} // namespace nQZCABS100
