// A bounded, seeded mutation loop over the blueprint reader: files from the sample and from our own writer are
// damaged in the ways real damage and hostile edits take (flipped bits, overwritten counts and ids, cut, spliced,
// repeated or dropped spans) and read. The reader must always answer — under the sanitizer build, with no report —
// and whatever it accepts must write and read back to the same values.
#include "nrbf_builder.h"
#include "persistence/blueprint_codec.h"
#include <gtest/gtest.h>
#include <chrono>
#include <random>

using Korvane::BlueprintCodec;
using namespace Korvane::BlueprintRecords;
using namespace blueprint_test;

namespace {

// Damages a copy of one of four seed files in each round and feeds it to the blueprint reader.
// Seeds() builds the starting files, Mutator applies the damage, and the test loop reads the
// result and counts it as accepted or refused. An accepted blueprint goes through Write and Read
// once more and must compare equal. The random state runs on from round to round, so a failing
// round comes back only by running the rounds before it from the same seed.
std::vector<std::vector<uint8_t>> Seeds() {
    std::vector<std::vector<uint8_t>> seeds = {ReadBytes(DataPath("blueprint-sample.bp")),
                                               BlueprintCodec::Write(Blueprint{})};
    Blueprint bridge;
    for (int i = 0; i < 6; ++i) bridge.BlueprintPlanks.push_back({1766400000000.0 + i, {i - 3.f, 0}, {i - 2.f, 0.5f}, 10, i == 0});
    // The parts alternate, i = 0 giving a Barrel and i = 1 a Crate, so each name is written twice.
    for (int i = 0; i < 4; ++i) bridge.BlueprintParts.push_back({i % 2 ? "Crate" : "Barrel", {float(i), 1}, 0, {1, 1}, false});
    bridge.BlueprintRopes.push_back({{0, 1}, {2, 1}, 2.5f});
    bridge.BlueprintRopes.push_back({{1, 1}, {1, 3}, 2});
    seeds.push_back(BlueprintCodec::Write(bridge));
    NrbfBuilder refs;   // references to strings, before and after them
    refs.Header().Library().Root().Array(2, 0, kPlank).Array(3, 2, kPart);
    refs.Class(-1, kPart, PartMembers()).String(-2, "Crate").Vector(-3, 0, 0).F32(0).Vector(-4, 1, 1, -3).U8(0);
    // The second part names its template by id 40, and the string "Ball" with that id follows only
    // after the empty rope array, so the name is not known yet when the part is read.
    refs.ClassWithId(-5, -1).Reference(40).Vector(-6, 1, 0, -3).F32(0).Vector(-7, 1, 1, -3).U8(0);
    refs.Array(4, 0, kRope).String(40, "Ball").End();
    seeds.push_back(refs.bytes);
    return seeds;
}

class Mutator {
public:
    explicit Mutator(uint32_t seed) : _random(seed) {}

    std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, const std::vector<uint8_t>& other) {
        const int steps = Between(1, 4);
        // Each step picks its place in the bytes the last step left; a cut at 0 leaves none and
        // ends the loop early.
        for (int s = 0; s < steps && !bytes.empty(); ++s) {
            const size_t at = Index(bytes.size());
            switch (Between(0, 8)) {
                case 0: bytes[at] ^= static_cast<uint8_t>(1u << Between(0, 7)); break;
                case 1: bytes[at] = kInterestingBytes[Index(std::size(kInterestingBytes))]; break;
                case 2: {   // a count, length or id overwritten
                    const int32_t v = kInterestingInts[Index(std::size(kInterestingInts))];
                    // Lowest byte first: -101 becomes 9b ff ff ff. Near the end of the file only
                    // the bytes that fit are written, so the length stays the same.
                    for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = uint8_t(uint32_t(v) >> (8 * i));
                    break;
                }
                case 3: bytes.resize(at); break;
                case 4: bytes.erase(bytes.begin() + long(at), bytes.begin() + long(std::min(bytes.size(), at + Index(16) + 1))); break;
                case 5: {   // a span repeated
                    const size_t n = std::min(bytes.size() - at, Index(32) + 1);
                    // The span is copied first because vector::insert must not be given iterators
                    // into the vector it changes.
                    std::vector<uint8_t> span(bytes.begin() + long(at), bytes.begin() + long(at + n));
                    bytes.insert(bytes.begin() + long(Index(bytes.size())), span.begin(), span.end());
                    break;
                }
                case 6: {   // a span of another file spliced in
                    const size_t from = Index(other.size()), n = std::min(other.size() - from, Index(64) + 1);
                    bytes.insert(bytes.begin() + long(at), other.begin() + long(from), other.begin() + long(from + n));
                    break;
                }
                case 7: bytes.insert(bytes.begin() + long(at), uint8_t(Between(0, 255))); break;
                default: bytes[at] = uint8_t(Between(0, 255)); break;
            }
        }
        return bytes;
    }

private:
    static constexpr uint8_t kInterestingBytes[] = {0, 1, 5, 7, 9, 10, 11, 12, 0x7f, 0x80, 0xff};
    static constexpr int32_t kInterestingInts[] = {0, 1, -1, 2, 3, 4, -101, 255, 256, 65536, 0x7fffffff,
                                                   int32_t(0x80000000), 2000000000, 100000, 100001};
    int Between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(_random); }
    // An empty range gives 0, since n - 1 would wrap to the largest size_t.
    size_t Index(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(_random) : 0; }
    std::mt19937 _random;
};

}  // namespace

TEST(BlueprintFuzz, MutatedFilesAreReadOrRefusedNeverWorse) {
    const std::vector<std::vector<uint8_t>> seeds = Seeds();
    Mutator mutator(20270102);
    constexpr int kRounds = 40000;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int accepted = 0, refused = 0, round = 0;
    for (; round < kRounds && std::chrono::steady_clock::now() < deadline; ++round) {
        const std::vector<uint8_t>& seed = seeds[size_t(round) % seeds.size()];
        // The donor changes every 7 rounds and the seed every round, so 28 rounds pair each of the
        // four seeds with each donor.
        const std::vector<uint8_t> file = mutator.Mutate(seed, seeds[size_t(round / 7) % seeds.size()]);
        Blueprint b;
        std::string error;
        if (!BlueprintCodec::Read(file, b, error)) {
            ++refused;
            // The string starts empty in each round, so text in it comes from this Read.
            ASSERT_FALSE(error.empty()) << "round " << round;
            continue;
        }
        ++accepted;
        Blueprint again;
        ASSERT_TRUE(BlueprintCodec::Read(BlueprintCodec::Write(b), again, error)) << "round " << round << ": " << error;
        ASSERT_EQ(again, b) << "round " << round;
    }
    EXPECT_GT(round, 2000) << "the loop ran too few rounds to mean anything";
    EXPECT_GT(accepted, 0) << "no mutation kept a file valid: the mutations never reach the values";
    EXPECT_GT(refused, round / 2) << "most damage must be noticed";
}
