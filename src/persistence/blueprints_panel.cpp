// The blueprints panel: its frame (placing, selecting), saving, the gallery, loading and deleting. Capturing the
// rectangle and making a blueprint again are in blueprint_capture.cpp.
#include "persistence/blueprints_panel.h"
#include "core/camera.h"
#include "core/input.h"
#include "persistence/blueprint_folder.h"
#include "persistence/blueprints_texts.h"
#include "persistence/template_resources.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/storage/data_folder.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "tools/area_selector.h"
#include <algorithm>
#include <filesystem>

namespace Korvane {

namespace {

// An unset reference, or one whose object is gone, is passed over, so callers need not check the
// scene's references themselves.
void Show(const engine::Ref<engine::GameObject>& ref, bool on) {
    if (engine::GameObject* go = ref.get()) go->SetActive(on);
}

// A picture not read yet: dark grey, apart from the black of a missing one.
constexpr engine::Color kLoadingColor{0.22f, 0.23f, 0.26f, 1};

// The widest picture a gallery entry keeps: previews are halved down to it, so a gallery of many blueprints does
// not hold full-size pictures.
constexpr int kEntryPictureWidth = 400;

// Each output pixel is the mean of a 2 by 2 block, channel by channel, alpha included. An odd last
// column or row is dropped: 5 by 3 becomes 2 by 1, so 2 * x + 1 stays inside the input. A side of
// 1 would become 0, which is why ShowPicture checks the height before halving.
engine::Image Halved(const engine::Image& in) {
    engine::Image out(in.width / 2, in.height / 2);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = in.at(2 * x, 2 * y)[c] + in.at(2 * x + 1, 2 * y)[c] + in.at(2 * x, 2 * y + 1)[c] +
                          in.at(2 * x + 1, 2 * y + 1)[c];
                // Adding 2 first rounds to the nearest value: a sum of 10 gives 3, where plain
                // division gives 2.
                out.at(x, y)[c] = static_cast<uint8_t>((sum + 2) / 4);
            }
    return out;
}

// The images of a gallery entry in depth-first order, inactive ones included: plain and raw images alike.
std::vector<engine::Graphic*> Images(engine::GameObject& entry) {
    std::vector<engine::Graphic*> images;
    // Other graphics are left out so that they do not shift the index by which BuildEntry picks
    // the preview.
    for (engine::Graphic* g : entry.GetComponentsInChildren<engine::Graphic>(true))
        if (dynamic_cast<engine::UiImage*>(g) || dynamic_cast<engine::RawImage*>(g)) images.push_back(g);
    return images;
}

// Fills an entry's image from its preview file, halving until the width is at most
// kEntryPictureWidth: 1920 by 1080 goes through 960 by 540 and 480 by 270 to 240 by 135. A very
// flat picture stops at height 1 and may stay wider.
void ShowPicture(engine::Graphic& image, const std::string& previewPath) {
    engine::Image picture;
    if (!BlueprintsPanel::LoadPNG(previewPath, picture)) {
        image.color = engine::Color::black();
        // Clearing the texture also lets the state report tell a missing preview from a shown one.
        if (auto* raw = dynamic_cast<engine::RawImage*>(&image)) raw->texture = nullptr;
        if (auto* plain = dynamic_cast<engine::UiImage*>(&image)) plain->sprite = nullptr;
        return;
    }
    while (picture.width > kEntryPictureWidth && picture.height >= 2) picture = Halved(picture);
    engine::TexturePtr texture = engine::Texture::FromImage(picture);
    // White replaces the grey that BuildEntry set while the picture was waiting.
    image.color = engine::Color::white();
    if (auto* raw = dynamic_cast<engine::RawImage*>(&image)) raw->texture = texture;
    if (auto* plain = dynamic_cast<engine::UiImage*>(&image))
        plain->sprite = engine::Sprite::Create(texture, {0.5f, 0.5f}, 100);
}

}  // namespace

void BlueprintsPanel::Awake() {
    BlueprintsTexts::Add();
    // The flag is static and outlives a panel, so a new panel must not inherit a selection from an
    // earlier one.
    IsUsingSelector = false;
    _isReadyToPlaceBlueprint = false;
    Camera::AddBusyFlag(IsUsingSelector);
}

// The preview is written after the save's frame, on the writer thread: a failure to write it reaches the status
// line when it is known.
void BlueprintsPanel::OnEnable() {
    if (ScreenshotMaker* maker = screenshotMaker()) maker->OnWritten.Add(this, &BlueprintsPanel::PreviewWritten);
}

ScreenshotMaker* BlueprintsPanel::screenshotMaker() const {
    engine::GameObject* camera = ScreenshotCamera.get();
    return camera ? camera->GetComponent<ScreenshotMaker>() : nullptr;
}

// Successful writes are passed over, so the save's own message stays. A failure replaces it, with
// the blueprint's name taken from the picture's file name: "Tower.png" gives "Tower".
void BlueprintsPanel::PreviewWritten(const ScreenshotMaker::WriteState& state) {
    if (state.ok) return;
    std::string name = std::filesystem::path(state.path).stem().string();
    Report("save", name, false, BlueprintsTexts::Say("Blueprints/PreviewFailed", {name, state.error}));
}

// Undoes the subscription of OnEnable and drops any half-finished selection or placement, so that
// the panel comes back idle and the camera is not left held by IsUsingSelector.
void BlueprintsPanel::OnDisable() {
    if (ScreenshotMaker* maker = screenshotMaker()) maker->OnWritten.Remove(this, &BlueprintsPanel::PreviewWritten);
    IsUsingSelector = false;
    _isReadyToPlaceBlueprint = false;
    if (_selectorInstance) engine::Destroy(_selectorInstance);
    _selectorInstance = nullptr;
    Show(SelectMessage, false);
    Show(TouchAnywhereToLoadMessage, false);
    CloseGallery();
}

// Runs one of two modes. A waiting placement comes first and returns early, so the press that
// places a blueprint cannot also start a rectangle. Otherwise a selection goes from press to hold
// to release.
void BlueprintsPanel::Update() {
    ShowNextPreview();
    // Only the press is tested against the interface; a drag begun on the scene may be released
    // over a button and still end the selection.
    const bool pressedOnScene = Input::Down() && !Input::IsInputOverUI();
    if (_isReadyToPlaceBlueprint) {
        Show(TouchAnywhereToLoadMessage, true);
        if (pressedOnScene) {
            // Cleared before spawning, so one load places one blueprint; another copy needs
            // another load.
            _isReadyToPlaceBlueprint = false;
            SpawnBlueprint();
            Show(TouchAnywhereToLoadMessage, false);
        }
        return;
    }
    if (IsUsingSelector && pressedOnScene) StartSelection();
    // Read after StartSelection, so a rectangle made in this frame is already stretched in it.
    engine::GameObject* selector = _selectorInstance.get();
    if (selector && Input::Hold()) AreaSelector::Stretch(*selector, _dragStartPoint, Input::WorldPosition());
    if (selector && Input::Up()) {
        IsUsingSelector = false;
        Capture();
    }
}

// Only arms the selection; the capture happens in Update on release. A waiting placement is
// cancelled because Update would serve it first and the rectangle could not start.
void BlueprintsPanel::Save() {
    CloseGallery();
    _isReadyToPlaceBlueprint = false;
    Show(TouchAnywhereToLoadMessage, false);
    IsUsingSelector = true;
    Show(SelectMessage, true);
}

void BlueprintsPanel::StartSelection() {
    Show(SelectMessage, false);
    _dragStartPoint = Input::WorldPosition();
    engine::GameObject* original = _selectorTemplate.get();
    if (!original) return;
    // A rectangle left from an earlier drag is removed first, since _selectorInstance keeps track
    // of only one.
    if (_selectorInstance) engine::Destroy(_selectorInstance);
    engine::GameObject* selector = AreaSelector::Create(*original, _dragStartPoint);
    // Both corners start at the press point, so the rectangle grows from there instead of showing
    // the template's own size.
    AreaSelector::Stretch(*selector, _dragStartPoint, _dragStartPoint);
    _selectorInstance = selector;
}

// Hides the gallery and brings back the name field and buttons that BuildGallery hid. The entries
// and unread previews are kept: ShowNextPreview pauses while the gallery is hidden, and the next
// BuildGallery discards them.
void BlueprintsPanel::CloseGallery() {
    Show(PreviewsPanel, false);
    if (engine::InputField* field = InputField.get()) field->gameObject().SetActive(true);
    Show(LoadButton, true);
    Show(SaveButton, true);
}

// Builds the list afresh on each opening, so blueprints saved or removed since then are reflected.
// A selection under way is called off, because the gallery and the rectangle are not used
// together.
void BlueprintsPanel::BuildGallery() {
    for (const engine::Ref<engine::GameObject>& entry : BuiltPanels)
        if (entry) engine::Destroy(entry);
    BuiltPanels.clear();
    // The queued previews belong to the entries just destroyed.
    _pendingPreviews.clear();
    IsUsingSelector = false;
    Show(SelectMessage, false);

    for (const std::string& fileName : BlueprintFolder::List()) {
        if (engine::Application::isDevelopmentBuild())
            engine::Log::Info("blueprint: {}", BlueprintFolder::PathOf(fileName));
        if (engine::GameObject* entry = BuildEntry(fileName)) BuiltPanels.emplace_back(entry);
    }
    if (engine::InputField* field = InputField.get()) field->gameObject().SetActive(false);
    Show(LoadButton, false);
    Show(SaveButton, false);
    Show(PreviewsPanel, true);
}

// One gallery entry: the preview as its second image, the name as its first label, the first button loads and
// the second deletes. The entry's object takes the blueprint's name, so a script can press "<name>/<button>".
engine::GameObject* BlueprintsPanel::BuildEntry(const std::string& fileName) {
    engine::GameObject* original = PanelTemplate.get();
    if (!original) return nullptr;
    // The copy goes under the template's own parent, beside the other entries.
    engine::GameObject* entry = engine::Instantiate(*original, original->transform().parent());
    const std::string name = BlueprintFolder::NameOf(fileName);
    entry->SetName(name);
    std::vector<engine::Graphic*> images = Images(*entry);
    // A template with fewer than two images still gives a working entry, only without a preview.
    if (images.size() >= 2) {
        images[1]->color = kLoadingColor;
        _pendingPreviews.push_back({images[1], BlueprintFolder::PreviewPathOf(fileName)});
    }
    if (engine::Text* label = entry->GetComponentInChildren<engine::Text>(true)) label->SetText(name);

    std::vector<engine::Button*> buttons = entry->GetComponentsInChildren<engine::Button>(true);
    // The listeners hold references instead of plain pointers, so a click that comes after the
    // panel or entry is gone finds null.
    engine::Ref<BlueprintsPanel> panel = this;
    engine::Ref<engine::GameObject> entryRef = entry;
    if (buttons.size() >= 1) {
        // Listeners copied with the template are dropped, so that a click does only what is added
        // here.
        buttons[0]->onClick.RemoveAllListeners();
        buttons[0]->onClick.AddListener([panel, name] {
            BlueprintsPanel* p = panel.get();
            if (!p) return;
            Show(p->PreviewsPanel, false);
            // Load expects a file name, so the extension that NameOf took off is put back.
            p->Load(name + std::string(BlueprintFolder::kExtension));
        });
    }
    if (buttons.size() >= 2) {
        buttons[1]->onClick.RemoveAllListeners();
        buttons[1]->onClick.AddListener([panel, fileName, entryRef] {
            if (BlueprintsPanel* p = panel.get()) p->Delete(fileName, entryRef.get());
        });
    }
    entry->SetActive(true);
    return entry;
}

// Reads at most one picture per frame, in list order, and only while the gallery is visible. If an
// entry was deleted while its picture was queued, its image reference is null and the turn passes
// without reading the file.
void BlueprintsPanel::ShowNextPreview() {
    engine::GameObject* gallery = PreviewsPanel.get();
    if (_pendingPreviews.empty() || !gallery || !gallery->activeInHierarchy()) return;
    PendingPreview next = std::move(_pendingPreviews.front());
    _pendingPreviews.erase(_pendingPreviews.begin());
    if (engine::Graphic* image = next.image.get()) ShowPicture(*image, next.path);
}

// The file is read into a local blueprint and replaces _loadedBlueprint only after both checks
// pass. A refused file therefore leaves the earlier blueprint and name as they were, but no longer
// waiting to be placed.
void BlueprintsPanel::Load(const std::string& filename) {
    CloseGallery();
    const std::string name = BlueprintFolder::NameOf(filename);
    Blueprint loaded;
    std::string error;
    if (!BlueprintFolder::Load(filename, loaded, error)) {
        _isReadyToPlaceBlueprint = false;
        Report("load", name, false, BlueprintsTexts::Say("Blueprints/LoadFailed", {name, error}));
        return;
    }
    // The limit itself is allowed: 500 objects load, 501 are refused.
    if (const size_t count = PlacedObjectCount(loaded); count > kMaxPlacedObjects) {
        _isReadyToPlaceBlueprint = false;
        Report("load", name, false,
               BlueprintsTexts::Say("Blueprints/TooLarge",
                                    {name, std::to_string(count), std::to_string(kMaxPlacedObjects)}));
        return;
    }
    _loadedBlueprint = std::move(loaded);
    _loadedName = name;
    _isReadyToPlaceBlueprint = true;
    Report("load", name, true, BlueprintsTexts::Say("Blueprints/TouchToPlace"));
}

// The file goes first and the entry after it, so a failed delete leaves the gallery matching the
// folder.
void BlueprintsPanel::Delete(const std::string& filename, engine::GameObject* entry) {
    const std::string name = BlueprintFolder::NameOf(filename);
    std::string error;
    if (!BlueprintFolder::Delete(filename, error)) {
        Report("delete", name, false, BlueprintsTexts::Say("Blueprints/DeleteFailed", {name, error}));
        return;
    }
    // References to objects already gone are swept out along with the deleted entry.
    std::erase_if(BuiltPanels, [entry](const engine::Ref<engine::GameObject>& e) { return !e || e.get() == entry; });
    if (entry) engine::Destroy(entry);
    Report("delete", name, true, BlueprintsTexts::Say("Blueprints/Deleted", {name}));
}

// Parts whose template is unknown count as nothing: 3 planks, 2 ropes and 4 parts, one of them
// unknown, make 8.
size_t BlueprintsPanel::PlacedObjectCount(const Blueprint& blueprint) {
    size_t count = blueprint.BlueprintPlanks.size() + blueprint.BlueprintRopes.size();
    for (const BlueprintPart& part : blueprint.BlueprintParts)
        count += TemplateResources::Load(part.TemplateName) != nullptr;
    return count;
}

// Checks run from cheap to costly: file kind, file size, the sides claimed in the header, then
// decoding. The size is tested before reading, so an oversized file is never brought into memory.
bool BlueprintsPanel::LoadPNG(const std::string& filePath, engine::Image& picture) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(filePath, ec)) return false;
    const uintmax_t size = std::filesystem::file_size(filePath, ec);
    if (ec || size > kMaxPreviewBytes) return false;
    std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAll(filePath);
    // The picture's size stands in its header (bytes 16 to 23, big-endian); a PNG claiming a huge picture is
    // refused before the decoder makes room for it.
    if (!bytes || bytes->size() < 24) return false;
    // Joins four bytes, highest first: 0, 0, 7, 128 gives 7 * 256 + 128 = 1920.
    auto side = [&](size_t at) {
        const std::vector<uint8_t>& b = *bytes;
        return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
    };
    if (side(16) > uint32_t(kMaxPreviewSide) || side(20) > uint32_t(kMaxPreviewSide)) return false;
    return engine::DecodePng(*bytes, picture);
}

// Each outcome goes through here, so the status line and lastOutcome agree. Failures are also
// logged and shown in a reddish colour.
void BlueprintsPanel::Report(std::string action, std::string name, bool ok, std::string message) {
    if (!ok) engine::Log::Warning("blueprints: {}", message);
    if (engine::Text* status = StatusText.get()) {
        status->SetText(message);
        status->color = ok ? engine::Color{0.95f, 0.94f, 0.9f, 1} : engine::Color{1, 0.55f, 0.45f, 1};
    }
    // The strings are moved last, because the log and the status line still need the message
    // above.
    _lastOutcome = {std::move(action), std::move(name), ok, std::move(message)};
}

}  // namespace Korvane
