/*
 * Fetches the suggestion list, turns it into sorted rows and page buttons, and sends new
 * suggestions. Opening the panel, pressing a page button or sending a suggestion successfully
 * leads to StartRebuild, which clears the old rows and fetches the whole list again; paging then
 * only decides which rows are active. Requests start in StartRequest and, once done, must pass
 * through FinishRequest, which keeps the last-request record and reports failures. The rows in
 * _suggestions and the page in _currentPage are shared by the building steps, so the rows have to
 * be built, then sorted and paged, before the buttons are made.
 */
#include "online/suggest_panel.h"
#include "online/suggestion.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/services/analytics.h"
#include "platform/services/localization.h"
#include "platform/services/service_settings.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include <algorithm>
#include <fmt/format.h>

namespace Korvane {

namespace {

const char* KindName(SuggestPanel::RequestKind kind) {
    switch (kind) {
        case SuggestPanel::RequestKind::List: return "list";
        case SuggestPanel::RequestKind::Send: return "send";
        case SuggestPanel::RequestKind::Vote: return "vote";
    }
    return "";
}

// What a development build logs of a server's answer: at most a few kilobytes, with control characters shown as
// escapes, so a stranger's text can neither flood the log nor drive the terminal it is read on.
std::string LoggedText(const std::string& body) {
    // The limit counts bytes of the body, not of the output, where an escaped byte takes four
    // characters. A body of 5000 bytes logs its first 4096 and then notes 904 more.
    constexpr size_t kMaxLogged = 4096;
    std::string out;
    for (size_t i = 0; i < body.size() && i < kMaxLogged; ++i) {
        // Without the cast, a byte of 0x80 or above could be negative where char is signed, and
        // would be escaped as a control character. As it is, UTF-8 text passes through unchanged,
        // a tab becomes \x09 and 0x7f a question mark.
        unsigned char c = static_cast<unsigned char>(body[i]);
        if (c == '\n' || c >= 0x20) out += body[i] == 0x7f ? '?' : body[i];
        else out += fmt::format("\\x{:02x}", c);
    }
    if (body.size() > kMaxLogged) out += fmt::format("… ({} more bytes)", body.size() - kMaxLogged);
    return out;
}

// A text of the table with its "{}" replaced by a number.
std::string WithNumber(const std::string& key, size_t number) {
    std::string text = engine::Localization::Get(key);
    // Only the first placeholder is replaced; a translation without one is returned as it stands.
    size_t at = text.find("{}");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
    return text;
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}

}  // namespace

// ---- the panel's moments and controls ----

void SuggestPanel::OnEnable() {
    IsOpen = true;
    // Emptied without a change event, because the rows it would filter are about to be cleared.
    if (engine::InputField* search = _searchInput.get()) search->SetTextWithoutNotify("");
    StartRebuild();
}

void SuggestPanel::OnDisable() { IsOpen = false; }

void SuggestPanel::OpenSuggestionPanel() {
    // The fields are emptied below without a change event, so the button has to be switched off
    // here rather than by the check that follows typing. Switching the fields on again also undoes
    // the lock that Suggest leaves after a failed send.
    if (engine::Button* send = _sendButton.get()) send->interactable = false;
    for (engine::InputField* field : {_playerSuggestion.get(), _playerDescription.get()})
        if (field) {
            field->SetTextWithoutNotify("");
            field->interactable = true;
        }
    SetActive(_suggestionPanel, true);
}

void SuggestPanel::CloseSuggestionPanel() { SetActive(_suggestionPanel, false); }

void SuggestPanel::CheckIfInputFieldsAreEmptyAndDisableOrEnableSendButton() {
    engine::InputField* title = _playerSuggestion.get();
    engine::InputField* description = _playerDescription.get();
    // Needs both fields filled; with either of them missing from the scene, the button stays off.
    if (engine::Button* send = _sendButton.get())
        send->interactable = title && description && !title->text().empty() && !description->text().empty();
}

void SuggestPanel::Suggest() {
    engine::InputField* title = _playerSuggestion.get();
    engine::InputField* description = _playerDescription.get();
    if (!title || !description) return;
    // Button and fields are locked before the request starts, so the same text cannot be sent
    // twice while the answer is pending.
    if (engine::Button* send = _sendButton.get()) send->interactable = false;
    title->interactable = false;
    description->interactable = false;
    // Send takes its strings by value, so the routine holds its own copies across the wait,
    // whatever happens to the fields.
    StartRoutine(Send(title->text(), description->text()));
}

void SuggestPanel::Search() {
    engine::InputField* field = _searchInput.get();
    // Both sides go through Lower, so they are compared in the same form. An empty text is found
    // in every row and makes them all active.
    const std::string wanted = SuggestionBox::Lower(field ? field->text() : std::string());
    // Goes over the rows of all pages, not just the current one, since the inactive rows of other
    // pages are in the list too.
    for (const engine::Ref<Suggestion>& ref : _suggestions) {
        Suggestion* row = ref.get();
        if (!row) continue;
        bool matches = SuggestionBox::Lower(row->title()).find(wanted) != std::string::npos ||
                       SuggestionBox::Lower(row->description()).find(wanted) != std::string::npos;
        row->gameObject().SetActive(matches);
    }
}

void SuggestPanel::ShowErrorPanel(const std::string& errorText) {
    if (engine::Text* text = _errorPanelText.get()) text->SetText(errorText);
    SetActive(_errorPanel, true);
}

void SuggestPanel::CloseErrorPanel() { SetActive(_errorPanel, false); }

// There is no separate flag: Rebuild switches the message on before its request and off after the
// wait, and its state is the answer. Without a message object this is false.
bool SuggestPanel::isLoading() const {
    engine::GameObject* loading = _loadingMessage.get();
    return loading && loading->activeSelf();
}

// ---- requests ----

engine::HttpRequest SuggestPanel::StartRequest(RequestKind kind, int id, int vote, const std::string& title,
                                               const std::string& description) {
    // Recorded before the address check, so a missing server also goes from "pending" to "failed"
    // once FinishRequest has run.
    _lastRequest = {KindName(kind), "pending", 0, ""};
    const engine::ServiceSettings& settings = engine::ServiceSettings::Get();
    const std::string& base = settings.suggestionBoxUrl;
    // The empty handle is not reported here; FinishRequest recognises it by valid() and shows the
    // text for a missing server.
    if (base.empty()) return {};
    std::string address = kind == RequestKind::List ? SuggestionBox::ListAddress(base)
                          : kind == RequestKind::Send ? SuggestionBox::SendAddress(base, title, description)
                                                      : SuggestionBox::VoteAddress(base, id, vote);
    engine::HttpOptions options;
    options.trustedCertificates = settings.trustedCertificates;
    // The list's size limit applies to sending and voting as well.
    options.maxBodyBytes = SuggestionBox::kMaxListBytes;
    return engine::Http::Get(std::move(address), {}, options);
}

// Call it once the request is done, as it reads the response straight away. A caller should apply
// the answer only when this returns true; on false the error panel is already open.
bool SuggestPanel::FinishRequest(RequestKind kind, const engine::HttpRequest& request) {
    const bool dev = engine::Application::isDevelopmentBuild();
    std::string error;
    if (!request.valid()) {
        error = engine::Localization::Get("Suggestions/NoServer");
    } else if (request.response().ok) {
        _lastRequest = {KindName(kind), "ok", request.response().status, ""};
        if (dev) engine::Log::Info("PHP Result:\n{}", LoggedText(request.response().body));
        return true;
    } else {
        error = request.response().error;
    }
    _lastRequest = {KindName(kind), "failed", request.response().status, error};
    if (dev) engine::Log::Warning("{}", LoggedText(error));
    ShowErrorPanel(error);
    return false;
}

void SuggestPanel::StartRebuild() {
    // One rebuild at a time: a page button pressed while the list is loading starts over.
    if (_rebuild) StopRoutine(_rebuild);
    // The id is kept so that the next call can stop this routine; 0 means that none is waiting.
    _rebuild = StartRoutine(Rebuild());
}

engine::Routine SuggestPanel::Rebuild() {
    // The old rows go before the request starts, so a failed fetch leaves no outdated list behind.
    ClearRows();
    SetActive(_suggestionsGroup, false);
    SetActive(_loadingMessage, true);
    engine::HttpRequest request = StartRequest(RequestKind::List);
    engine::WaitUntil finished = request.UntilDone();
    co_await finished;
    SetActive(_loadingMessage, false);
    // The wait is over, so a later StartRebuild has nothing to stop.
    _rebuild = 0;
    if (!FinishRequest(RequestKind::List, request)) co_return;   // the list stays hidden behind the error
    SuggestionListText list = SuggestionBox::ParseList(request.response().body);
    request.Cancel();   // the text is read: let go of it
    ShowList(std::move(list));
}

// Runs apart from _rebuild, so a page button pressed meanwhile does not stop the sending. On
// success the list is fetched again, because the new suggestion is not added to the rows locally.
engine::Routine SuggestPanel::Send(std::string title, std::string description) {
    engine::HttpRequest request = StartRequest(RequestKind::Send, 0, 0, title, description);
    engine::WaitUntil finished = request.UntilDone();
    co_await finished;
    // A failure leaves the form as it is, fields and button disabled, until the player closes it.
    if (!FinishRequest(RequestKind::Send, request)) co_return;
    engine::Analytics::CustomEvent("suggestionSent");
    CloseSuggestionPanel();
    StartRebuild();
}

// ---- the list ----

void SuggestPanel::ClearRows() {
    for (const engine::Ref<engine::GameObject>& button : _pagesButtons) engine::Destroy(button);
    // The row's whole game object is destroyed, not just its component, and this must happen
    // before the vectors are cleared, as they hold the references used to find it.
    for (const engine::Ref<Suggestion>& row : _suggestions)
        if (Suggestion* s = row.get()) engine::Destroy(&s->gameObject());
    _pagesButtons.clear();
    _suggestions.clear();
    _skipped = 0;
    if (engine::Text* note = _listNote.get()) note->gameObject().SetActive(false);
}

void SuggestPanel::ShowList(SuggestionListText list) {
    _skipped = list.skipped;
    // An answer with no records and nothing skipped is a truly empty list and carries on to the
    // note. With, say, 0 records and 3 skipped it ends here, and the group stays hidden as Rebuild
    // left it.
    if (list.records.empty() && list.skipped > 0) {
        // Nothing in the answer could be read: say so rather than show an empty list.
        ShowErrorPanel(engine::Localization::Get("Suggestions/Unreadable"));
        return;
    }
    BuildRows(list.records);
    SortAndPageRows();
    BuildPageButtons();
    ShowNote(list);
    SetActive(_buttonTemplate, false);
    SetActive(_suggestionsGroup, true);
    if (engine::ScrollRect* scroll = _scrollRect.get()) scroll->SetVerticalNormalizedPosition(1);
}

void SuggestPanel::BuildRows(const std::vector<SuggestionRecord>& records) {
    engine::GameObject* rowTemplate = _suggestionTemplate.get();
    engine::GameObject* group = _suggestionsGroup.get();
    if (!rowTemplate || !group) return;
    // The template is active while it is copied, so the copies start active, and is hidden again
    // after the loop. SortAndPageRows then switches off the rows of other pages.
    rowTemplate->SetActive(true);
    for (const SuggestionRecord& r : records) {
        engine::GameObject* copy = engine::Instantiate(*rowTemplate, &group->transform());
        Suggestion* row = copy->GetComponent<Suggestion>();
        // A copy without the Suggestion component cannot show a record, so it is destroyed and
        // left out of the row count.
        if (!row) {
            engine::Destroy(copy);
            continue;
        }
        _suggestions.emplace_back(row);
        row->SetData(r.id, r.title, r.description, r.score);
    }
    rowTemplate->SetActive(false);
}

void SuggestPanel::SortAndPageRows() {
    // Best score first; among equal scores the server's order holds.
    std::stable_sort(_suggestions.begin(), _suggestions.end(),
                     [](const engine::Ref<Suggestion>& a, const engine::Ref<Suggestion>& b) {
                         return a->Score > b->Score;
                     });
    const int rows = static_cast<int>(_suggestions.size());
    // Rounds up: 60 rows at 25 a page give (60 + 24) / 25 = 3 pages, and no rows still give 1. The
    // inner max keeps a page size of 0 from dividing by zero.
    const int pages = std::max(1, (rows + _suggestionsPerPage - 1) / std::max(1, _suggestionsPerPage));
    // A list that shrank while the panel was closed shows its last page rather than an empty one.
    _currentPage = std::clamp(_currentPage, 0, pages - 1);
    // The range is half open: with 25 a page, page 2 covers 50 up to but not including 75, so a
    // list of 60 shows rows 50 to 59.
    const int first = _suggestionsPerPage * _currentPage, last = _suggestionsPerPage * (_currentPage + 1);
    for (int k = 0; k < rows; ++k) {
        Suggestion* row = _suggestions[k].get();
        row->transform().SetSiblingIndex(k);
        row->gameObject().SetActive(k >= first && k < last);
    }
}

void SuggestPanel::BuildPageButtons() {
    engine::GameObject* buttonTemplate = _buttonTemplate.get();
    if (!buttonTemplate || !buttonTemplate->transform().parent()) return;
    engine::Transform* bar = buttonTemplate->transform().parent();
    const int rows = static_cast<int>(_suggestions.size());
    // Must stay the same sum as in SortAndPageRows, or the buttons would not match the pages that
    // _currentPage is clamped to.
    const int pages = std::max(1, (rows + _suggestionsPerPage - 1) / std::max(1, _suggestionsPerPage));
    // Made active for copying, like the row template; ShowList hides it again afterwards.
    buttonTemplate->SetActive(true);
    engine::Ref<SuggestPanel> self = this;
    for (int n = 1; n <= pages; ++n) {
        engine::GameObject* copy = engine::Instantiate(*buttonTemplate, bar);
        copy->SetName("Page " + std::to_string(n));
        if (engine::Text* label = copy->GetComponentInChildren<engine::Text>()) {
            label->SetText(std::to_string(n));
            // Labels count from 1 and _currentPage from 0, hence the + 1; the current page is
            // white and the others grey.
            label->color = n == _currentPage + 1 ? engine::Color{1, 1, 1, 1} : engine::Color{0.3f, 0.3f, 0.3f, 1};
        }
        if (engine::Button* button = copy->GetComponent<engine::Button>()) {
            engine::Ref<engine::GameObject> page = copy;
            // Panel and button are held as references and tested on the click, so a press after
            // either has gone does nothing.
            button->onClick.AddListener([self, page] {
                SuggestPanel* panel = self.get();
                if (!panel || !page) return;
                // The template is child 0 of the bar, so the copies start at 1: the button
                // labelled 3 sits at index 3 and selects page 2. Another child placed before the
                // copies would shift every page.
                panel->_currentPage = page->transform().GetSiblingIndex() - 1;
                panel->StartRebuild();
            });
        }
        _pagesButtons.emplace_back(copy);
    }
}

void SuggestPanel::ShowNote(const SuggestionListText& list) {
    engine::Text* note = _listNote.get();
    if (!note) return;
    std::string text;
    if (list.records.empty()) text = engine::Localization::Get("Suggestions/Empty");
    // Replacing the text loses nothing: ShowList has already returned when there are skipped
    // records and no readable ones, so the empty-list text is not set here.
    if (list.skipped > 0)
        text = WithNumber("Suggestions/Skipped", static_cast<size_t>(list.skipped));
    if (list.cut) {
        // A list can be both incomplete and cut; the two sentences then share the note, two spaces
        // apart.
        if (!text.empty()) text += "  ";
        text += WithNumber("Suggestions/Cut", SuggestionBox::kMaxRecords);
    }
    note->SetText(text);
    // With nothing to say, the note is hidden rather than left as an empty line.
    note->gameObject().SetActive(!text.empty());
}

}  // namespace Korvane
