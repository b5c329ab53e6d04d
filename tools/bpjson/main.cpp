// bpjson: blueprint files for people. Prints a blueprint file as JSON, or writes one from JSON, with the game's own
// reader and writer, so a file it accepts is one the game loads. Players share and hand-edit blueprints with it.
//
//   bpjson FILE.bp                 print the blueprint as JSON
//   bpjson --write FILE.bp < J     write FILE.bp from the JSON blueprint J (the form the first command prints)
//
// A file or JSON it refuses makes it exit with status 1 and the reason on standard error; a wrong command line
// exits with status 2.
#include "blueprint_json.h"
#include "persistence/blueprint_codec.h"
#include "platform/storage/data_folder.h"
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>

using Korvane::BlueprintCodec;
using Korvane::BlueprintRecords::Blueprint;

namespace {

constexpr int kRefused = 1;
constexpr int kUsage = 2;
// JSON is wordier than the file: room for the largest blueprint the game reads.
constexpr size_t kMaxJsonBytes = 16 * BlueprintCodec::kMaxFileBytes;

int Fail(const std::string& what, const std::string& reason) {
    std::cerr << "bpjson: " << what << ": " << reason << "\n";
    return kRefused;
}

int Usage() {
    std::cerr << "usage: bpjson FILE.bp              print the blueprint in FILE.bp as JSON\n"
                 "       bpjson --write FILE.bp      write FILE.bp from the JSON blueprint on standard input\n";
    return kUsage;
}

int Print(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Fail(path, "no such file");
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return Fail(path, ec.message());
    if (size > BlueprintCodec::kMaxFileBytes) return Fail(path, "the file is too large to be a blueprint");
    std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAll(path);
    if (!bytes) return Fail(path, "the file cannot be read");
    Blueprint blueprint;
    std::string error;
    if (!BlueprintCodec::Read(*bytes, blueprint, error)) return Fail(path, error);
    std::cout << bpjson::ToJson(blueprint).dump(1) << "\n";
    return std::cout ? 0 : Fail(path, "standard output cannot be written");
}

int Write(const std::string& path) {
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        text.append(buffer, n);
        if (text.size() > kMaxJsonBytes) return Fail("standard input", "too much JSON for one blueprint");
    }
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return Fail("standard input", "not JSON");
    Blueprint blueprint;
    std::string error;
    if (!bpjson::FromJson(json, blueprint, error)) return Fail("standard input", error);
    // Read back before writing: a blueprint the game would refuse (too many records, too long a name) is not
    // written at all.
    const std::vector<uint8_t> bytes = BlueprintCodec::Write(blueprint);
    Blueprint check;
    if (!BlueprintCodec::Read(bytes, check, error)) return Fail("standard input", error);
    if (!engine::Files::WriteAtomic(path, bytes.data(), bytes.size(), &error)) return Fail(path, error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && !args[0].starts_with("--")) return Print(args[0]);
    if (args.size() == 2 && args[0] == "--write") return Write(args[1]);
    return Usage();
}
