/*
 * Works out a sound's length from its container headers, without decoding any audio.
 * SoundFileSeconds picks the reader by the first four bytes: Ogg divides the last sample position
 * by the sample rate, WAVE divides the data size by the byte rate. Whatever does not parse gives
 * no value.
 */
#include "engine/audio/OggInfo.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// Little-endian, whatever the host: bytes 44 AC 00 00 give 44100. The caller must make sure that
// four bytes exist at `at`.
std::uint32_t U32(std::span<const std::byte> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t U16(std::span<const std::byte> b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned>(b[at]) | static_cast<unsigned>(b[at + 1]) << 8);
}

// Checks the range itself, so a probe past the end, or into an empty span, is simply false.
bool Tag(std::span<const std::byte> b, std::size_t at, const char* tag) {
    const std::size_t n = std::strlen(tag);
    return at + n <= b.size() && std::memcmp(b.data() + at, tag, n) == 0;
}

std::optional<double> OggSeconds(std::span<const std::byte> b) {
    // First page: 27-byte header, the segment table, then the identification packet
    // "\x01vorbis", version (4), channels (1), sample rate (4).
    if (b.size() < 28) return std::nullopt;
    const std::size_t segments = static_cast<std::size_t>(b[26]);
    const std::size_t packet = 27 + segments;
    // The 16 bytes run through the end of the rate, which starts 12 into the packet. With one
    // segment the packet is at 28 and the rate at 40.
    if (packet + 16 > b.size() || static_cast<unsigned>(b[packet]) != 1 || !Tag(b, packet + 1, "vorbis"))
        return std::nullopt;
    const std::uint32_t rate = U32(b, packet + 12);
    if (rate == 0) return std::nullopt;
    // The last page that carries a granule position: scan back for its capture pattern.
    for (std::size_t at = b.size() - 27 + 1; at-- > 0;) {
        // The scan starts 27 bytes before the end, so a whole page header fits at each `at`. The
        // zero version byte helps to reject a chance "OggS" inside the audio data.
        if (!Tag(b, at, "OggS") || static_cast<unsigned>(b[at + 4]) != 0) continue;
        std::uint64_t granule = 0;
        // The position is stored low byte first, so the bytes are taken from the highest down.
        for (int i = 7; i >= 0; --i) granule = granule << 8 | static_cast<std::uint64_t>(b[at + 6 + static_cast<std::size_t>(i)]);
        if (granule == ~std::uint64_t{0}) continue;  // a page where no packet ends
        // For Vorbis the position counts samples per channel: 88200 at 44100 Hz is 2 seconds.
        return static_cast<double>(granule) / rate;
    }
    return std::nullopt;
}

std::optional<double> WaveSeconds(std::span<const std::byte> b) {
    if (!Tag(b, 8, "WAVE")) return std::nullopt;
    std::uint32_t byteRate = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = U32(b, at + 4);
        if (Tag(b, at, "fmt ") && at + 24 <= b.size() && size >= 16) {
            if (U16(b, at + 8) != 1) return std::nullopt;  // PCM only
            byteRate = U32(b, at + 16);
        } else if (Tag(b, at, "data")) {
            // The format chunk must come before the data, or there is no rate to divide by.
            if (byteRate == 0) return std::nullopt;
            // 352800 bytes at 176400 a second (44.1 kHz, stereo, 16 bit) is 2 seconds.
            return static_cast<double>(size) / byteRate;
        }
        // Chunks are padded to an even length, so a size of 5 advances 8 + 5 + 1 = 14 bytes.
        at += 8 + static_cast<std::size_t>(size) + (size & 1u);
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> SoundFileSeconds(std::span<const std::byte> bytes) {
    if (Tag(bytes, 0, "OggS")) return OggSeconds(bytes);
    if (Tag(bytes, 0, "RIFF")) return WaveSeconds(bytes);
    return std::nullopt;
}

}  // namespace engine
