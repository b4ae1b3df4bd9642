// Little-endian fields for snapshots. The writer and the reader take the
// same calls (field(x) for each member), so one visiting function defines a
// layout for both directions. The reader never reads past its end: a short
// input zeroes what is missing and sets failed().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace cellview {

// The exact bits of a double (std::bit_cast where every toolchain has it).
inline uint64_t doubleBits(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
inline double doubleFromBits(uint64_t bits) {
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

class ByteWriter {
public:
    void field(const uint8_t& v) { bytes_.push_back(v); }
    void field(const bool& v) { bytes_.push_back(v ? 1 : 0); }
    void field(const uint16_t& v) { put(v, 2); }
    void field(const int16_t& v) { put(static_cast<uint16_t>(v), 2); }
    void field(const uint32_t& v) { put(v, 4); }
    void field(const int32_t& v) { put(static_cast<uint32_t>(v), 4); }
    void field(const uint64_t& v) { put(v, 8); }
    // The exact bits, so the value reads back as the same double.
    void field(const double& v) { put(doubleBits(v), 8); }
    void raw(std::span<const uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }

    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    void put(uint64_t v, int size) {
        for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> bytes_;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    void field(uint8_t& v) { v = static_cast<uint8_t>(take(1)); }
    // Only 0 and 1 are booleans; anything else marks the input bad.
    void field(bool& v) {
        const uint64_t b = take(1);
        if (b > 1) failed_ = true;
        v = b == 1;
    }
    void field(uint16_t& v) { v = static_cast<uint16_t>(take(2)); }
    void field(int16_t& v) { v = static_cast<int16_t>(static_cast<uint16_t>(take(2))); }
    void field(uint32_t& v) { v = static_cast<uint32_t>(take(4)); }
    void field(int32_t& v) { v = static_cast<int32_t>(static_cast<uint32_t>(take(4))); }
    void field(uint64_t& v) { v = take(8); }
    void field(double& v) { v = doubleFromBits(take(8)); }
    // `size` bytes, or an empty span (and failed) when fewer are left.
    std::span<const uint8_t> raw(size_t size) {
        if (size > remaining()) return fail(), std::span<const uint8_t>{};
        const auto part = data_.subspan(at_, size);
        at_ += size;
        return part;
    }

    size_t remaining() const { return data_.size() - at_; }
    bool failed() const { return failed_; }
    void fail() {
        failed_ = true;
        at_ = data_.size();
    }

private:
    uint64_t take(size_t size) {
        if (size > remaining()) return fail(), 0;
        uint64_t v = 0;
        for (size_t i = 0; i < size; ++i) v |= static_cast<uint64_t>(data_[at_ + i]) << (8 * i);
        at_ += size;
        return v;
    }

    std::span<const uint8_t> data_;
    size_t at_ = 0;
    bool failed_ = false;
};

}  // namespace cellview
