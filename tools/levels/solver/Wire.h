#pragma once
// Wire: the bytes a forked child hands back to its parent through a pipe. Fields in a fixed
// order, numbers bit for bit (the same build on both ends), strings and lists with their sizes.
// A reader that runs short or finds a size beyond what is left fails instead of reading on.

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace solver {

class WireWriter {
public:
    template <typename T>
    WireWriter& Put(T v) {
        static_assert(std::is_trivially_copyable_v<T>);
        char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        _out.append(bytes, sizeof v);
        return *this;
    }
    WireWriter& Put(const std::string& s) {
        Put(static_cast<std::uint32_t>(s.size()));
        _out += s;
        return *this;
    }
    std::string Take() { return std::move(_out); }

private:
    std::string _out;
};

class WireReader {
public:
    explicit WireReader(const std::string& in) : _in(in) {}

    template <typename T>
    bool Get(T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (_in.size() - _at < sizeof v) return false;
        std::memcpy(&v, _in.data() + _at, sizeof v);
        _at += sizeof v;
        return true;
    }
    bool Get(std::string& s) {
        std::uint32_t size = 0;
        if (!Get(size) || _in.size() - _at < size) return false;
        s.assign(_in, _at, size);
        _at += size;
        return true;
    }
    // A count of things still to read, each at least `minBytes` long: false when the bytes
    // left could not hold that many.
    bool GetCount(std::uint32_t& n, std::size_t minBytes) {
        return Get(n) && static_cast<std::size_t>(n) * minBytes <= _in.size() - _at;
    }
    bool AtEnd() const { return _at == _in.size(); }

private:
    const std::string& _in;
    std::size_t _at = 0;
};

}  // namespace solver
