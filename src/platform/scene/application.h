#pragma once
// Facts about the running program that game code may ask: the platform kind, the development-build flag, the
// frame rate asked for, the data folder and the device language. The runner fills them in from the command line.
#include <string>

namespace engine {

class Application {
public:
    static bool isMobilePlatform() { return _mobile; }
    static void SetMobilePlatform(bool on) { _mobile = on; }
    // On in Debug builds; the command line can force it either way.
    static bool isDevelopmentBuild() { return _dev; }
    static void SetDevelopmentBuild(bool on) { _dev = on; }
    static int targetFrameRate() { return _targetFrameRate; }
    static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    static const std::string& persistentDataPath() { return _dataPath; }
    static void SetPersistentDataPath(std::string path) { _dataPath = std::move(path); }
    // "English", "Russian", … as the system reports it.
    static const std::string& systemLanguage() { return _language; }
    static void SetSystemLanguage(std::string language) { _language = std::move(language); }
    static bool isHeadless() { return _headless; }
    static void SetHeadless(bool on) { _headless = on; }
    static void Quit() { _quitRequested = true; }
    static bool quitRequested() { return _quitRequested; }
    static void ResetQuit() { _quitRequested = false; }

private:
    static inline bool _mobile = false;
    static inline bool _dev = KORVANE_DEV_BUILD_DEFAULT;
    static inline int _targetFrameRate = -1;
    static inline std::string _dataPath = ".";
    static inline std::string _language = "English";
    static inline bool _headless = false;
    static inline bool _quitRequested = false;
};

}  // namespace engine
