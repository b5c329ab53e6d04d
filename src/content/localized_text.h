#pragma once
// A text of the interface in the interface language: while enabled it shows its key's text and follows every change
// of language (a key without a text shows the key itself).
#include "platform/scene/component.h"
#include <string>

namespace Korvane {

class LocalizedText : public engine::Component {
public:
    const std::string& key() const { return _key; }
    void SetKey(std::string key);   // shown at once when the label is shown

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
    std::string _key;
};

}  // namespace Korvane
