// Reading the suggestion server's list and writing its requests: what strangers send is read safely, and what the
// player types travels as data.
#include "online/suggestion_box.h"
#include <gtest/gtest.h>
#include <string>

using Korvane::SuggestionBox;
using Korvane::SuggestionListText;

// Checks both directions of SuggestionBox's text handling, with no scene and no server: the
// addresses built from typed text, and the records read from the server's list. In that list a
// doubled br tag stands before each record and a single one parts its four fields: id, title,
// description and score. ParseList returns the readable records in their order, the number it
// skipped, and whether the list was cut.
TEST(SuggestionBox, RequestsAreThePagesQueriesWithEveryTextPercentEncodedAndQuoted) {
    const std::string base = "https://box.example/";
    EXPECT_EQ(SuggestionBox::ListAddress(base), "https://box.example/suggestion_box.php");
    EXPECT_EQ(SuggestionBox::VoteAddress(base, 42, -1), "https://box.example/suggestion_box.php?id=42&vote=-1");
    // The quotes round each text are added bare, while a quote the player typed becomes %27, so
    // the two can't be confused. Encoding goes byte by byte: the Cyrillic letter is two bytes in
    // UTF-8 and gives %D0%9C.
    EXPECT_EQ(SuggestionBox::SendAddress(base, "A&B #1", "50% 'x'=\"y\"\nМ"),
              "https://box.example/suggestion_box.php?suggestion='A%26B%20%231'&description="
              "'50%25%20%27x%27%3D%22y%22%0A%D0%9C'");
    // Letters, hyphen, dot, underscore and tilde pass unencoded, and an empty text still gets its
    // pair of quotes.
    EXPECT_EQ(SuggestionBox::SendAddress(base, "a-b.c_d~", ""),
              "https://box.example/suggestion_box.php?suggestion='a-b.c_d~'&description=''");
}

TEST(SuggestionBox, ReadsTheRecordsAfterTheFirstSeparatorAndLeavesOutTheUnreadable) {
    struct Case {
        const char* what;
        std::string text;
        size_t records;
        int skipped;
    };
    // A record needs exactly four fields, so three or five skip it, but its neighbours are still
    // read. Numbers must be whole and fit an int: "5x", "+1" and 99999999999 are refused, while
    // blanks around a number are allowed. A separator at the very end opens an empty record, which
    // counts as skipped.
    const Case cases[] = {
        {"one record", "<br><br>1<br>T<br>D<br>5", 1, 0},
        {"no separator: no record", "1<br>T<br>D<br>5", 0, 0},
        {"an empty answer", "", 0, 0},
        {"the text before the first separator is ignored", "hello<br><br>1<br>T<br>D<br>-5", 1, 0},
        {"a missing field", "<br><br>1<br>T<br>5<br><br>2<br>T<br>D<br>1", 1, 1},
        {"a field too many (an unescaped <br> in a title)", "<br><br>1<br>T<br>x<br>D<br>5", 0, 1},
        {"an id that is not a number", "<br><br>one<br>T<br>D<br>5", 0, 1},
        {"a score that is not a number", "<br><br>1<br>T<br>D<br>5x", 0, 1},
        {"a score beyond an int", "<br><br>1<br>T<br>D<br>99999999999", 0, 1},
        {"a plus sign", "<br><br>+1<br>T<br>D<br>5", 0, 1},
        {"spaces and a line break around numbers", "<br><br> 7 <br>T<br>D<br>3\n", 1, 0},
        {"an empty record at the end", "<br><br>1<br>T<br>D<br>5<br><br>", 1, 1},
    };
    for (const Case& c : cases) {
        SuggestionListText list = SuggestionBox::ParseList(c.text);
        EXPECT_EQ(list.records.size(), c.records) << c.what;
        EXPECT_EQ(list.skipped, c.skipped) << c.what;
    }
    // The counts above would not notice two fields swapped, so one record is checked field by
    // field.
    SuggestionListText one = SuggestionBox::ParseList("<br><br>1<br>T<br>D<br>5");
    ASSERT_EQ(one.records.size(), 1u);
    EXPECT_EQ(one.records[0].id, 1);
    EXPECT_EQ(one.records[0].title, "T");
    EXPECT_EQ(one.records[0].description, "D");
    EXPECT_EQ(one.records[0].score, 5);
}

TEST(SuggestionBox, StrangersTextIsShownAsPlainBoundedText) {
    auto title = [](const std::string& field) {
        SuggestionListText list = SuggestionBox::ParseList("<br><br>1<br>" + field + "<br>d<br>0");
        // A rejected record gives "(none)", so a failed parse shows up in the comparison and the
        // empty list is not indexed.
        return list.records.empty() ? std::string("(none)") : list.records[0].title;
    };
    // Entities the server writes turn back into what the player typed; markup stays as its characters.
    EXPECT_EQ(title("a &lt;br&gt; b &amp; c &quot;d&quot; &#39;e&#39; &amp;lt;"), "a <br> b & c \"d\" 'e' &lt;");
    EXPECT_EQ(title("<b>bold</b> <script>x</script>"), "<b>bold</b> <script>x</script>");
    EXPECT_EQ(title("&nbsp; &bogus"), "&nbsp; &bogus") << "other entities stay as written";
    // The tab turns into a space, while the bytes 0x01 and 0x1b vanish and leave the harmless
    // "[31m" behind.
    EXPECT_EQ(title("tab\there\x01\x1b[31m"), "tab here[31m") << "control characters go";
    EXPECT_EQ(title("line\nbreak"), "line break") << "a title is one line";
    // Each broken byte gets its own replacement character: two for ff and fe, one for the c3 that
    // lacks its second byte.
    EXPECT_EQ(title("bad \xff\xfe utf8 \xc3"), "bad \uFFFD\uFFFD utf8 \uFFFD");
    const std::string huge(1 << 20, 'x');
    std::string cut = title(huge);
    EXPECT_EQ(cut, std::string(SuggestionBox::kMaxTitleCharacters, 'x') + "\u2026") << "a megabyte of title";
    std::string cyrillic;
    for (int i = 0; i < 200; ++i) cyrillic += "Ж";
    // The limit counts characters, not bytes: each of these letters takes two bytes, and the
    // ellipsis adds three.
    EXPECT_EQ(title(cyrillic).size(), SuggestionBox::kMaxTitleCharacters * 2 + 3) << "cut at whole characters";

    SuggestionListText list = SuggestionBox::ParseList("<br><br>1<br>t<br>two\nlines\r\n<br>0");
    ASSERT_EQ(list.records.size(), 1u);
    // The carriage return is dropped and both line feeds stay.
    EXPECT_EQ(list.records[0].description, "two\nlines\n") << "a description keeps its line breaks";
}

TEST(SuggestionBox, AHugeListIsCutToWhatThePanelShows) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "<br><br>" + std::to_string(i) + "<br>Title " + std::to_string(i) + "<br>d<br>" + std::to_string(i % 7);
    SuggestionListText list = SuggestionBox::ParseList(text);
    EXPECT_EQ(list.records.size(), SuggestionBox::kMaxRecords);
    EXPECT_TRUE(list.cut);
    // Ids start at 0 here, so the last one kept is the limit less one. The scores run from 0 to 6
    // over and over, which shows that the cut follows the order of the text and not the score.
    EXPECT_EQ(list.records.back().id, static_cast<int>(SuggestionBox::kMaxRecords) - 1) << "the first ones, in order";
}

TEST(SuggestionBox, SearchLowersLatinAndCyrillicLetters) {
    EXPECT_EQ(SuggestionBox::Lower("ROPE Верёвка ЁЖ Ærø ÀÉ"), "rope верёвка ёж ærø àé");
}
