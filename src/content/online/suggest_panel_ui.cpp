// The suggestion box's tool panel: beside the tool bar, a header with the title and the button that opens the
// form, the search field, the scrolling list of rows and the page buttons under it; the form and the error panel
// open over the list.
#include "content/online/online_content.h"
#include "content/tool_bar.h"
#include "online/suggest_panel.h"
#include "online/suggestion.h"
#include "platform/scene/game_object.h"
#include "platform/services/localization.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include <algorithm>

namespace Korvane {

namespace {

// Builds the suggestion box as one tree of interface objects under the canvas and wires it to a
// single SuggestPanel component. The root and that component come first, because the list, the
// form and the error panel each take a reference to it, bind their buttons to its methods and
// store their widgets in its fields. Rows report to a Suggestion component of their own, which
// points back to the panel. Everything that opens later is built once and left inactive, the root
// included, so showing a part means activating it. A small component re-fits the root beside the
// tool bar on each update.
constexpr float kMargin = 12;
constexpr float kTopClear = 232;      // the time panel's corner, as the tool bar keeps it
// The widest the panel gets; BesideToolBar narrows it when the parent has less room.
constexpr float kPanelWidth = 1100;
constexpr float kTitleLimit = 80;     // characters: a title fits its row
constexpr float kDescriptionLimit = 400;

// Keeps the panel beside the tool bar, however many columns the bar has, and within the screen.
class BesideToolBar : public engine::Component {
public:
    // Filled in by BuildSuggestPanel when the canvas has a tool bar; while it is empty, Update
    // leaves the panel where it was first placed.
    engine::Ref<engine::RectTransform> bar;

protected:
    // Works from the current rectangles on each update instead of once at build time, so a bar
    // that gains a column or a resized screen is followed without any event.
    void Update() override {
        auto* self = GetComponent<engine::RectTransform>();
        engine::RectTransform* toolBar = bar.get();
        auto* parent = self && self->transform().parent()
                           ? self->transform().parent()->gameObject().GetComponent<engine::RectTransform>()
                           : nullptr;
        if (!self || !toolBar || !parent) return;
        // The bar's right edge counts as a distance from the parent's left side, which holds only
        // while the bar is anchored to that side.
        const float left = toolBar->offsetMax().x + kMargin;
        self->anchoredPosition = {left, -kTopClear};
        // With the bar ending at 160, left is 172: a parent 1920 wide leaves 1736, cut to 1100,
        // and one 1000 wide leaves 816, used as it is. Below 400 the minimum wins over the room
        // available. The height is negative because the anchors span the parent vertically: 1080 -
        // 244 gives 836, keeping 232 clear above and 12 below.
        self->sizeDelta = {std::max(400.0f, std::min(kPanelWidth, parent->rect().width - left - kMargin)),
                           -kTopClear - kMargin};
    }
};

using ToolBarUi::Background;

// The panel's buttons: the tool bar's, labelled in the interface language.
engine::Button* PanelButton(const std::string& name, engine::Transform& parent, const std::string& textKey) {
    return ToolBarUi::TextButton(name, parent, textKey, 32, ToolBarUi::kButtonColor);
}

// The placeholder key is looked up here, once, and the field receives the resulting text, not the
// key. The size is only a start: each caller lays the field out again.
engine::InputField* Field(engine::Transform& parent, const std::string& name, const std::string& placeholderKey) {
    engine::InputField* field =
        engine::UiFactory::CreateInputField(&parent, name, engine::Localization::Get(placeholderKey), {400, 72});
    return field;
}

// One row: the title and the description on the left, the score and the vote buttons on the right.
engine::GameObject* BuildRowTemplate(engine::Transform& content, SuggestPanel& panel) {
    engine::GameObject* row = ToolBarUi::Element("Suggestion", &content);
    Background(row, ToolBarUi::kTileColor);
    auto* layout = row->AddComponent<engine::LayoutElement>();
    // The height is exactly what the two vote buttons need: 12 + 66 + 8 + 66 + 12 = 164. Setting
    // the minimum to the same value keeps a full list from squeezing the rows.
    layout->preferredHeight = 164;
    layout->minHeight = 164;
    auto* suggestion = row->AddComponent<Suggestion>();
    suggestion->_suggestPanel = &panel;

    auto* title = engine::UiFactory::CreateText(&row->transform(), "Title", "", 32, engine::TextAnchor::UpperLeft);
    title->fontStyle = engine::FontStyle::Bold;
    title->color = ToolBarUi::kTextColor;
    title->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    title->verticalOverflow = engine::VerticalWrapMode::Truncate;
    auto* titleRect = title->GetComponent<engine::RectTransform>();
    titleRect->SetAnchors({0, 1}, {1, 1});
    titleRect->pivot = {0, 1};
    titleRect->anchoredPosition = {22, -14};
    // The anchors span the row, so this is the row's width less 22 on the left and 250 on the
    // right: 728 in a row 1000 wide. The score reaches 238 in from the right edge, so long titles
    // wrap or are cut before they touch it.
    titleRect->sizeDelta = {-22 - 250, 44};

    auto* description =
        engine::UiFactory::CreateText(&row->transform(), "Description", "", 25, engine::TextAnchor::UpperLeft);
    description->color = engine::Color{0.8f, 0.82f, 0.85f, 1};
    description->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    description->verticalOverflow = engine::VerticalWrapMode::Truncate;
    // Starts 62 below the top, just under the title, which ends at 14 + 44 = 58, and keeps the
    // same 250 clear on the right.
    description->GetComponent<engine::RectTransform>()->Stretch(22, 12, 250, 62);

    auto* score = engine::UiFactory::CreateText(&row->transform(), "Score", "0", 40, engine::TextAnchor::MiddleCenter);
    score->fontStyle = engine::FontStyle::Bold;
    score->color = engine::Color{1.0f, 0.83f, 0.35f, 1};
    score->GetComponent<engine::RectTransform>()->Place({1, 0.5f}, {1, 0.5f}, {-108, 0}, {130, 80});

    engine::Button* up = engine::UiFactory::CreateButton(&row->transform(), "Upvote", "\u25B2", {88, 66});
    up->GetComponent<engine::RectTransform>()->Place({1, 1}, {1, 1}, {-14, -12}, {88, 66});
    up->onClick.AddListener(suggestion, &Suggestion::Upvote);
    engine::Button* down = engine::UiFactory::CreateButton(&row->transform(), "Downvote", "\u25BC", {88, 66});
    down->GetComponent<engine::RectTransform>()->Place({1, 0}, {1, 0}, {-14, 12}, {88, 66});
    down->onClick.AddListener(suggestion, &Suggestion::Downvote);

    suggestion->_title = title;
    suggestion->_description = description;
    suggestion->_score = score;
    suggestion->_upvoteButton = up;
    suggestion->_downvoteButton = down;
    // Hidden, so the blank row with its score of 0 does not appear in the list.
    row->SetActive(false);
    return row;
}

// The form for a new suggestion, over the list.
engine::GameObject* BuildForm(engine::Transform& root, SuggestPanel& panel) {
    engine::GameObject* form = ToolBarUi::Element("SuggestionForm", &root);
    // The 100 left at the top keeps the panel's header in view, since its title and button end at
    // 86; the search field and the list are covered.
    form->GetComponent<engine::RectTransform>()->Stretch(16, 16, 16, 100);
    Background(form, engine::Color{0.1f, 0.11f, 0.13f, 1});
    ToolBarUi::Label("Title", form->transform(), "Suggestions/FormTitle", 38, engine::TextAnchor::MiddleLeft)
        ->GetComponent<engine::RectTransform>()
        ->Place({0, 1}, {0, 1}, {24, -12}, {700, 64});

    engine::InputField* title = Field(form->transform(), "SuggestionTitle", "Suggestions/SuggestionTitle");
    auto* titleRect = title->GetComponent<engine::RectTransform>();
    titleRect->SetAnchors({0, 1}, {1, 1});
    titleRect->pivot = {0.5f, 1};
    titleRect->anchoredPosition = {0, -88};
    titleRect->sizeDelta = {-48, 76};
    title->characterLimit = static_cast<int>(kTitleLimit);

    engine::InputField* description =
        Field(form->transform(), "SuggestionDescription", "Suggestions/Description");
    description->lineType = engine::InputField::LineType::MultiLine;
    description->characterLimit = static_cast<int>(kDescriptionLimit);
    // Fits between the title field, which ends 164 below the top, and the buttons, which end 96
    // above the bottom.
    description->GetComponent<engine::RectTransform>()->Stretch(24, 112, 24, 184);
    // Text in a tall field should begin in the top left corner. Both the text and its placeholder
    // are checked, so a field lacking either just keeps its default alignment.
    if (engine::Text* text = description->textComponent.get()) {
        text->alignment = engine::TextAnchor::UpperLeft;
        text->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    }
    // The placeholder is held as a more general type, and only a Text has an alignment to set;
    // anything else gives null here and is skipped.
    if (auto* hint = dynamic_cast<engine::Text*>(description->placeholder.get()))
        hint->alignment = engine::TextAnchor::UpperLeft;

    engine::Button* send = PanelButton("Send", form->transform(), "Suggestions/Send");
    send->GetComponent<engine::RectTransform>()->Place({1, 0}, {1, 0}, {-24, 20}, {240, 76});
    send->onClick.AddListener(&panel, &SuggestPanel::Suggest);
    engine::Button* close = PanelButton("CloseForm", form->transform(), "Suggestions/Close");
    // 284 is Send's margin of 24, its width of 240 and a gap of 20, so a change to Send's size or
    // place has to be carried over here.
    close->GetComponent<engine::RectTransform>()->Place({1, 0}, {1, 0}, {-284, 20}, {240, 76});
    close->onClick.AddListener(&panel, &SuggestPanel::CloseSuggestionPanel);

    // Both fields run the same check, because either edit can change whether Send may be pressed.
    // The panel is held through a Ref and tested first, so an edit that arrives after the panel is
    // gone does nothing.
    title->onValueChanged.AddListener(
        [p = engine::Ref<SuggestPanel>(&panel)](std::string) {
            if (p) p->CheckIfInputFieldsAreEmptyAndDisableOrEnableSendButton();
        });
    description->onValueChanged.AddListener(
        [p = engine::Ref<SuggestPanel>(&panel)](std::string) {
            if (p) p->CheckIfInputFieldsAreEmptyAndDisableOrEnableSendButton();
        });
    panel._suggestionPanel = form;
    panel._playerSuggestion = title;
    panel._playerDescription = description;
    panel._sendButton = send;
    form->SetActive(false);
    return form;
}

// Has a fixed size in the middle of the panel, unlike the form. The message starts blank and is
// reached through _errorPanelText.
engine::GameObject* BuildErrorPanel(engine::Transform& root, SuggestPanel& panel) {
    engine::GameObject* error = ToolBarUi::Element("ErrorPanel", &root);
    error->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 380});
    Background(error, engine::Color{0.24f, 0.09f, 0.08f, 0.98f});
    ToolBarUi::Label("Title", error->transform(), "Suggestions/Error", 36, engine::TextAnchor::MiddleLeft)
        ->GetComponent<engine::RectTransform>()
        ->Place({0, 1}, {0, 1}, {28, -14}, {700, 60});
    auto* text = engine::UiFactory::CreateText(&error->transform(), "Message", "", 28, engine::TextAnchor::UpperLeft);
    text->color = ToolBarUi::kTextColor;
    text->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    text->verticalOverflow = engine::VerticalWrapMode::Truncate;
    // Leaves 704 by 186 for the message; longer text wraps and is then cut off, so it cannot run
    // over the Close button.
    text->GetComponent<engine::RectTransform>()->Stretch(28, 110, 28, 84);
    engine::Button* close = PanelButton("CloseError", error->transform(), "Suggestions/Close");
    close->GetComponent<engine::RectTransform>()->Place({0.5f, 0}, {0.5f, 0}, {0, 20}, {240, 76});
    close->onClick.AddListener(&panel, &SuggestPanel::CloseErrorPanel);
    panel._errorPanel = error;
    panel._errorPanelText = text;
    error->SetActive(false);
    return error;
}

// The root's height is shared out from the top as header, search field, note (186 to 224) and list
// (from 226), with the page buttons in the lowest 86. These offsets depend on each other, so
// moving one strip means adjusting its neighbours.
void BuildList(engine::Transform& root, SuggestPanel& panel) {
    engine::ScrollRect* scroll = engine::UiFactory::CreateScrollView(&root, "List", {400, 400});
    scroll->GetComponent<engine::RectTransform>()->Stretch(16, 100, 16, 226);
    engine::RectTransform* content = scroll->content.get();
    // The template is a child of the same content that becomes _suggestionsGroup, so code that
    // empties the group must spare it. The page button's template sits among the page buttons in
    // the same way.
    engine::GameObject* rowTemplate = BuildRowTemplate(content->transform(), panel);

    engine::GameObject* loadingLabel =
        ToolBarUi::Label("Loading", root, "Suggestions/Loading", 34, engine::TextAnchor::MiddleCenter);
    // The same rectangle as the list, so the message stands in the middle of the area the rows
    // will fill.
    loadingLabel->GetComponent<engine::RectTransform>()->Stretch(16, 100, 16, 226);

    auto* note = engine::UiFactory::CreateText(&root, "Note", "", 24, engine::TextAnchor::MiddleLeft);
    note->color = engine::Color{1.0f, 0.8f, 0.45f, 1};
    auto* noteRect = note->GetComponent<engine::RectTransform>();
    noteRect->SetAnchors({0, 1}, {1, 1});
    noteRect->pivot = {0, 1};
    noteRect->anchoredPosition = {24, -186};
    noteRect->sizeDelta = {-48, 38};
    note->gameObject().SetActive(false);

    // The page buttons: a row under the list whose first child is the template.
    engine::GameObject* pages = ToolBarUi::Element("Pages", &root);
    auto* pagesRect = pages->GetComponent<engine::RectTransform>();
    pagesRect->SetAnchors({0, 0}, {1, 0});
    pagesRect->pivot = {0.5f, 0};
    pagesRect->anchoredPosition = {0, 14};
    pagesRect->sizeDelta = {-32, 72};
    auto* row = pages->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 8;
    // The group only positions the buttons and leaves their size alone. Each takes 72 and a gap of
    // 8, so 13 need 1032 of the 1068 available at full panel width, and a 14th would not fit.
    row->childControlWidth = false;
    row->childControlHeight = false;
    row->childAlignment = engine::TextAnchor::MiddleLeft;
    engine::Button* page = engine::UiFactory::CreateButton(&pages->transform(), "Page", "1", {72, 66});
    page->gameObject().SetActive(false);

    panel._scrollRect = scroll;
    panel._suggestionsGroup = &content->gameObject();
    panel._suggestionTemplate = rowTemplate;
    panel._loadingMessage = loadingLabel;
    panel._listNote = note;
    panel._buttonTemplate = &page->gameObject();
    loadingLabel->SetActive(false);
}

}  // namespace

engine::GameObject* OnlineContent::BuildSuggestPanel(engine::Transform& canvas) {
    engine::GameObject* root = ToolBarUi::Element("SuggestPanel", &canvas);
    auto* rootRect = root->GetComponent<engine::RectTransform>();
    rootRect->SetAnchors({0, 0}, {0, 1});
    rootRect->pivot = {0, 1};
    // A starting place only: BesideToolBar overwrites it once it runs, and it stays in force if no
    // tool bar is found.
    rootRect->anchoredPosition = {160, -kTopClear};
    rootRect->sizeDelta = {kPanelWidth, -kTopClear - kMargin};
    Background(root, ToolBarUi::kPanelColor);
    auto* beside = root->AddComponent<BesideToolBar>();
    // The bar is looked up by name and just this once, so it has to be on the canvas under that
    // name before this panel is built.
    if (engine::Transform* bar = canvas.Find("ToolBar")) beside->bar = bar->gameObject().GetComponent<engine::RectTransform>();
    // The panel's fields are filled in further down, so nothing that runs while the component is
    // being added can rely on them.
    auto* panel = root->AddComponent<SuggestPanel>();

    engine::GameObject* title =
        ToolBarUi::Label("Title", root->transform(), "Suggestions/Title", 40, engine::TextAnchor::MiddleLeft);
    title->GetComponent<engine::Text>()->fontStyle = engine::FontStyle::Bold;
    title->GetComponent<engine::RectTransform>()->Place({0, 1}, {0, 1}, {24, -14}, {600, 72});
    engine::Button* suggest = PanelButton("NewSuggestion", root->transform(), "Suggestions/New");
    suggest->GetComponent<engine::RectTransform>()->Place({1, 1}, {1, 1}, {-18, -14}, {340, 72});
    suggest->onClick.AddListener(panel, &SuggestPanel::OpenSuggestionPanel);

    engine::InputField* search = Field(root->transform(), "Search", "Suggestions/Search");
    auto* searchRect = search->GetComponent<engine::RectTransform>();
    searchRect->SetAnchors({0, 1}, {1, 1});
    searchRect->pivot = {0.5f, 1};
    searchRect->anchoredPosition = {0, -100};
    searchRect->sizeDelta = {-36, 76};
    search->characterLimit = 60;
    // Runs on each change of the text and not on a confirmation, so Search is called about once
    // per key typed.
    search->onValueChanged.AddListener([p = engine::Ref<SuggestPanel>(panel)](std::string) {
        if (p) p->Search();
    });
    panel->_searchInput = search;

    // Later siblings are drawn over earlier ones, so this order puts the form over the list and
    // the error panel over both; an error can show while the form is still open.
    BuildList(root->transform(), *panel);
    BuildForm(root->transform(), *panel);
    BuildErrorPanel(root->transform(), *panel);
    // Comes last, once everything is built and wired, and leaves the panel closed until it is
    // opened as a tool panel.
    root->SetActive(false);
    return root;
}

}  // namespace Korvane
