/*
 * Turns clips into Ogg Vorbis bytes and back, entirely in memory. Encoding writes three header
 * packets, then feeds the samples in chunks and drains finished packets into pages after each
 * chunk, with a flush at the end. Decoding lets libvorbisfile read the bytes through callbacks
 * that act like a file, and gathers interleaved floats. Failures come back as a Result whose
 * message starts with the title or input name, and destructors release the library's state on
 * early returns too.
 */
#include "tools/assets/sound/VorbisCodec.h"

#include <fmt/format.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace sound {

namespace {

// The page points into the stream's own buffers, which the next call on the stream may reuse, so
// both parts are copied at once.
void AppendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

// Owns the encoder's state, cleared in reverse order of set-up whatever way we leave.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Tell the destructor how far set-up got: if the encoder refuses the settings, info and
    // comment are all there is to clear.
    bool dspReady = false, streamReady = false;
    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (streamReady) ogg_stream_clear(&stream);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // The library's structs point at one another, so a copy would point into the original and free
    // its memory twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Moves every finished block into pages; `flush` also forces out the last, partial page.
    void Drain(std::string& out, bool flush) {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // With no packet given, the block goes to the bitrate manager, which hands out the
            // packets in the loop below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
            }
        }
        if (flush)
            while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
    }
};

}  // namespace

engine::Result<std::string> EncodeVorbis(const Clip& clip, float quality, std::uint32_t serial, std::string_view title) {
    if (clip.channels < 1 || clip.channels > 2) return engine::Result<std::string>::Fail(fmt::format("{}: {} channels (1 or 2 are written)", title, clip.channels));
    if (clip.samples.empty()) return engine::Result<std::string>::Fail(fmt::format("{}: no samples", title));
    Encoder enc;
    if (vorbis_encode_init_vbr(&enc.info, clip.channels, clip.sampleRate, quality) != 0)
        return engine::Result<std::string>::Fail(fmt::format("{}: the encoder refuses {} Hz, {} channels, quality {}", title, clip.sampleRate, clip.channels, quality));
    // The library needs a terminated C string, which a string_view does not promise.
    vorbis_comment_add_tag(&enc.comment, "TITLE", std::string(title).c_str());
    vorbis_comment_add_tag(&enc.comment, "ENCODER", "slingfall-assets sounds");
    vorbis_analysis_init(&enc.dsp, &enc.info);
    vorbis_block_init(&enc.dsp, &enc.block);
    enc.dspReady = true;
    // Ogg takes the serial as an int; dropping the top bit keeps it from turning negative.
    // 0xFFFFFFFF becomes 0x7FFFFFFF.
    ogg_stream_init(&enc.stream, static_cast<int>(serial & 0x7FFFFFFFu));
    enc.streamReady = true;

    std::string out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&enc.stream, &header);
    ogg_stream_packetin(&enc.stream, &commentHeader);
    ogg_stream_packetin(&enc.stream, &codeHeader);
    ogg_page page;
    // The audio starts on a fresh page, as players expect.
    while (ogg_stream_flush(&enc.stream, &page) != 0) AppendPage(out, page);

    const std::size_t frames = clip.Frames();
    const auto channels = static_cast<std::size_t>(clip.channels);
    constexpr std::size_t kChunk = 4096;
    // Small chunks keep the encoder's buffer small: 44100 frames go in as ten chunks of 4096 and
    // one of 3140.
    for (std::size_t at = 0; at < frames; at += kChunk) {
        const std::size_t n = std::min(kChunk, frames - at);
        float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(n));
        // From interleaved to one array per channel: in stereo, the right sample of frame 5 is
        // samples[11].
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t ch = 0; ch < channels; ++ch) buffer[ch][i] = clip.samples[(at + i) * channels + ch];
        vorbis_analysis_wrote(&enc.dsp, static_cast<int>(n));
        enc.Drain(out, false);
    }
    // Without this the encoder would hold back its last blocks and leave the stream without an end
    // mark.
    vorbis_analysis_wrote(&enc.dsp, 0);  // end of stream
    enc.Drain(out, true);
    return out;
}

namespace {

// Only views the bytes, so they must outlive the decoder. Reading and seeking both keep pos within
// 0..bytes.size(), so the subtraction in MemRead cannot wrap.
struct MemoryFile {
    std::string_view bytes;
    std::size_t pos = 0;
};

std::size_t MemRead(void* dst, std::size_t size, std::size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    // Counts whole items, as fread does: with 10 bytes left and items of 4, a request for 5 gives
    // 2.
    const std::size_t n = std::min(count, (f->bytes.size() - f->pos) / size);
    if (n > 0) std::memcpy(dst, f->bytes.data() + f->pos, n * size);
    f->pos += n * size;
    return n;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(f->pos);
    else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(f->bytes.size());
    const ogg_int64_t target = base + offset;
    // The end itself is allowed, since libvorbisfile seeks there to learn the length. A refused
    // seek leaves pos alone.
    if (target < 0 || target > static_cast<ogg_int64_t>(f->bytes.size())) return -1;
    f->pos = static_cast<std::size_t>(target);
    return 0;
}

long MemTell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->pos); }

const char* VorbisError(int code) {
    switch (code) {
        case OV_EREAD: return "read error";
        case OV_ENOTVORBIS: return "not Ogg Vorbis data";
        case OV_EVERSION: return "unsupported Vorbis version";
        case OV_EBADHEADER: return "bad Vorbis header";
        case OV_EFAULT: return "decoder fault";
        case OV_HOLE: return "data missing (a hole in the stream)";
        case OV_EBADLINK: return "bad stream link";
        default: return "corrupt data";
    }
}

}  // namespace

engine::Result<Clip> DecodeVorbis(std::string_view bytes, std::string_view what) {
    MemoryFile file{bytes, 0};
    // The null entry is the close callback: the bytes belong to the caller, so there is nothing to
    // close.
    const ov_callbacks callbacks{MemRead, MemSeek, nullptr, MemTell};
    OggVorbis_File vf;
    if (const int rc = ov_open_callbacks(&file, &vf, nullptr, 0, callbacks); rc < 0)
        return engine::Result<Clip>::Fail(fmt::format("{}: {}", what, VorbisError(rc)));
    // Set up only after a successful open; a failed one has already cleaned up after itself.
    std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)> guard(&vf, ov_clear);
    // Chained streams may differ in rate and channels, while a Clip has one of each.
    if (ov_streams(&vf) != 1) return engine::Result<Clip>::Fail(fmt::format("{}: {} chained streams (one expected)", what, ov_streams(&vf)));
    const vorbis_info* info = ov_info(&vf, -1);
    Clip clip;
    clip.sampleRate = static_cast<int>(info->rate);
    clip.channels = info->channels;
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0) clip.samples.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(clip.channels));
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // n counts samples per channel, up to 4096. pcm points at the decoder's buffers, good
        // until the next read, hence the copying below.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        // A hole ends decoding too, although the library could carry on past it.
        if (n < 0)
            return engine::Result<Clip>::Fail(fmt::format("{}: {} after {} samples", what, VorbisError(static_cast<int>(n)), clip.Frames()));
        for (long i = 0; i < n; ++i)
            for (int ch = 0; ch < clip.channels; ++ch) clip.samples.push_back(pcm[ch][i]);
    }
    if (clip.samples.empty()) return engine::Result<Clip>::Fail(fmt::format("{}: no audio in the stream", what));
    return clip;
}

}  // namespace sound
