#pragma once
// A fresh data folder for one test, removed afterwards; the key-value store is closed on both sides so no test
// sees another's values.
#include "platform/scene/application.h"
#include "platform/storage/key_value_store.h"
#include <cstdlib>
#include <filesystem>
#include <string>

namespace storage_test {

struct TempDataFolder {
    TempDataFolder() {
        char pattern[] = "/tmp/korvane-storage-XXXXXX";
        path = mkdtemp(pattern);
        previous = engine::Application::persistentDataPath();
        engine::KeyValueStore::CloseWithoutSaving();
        engine::Application::SetPersistentDataPath(path);
    }
    ~TempDataFolder() {
        engine::KeyValueStore::CloseWithoutSaving();
        engine::Application::SetPersistentDataPath(previous);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return path + "/" + name; }
    std::string path, previous;
};

}  // namespace storage_test
