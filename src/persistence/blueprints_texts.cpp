/*
 * Holds the tool's messages as rows of key, English text and Russian text, and fills in their
 * numbered blanks. Add puts the rows into the localization tables and has to run before Say looks
 * up one of these keys; the panel does so in Awake. Say then fetches a text by key and puts the
 * caller's values into it.
 */
#include "persistence/blueprints_texts.h"
#include "platform/services/localization.h"
#include <fmt/format.h>
#include <iterator>
#include <utility>

namespace Korvane {

namespace {

// "Blueprints/Title", "Blueprints/Save", "Blueprints/Name", "Blueprints/SelectArea", "Blueprints/Delete" and
// "Blueprints/Empty" are in the game's own table.
const engine::TextRow kRows[] = {
    {"Blueprints/Load", "Load", "Загрузить"},
    {"Blueprints/Close", "Close", "Закрыть"},
    {"Blueprints/TouchToPlace", "Touch the scene to place it", "Коснитесь сцены, чтобы разместить"},
    {"Blueprints/Saved", "Saved \u201c{0}\u201d", "Сохранено: \u00ab{0}\u00bb"},
    {"Blueprints/SavedAs", "Saved as \u201c{0}\u201d: the name is made fit for a file",
     "Сохранено как \u00ab{0}\u00bb: имя исправлено для файла"},
    {"Blueprints/NothingCaught", "Nothing to save there", "Здесь нечего сохранять"},
    {"Blueprints/SaveFailed", "Could not save \u201c{0}\u201d: {1}", "Не удалось сохранить \u00ab{0}\u00bb: {1}"},
    {"Blueprints/LoadFailed", "Could not load \u201c{0}\u201d: {1}", "Не удалось загрузить \u00ab{0}\u00bb: {1}"},
    {"Blueprints/DeleteFailed", "Could not delete \u201c{0}\u201d: {1}", "Не удалось удалить \u00ab{0}\u00bb: {1}"},
    {"Blueprints/Deleted", "Deleted \u201c{0}\u201d (a backup is kept)", "Удалено: \u00ab{0}\u00bb (копия сохранена)"},
    {"Blueprints/Placed", "Placed \u201c{0}\u201d", "Размещено: \u00ab{0}\u00bb"},
    {"Blueprints/PlacedSkipping", "Placed \u201c{0}\u201d; {1} objects of unknown kinds left out",
     "Размещено: \u00ab{0}\u00bb; пропущено неизвестных предметов: {1}"},
    {"Blueprints/TooLarge", "\u201c{0}\u201d holds {1} objects; at most {2} are placed at once",
     "В \u00ab{0}\u00bb {1} предметов; за раз размещается не больше {2}"},
    {"Blueprints/TooMuch", "Too much to save at once: {0} objects (at most {1})",
     "Слишком много за раз: {0} предметов (не больше {1})"},
    {"Blueprints/PreviewFailed", "The preview of \u201c{0}\u201d was not written: {1}",
     "Не удалось записать картинку \u00ab{0}\u00bb: {1}"},
};

}  // namespace

// The static flag outlives any panel, so a second panel's Awake does not add the rows again.
void BlueprintsTexts::Add() {
    static bool added = false;
    if (added) return;
    added = true;
    engine::Localization::AddRows(kRows, std::size(kRows));
}

// Values match the marks by position: "Blueprints/TooLarge" with Tower, 620 and 500 gives, in
// English, “Tower” holds 620 objects; at most 500 are placed at once.
std::string BlueprintsTexts::Say(std::string_view key, std::initializer_list<std::string_view> values) {
    std::string text = engine::Localization::Get(key);
    size_t index = 0;
    for (std::string_view value : values) {
        // Doubled braces stand for literal ones in a format string, so index 0 gives "{0}". The
        // index advances even when a text lacks the mark, which keeps later values on their own
        // marks.
        const std::string mark = fmt::format("{{{}}}", index++);
        if (size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
    }
    return text;
}

}  // namespace Korvane
