#pragma once
// The suggestion box: a tool panel that lists the feature suggestions players sent, page by page, best score first;
// searches them; votes them up or down once per device (Suggestion rows); and sends a new suggestion with its
// description from a small form. Everything lives on the suggestion server (the settings' "suggestion_box_url");
// a request that fails shows the HTTP client's error text in the error panel. Closing the panel abandons the
// requests under way: their answers are never applied.
#include "online/suggestion_box.h"
#include "platform/net/http_client.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class InputField;
class ScrollRect;
class Text;
}  // namespace engine

namespace Korvane {

class Suggestion;

class SuggestPanel : public engine::Component {
public:
    static inline bool IsOpen = false;   // the panel is enabled

    engine::Ref<engine::GameObject> _loadingMessage;    // shown while the list is fetched
    engine::Ref<engine::GameObject> _buttonTemplate;    // a page button; the first child of its parent
    int _suggestionsPerPage = 25;
    int _currentPage = 0;                               // 0-based; kept while the panel is closed
    engine::Ref<engine::InputField> _searchInput;
    engine::Ref<engine::GameObject> _suggestionsGroup;  // the scroll content holding the rows
    engine::Ref<engine::GameObject> _suggestionTemplate;
    engine::Ref<engine::ScrollRect> _scrollRect;
    engine::Ref<engine::GameObject> _suggestionPanel;   // the form for a new suggestion
    engine::Ref<engine::InputField> _playerSuggestion;  // its title
    engine::Ref<engine::InputField> _playerDescription;
    engine::Ref<engine::Button> _sendButton;
    engine::Ref<engine::GameObject> _errorPanel;
    engine::Ref<engine::Text> _errorPanelText;
    engine::Ref<engine::Text> _listNote;                // says when suggestions were left out of the list

    // Bound to the panel's controls.
    void OpenSuggestionPanel();
    void CloseSuggestionPanel();
    void CheckIfInputFieldsAreEmptyAndDisableOrEnableSendButton();
    void Suggest();
    void Search();
    void ShowErrorPanel(const std::string& errorText);
    void CloseErrorPanel();

    // The requests of the panel and its rows, and what became of the last one (for the state report; no address
    // or text the player typed is kept).
    enum class RequestKind { List, Send, Vote };
    struct RequestRecord {
        std::string kind;      // "list", "send", "vote"; empty before the first
        std::string outcome;   // "pending", "ok" or "failed"
        long status = 0;       // the HTTP status, 0 when none came
        std::string error;
    };
    // Starts a request of the suggestion box; an empty handle when no server is set up.
    engine::HttpRequest StartRequest(RequestKind kind, int id = 0, int vote = 0, const std::string& title = {},
                                     const std::string& description = {});
    // Applies what every finished request shares: the log lines of development builds, the record, the error
    // panel on a failure. True when the request succeeded.
    bool FinishRequest(RequestKind kind, const engine::HttpRequest& request);

    const std::vector<engine::Ref<Suggestion>>& suggestions() const { return _suggestions; }
    const std::vector<engine::Ref<engine::GameObject>>& pageButtons() const { return _pagesButtons; }
    const RequestRecord& lastRequest() const { return _lastRequest; }
    bool isLoading() const;
    int skippedRecords() const { return _skipped; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartRebuild();
    engine::Routine Rebuild();
    engine::Routine Send(std::string title, std::string description);
    void ClearRows();
    void ShowList(SuggestionListText list);
    void BuildRows(const std::vector<SuggestionRecord>& records);
    void SortAndPageRows();
    void BuildPageButtons();
    void ShowNote(const SuggestionListText& list);

    std::vector<engine::Ref<engine::GameObject>> _pagesButtons;
    std::vector<engine::Ref<Suggestion>> _suggestions;
    engine::RoutineId _rebuild = 0;
    RequestRecord _lastRequest;
    int _skipped = 0;
};

}  // namespace Korvane
