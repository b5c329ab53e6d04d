// The blueprint file: the sample written by an independent writer loads to exactly the values beside it, our
// writer lays the same blueprint out byte for byte as that writer did, every valid variation of the layout loads,
// and every damaged or foreign file is refused with a reason.
#include "nrbf_builder.h"
#include "persistence/blueprint_codec.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <cmath>
#include <fstream>
#include <limits>

using Korvane::BlueprintCodec;
using namespace Korvane::BlueprintRecords;
using namespace blueprint_test;

namespace {

// The at() lookups throw on a missing key, so a sample JSON without a coordinate stops the test
// instead of quietly giving zero.
SVector3 V(const nlohmann::json& j) { return {j.at("x").get<float>(), j.at("y").get<float>()}; }

// The sample's values as its JSON states them, read independently of the codec.
Blueprint SampleFromJson() {
    std::ifstream in(DataPath("blueprint-sample.json"));
    const nlohmann::json j = nlohmann::json::parse(in);
    // The records below are filled by position, in the order their members are declared. Swapping
    // two members of the same type in a record would still compile here and put the values in the
    // wrong places, so this function has to change along with the records.
    Blueprint b;
    for (const auto& p : j.at("BlueprintPlanks"))
        b.BlueprintPlanks.push_back({p.at("Timestamp").get<double>(), V(p.at("StartPosition")),
                                     V(p.at("FinalPosition")), p.at("Rotation").get<float>(),
                                     p.at("IsFrozen").get<bool>()});
    for (const auto& p : j.at("BlueprintParts"))
        b.BlueprintParts.push_back({p.at("TemplateName").get<std::string>(), V(p.at("Position")),
                                    p.at("Rotation").get<float>(), V(p.at("Scale")), p.at("IsFrozen").get<bool>()});
    for (const auto& r : j.at("BlueprintRopes"))
        b.BlueprintRopes.push_back({V(r.at("StartPosition")), V(r.at("FinalPosition")), r.at("Distance").get<float>()});
    return b;
}

// Reads a stream that has to load, and shows the reader's own reason if it does not. The check is
// not fatal, so after a failure the caller still gets a blueprint back; tests that index into it
// assert the size first.
Blueprint ReadOk(const std::vector<uint8_t>& bytes) {
    Blueprint b;
    std::string error;
    EXPECT_TRUE(BlueprintCodec::Read(bytes, b, error)) << error;
    return b;
}

// Reads a stream that has to fail and returns the message, so that the caller can check why it
// failed. The blueprint goes in with one part already in it: a reader that cleared or filled its
// output before finding the fault would change that count.
std::string Refused(const std::vector<uint8_t>& bytes) {
    Blueprint b;
    b.BlueprintParts.push_back({"untouched", {}, 0, {}, false});
    std::string error;
    EXPECT_FALSE(BlueprintCodec::Read(bytes, b, error));
    EXPECT_EQ(b.BlueprintParts.size(), 1u) << "a refused read leaves the blueprint as it was";
    EXPECT_FALSE(error.empty());
    return error;
}

// A small valid stream in the sample's shape: one plank, one part, no ropes.
NrbfBuilder& OnePlankOnePart(NrbfBuilder& b) {
    // The root, object 1, refers to its planks, parts and ropes as objects 2, 3 and 4, so the
    // arrays below have to carry these ids.
    b.Header().Library().Root();
    // The first vector, -2, brings the description of its class with it; later vectors name -2 as
    // their last argument and write only their values. Read back, this is a plank of time 5 from
    // (1, 2) to (3, 4), with rotation 0 and not frozen.
    b.Array(2, 1, kPlank).Class(-1, kPlank, PlankMembers()).F64(5).Vector(-2, 1, 2).Vector(-3, 3, 4, -2).F32(0).U8(0);
    // The part takes its vector layout from -2 as well, although that was described inside the
    // planks array: class descriptions hold for the whole stream.
    b.Array(3, 1, kPart).Class(-4, kPart, PartMembers()).String(-5, "Crate").Vector(-6, 0, 1, -2).F32(10);
    b.Vector(-7, 1, 1, -2).U8(1);
    // The end record is left to the caller. One test below leaves it out to get an unfinished
    // file, another writes a byte after it.
    return b.Array(4, 0, kRope);
}

}  // namespace

TEST(BlueprintCodec, SampleLoadsToExactlyItsValues) {
    const std::vector<uint8_t> sample = ReadBytes(DataPath("blueprint-sample.bp"));
    // Checks the size first, so that a replaced or damaged sample is reported as such and not as a
    // fault of the reader.
    ASSERT_EQ(sample.size(), 1339u);
    const Blueprint expected = SampleFromJson();
    const Blueprint loaded = ReadOk(sample);
    EXPECT_EQ(loaded, expected);
    // Fatal, because the next lines index into the array; an EXPECT would let them run past the
    // end of a short one.
    ASSERT_EQ(loaded.BlueprintPlanks.size(), 2u);
    // The fraction .625 is 5/8 and the whole number needs 41 bits, so the value fits a double
    // exactly and can be compared with ==.
    EXPECT_EQ(loaded.BlueprintPlanks[0].Timestamp, 1766400000123.625);   // every bit of the double
    ASSERT_EQ(loaded.BlueprintParts.size(), 2u);
    // Four letters but eight bytes in UTF-8, so a reader that took the length for a count of
    // letters would fail here.
    EXPECT_EQ(loaded.BlueprintParts[1].TemplateName, "Ящик");
    // The negative x checks that the sign of a scale is kept. The extra parentheses are needed
    // because the macro would take the comma inside the braces for the start of another argument.
    EXPECT_EQ(loaded.BlueprintParts[1].Scale, (SVector3{-1, 2}));
}

TEST(BlueprintCodec, WritesTheSampleAsTheIndependentWriterDid) {
    const std::vector<uint8_t> sample = ReadBytes(DataPath("blueprint-sample.bp"));
    // Written from the JSON values and not from the loaded sample: otherwise a mistake made alike
    // in reading and writing would cancel itself out.
    const std::vector<uint8_t> ours = BlueprintCodec::Write(SampleFromJson());
    // Equal bytes fix more than the values: object ids, the order of the records and the places
    // where a class is described or only referred to must all agree.
    EXPECT_EQ(ours, sample);
    EXPECT_EQ(ReadOk(ours), SampleFromJson());
}

TEST(BlueprintCodec, EdgeCasesSurviveTheRoundTrip) {
    Blueprint noPlanks = SampleFromJson();
    noPlanks.BlueprintPlanks.clear();
    Blueprint onlyRopes;
    onlyRopes.BlueprintRopes.push_back({{1, 2}, {3, 4}, 0.5f});
    Blueprint sameMillisecond;   // built in one millisecond: the file keeps their order
    for (int i = 0; i < 3; ++i)
        sameMillisecond.BlueprintPlanks.push_back({1766400000123.625, {float(i), 0}, {float(i), 1}, 90, false});
    Blueprint precise;   // neighbouring doubles stay apart
    // Doubles of this size lie 1/4096 apart, so nextafter gives a time about 0.00024 later. Floats
    // here are 131072 apart, so a time that passed through a float would merge the two planks. The
    // later one is added first, which also shows that the codec keeps the given order and does not
    // sort.
    const double t = 1766400000123.625;
    precise.BlueprintPlanks.push_back({std::nextafter(t, 2 * t), {}, {1, 0}, 0, false});
    precise.BlueprintPlanks.push_back({t, {}, {1, 0}, 359.99f, true});
    Blueprint manyParts;   // class-with-id records all the way down, names of every kind
    // Halves and quarters are exact in a float, so the positions can be compared without a
    // tolerance. Part 3, for example, is a frozen "Crate" at (1.5, -0.75), turned by 3.
    for (int i = 0; i < 500; ++i)
        manyParts.BlueprintParts.push_back({i % 2 ? "Crate" : "", {i * 0.5f, -i * 0.25f}, float(i), {-1, 2}, i % 3 == 0});
    const std::pair<const char*, Blueprint> cases[] = {{"empty", Blueprint{}},
                                                       {"no planks", noPlanks},
                                                       {"only ropes", onlyRopes},
                                                       {"same millisecond", sameMillisecond},
                                                       {"neighbouring timestamps", precise},
                                                       {"500 parts", manyParts}};
    for (const auto& [name, blueprint] : cases) {
        const std::vector<uint8_t> bytes = BlueprintCodec::Write(blueprint);
        Blueprint back;
        std::string error;
        // Fatal: after a refused read there is nothing to compare. The name tells which case ended
        // the test.
        ASSERT_TRUE(BlueprintCodec::Read(bytes, back, error)) << name << ": " << error;
        EXPECT_EQ(back, blueprint) << name;
        // The bytes must depend on the values alone, not on whether the blueprint was built in
        // memory or came from a file.
        EXPECT_EQ(BlueprintCodec::Write(back), bytes) << name << ": writing is repeatable";
    }
}

// Layouts another writer may produce under the format: all of them load to the same values.
TEST(BlueprintCodec, ReadsEveryValidLayout) {
    // One plank of time 5, one frozen crate turned by 10, no ropes: the values OnePlankOnePart
    // writes. The streams below must all give this, whatever their order.
    const Blueprint expected{{{5, {1, 2}, {3, 4}, 0, false}}, {{"Crate", {0, 1}, 10, {1, 1}, true}}, {}};
    NrbfBuilder plain;
    OnePlankOnePart(plain).End();
    EXPECT_EQ(ReadOk(plain.bytes), expected) << "the plain layout";

    NrbfBuilder reordered;   // arrays after the root in another order, members of a class in another order
    // The arrays come as 4, 3, 2 while the root refers to 2, 3, 4, so the reader has to match them
    // by id and not by their place in the stream.
    reordered.Header().Library().Root().Array(4, 0, kRope).Array(3, 1, kPart);
    // Values follow the order in which the class lists its members, so from here on the part's
    // values are written backwards: frozen first, the template name last.
    reordered.Class(-4, kPart, {{"IsFrozen", 0, 1}, {"Scale", 4, 0, kVector}, {"Rotation", 0, 11},
                                {"Position", 4, 0, kVector}, {"TemplateName", 1}});
    // This vector class lists y before x, and the vectors that borrow from -7 follow it: the
    // arguments 1, 0 of vector -6 mean y = 1 and x = 0, which is the position (0, 1).
    reordered.U8(1).Class(-7, kVector, {{"y", 0, 11}, {"x", 0, 11}}).F32(1).F32(1).F32(10).Vector(-6, 1, 0, -7);
    reordered.String(-5, "Crate").Array(2, 1, kPlank).Class(-1, kPlank, PlankMembers()).F64(5);
    // The same turn again: 2, 1 is the point (1, 2) and 4, 3 is (3, 4). A reader that assumed x
    // first would swap them.
    reordered.Vector(-2, 2, 1, -7).Vector(-3, 4, 3, -7).F32(0).U8(0).End();
    EXPECT_EQ(ReadOk(reordered.bytes), expected) << "another order";

    NrbfBuilder inlineArrays;   // the arrays written in place of the references, a library record before each
    // The root class is written out by hand here, since Root() would put references where the
    // three arrays are to stand.
    inlineArrays.Header().Library().Class(1, kBlueprint, BlueprintMembers());
    // The plank's class belongs to library 7 and the part's to library 8. Both must load as usual:
    // a class is known by its name, and its library only has to be declared before it.
    inlineArrays.Library(7, "Other").Array(2, 1, kPlank, 7).Class(-1, kPlank, PlankMembers(), 7).F64(5);
    inlineArrays.Vector(-2, 1, 2).Vector(-3, 3, 4, -2).F32(0).U8(0).Array(3, 1, kPart).Library(8, "Third");
    inlineArrays.Class(-4, kPart, PartMembers(), 8).String(-5, "Crate").Vector(-6, 0, 1, -2).F32(10);
    inlineArrays.Vector(-7, 1, 1, -2).U8(1).Array(4, 0, kRope).End();
    EXPECT_EQ(ReadOk(inlineArrays.bytes), expected) << "arrays in place";
}

TEST(BlueprintCodec, RepeatedTemplateNamesAreReferences) {
    NrbfBuilder b;   // a name used again before its string (a top-level string later), and one used again after
    // Array 3 holds four parts, each getting its name in another way: a string in place, a
    // reference back, a reference ahead and a null.
    b.Header().Library().Root().Array(2, 0, kPlank).Array(3, 4, kPart);
    b.Class(-1, kPart, PartMembers()).String(-2, "Crate").Vector(-3, 0, 0).F32(0).Vector(-4, 1, 1, -3).U8(0);
    // Object -5 takes its member layout from object -1, so only its values follow. Its name points
    // back to the string -2.
    b.ClassWithId(-5, -1).Reference(-2).Vector(-6, 1, 0, -3).F32(0).Vector(-7, 1, 1, -3).U8(0);
    // String 40 has not been read yet at this point; it follows the ropes array. The reader can
    // settle this name only after it has gone further through the stream.
    b.ClassWithId(-8, -1).Reference(40).Vector(-9, 2, 0, -3).F32(0).Vector(-10, 1, 1, -3).U8(0);
    b.ClassWithId(-11, -1).Null().Vector(-12, 3, 0, -3).F32(0).Vector(-13, 1, 1, -3).U8(0);
    b.Array(4, 0, kRope).String(40, "Ball").End();
    const Blueprint loaded = ReadOk(b.bytes);
    ASSERT_EQ(loaded.BlueprintParts.size(), 4u);
    EXPECT_EQ(loaded.BlueprintParts[0].TemplateName, "Crate");
    EXPECT_EQ(loaded.BlueprintParts[1].TemplateName, "Crate");
    EXPECT_EQ(loaded.BlueprintParts[2].TemplateName, "Ball");
    EXPECT_EQ(loaded.BlueprintParts[3].TemplateName, "") << "a null name names no template";
}

TEST(BlueprintCodec, BrokenUtf8InANameIsReplaced) {
    NrbfBuilder b;
    b.Header().Library().Root().Array(2, 0, kPlank).Array(3, 1, kPart);
    // The literal is split after \xff because a hexadecimal escape takes in every hex digit that
    // follows, and the "a" of "ate" is one. The byte 0xff occurs nowhere in valid UTF-8.
    b.Class(-1, kPart, PartMembers()).String(-2, "Cr\xff" "ate").Vector(-3, 0, 0).F32(0).Vector(-4, 1, 1, -3).U8(0);
    b.Array(4, 0, kRope).End();
    // The three bytes ef bf bd are U+FFFD, the replacement character. One bad byte becomes one
    // such character and the letters around it stay, so six bytes turn into eight.
    EXPECT_EQ(ReadOk(b.bytes).BlueprintParts.at(0).TemplateName, "Cr\xef\xbf\xbd" "ate");
}

// Every prefix of a valid file is refused: the reader never reads past the end, and never takes half a file.
TEST(BlueprintCodec, EveryTruncationIsRefused) {
    const std::vector<uint8_t> sample = ReadBytes(DataPath("blueprint-sample.bp"));
    // Starts with the empty file and stops one byte short of the whole one, which is valid and
    // must not be refused.
    for (size_t n = 0; n < sample.size(); ++n) {
        // Each prefix is copied into a vector of its own, so the data really ends at n and a
        // memory checker can notice a read beyond it.
        std::vector<uint8_t> cut(sample.begin(), sample.begin() + static_cast<long>(n));
        Blueprint b;
        std::string error;
        EXPECT_FALSE(BlueprintCodec::Read(cut, b, error)) << n << " bytes";
        EXPECT_FALSE(error.empty()) << n << " bytes";
    }
}

TEST(BlueprintCodec, RefusesDamagedAndForeignFiles) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;   // a part of the message
    };
    // Gives each case a fresh builder and hands back its bytes, so no ids or records carry over
    // from one case to another.
    auto stream = [](auto&& build) {
        NrbfBuilder b;
        build(b);
        return b.bytes;
    };
    // Writes everything up to the description of the plank's class and stops before its values.
    // The reader therefore has to find the fault in the description itself; one that put the check
    // off would complain about the end of the file instead. The cases edit PlankMembers() by
    // index: 1 is StartPosition, 3 is Rotation, 4 is IsFrozen. Copying 3 over 4 also removes
    // IsFrozen, yet the repeated member is what must be reported.
    const auto plankClass = [](NrbfBuilder& b, std::vector<Member> members) {
        b.Header().Library().Root().Array(2, 1, kPlank).Class(-1, kPlank, members);
    };
    std::vector<uint8_t> trailing = stream([](NrbfBuilder& b) { OnePlankOnePart(b).End().U8(0); });
    // Counts meet two checks: 2000000000 planks exceed the fixed limit, while 90000 pass it and
    // fail against the few bytes left. Text lengths come seven bits to a byte, lowest first, with
    // the high bit set while more follow. Five bytes are enough for any 32-bit length, so a fifth
    // that still asks for more is malformed; ff ff 7f is well formed but means 2097151, far over
    // 4096.
    const Case cases[] = {
        {"random bytes", {0x4d, 0x5a, 0x90, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04}, "not a blueprint file"},
        {"empty", {}, "empty"},
        {"another version", stream([](NrbfBuilder& b) { b.Header(1, 2, 0); }), "version 2.0"},
        {"trailing bytes", trailing, "follow the end"},
        {"no message end", stream([](NrbfBuilder& b) { OnePlankOnePart(b); }), "ends inside"},
        {"two billion planks", stream([](NrbfBuilder& b) { b.Header().Library().Root().Array(2, 2000000000, kPlank); }),
         "at most"},
        {"more elements than bytes",
         stream([](NrbfBuilder& b) { b.Header().Library().Root().Array(2, 90000, kPlank).End(); }), "bytes left"},
        {"negative length", stream([](NrbfBuilder& b) { b.Header().Library().Root().Array(2, -1, kPlank); }),
         "claims -1"},
        {"unknown class", stream([](NrbfBuilder& b) { b.Header().Library().Class(1, "System.Object", {}); }),
         "unknown class"},
        {"missing member", stream([&](NrbfBuilder& b) { auto m = PlankMembers(); m.pop_back(); plankClass(b, m); }),
         "lacks its member \"IsFrozen\""},
        {"unknown member",
         stream([&](NrbfBuilder& b) { auto m = PlankMembers(); m[4].name = "IsBroken"; plankClass(b, m); }),
         "unknown member \"IsBroken\""},
        {"member twice",
         stream([&](NrbfBuilder& b) { auto m = PlankMembers(); m[4] = m[3]; plankClass(b, m); }), "twice"},
        {"rotation as a double",
         stream([&](NrbfBuilder& b) { auto m = PlankMembers(); m[3].primitive = 6; plankClass(b, m); }),
         "\"Rotation\" of \"Korvane.BlueprintsPanel+BlueprintPlank\" has the wrong type"},
        {"position of another class",
         stream([&](NrbfBuilder& b) { auto m = PlankMembers(); m[1].className = "UnityEngine.Vector3"; plankClass(b, m); }),
         "\"StartPosition\" of \"Korvane.BlueprintsPanel+BlueprintPlank\" has the wrong type"},
        {"part in the planks array",
         stream([](NrbfBuilder& b) { b.Header().Library().Root().Array(2, 1, kPlank).Class(-1, kPart, PartMembers()); }),
         "a BlueprintPart stands where a BlueprintPlank belongs"},
        {"undeclared library", stream([](NrbfBuilder& b) { b.Header().Root(); }), "does not declare"},
        {"unknown metadata",
         stream([](NrbfBuilder& b) { b.Header().Library().Root().Array(2, 1, kPlank).ClassWithId(-1, -50); }),
         "class metadata -50"},
        {"id used twice",
         stream([](NrbfBuilder& b) { b.Header().Library().Root().Array(2, 1, kPlank).Class(2, kPlank, PlankMembers()); }),
         "used twice"},
        {"null array", stream([](NrbfBuilder& b) { b.Header().Library().Class(1, kBlueprint, BlueprintMembers()).Null(); }),
         "no BlueprintPlanks array"},
        {"dangling array reference",
         stream([](NrbfBuilder& b) { b.Header().Library().Root().Array(2, 0, kPlank).Array(3, 0, kPart).End(); }),
         "refers to object 4"},
        {"arrays swapped",
         stream([](NrbfBuilder& b) {
             // All three arrays are empty, so no element can give the mistake away: the class
             // named by the array itself has to be compared.
             b.Header().Library().Root().Array(2, 0, kPart).Array(3, 0, kPlank).Array(4, 0, kRope).End();
         }),
         "refers to an array of BlueprintPart"},
        {"root is not the blueprint",
         stream([](NrbfBuilder& b) {
             // The header names object 4 as the root, but that is the ropes array; the blueprint
             // is still object 1.
             b.Header(4).Library().Root().Array(2, 0, kPlank).Array(3, 0, kPart).Array(4, 0, kRope).End();
         }),
         "root"},
        {"vector outside an array", stream([](NrbfBuilder& b) { b.Header().Library().Vector(-1, 0, 0); }),
         "outside any array"},
        {"unsupported record",
         stream([](NrbfBuilder& b) { b.Header().Library().U8(16).I32(1).I32(0); }), "type 16"},
        {"not a number",
         stream([](NrbfBuilder& b) {
             // The bits form a readable float, so only a check of the value can refuse it. The
             // stream breaks off after this vector, which means the check must come as the value
             // is read and not at the end.
             b.Header().Library().Root().Array(2, 1, kPlank).Class(-1, kPlank, PlankMembers()).F64(1);
             b.Vector(-2, std::numeric_limits<float>::quiet_NaN(), 0);
         }),
         "StartPosition of a BlueprintPlank is not a finite number"},
        {"endless length prefix",
         stream([](NrbfBuilder& b) { b.Header().U8(12).I32(2).U8(0xff).U8(0xff).U8(0xff).U8(0xff).U8(0xff).U8(1); }),
         "malformed"},
        {"huge name", stream([](NrbfBuilder& b) { b.Header().U8(12).I32(2).U8(0xff).U8(0xff).U8(0x7f); }),
         "at most 4096"},
    };
    for (const Case& c : cases) {
        const std::string error = Refused(c.bytes);
        // Many of these streams also break off early, so a refusal alone would prove little.
        // Looking for the reason shows that the intended check was the one that spoke.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(BlueprintCodec, RefusesFilesLargerThanTheLimit) {
    // One byte over the limit. The zeros are no blueprint either, so the message about the size
    // shows that the size is looked at before the contents.
    std::vector<uint8_t> big(BlueprintCodec::kMaxFileBytes + 1, 0);
    EXPECT_NE(Refused(big).find("at most"), std::string::npos);
}

// A name from the file that a refusal quotes is cut short and loses its control characters: the reason is shown on
// the panel's status line.
TEST(BlueprintCodec, RefusalsQuoteNamesFromTheFileShortAndOnOneLine) {
    NrbfBuilder b;
    // The name has 3010 characters, under the limit of 4096, so it gets past the length check and
    // is refused as an unknown class, the message that quotes it.
    b.Header().Library().Class(1, "Evil\nClass" + std::string(3000, 'x'), {});
    const std::string error = Refused(b.bytes);
    EXPECT_LT(error.size(), 100u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // The line break has become a question mark and the start of the name is kept, so the player
    // can still tell which class was meant.
    EXPECT_NE(error.find("unknown class \"Evil?Class"), std::string::npos) << error;
}
