/*
 * Fills one suggestion row and carries the player's vote to the server. SetData stores the values,
 * updates the labels that exist and sets the buttons from the stored vote. Upvote and Downvote
 * both start the Vote routine, which changes the label and disables the buttons before it waits
 * for the panel's request; the key-value store is written last, after FinishRequest returns true.
 */
#include "online/suggestion.h"
#include "online/suggest_panel.h"
#include "platform/net/http_client.h"
#include "platform/services/analytics.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace Korvane {

std::string Suggestion::VotedKey(int id) { return "Has Voted For Suggestion ID " + std::to_string(id); }

// A key that was never written reads as 0, so an unknown suggestion counts as not voted on.
bool Suggestion::HasVoted(int id) { return engine::KeyValueStore::GetInt(VotedKey(id), 0) == 1; }

void Suggestion::SetData(int id, const std::string& suggestion, const std::string& description, int score) {
    ID = id;
    Score = score;
    _shownScore = score;
    _titleText = suggestion;
    _descriptionText = description;
    if (engine::Text* t = _title.get()) t->SetText(suggestion);
    if (engine::Text* t = _description.get()) t->SetText(description);
    if (engine::Text* t = _score.get()) t->SetText(std::to_string(score));
    SetVoteButtonsInteractable(!HasVoted(id));
}

void Suggestion::Upvote() { StartRoutine(Vote(1)); }

void Suggestion::Downvote() { StartRoutine(Vote(-1)); }

bool Suggestion::canVote() const {
    engine::Button* up = _upvoteButton.get();
    engine::Button* down = _downvoteButton.get();
    return up && down && up->interactable && down->interactable;
}

void Suggestion::SetVoteButtonsInteractable(bool on) {
    if (engine::Button* b = _upvoteButton.get()) b->interactable = on;
    if (engine::Button* b = _downvoteButton.get()) b->interactable = on;
}

engine::Routine Suggestion::Vote(int vote) {
    // The player sees the vote at once; the server's score comes with the next rebuild.
    _shownScore += vote;
    // Score keeps the received value: with a score of 7, a downvote shows 6 while Score stays 7.
    if (engine::Text* t = _score.get()) t->SetText(std::to_string(_shownScore));
    // Disabled before the wait, so a second press cannot start another vote while this one is
    // running.
    SetVoteButtonsInteractable(false);
    SuggestPanel* panel = _suggestPanel.get();
    if (!panel) co_return;
    engine::HttpRequest request = panel->StartRequest(SuggestPanel::RequestKind::Vote, ID, vote);
    engine::WaitUntil finished = request.UntilDone();
    co_await finished;
    // The panel may have been destroyed while the routine was suspended, so the reference is
    // resolved again instead of reusing the old pointer.
    panel = _suggestPanel.get();
    if (!panel || !panel->FinishRequest(SuggestPanel::RequestKind::Vote, request)) co_return;
    // Recorded only once the server has counted it, so a failed vote can be tried again after the next rebuild.
    engine::KeyValueStore::SetInt(VotedKey(ID), 1);
    engine::KeyValueStore::Save();
    engine::Analytics::CustomEvent("suggestionVoted", {{"vote", std::to_string(vote)}});
}

}  // namespace Korvane
