// Every text the player reads, in both interface languages. One row per text: the key the code asks for
// (Localization::Get("Options/Gravity")), the English text, the Russian text. To add a text, add a row here, in the
// group of the panel that shows it, and ask for its key. A row with a key given twice or a text left empty is
// reported at start-up and skipped, and the tests check that every row is complete.
#include "content/game_texts.h"
#include <iterator>

namespace Korvane {

namespace {
// The columns are told apart by position alone: all three are strings, so swapping the English and
// the Russian text still compiles. Neighbouring literals with no comma between them join into one
// string, which is how "Consent/Body" spreads each language over two lines; a comma lost between
// the two languages would merge them and leave the row without its last text. A "{}" marks where a
// value goes, so it has to stay in both languages, as in "Suggestions/Cut". The same word may
// stand under several keys, such as "Close" on the options page and in the suggestion box, so each
// can change alone.
const engine::TextRow kRows[] = {
    // ---- tool bar ----
    {"Tools/Spawn", "Spawn", "Создать"},
    {"Tools/Build", "Build", "Строить"},
    {"Tools/Ropes", "Ropes", "Верёвки"},
    {"Tools/Move", "Move", "Переместить"},
    {"Tools/Delete", "Delete", "Удалить"},
    {"Tools/Edit", "Edit", "Изменить"},
    {"Tools/Control", "Control", "Управление"},
    {"Tools/Medkit", "Medkit", "Аптечка"},
    {"Tools/Blueprints", "Blueprints", "Чертежи"},
    {"Tools/Options", "Options", "Настройки"},
    {"Tools/Suggestions", "Suggestions", "Предложения"},
    {"Tools/Camera", "Camera", "Камера"},
    {"Tools/Grab", "Grab", "Захват"},
    {"Tools/CleanBlood", "Clean blood", "Убрать кровь"},
    {"Tools/CleanGarbage", "Clean garbage", "Убрать мусор"},
    {"Tools/CleanAll", "Clean all", "Убрать всё"},
    {"Tools/Restart", "Restart", "Заново"},
    {"Tools/Consent", "Privacy", "Конфиденциальность"},
    {"Tools/Website", "Website", "Сайт"},

    // ---- time panel ----
    {"Time/Pause", "Pause", "Пауза"},
    {"Time/Play", "Play", "Продолжить"},
    {"Time/Scale", "Time scale", "Скорость времени"},

    // ---- options page ----
    {"Options/Title", "Options", "Настройки"},
    {"Options/Language", "Language", "Язык"},
    {"Options/English", "English", "English"},
    {"Options/Russian", "Русский", "Русский"},
    {"Options/ResetToDefaults", "Reset to defaults", "Сбросить настройки"},
    {"Options/ScrollToBottom", "To the end", "В конец"},
    {"Options/Close", "Close", "Закрыть"},
    {"Options/Violence", "Violence", "Насилие"},
    {"Options/ShowFramesPerSecond", "Show frames per second", "Показывать кадры в секунду"},
    {"Options/AllRigidBodiesContinous", "Continuous collisions for all bodies", "Непрерывные столкновения для всех тел"},
    {"Options/RemoveGarbageAutomatically", "Remove debris automatically", "Убирать обломки автоматически"},
    {"Options/RemoveStainsAutomatically", "Remove stains automatically", "Убирать пятна автоматически"},
    {"Options/RandomFlipOnSpawn", "Random flip on spawn", "Случайно отражать при создании"},
    {"Options/StainFromPerDropChance", "Stain chance per drop, %", "Вероятность пятна от капли, %"},
    {"Options/RandomItemUseWhenItCollidesChance", "Chance a weapon fires on impact, %",
     "Вероятность выстрела при ударе, %"},
    {"Options/GarbageRemovingDelay", "Debris removal delay", "Задержка удаления обломков"},
    {"Options/GarbageRemovingDuration", "Debris removal duration", "Длительность удаления обломков"},
    {"Options/StainRemovingDelay", "Stain removal delay", "Задержка удаления пятен"},
    {"Options/StainRemovingDuration", "Stain removal duration", "Длительность удаления пятен"},
    {"Options/BodyPartMovementDurationAfterTearOff", "Limb movement after tear-off",
     "Движение оторванной части тела"},
    {"Options/GrenadeForce", "Explosion force", "Сила взрыва"},
    {"Options/GrenadeRadius", "Explosion radius", "Радиус взрыва"},
    {"Options/Gravity", "Gravity", "Гравитация"},
    {"Options/GlueStickiness", "Glue strength", "Прочность клея"},
    {"Options/RopeToughness", "Rope strength", "Прочность верёвки"},
    {"Options/HumanInitialBloodAmount", "Blood amount", "Количество крови"},
    {"Options/BloodLossOnHit", "Blood loss on hit", "Потеря крови при ударе"},
    {"Options/BloodLossPerSecondFromOpenWound", "Blood loss per second from a wound",
     "Потеря крови из раны в секунду"},
    {"Options/BodyPartsToughness", "Body toughness", "Прочность тела"},
    {"Options/MinForceNeededToTearOffBodyPart", "Force to tear off a limb", "Сила для отрыва части тела"},
    {"Options/MaxImpactStainsPerObject", "Impact marks per object", "Следов удара на предмет"},
    {"Options/BodyPartMovementWhenJointIsBroken", "Movement with a broken joint", "Движение со сломанным суставом"},
    {"Options/BodyPartMovementWhenGrabbed", "Movement while held", "Движение при захвате"},
    {"Options/HumanHandGrabForceLimitWhileInTheAir", "Hand grip strength in the air", "Сила хвата рук в воздухе"},
    {"Options/SoundsVolume", "Sound volume", "Громкость звуков"},
    {"Options/AmbientVolume", "Music volume", "Громкость музыки"},
    {"Options/UISizeMultiplier", "Interface size", "Размер интерфейса"},

    // ---- creature control panel and medkit ----
    {"Control/SelectCreature", "Tap a human to take control", "Нажмите на человека, чтобы управлять им"},
    {"Control/Items", "Items", "Предметы"},
    {"Control/Give", "Give", "Дать"},
    {"Control/Drop", "Drop", "Бросить"},
    {"Control/Poses", "Poses", "Позы"},
    {"Control/Chase", "Follow", "Следить"},
    {"Control/StopChasing", "Stop following", "Не следить"},
    {"Control/PoseInfluence", "Pose strength", "Сила позы"},
    {"Control/Blood", "Blood", "Кровь"},
    {"Medkit/Hint", "Drag across a wound to bandage it", "Проведите по ране, чтобы перевязать её"},

    // ---- blueprints ----
    {"Blueprints/Title", "Blueprints", "Чертежи"},
    {"Blueprints/Save", "Save", "Сохранить"},
    {"Blueprints/Name", "Blueprint name", "Название чертежа"},
    {"Blueprints/SelectArea", "Drag over what to save", "Выделите то, что нужно сохранить"},
    {"Blueprints/Place", "Place", "Разместить"},
    {"Blueprints/Delete", "Delete", "Удалить"},
    {"Blueprints/Empty", "No blueprints yet", "Чертежей пока нет"},
    {"Blueprints/NameTaken", "A blueprint with this name already exists", "Чертёж с таким названием уже есть"},
    {"Blueprints/Unreadable", "This blueprint cannot be read", "Этот чертёж не удаётся прочитать"},

    // ---- suggestion box ----
    {"Suggestions/Title", "Suggestions", "Предложения"},
    {"Suggestions/Loading", "Loading…", "Загрузка…"},
    {"Suggestions/Search", "Search", "Поиск"},
    {"Suggestions/New", "Suggest an idea", "Предложить идею"},
    {"Suggestions/SuggestionTitle", "Title", "Название"},
    {"Suggestions/Description", "Description", "Описание"},
    {"Suggestions/Send", "Send", "Отправить"},
    {"Suggestions/Close", "Close", "Закрыть"},
    {"Suggestions/Error", "Something went wrong", "Что-то пошло не так"},
    {"Suggestions/Unreadable", "The list of suggestions could not be read", "Не удалось прочитать список предложений"},
    {"Suggestions/FormTitle", "Suggest a feature", "Предложите идею"},
    {"Suggestions/Empty", "No suggestions yet. Be the first!", "Предложений пока нет. Станьте первым!"},
    {"Suggestions/Skipped", "{} unreadable suggestions were left out.", "Пропущено нечитаемых предложений: {}."},
    {"Suggestions/Cut", "Only the first {} are shown.", "Показаны только первые {}."},
    {"Suggestions/NoServer", "No suggestion server is set up (\"suggestion_box_url\" in settings.json).",
     "Сервер предложений не настроен (\"suggestion_box_url\" в settings.json)."},

    // ---- consent dialog ----
    {"Consent/Title", "Your privacy", "Ваша конфиденциальность"},
    {"Consent/Body",
     "The game shows an ad now and then and can collect usage statistics. Choose what it may do with your data; "
     "you can change this later with the privacy button on the tool bar.",
     "Игра иногда показывает рекламу и может собирать статистику использования. Выберите, что она может делать с "
     "вашими данными; это можно изменить позже кнопкой конфиденциальности на панели инструментов."},
    {"Consent/Child", "I am under 13", "Мне меньше 13 лет"},
    {"Consent/GDPR", "Personalised ads", "Персонализированная реклама"},
    {"Consent/CCPA", "Allow the sale of my data", "Разрешить продажу моих данных"},
    {"Consent/EnableAnalytics", "Usage analytics", "Аналитика использования"},
    {"Consent/AnonymousData", "Anonymous data only", "Только анонимные данные"},
    {"Consent/DeviceStats", "Device statistics", "Статистика устройства"},
    {"Consent/PerformanceReporting", "Performance reports", "Отчёты о производительности"},
    {"Consent/PrivacyPolicy", "Privacy policy", "Политика конфиденциальности"},
    {"Consent/Continue", "Continue", "Продолжить"},

    // ---- the game's own interstitial ----
    {"Interstitial/Label", "Advertisement", "Реклама"},
    {"Interstitial/Close", "Close", "Закрыть"},
    {"Interstitial/Title", "Korvane", "Korvane"},
    {"Interstitial/Tagline", "Build it. Break it. Save the best as a blueprint.",
     "Построй. Сломай. Сохрани лучшее как чертёж."},
};
}  // namespace

// Gives the first row of the table, to be read together with count(): no empty row marks the end,
// so a loop has to stop at index count() - 1, which is the "Interstitial/Tagline" row. The array
// is private to this source file and lives as long as the program, so the pointer stays valid and
// the caller must not free it. The rows are const and cannot be changed through it.
const engine::TextRow* GameTexts::rows() { return kRows; }
// Takes the number of rows from the array's own type at compile time, so a row added above is
// counted with no other edit. This works only where kRows is visible as an array: std::size does
// not accept the plain pointer that rows() returns, so other code has to ask here. It counts the
// rows as written, including one that loading would skip for a repeated key or an empty text.
size_t GameTexts::count() { return std::size(kRows); }

// Hands over the array's address and its length, the same pair that rows() and count() give.
// Because the table has static storage, the address remains good for a later reload, long after
// this call has returned; a table built in a local variable here would not give that. WireGame
// makes this call first, so in RegisterGame the texts are in place before the scene builder, the
// report sections and the tool panels are registered.
void GameTexts::Register() { engine::Localization::SetBaseTable(kRows, std::size(kRows)); }

}  // namespace Korvane
