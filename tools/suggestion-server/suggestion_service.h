#pragma once
// What the server answers, apart from the network: the suggestion box's three requests on "suggestion_box.php"
// (list, send, vote) and the remote configuration document.
//
//   list   no query                                  "<br><br>" id "<br>" title "<br>" description "<br>" score ...
//   send   suggestion='TITLE'&description='TEXT'     "OK"
//   vote   id=ID&vote=1 (or -1)                      "OK"
//
// Inputs are bounded and checked before they reach the database (UTF-8 text of limited length, no control
// characters but line breaks in a description, whole-number ids, votes of exactly 1 or -1). A listed title or
// description has "&", "<" and ">" written as "&amp;", "&lt;" and "&gt;", so what a player typed can never be
// read as the list's separators, nor as markup by anything that shows the list.
#include "suggestion_store.h"
#include <map>
#include <string>

namespace suggestion_server {

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
};

// The query's parameters, decoded, as the HTTP library hands them over.
using Params = std::multimap<std::string, std::string>;

constexpr size_t kMaxTitleBytes = 400;
constexpr size_t kMaxDescriptionBytes = 4000;
constexpr int kMaxListed = 1000;
constexpr size_t kMaxConfigBytes = 64 * 1024;

class SuggestionService {
public:
    explicit SuggestionService(SuggestionStore& store) : _store(store) {}
    Answer SuggestionBox(const Params& params);

    // The list text for these suggestions.
    static std::string ListText(const std::vector<StoredSuggestion>& suggestions);
    // "&", "<" and ">" as entities.
    static std::string Neutralise(const std::string& text);

private:
    Answer List();
    Answer Send(const Params& params);
    Answer Vote(const Params& params);
    SuggestionStore& _store;
};

// The remote configuration: the document in `path`, read afresh for every request so it can be edited while the
// server runs. 404 when no document is set up or the file is missing, 500 when it cannot be read.
Answer ConfigDocument(const std::string& path);

}  // namespace suggestion_server
