#pragma once
// One row of the suggestion box: a suggestion other players sent, with its score and the buttons that vote it up
// or down. A device votes on a suggestion once: the vote is recorded in the key-value store when the server has
// counted it, and from then on the row's vote buttons stay disabled.
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <string>

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Korvane {

class SuggestPanel;

class Suggestion : public engine::Component {
public:
    int ID = 0;      // the suggestion's id on the server
    int Score = 0;   // the score as received

    engine::Ref<engine::Text> _title;
    engine::Ref<engine::Text> _description;
    engine::Ref<engine::Text> _score;
    engine::Ref<engine::Button> _upvoteButton;
    engine::Ref<engine::Button> _downvoteButton;
    engine::Ref<SuggestPanel> _suggestPanel;   // for error reports

    void SetData(int id, const std::string& suggestion, const std::string& description, int score);
    void Upvote();
    void Downvote();

    // The key that records a vote of this device on suggestion `id`.
    static std::string VotedKey(int id);
    static bool HasVoted(int id);
    const std::string& title() const { return _titleText; }
    const std::string& description() const { return _descriptionText; }
    int shownScore() const { return _shownScore; }
    bool canVote() const;

private:
    engine::Routine Vote(int vote);
    void SetVoteButtonsInteractable(bool on);

    std::string _titleText, _descriptionText;   // as shown, for searching
    int _shownScore = 0;                         // what the score label shows (a vote adds to it at once)
};

}  // namespace Korvane
