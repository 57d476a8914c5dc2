// The sounds generator: the same bytes on every run, one Ogg stream serial per name, files left
// alone when unchanged, clear answers to a bad command line and to damaged Ogg data.

#include "tools/assets/sound/SoundsCommand.h"
#include "tools/assets/sound/Synth.h"
#include "tools/assets/sound/VorbisCodec.h"

#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line-end translation from changing the bytes compared. A file that cannot be
// opened reads as an empty string, the same as an empty file, so the caller checks that the file
// exists first.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bitstream serial number of the first Ogg page (bytes 14..17, little endian).
std::uint32_t FirstPageSerial(const std::string& bytes) {
    std::uint32_t serial = 0;
    // Runs from the highest byte down, so byte 17 ends on top: bytes 01 02 00 00 give 0x0201. The
    // unsigned char cast keeps a byte of 0x80 or more from spreading its sign over the upper bits,
    // and at() throws when the data is shorter than 18 bytes.
    for (int i = 3; i >= 0; --i) serial = (serial << 8) | static_cast<unsigned char>(bytes.at(14 + static_cast<std::size_t>(i)));
    return serial;
}

TEST(SoundGeneratorTest, SameBytesEveryRunAndASerialPerName) {
    const sound::SoundDef* knock = sound::FindSound("target_2");
    const sound::SoundDef* bomb = sound::FindSound("bomb");
    ASSERT_NE(knock, nullptr);
    ASSERT_NE(bomb, nullptr);
    // The same sound is made twice in one process to compare the runs; the third file is there
    // only for its different serial.
    auto a = sound::MakeSoundFile(*knock), b = sound::MakeSoundFile(*knock), c = sound::MakeSoundFile(*bomb);
    ASSERT_TRUE(a.Ok() && b.Ok() && c.Ok());
    EXPECT_EQ(a->bytes, b->bytes);
    // Guards the fixed offsets read below: a failed ASSERT ends the test before they are used.
    ASSERT_GT(a->bytes.size(), 28u);
    EXPECT_EQ(a->bytes.substr(0, 4), "OggS");
    // The mask clears the top bit, so the serial fits a signed 32-bit int: a hash of 0x80000005
    // would give serial 5.
    EXPECT_EQ(FirstPageSerial(a->bytes), sound::HashName("target_2") & 0x7FFFFFFFu);
    EXPECT_NE(FirstPageSerial(a->bytes), FirstPageSerial(c->bytes));
}

TEST(SoundGeneratorTest, TheFourTargetKnocksAreDistinct) {
    // Played at random one after another, the knocks must not be one sound four times.
    std::vector<sound::Clip> clips;
    // Calls make() directly, so the raw samples are compared and the encoder plays no part in the
    // result.
    for (const char* name : {"target_1", "target_2", "target_3", "target_4"}) clips.push_back(sound::FindSound(name)->make());
    for (std::size_t i = 0; i < clips.size(); ++i)
        for (std::size_t j = i + 1; j < clips.size(); ++j) {
            // Only the length both clips share is compared; the tail of the longer one is ignored.
            const std::size_t n = std::min(clips[i].samples.size(), clips[j].samples.size());
            double xy = 0, xx = 0, yy = 0;
            for (std::size_t k = 0; k < n; ++k) {
                xy += static_cast<double>(clips[i].samples[k]) * clips[j].samples[k];
                xx += static_cast<double>(clips[i].samples[k]) * clips[i].samples[k];
                yy += static_cast<double>(clips[j].samples[k]) * clips[j].samples[k];
            }
            // This is the normalised correlation: 1 for the same wave at any volume, near 0 for
            // unrelated ones. Samples {1, 2} and {2, 4} give 10 / sqrt(5 * 20) = 1. fabs makes an
            // inverted copy count as alike too. A silent clip gives 0 / 0, which is NaN, and fails
            // the comparison.
            EXPECT_LT(std::fabs(xy) / std::sqrt(xx * yy), 0.5) << "target_" << i + 1 << " and target_" << j + 1;
        }
}

TEST(SoundGeneratorTest, CommandWritesOnceThenLeavesFilesAlone) {
    testing_support::TempDir dir;
    // --only may be repeated, and the last argument is the assets folder, under which the command
    // makes Sound itself.
    ASSERT_EQ(RunSounds({"--only", "key", "--only", "wall_normal", dir.Path().string()}), 0);
    const fs::path key = dir.Path() / "Sound" / "key.ogg";
    ASSERT_TRUE(fs::exists(key));
    ASSERT_TRUE(fs::exists(dir.Path() / "Sound" / "wall_normal.ogg"));
    EXPECT_FALSE(fs::exists(dir.Path() / "Sound" / "bomb.ogg")) << "--only writes the sounds named, no others";
    const std::string first = ReadBytes(key);

    // An old time stamp shows whether the second run touched the file.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    // A rewrite would set the stamp to about now, a day away from this one, so the two cannot be
    // equal by chance.
    fs::last_write_time(key, old);
    ASSERT_EQ(RunSounds({"--only", "key", dir.Path().string()}), 0);
    EXPECT_EQ(fs::last_write_time(key), old);
    EXPECT_EQ(ReadBytes(key), first);

    // A damaged file is replaced by the right bytes.
    { std::ofstream(key, std::ios::binary | std::ios::trunc) << "junk"; }
    // The stream above is a temporary closed at the end of its own statement, so the junk is on
    // disk before the command compares bytes.
    ASSERT_EQ(RunSounds({"--only", "key", dir.Path().string()}), 0);
    EXPECT_EQ(ReadBytes(key), first);
    EXPECT_FALSE(fs::exists(key.string() + ".tmp"));
}

TEST(SoundGeneratorTest, BadCommandLinesAndOutputFolders) {
    testing_support::TempDir dir;
    // A regular file standing where a folder is needed makes the write fail whatever the user's
    // permissions are.
    const fs::path blocker = dir.Path() / "file";
    { std::ofstream(blocker) << "not a folder"; }
    struct Case {
        std::vector<std::string> args;
        // 2 means the command line was refused, 1 that it was accepted but the work failed.
        int exit;
    };
    const Case cases[] = {
        {{"--only"}, 2},                                       // no name after --only
        {{"--only", "target_9", dir.Path().string()}, 2},      // no such sound
        {{"--loud"}, 2},                                       // unknown option
        {{dir.Path().string(), dir.Path().string()}, 2},       // two output folders
        {{"--only", "key", blocker.string()}, 1},              // assets folder is a file
    };
    for (const Case& c : cases) {
        // Captured afresh for each case, so one case's message cannot stand in for another's
        // silence. The captured text must be fetched before the next capture starts.
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunSounds(c.args), c.exit) << c.args[0];
        EXPECT_FALSE(testing::internal::GetCapturedStderr().empty()) << "a failure is explained on stderr";
    }
    // The unknown-sound and two-folder cases pass this very folder, so a command that began
    // writing before it had checked all its arguments would leave Sound here.
    EXPECT_FALSE(fs::exists(dir.Path() / "Sound")) << "nothing written on a bad command line";
}

TEST(SoundGeneratorTest, DamagedOggDataGetsAnAnswerNotACrash) {
    auto good = sound::MakeSoundFile(*sound::FindSound("diamond"));
    ASSERT_TRUE(good.Ok());
    const std::string& bytes = good->bytes;
    std::string flipped = bytes;
    // Leaves the first third as it was, then changes every 97th byte: with 3000 bytes, those at
    // 1000, 1097 and so on up to 2940. XOR with a value other than zero changes each byte it
    // touches.
    for (std::size_t i = bytes.size() / 3; i < bytes.size(); i += 97) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not ogg", "RIFF....WAVEfmt and some more bytes that are not Ogg at all"},
        {"headers only", bytes.substr(0, 200)},
        {"cut in half", bytes.substr(0, bytes.size() / 2)},
        {"bytes flipped", flipped},
    };
    // The frame count of the undamaged file is the upper limit for whatever is recovered below.
    const std::size_t fullFrames = sound::DecodeVorbis(bytes, "diamond")->Frames();
    for (const Case& c : cases) {
        auto decoded = sound::DecodeVorbis(c.bytes, c.what);
        // Damaged data may decode in part or be refused, and both answers pass. What is checked is
        // that the audio has not grown, or that the error can be traced to its input.
        if (decoded.Ok()) {
            // Ogg recovers from damage by skipping pages: then the audio is shorter, never longer.
            EXPECT_LE(decoded->Frames(), fullFrames) << c.what;
            EXPECT_NE(std::string(c.what), "empty");
        } else {
            // rfind with position 0 can match only at the start, so this asks whether the error
            // begins with the name.
            EXPECT_EQ(decoded.Error().rfind(c.what, 0), 0u) << "the error names its input: " << decoded.Error();
        }
    }
    // The loop accepts either answer, so the inputs with no Ogg data at all are required to fail
    // here. The next line relies on "not ogg" staying second in the table.
    EXPECT_FALSE(sound::DecodeVorbis("", "empty").Ok());
    EXPECT_FALSE(sound::DecodeVorbis(cases[1].bytes, "not ogg").Ok());
}

TEST(SoundGeneratorTest, EncoderRefusesWhatItCannotWrite) {
    sound::Clip empty;
    EXPECT_FALSE(sound::EncodeVorbis(empty, 0.3f, 1, "empty").Ok());
    sound::Clip surround;
    surround.channels = 6;
    // 600 samples are 100 whole frames of 6 channels, so the sample count gives the encoder no
    // reason to refuse.
    surround.samples.assign(600, 0.0f);
    auto r = sound::EncodeVorbis(surround, 0.3f, 1, "surround");
    ASSERT_FALSE(r.Ok());
    EXPECT_NE(r.Error().find("surround"), std::string::npos);
}

}  // namespace
