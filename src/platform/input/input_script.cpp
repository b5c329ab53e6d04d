/*
 * Reads a JSON list of timed input events, checks that it can be played, and plays it into
 * InputFeed frame by frame. Load reads a file of bounded size and hands its text to Parse, which
 * reads each event, sorts them by frame and lets Checker walk through them. Faults travel as
 * exceptions inside and come out as one error text, with the output script left untouched.
 * ScriptPlayer::Play then pushes the events due in a frame. It keeps its place in the list and the
 * releases it owes for one-frame presses between calls, so frames must be played in rising order.
 */
#include "platform/input/input_script.h"
#include "platform/input/input_feed.h"
#include "platform/scene/application.h"
#include "platform/scene/log.h"
#include <nlohmann/json.hpp>
#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <fstream>
#include <map>
#include <set>

namespace engine {

namespace {

using Json = nlohmann::json;

// A fault in one event, carried out of the parser as an exception that never leaves this file.
struct Fault {
    // The readers throw it without saying which event is meant, and Parse puts that in front.
    // Checker's texts already begin with it.
    std::string text;
};

// A frame of 0 means the frame is not known yet, so Where(3, 0) gives "event [3]" and Where(3, 12)
// gives "event [3] (frame 12)".
std::string Where(int index, int frame) {
    return frame > 0 ? fmt::format("event [{}] (frame {})", index, frame) : fmt::format("event [{}]", index);
}

// Being noreturn, it lets callers end on it without returning a value, as Frame does.
[[noreturn]] void Fail(std::string text) { throw Fault{std::move(text)}; }

constexpr size_t kShown = 40;   // how much of an offending value a message quotes

// Writes the start of a value as JSON into `out`, stopping once `out` is longer than kShown: a huge or deeply
// nested value is never written out whole only to be cut.
void ShowInto(const Json& v, std::string& out) {
    // Each nested level adds at least its opening bracket, so this test also bounds the recursion
    // to about kShown levels.
    if (out.size() > kShown) return;
    if (v.is_string()) {
        out += '"' + Printable(v.get_ref<const std::string&>(), kShown) + '"';
    } else if (v.is_array() || v.is_object()) {
        out += v.is_array() ? '[' : '{';
        bool first = true;
        // The length is tested again before each element, so a list of a million numbers stops
        // after the first few dozen characters.
        for (auto it = v.begin(); it != v.end() && out.size() <= kShown; ++it, first = false) {
            if (!first) out += ',';
            if (v.is_object()) out += '"' + Printable(it.key(), kShown) + "\":";
            ShowInto(*it, out);
        }
        out += v.is_array() ? ']' : '}';
    } else {
        out += v.dump();   // a number, true, false or null: short
    }
}

std::string Show(const Json& v) {
    std::string s;
    ShowInto(v, s);
    // A cut text is 37 characters plus three dots, which makes 40 in all.
    return s.size() > kShown ? s.substr(0, kShown - 3) + "..." : s;
}

// Whether a whole number lies in [lo, hi]. The reader keeps numbers from 0 up as unsigned, so one beyond 64 bits
// signed is compared as what it is rather than as the negative number it would wrap to.
bool InRange(const Json& v, int64_t lo, int64_t hi) {
    // `hi` must be 0 or more, since a negative one would turn into a huge unsigned bound. Once u
    // <= hi holds, u fits the signed type and the second cast is exact: 18446744073709551615 fails
    // the first test instead of passing as -1.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        return u <= static_cast<uint64_t>(hi) && static_cast<int64_t>(u) >= lo;
    }
    // Numbers written with a minus sign arrive here.
    int64_t n = v.get<int64_t>();
    return n >= lo && n <= hi;
}

int Frame(const Json& ev) {
    auto it = ev.find("frame");
    if (it == ev.end()) Fail("\"frame\" is missing");
    // 5.0 and 1e3 are floating-point numbers to the reader and are refused, and so is a whole
    // number too long for 64 bits.
    if (!it->is_number_integer()) Fail(fmt::format("\"frame\" must be a whole number, not {}", Show(*it)));
    if (InRange(*it, 1, InputScript::kMaxFrame)) return it->get<int>();
    // Tells the two ways of being out of range apart: 0 and below are caught here, so what is left
    // for the last message is above kMaxFrame.
    if (InRange(*it, std::numeric_limits<int64_t>::min(), 0))
        Fail(fmt::format("\"frame\" must be 1 or more (the first frame is 1), not {}", Show(*it)));
    Fail(fmt::format("\"frame\" {} is beyond {}", Show(*it), InputScript::kMaxFrame));
}

// The field must be present: `at` throws if it is not, and Parse would report that in the
// library's words instead of ours. The range is tested as a double, before narrowing to float.
float Number(const Json& ev, const char* field) {
    const Json& v = ev.at(field);
    if (!v.is_number()) Fail(fmt::format("\"{}\" must be a number, not {}", field, Show(v)));
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e9) Fail(fmt::format("\"{}\" is out of range: {}", field, Show(v)));
    return static_cast<float>(d);
}

std::string String(const Json& ev, const char* field) {
    const Json& v = ev.at(field);
    if (!v.is_string()) Fail(fmt::format("\"{}\" must be a string, not {}", field, Show(v)));
    return v.get<std::string>();
}

// Both bounds are ints, so a value that passes InRange fits the int returned.
int WholeNumber(const Json& ev, const char* field, int lo, int hi) {
    const Json& v = ev.at(field);
    if (!v.is_number_integer()) Fail(fmt::format("\"{}\" must be a whole number, not {}", field, Show(v)));
    if (!InRange(v, lo, hi)) Fail(fmt::format("\"{}\" must be from {} to {}, not {}", field, lo, hi, Show(v)));
    return v.get<int>();
}

// Reads "x"/"y" (world) or "sx"/"sy" (screen); `need` says whether a position is required, allowed or refused.
enum class Position { Required, Optional, Refused };
// With no position and `need` Optional, `out` is left alone, and Play can tell that no point was
// given. `what` names the event in the messages for a missing or refused position.
void ReadPosition(const Json& ev, ScriptEvent& out, Position need, const char* what) {
    // One half of a pair is enough to count, so {"x": 5} alone is reported as incomplete rather
    // than ignored, and "x" with "sy" is reported as a mixture.
    bool world = ev.contains("x") || ev.contains("y");
    bool screen = ev.contains("sx") || ev.contains("sy");
    if (world && screen) Fail("give either \"x\"/\"y\" (world) or \"sx\"/\"sy\" (screen pixels), not both");
    if (need == Position::Refused && (world || screen)) Fail(fmt::format("{} takes no position", what));
    if (world) {
        if (!ev.contains("x") || !ev.contains("y")) Fail("a world position needs both \"x\" and \"y\"");
        out.space = ScriptEvent::Space::World;
        out.point = {Number(ev, "x"), Number(ev, "y")};
    } else if (screen) {
        if (!ev.contains("sx") || !ev.contains("sy")) Fail("a screen position needs both \"sx\" and \"sy\"");
        out.space = ScriptEvent::Space::Screen;
        out.point = {Number(ev, "sx"), Number(ev, "sy")};
    } else if (need == Position::Required) {
        Fail(fmt::format("{} needs a position: \"x\"/\"y\" (world) or \"sx\"/\"sy\" (screen pixels)", what));
    }
}

// A misspelt field is refused instead of being dropped silently, which would play something other
// than what was written. "frame" and "comment" are welcome in every event.
void CheckFields(const Json& ev, std::initializer_list<const char*> allowed) {
    for (auto it = ev.begin(); it != ev.end(); ++it) {
        const std::string& k = it.key();
        if (k == "frame" || k == "comment") continue;
        bool ok = std::any_of(allowed.begin(), allowed.end(), [&k](const char* a) { return k == a; });
        if (!ok) Fail(fmt::format("unknown field \"{}\" here", Printable(k)));
    }
}

Key ReadKey(const Json& v) {
    if (!v.is_string()) Fail(fmt::format("a key must be named by a string, not {}", Show(v)));
    Key k = KeyFromName(v.get<std::string>());
    if (k == Key::None) Fail(fmt::format("unknown key \"{}\"", Printable(v.get<std::string>())));
    return k;
}

// The field that names the kind also carries its main value, as in {"frame": 3, "key": "A"}. Each
// branch checks the field names first, then the values.
ScriptEvent ReadEvent(const Json& ev, int index, int frame) {
    ScriptEvent out;
    out.index = index;
    out.frame = frame;
    static const char* kKinds[] = {"mouse", "touch", "wheel", "key", "click", "screenshot", "text"};
    const char* kind = nullptr;
    // The search goes on after a hit so that an event naming two kinds is refused instead of the
    // first one winning.
    for (const char* k : kKinds)
        if (ev.contains(k)) {
            if (kind) Fail(fmt::format("one event does one thing: both \"{}\" and \"{}\"", kind, k));
            kind = k;
        }
    if (!kind) Fail("says nothing to do: give one of \"mouse\", \"touch\", \"wheel\", \"key\", \"click\", "
                    "\"screenshot\", \"text\"");
    std::string_view what = kind;

    if (what == "mouse") {
        CheckFields(ev, {"mouse", "button", "x", "y", "sx", "sy"});
        std::string action = String(ev, "mouse");
        if (action == "move") out.kind = ScriptEvent::Kind::MouseMove;
        else if (action == "down") out.kind = ScriptEvent::Kind::MouseDown;
        else if (action == "up") out.kind = ScriptEvent::Kind::MouseUp;
        else Fail(fmt::format("\"mouse\" must be \"down\", \"move\" or \"up\", not \"{}\"", Printable(action)));
        if (ev.contains("button")) {
            // A "button" on a move would have no effect, so it is refused.
            if (out.kind == ScriptEvent::Kind::MouseMove) Fail("a mouse move takes no \"button\"");
            out.button = WholeNumber(ev, "button", 0, detail::kMouseButtons - 1);
        }
        // The text "a mouse move" also suits presses and lifts, because with an Optional position
        // it appears in no message.
        ReadPosition(ev, out, out.kind == ScriptEvent::Kind::MouseMove ? Position::Required : Position::Optional,
                     "a mouse move");
    } else if (what == "touch") {
        CheckFields(ev, {"touch", "finger", "x", "y", "sx", "sy"});
        out.kind = ScriptEvent::Kind::Touch;
        std::string phase = String(ev, "touch");
        // Every known phase sets it, and the last branch throws, so it has a value when
        // ReadPosition gets it.
        Position need;
        if (phase == "began") { out.phase = TouchPhase::Began; need = Position::Required; }
        else if (phase == "moved") { out.phase = TouchPhase::Moved; need = Position::Required; }
        else if (phase == "stationary") { out.phase = TouchPhase::Stationary; need = Position::Refused; }
        else if (phase == "ended") { out.phase = TouchPhase::Ended; need = Position::Optional; }
        else if (phase == "canceled") { out.phase = TouchPhase::Canceled; need = Position::Optional; }
        else Fail(fmt::format("\"touch\" must be \"began\", \"moved\", \"stationary\", \"ended\" or \"canceled\", "
                              "not \"{}\"", Printable(phase)));
        if (!ev.contains("finger")) Fail("a touch needs \"finger\"");
        out.finger = WholeNumber(ev, "finger", 0, InputScript::kMaxFinger);
        ReadPosition(ev, out, need, fmt::format("a \"{}\" touch", phase).c_str());
    } else if (what == "wheel") {
        CheckFields(ev, {"wheel", "horizontal", "x", "y", "sx", "sy"});
        out.kind = ScriptEvent::Kind::Wheel;
        out.wheel.y = Number(ev, "wheel");
        if (ev.contains("horizontal")) out.wheel.x = Number(ev, "horizontal");
        ReadPosition(ev, out, Position::Optional, "a wheel event");
    } else if (what == "key") {
        CheckFields(ev, {"key", "mods", "action"});
        out.kind = ScriptEvent::Kind::Key;
        out.key = ReadKey(ev.at("key"));
        // Read before "mods", because whether modifiers are allowed depends on the action.
        if (ev.contains("action")) {
            std::string a = String(ev, "action");
            if (a == "press") out.action = ScriptEvent::KeyAction::Press;
            else if (a == "down") out.action = ScriptEvent::KeyAction::Down;
            else if (a == "up") out.action = ScriptEvent::KeyAction::Up;
            else Fail(fmt::format("\"action\" must be \"press\", \"down\" or \"up\", not \"{}\"", Printable(a)));
        }
        if (ev.contains("mods")) {
            const Json& mods = ev.at("mods");
            if (!mods.is_array()) Fail(fmt::format("\"mods\" must be a list of modifier keys, not {}", Show(mods)));
            // The modifiers of a press go up again by themselves in the next frame. With "down" or
            // "up" it would be unclear when to let go of them.
            if (out.action != ScriptEvent::KeyAction::Press)
                Fail("\"mods\" go with a key press; hold a modifier with its own \"action\": \"down\"");
            for (const Json& m : mods) {
                Key k = ReadKey(m);
                if (ModifierOfKey(k) == KeyMod::None)
                    Fail(fmt::format("\"{}\" is not a modifier key (LShift, RShift, LCtrl, RCtrl, LAlt, RAlt, LGui, "
                                     "RGui)", Printable(m.get<std::string>())));
                // Covers both a modifier listed twice and one that is the key itself, such as
                // "LShift" with "mods": ["LShift"].
                if (k == out.key || std::find(out.mods.begin(), out.mods.end(), k) != out.mods.end())
                    Fail(fmt::format("\"{}\" is named twice", Printable(m.get<std::string>())));
                out.mods.push_back(k);
            }
        }
    } else if (what == "click") {
        CheckFields(ev, {"click"});
        out.kind = ScriptEvent::Kind::Click;
        out.name = String(ev, "click");
        if (out.name.empty()) Fail("\"click\" needs the name of an interface element");
    } else if (what == "screenshot") {
        CheckFields(ev, {"screenshot"});
        out.kind = ScriptEvent::Kind::Screenshot;
        out.name = String(ev, "screenshot");
        // At least one character must precede the ending, and the size test comes first so that
        // the subtraction cannot wrap. The comparison minds upper and lower case: "a.PNG" is
        // refused.
        if (out.name.size() < 5 || out.name.compare(out.name.size() - 4, 4, ".png") != 0)
            Fail(fmt::format("a screenshot is a PNG file: the name must end in \".png\", not \"{}\"",
                             Printable(out.name)));
    } else {
        CheckFields(ev, {"text"});
        out.kind = ScriptEvent::Kind::Text;
        out.name = String(ev, "text");
        if (out.name.empty()) Fail("\"text\" is empty");
    }
    return out;
}

// Walks the sorted events as the player will, so a script whose presses and fingers do not add up is refused
// before anything runs.
class Checker {
public:
    // Returns the frame of the last release the script causes.
    int Check(const std::vector<ScriptEvent>& events) {
        // Events without a release count too, so a script that ends with a screenshot in frame 50
        // gives 50, one that ends with a key press in frame 50 gives 51, and an empty one gives 0.
        int last = 0;
        for (const ScriptEvent& e : events) {
            _where = Where(e.index, e.frame);
            // Releases that fall due come before the event itself, in the order Play uses, so a
            // click in frame 10 and another in frame 11 are fine while two in frame 10 are not.
            Advance(e.frame);
            last = std::max(last, e.frame);
            switch (e.kind) {
                case ScriptEvent::Kind::MouseMove: break;
                case ScriptEvent::Kind::MouseDown: Press(_buttons, e.button, e.frame, ButtonName(e.button)); break;
                case ScriptEvent::Kind::MouseUp: Lift(_buttons, e.button, e.frame, ButtonName(e.button)); break;
                case ScriptEvent::Kind::Touch: CheckTouch(e); break;
                case ScriptEvent::Kind::Click:
                    // A click counts as the left button on every platform, although Play uses a
                    // finger on mobile ones. A script is thus accepted or refused alike
                    // everywhere.
                    Press(_buttons, kMouseLeft, e.frame, "mouse button 0 (a click presses it)");
                    _pendingButton.push_back({e.frame + 1, kMouseLeft});
                    last = std::max(last, e.frame + 1);
                    break;
                case ScriptEvent::Kind::Key: last = std::max(last, CheckKey(e)); break;
                // These hold nothing down, so there is nothing to add up.
                case ScriptEvent::Kind::Wheel:
                case ScriptEvent::Kind::Screenshot:
                case ScriptEvent::Kind::Text: break;
            }
        }
        return last;
    }

private:
    // `since` is the frame of the press and serves the messages and Lift. `lastEvent` is read for
    // fingers alone.
    struct Held { bool down = false; int since = 0; int lastEvent = 0; };
    struct Pending { int frame; int code; };

    static std::string ButtonName(int b) { return fmt::format("mouse button {}", b); }
    static std::string FingerName(int f) { return fmt::format("finger {}", f); }

    // Releases of one-frame presses happen at the start of their frame.
    void Advance(int frame) {
        // Frames without events are not visited, so a release due in frame 11 may be handled when
        // the next event comes in frame 50.
        auto due = [frame](const Pending& p) { return p.frame <= frame; };
        for (const Pending& p : _pendingButton)
            if (due(p)) _buttons[p.code] = {false, 0, p.frame};
        for (const Pending& p : _pendingKey)
            if (due(p)) _keys[p.code] = {false, 0, p.frame};
        std::erase_if(_pendingButton, due);
        std::erase_if(_pendingKey, due);
    }

    void Press(std::map<int, Held>& set, int code, int frame, const std::string& name) {
        // The first mention of a button or key creates an entry that is up.
        Held& h = set[code];
        if (h.down) Fail(fmt::format("{}: {} is already down since frame {}", _where, name, h.since));
        h = {true, frame, frame};
    }

    void Lift(std::map<int, Held>& set, int code, int frame, const std::string& name) {
        Held& h = set[code];
        if (!h.down) Fail(fmt::format("{}: {} is not down", _where, name));
        // InputFeed shows such a release one frame later than written, so the script has to name
        // the later frame itself.
        if (h.since == frame)
            Fail(fmt::format("{}: {} goes up in the frame it went down; let go in a later frame", _where, name));
        h = {false, 0, frame};
    }

    void CheckTouch(const ScriptEvent& e) {
        Held& h = _fingers[e.finger];
        std::string name = FingerName(e.finger);
        // Lifting leaves `lastEvent` in place, so a finger that ended in this frame cannot begin
        // again in it either. Frames start at 1, so 0 stands for no event yet.
        if (h.lastEvent == e.frame && h.lastEvent != 0)
            Fail(fmt::format("{}: {} already has an event in this frame (one per finger per frame)", _where, name));
        if (e.phase == TouchPhase::Began) {
            if (h.down) Fail(fmt::format("{}: {} is already down since frame {}", _where, name, h.since));
            h = {true, e.frame, e.frame};
            return;
        }
        if (!h.down) Fail(fmt::format("{}: {} is not down (it needs a \"began\" first)", _where, name));
        // Moves and stationary touches are recorded as well, although they leave the finger down.
        h.lastEvent = e.frame;
        if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) h.down = false;
    }

    // Returns the frame of the last thing this event causes: its own frame for "down" and "up",
    // the one after for a press.
    int CheckKey(const ScriptEvent& e) {
        std::string name = fmt::format("key {}", KeyName(e.key));
        int k = static_cast<int>(e.key);
        if (e.action == ScriptEvent::KeyAction::Down) {
            Press(_keys, k, e.frame, name);
            return e.frame;
        }
        if (e.action == ScriptEvent::KeyAction::Up) {
            Lift(_keys, k, e.frame, name);
            return e.frame;
        }
        // A modifier that is already held would be let go along with this press in the next frame,
        // cutting the longer hold short.
        for (Key m : e.mods) {
            Held& h = _keys[static_cast<int>(m)];
            if (h.down)
                Fail(fmt::format("{}: {} is already held since frame {}; leave it out of \"mods\"", _where,
                                 KeyName(m), h.since));
        }
        Press(_keys, k, e.frame, name);
        _pendingKey.push_back({e.frame + 1, k});
        // The loop above has shown these to be up, and ReadEvent has ruled out repeats, so they
        // are marked down directly.
        for (Key m : e.mods) {
            _keys[static_cast<int>(m)] = {true, e.frame, e.frame};
            _pendingKey.push_back({e.frame + 1, static_cast<int>(m)});
        }
        return e.frame + 1;
    }

    std::string _where;
    std::map<int, Held> _buttons, _keys, _fingers;
    std::vector<Pending> _pendingButton, _pendingKey;
};

}  // namespace

bool InputScript::Parse(std::string_view text, InputScript& out, std::string& error) {
    Json doc;
    struct TooDeep {};
    try {
        // Events are flat objects: a script nested deeper than any event needs is refused while it is read, before
        // its values could be walked (or freed) level by level.
        auto bound = [](int depth, Json::parse_event_t event, Json&) {
            // The depth counts from 0 at the outermost list, so exactly kMaxNesting levels get
            // through.
            if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
                depth >= kMaxNesting)
                throw TooDeep{};
            // Keeps the value just read; false would drop it from the document.
            return true;
        };
        doc = Json::parse(text.begin(), text.end(), bound);
    } catch (const TooDeep&) {
        error = fmt::format("the script nests lists and objects more than {} deep", kMaxNesting);
        return false;
    } catch (const Json::out_of_range& e) {
        // Has to be caught ahead of Json::exception, its base class, to get a message of its own.
        // A number like 1e999 ends up here.
        error = fmt::format("the script holds a number too large to read: {}", Printable(e.what(), 200));
        return false;
    } catch (const Json::exception& e) {
        error = fmt::format("the script is not valid JSON: {}", Printable(e.what(), 200));
        return false;
    }
    if (!doc.is_array()) {
        error = "a script is a JSON array of events, [ {\"frame\": 1, ...}, ... ]";
        return false;
    }
    std::vector<ScriptEvent> events;
    events.reserve(doc.size());
    for (size_t i = 0; i < doc.size(); ++i) {
        const Json& ev = doc[i];
        // `frame` stays 0 until it has been read, so a fault before that names the event by its
        // index alone.
        int index = static_cast<int>(i), frame = 0;
        try {
            if (!ev.is_object()) Fail(fmt::format("must be an object, not {}", Show(ev)));
            // Read before the rest of the event so that the messages about the other fields can
            // name the frame.
            frame = Frame(ev);
            events.push_back(ReadEvent(ev, index, frame));
        } catch (const Fault& f) {
            error = fmt::format("{}: {}", Where(index, frame), f.text);
            return false;
        } catch (const Json::exception& e) {
            // Catches what the JSON library throws by itself while a field is read, so that this
            // too is reported with its event.
            error = fmt::format("{}: cannot be read: {}", Where(index, frame), Printable(e.what(), 200));
            return false;
        }
    }
    // The sort is stable, so events of one frame play in the order they are written: a press
    // listed before a move stays before it. `index` still tells the place in the file.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    int last = 0;
    try {
        last = Checker().Check(events);
    } catch (const Fault& f) {
        error = f.text;
        return false;
    }
    // `out` is changed from here on, when nothing can be refused any more. A failed Parse leaves
    // the caller's script as it was.
    out._events = std::move(events);
    out._lastFrame = last;
    return true;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
    std::error_code ec;
    // On some systems a folder opens like a file and fails only when read, so it is tested first.
    // A missing path gives false here and is reported by the open below.
    if (std::filesystem::is_directory(path, ec)) {
        error = fmt::format("\"{}\" is a folder, not a script file", Printable(path, 200));
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot read the script file \"{}\": {}", Printable(path, 200), std::strerror(errno));
        return false;
    }
    // Read in pieces up to a bound, so a device that never ends (/dev/zero) is refused rather than read forever.
    std::string text;
    char chunk[65536];
    // The last piece is usually short, which makes the read fail although bytes arrived, hence the
    // gcount test. A file of 70000 bytes comes as 65536, then 4464, then nothing.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        // Tested after each piece, so at most one piece beyond the limit is held in memory.
        if (text.size() > kMaxBytes) {
            error = fmt::format("the script file \"{}\" is larger than {} MB", Printable(path, 200), kMaxBytes >> 20);
            return false;
        }
    }
    // The loop ends alike at the end of the file and on a read error. This tells them apart, so
    // half a script is not parsed as a whole one.
    if (in.bad()) {
        error = fmt::format("cannot read the script file \"{}\"", Printable(path, 200));
        return false;
    }
    return Parse(text, out, error);
}

// Play passes over screenshots, so whoever captures frames asks here. Names come in playing order,
// and a frame without any gives an empty list.
std::vector<std::string> InputScript::ScreenshotsAt(int frame) const {
    std::vector<std::string> out;
    for (const ScriptEvent& e : _events)
        if (e.frame == frame && e.kind == ScriptEvent::Kind::Screenshot) out.push_back(e.name);
    return out;
}

// ---- Playing ----

ScriptPlayer::ClickResolver& ScriptPlayer::ClickResolverSlot() {
    // One resolver serves every player. It is set through the returned reference and is empty
    // until then, which Play tests for.
    static ClickResolver resolver;
    return resolver;
}

// Works out the screen point of an event. World points are converted when the event is played, not
// when it is read, so the conversion reflects that moment.
bool ScriptPlayer::Place(const ScriptEvent& e, Vector2& screen, std::string& error) const {
    if (e.space == ScriptEvent::Space::Screen) {
        screen = e.point;
        return true;
    }
    if (e.space == ScriptEvent::Space::World) {
        // A conversion that was not supplied and one that fails end in the same message.
        if (_worldToScreen && _worldToScreen(e.point, screen)) return true;
        error = fmt::format("{}: cannot place the world point ({}, {}): there is no main camera", Where(e.index, e.frame),
                            e.point.x, e.point.y);
        return false;
    }
    // Without a position this succeeds with the mouse position of the current snapshot. Callers
    // look at `space` before they use the point.
    screen = RawInput::mousePosition();
    return true;
}

// Pushes what is due in `frame`, so it has to run before BeginFrame takes that frame's snapshot.
// It stops with false at the first event that cannot be played; what follows in the same frame
// waits for the next call.
bool ScriptPlayer::Play(int frame, std::string& error) {
    // Releases of last frame's one-frame presses.
    for (const Release& r : _releases) {
        // Releases come before new events so that a key pressed in frames 10 and 11 goes up and
        // down again in 11. The other way round, InputFeed would ignore the second press because
        // the key is still held.
        if (r.frame > frame) continue;
        switch (r.what) {
            case Release::What::Key: InputFeed::KeyEvent(static_cast<Key>(r.code), false); break;
            case Release::What::MouseButton: InputFeed::MouseButton(r.code, false); break;
            case Release::What::Finger: InputFeed::ScriptedFingerUp(r.code); break;
        }
    }
    std::erase_if(_releases, [frame](const Release& r) { return r.frame <= frame; });

    // A failed event is passed over, so playing on (if the caller wishes) does not stop at it again.
    auto Skip = [this] {
        ++_next;
        return false;
    };
    const std::vector<ScriptEvent>& events = _script.events();
    // Events of frames that were passed over are caught up on instead of lost, since everything up
    // to `frame` is taken.
    for (; _next < events.size() && events[_next].frame <= frame; ++_next) {
        const ScriptEvent& e = events[_next];
        Vector2 p;
        switch (e.kind) {
            case ScriptEvent::Kind::MouseMove:
            case ScriptEvent::Kind::MouseDown:
            case ScriptEvent::Kind::MouseUp:
                if (!Place(e, p, error)) return Skip();
                // The mouse moves first, so the snapshot that shows the press has the pointer in
                // the right place. A press without a position leaves the pointer alone.
                if (e.space != ScriptEvent::Space::None) InputFeed::MouseMove(p);
                if (e.kind != ScriptEvent::Kind::MouseMove)
                    InputFeed::MouseButton(e.button, e.kind == ScriptEvent::Kind::MouseDown);
                break;
            case ScriptEvent::Kind::Touch:
                if (!Place(e, p, error)) return Skip();
                switch (e.phase) {
                    case TouchPhase::Began: InputFeed::ScriptedFingerDown(e.finger, p); break;
                    case TouchPhase::Moved: InputFeed::ScriptedFingerMove(e.finger, p); break;
                    case TouchPhase::Stationary: break;  // a finger that does not move shows as stationary
                    case TouchPhase::Ended:
                        if (e.space != ScriptEvent::Space::None) InputFeed::ScriptedFingerUp(e.finger, p);
                        else InputFeed::ScriptedFingerUp(e.finger);
                        break;
                    case TouchPhase::Canceled:
                        // A cancel carries no position of its own, so a given one is sent ahead as
                        // a move.
                        if (e.space != ScriptEvent::Space::None) InputFeed::ScriptedFingerMove(e.finger, p);
                        InputFeed::ScriptedFingerCancel(e.finger);
                        break;
                }
                break;
            case ScriptEvent::Kind::Wheel:
                if (!Place(e, p, error)) return Skip();
                if (e.space != ScriptEvent::Space::None) InputFeed::MouseMove(p);
                InputFeed::Wheel(e.wheel);
                break;
            case ScriptEvent::Kind::Key:
                if (e.action == ScriptEvent::KeyAction::Up) {
                    InputFeed::KeyEvent(e.key, false);
                    break;
                }
                // The modifiers go down in the same frame as the key and stay down until the next,
                // so the snapshot shows the combination complete.
                for (Key m : e.mods) InputFeed::KeyEvent(m, true);
                InputFeed::KeyEvent(e.key, true);
                if (e.action == ScriptEvent::KeyAction::Press) {
                    // Counted from the event's own frame, matching what Checker assumed: a press
                    // in frame 10 is let go in 11. An action of "down" adds no release and waits
                    // for its own "up".
                    _releases.push_back({e.frame + 1, Release::What::Key, static_cast<int>(e.key)});
                    for (Key m : e.mods) _releases.push_back({e.frame + 1, Release::What::Key, static_cast<int>(m)});
                }
                break;
            case ScriptEvent::Kind::Click: {
                const ClickResolver& resolve = ClickResolverSlot();
                // The resolver fills in `p`. A missing resolver and an unknown name both fail
                // here, and the message tells which it was.
                if (!resolve || !resolve(e.name, p)) {
                    error = fmt::format("{}: no interface element named \"{}\" to click{}", Where(e.index, e.frame),
                                        Printable(e.name), resolve ? "" : " (there is no interface yet)");
                    return Skip();
                }
                if (Application::isMobilePlatform()) {
                    // -1 asks for the lowest free finger number, and the release finds the finger
                    // by that same -1. Just one such finger may be down at a time, which holds
                    // because Checker refuses a second click in the same frame and releases are
                    // sent before new clicks.
                    InputFeed::ScriptedFingerDown(-1, p);
                    _releases.push_back({e.frame + 1, Release::What::Finger, -1});
                } else {
                    // The pointer moves onto the element before the press, and the release in the
                    // next frame needs no position.
                    InputFeed::MouseMove(p);
                    InputFeed::MouseButton(kMouseLeft, true);
                    _releases.push_back({e.frame + 1, Release::What::MouseButton, kMouseLeft});
                }
                break;
            }
            case ScriptEvent::Kind::Text: InputFeed::Text(e.name); break;
            case ScriptEvent::Kind::Screenshot: break;  // the runner captures the frame
        }
    }
    // Also the answer when nothing was due or the script has run out.
    return true;
}

}  // namespace engine
