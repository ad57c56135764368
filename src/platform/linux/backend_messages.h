#pragma once
// The messages of a shared backend's socket (SOCK_SEQPACKET, one message per packet): a kind
// byte, then fields as little-endian 32-bit numbers and length-prefixed byte strings. A reader
// that runs out of bytes marks itself bad instead of reading past the end.

#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tq58n::platform::sharing {

// Sent by the server on a new connection; a client that reads anything else hangs up.
inline constexpr std::uint8_t kVersion = 1;
// Large enough for any message (the longest is the interface list).
inline constexpr std::size_t kMaxMessage = 64 * 1024;

enum class Kind : std::uint8_t {
    // Client to server; each is answered by one Reply.
    Enumerate = 1,
    Open,
    Close,
    FeatureLength,
    SetFeature,
    GetFeature,
    Cancel,
    IndexedString,
    Subscribe,
    Lock,  // may be preceded by LockWaiting
    Unlock,
    Press,
    // Server to client.
    Hello = 0x80,
    Reply,
    LockWaiting,
    Input,
};

class Writer {
public:
    explicit Writer(Kind kind) { bytes_.push_back(static_cast<std::uint8_t>(kind)); }
    Writer& number(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
        }
        return *this;
    }
    Writer& bytes(std::span<const std::uint8_t> data) {
        number(static_cast<std::uint32_t>(data.size()));
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return *this;
    }
    Writer& text(const std::string& value) {
        return bytes(std::span(reinterpret_cast<const std::uint8_t*>(value.data()), value.size()));
    }
    const std::vector<std::uint8_t>& message() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> message) : data_(message) {
        if (data_.empty()) {
            bad_ = true;
        } else {
            kind_ = static_cast<Kind>(data_[0]);
            at_ = 1;
        }
    }
    Kind kind() const { return kind_; }
    bool bad() const { return bad_; }
    void markBad() { bad_ = true; }

    std::uint32_t number() {
        if (data_.size() - at_ < 4) {
            bad_ = true;
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= std::uint32_t{data_[at_ + i]} << (8 * i);
        at_ += 4;
        return value;
    }
    std::vector<std::uint8_t> bytes() {
        const std::uint32_t length = number();
        if (bad_ || data_.size() - at_ < length) {
            bad_ = true;
            return {};
        }
        std::vector<std::uint8_t> value(data_.begin() + static_cast<std::ptrdiff_t>(at_),
                                        data_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
        at_ += length;
        return value;
    }
    std::string text() {
        const std::vector<std::uint8_t> value = bytes();
        return {value.begin(), value.end()};
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
    Kind kind_ = Kind::Reply;
    bool bad_ = false;
};

// Sends one message whole; false when the peer is gone.
bool sendMessage(int fd, const std::vector<std::uint8_t>& message);

// Receives one message; nullopt when the peer hung up or the socket failed.
std::optional<std::vector<std::uint8_t>> receiveMessage(int fd);

}  // namespace tq58n::platform::sharing
