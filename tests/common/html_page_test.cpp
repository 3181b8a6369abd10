// The step player page of --html on its own: text escaped for HTML whatever bytes it holds, the
// page fetching nothing, the dialogue cut into the parts each picture shows, the recorder's bound
// on a long run, and the page written whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pictures/html_page.h"

namespace {

std::string escaped(std::string_view text)
{
    std::string out;
    appendEscapedHtml(out, text);
    return out;
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct EscapeRow {
    const char* name;
    std::string text;
    std::string html;
};

TEST(HtmlPage, TextIsEscaped)
{
    const std::string replacement = "\xEF\xBF\xBD";
    const EscapeRow rows[] = {
        {"markup", "<b>&amp;\"'</b>", "&lt;b&gt;&amp;amp;&quot;&#39;&lt;/b&gt;"},
        {"utf8_kept", "\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80", "\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80"},
        {"invalid_byte", "a\xFF" "b", "a" + replacement + "b"},
        {"cut_sequence", "\xE6\x97", replacement + replacement},
        {"overlong", "\xC0\xAF", replacement + replacement},
        {"surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
        {"controls_as_symbols", "\x01\x1B[0m\x7F", "\xE2\x90\x81\xE2\x90\x9B[0m\xE2\x90\xA1"},
        {"line_ends", "a\r\nb\rc\td\n", "a\nb\xE2\x90\x8D" "c\td\n"},
        {"zero_byte", std::string("a\0b", 3), "a\xE2\x90\x80" "b"},
    };
    for (const EscapeRow& row : rows)
        EXPECT_EQ(escaped(row.text), row.html) << row.name;
}

HtmlPage smallPage()
{
    HtmlRecorder recorder;
    recordDialogue(recorder, "Name? ");
    recordDialogue(recorder, "<script>alert(1)</script>\n", true);
    recordPicture(recorder, "caption </h2><script>x()</script>", "head\n| \x1b[1;33m5\x1b[0m |--> \x1b[32mnew\x1b[31mold\x1b[m\x1b[K\n");
    recordDialogue(recorder, "Done & \xFF.\n");
    recordPicture(recorder, "the end", "NULL\n");
    return recordedPage(recorder, "title <i>&");
}

TEST(HtmlPage, EverythingFromTheRunIsEscaped)
{
    std::string page = htmlPageText(smallPage());
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    EXPECT_EQ(page.find("<script>x()"), std::string::npos);
    EXPECT_EQ(page.find("<i>"), std::string::npos);
    EXPECT_NE(page.find("<title>title &lt;i&gt;&amp;</title>"), std::string::npos);
    EXPECT_NE(page.find("<h2>caption &lt;/h2&gt;&lt;script&gt;x()&lt;/script&gt;</h2>"), std::string::npos);
    EXPECT_NE(page.find("<span>Name? <b>&lt;script&gt;alert(1)&lt;/script&gt;\n</b></span><span>Done &amp; "
                        "\xEF\xBF\xBD.\n</span>"),
        std::string::npos);
    // The colour of what changed becomes a highlight; no escape character reaches the page.
    EXPECT_NE(page.find("| <span class=\"changed\">5</span> |--&gt; <span class=\"added\">new</span><span "
                        "class=\"removed\">old</span>\n</pre>"),
        std::string::npos);
    EXPECT_EQ(page.find('\x1b'), std::string::npos);
}

TEST(HtmlPage, FetchesNothing)
{
    std::string page = htmlPageText(smallPage());
    for (const char* reference : {"http:", "https:", "//", "src=", "href=", "url(", "@import", "<link", "@font-face"})
        EXPECT_EQ(page.find(reference), std::string::npos) << reference;
}

// Each picture shows the first data-parts parts of the dialogue: all it had written by then.
TEST(HtmlPage, EachPictureShowsTheDialogueUpToItsMoment)
{
    HtmlRecorder recorder;
    recordDialogue(recorder, "ab");
    recordDialogue(recorder, "c\n", true);
    recordPicture(recorder, "one", "1");
    recordPicture(recorder, "two", "2");
    recordDialogue(recorder, "de");
    recordPicture(recorder, "three", "3");
    recordDialogue(recorder, "after the last");
    std::string page = htmlPageText(recordedPage(recorder, "t"));
    EXPECT_NE(page.find("<pre id=\"dialogue\" aria-label=\"Dialogue\"><span>ab<b>c\n</b></span><span>de</span>"
                        "<span>after the last</span></pre>"),
        std::string::npos);
    EXPECT_NE(page.find("data-number=\"1\" data-parts=\"1\""), std::string::npos);
    EXPECT_NE(page.find("data-number=\"2\" data-parts=\"1\""), std::string::npos);
    EXPECT_NE(page.find("data-number=\"3\" data-parts=\"2\""), std::string::npos);
    EXPECT_NE(page.find("<body data-pictures=\"3\">"), std::string::npos);
}

// A picture drawn in the middle of a character (output written a byte at a time) shows the
// character whole with the next picture, never as two broken halves.
TEST(HtmlPage, APartNeverEndsInsideACharacter)
{
    HtmlRecorder recorder;
    recordDialogue(recorder, "x\xE6");
    recordPicture(recorder, "inside", "1");
    recordDialogue(recorder, "\x97\xA5y");
    recordPicture(recorder, "after", "2");
    std::string page = htmlPageText(recordedPage(recorder, "t"));
    EXPECT_NE(page.find("<span>x</span><span>\xE6\x97\xA5y</span>"), std::string::npos);
    EXPECT_EQ(page.find("\xEF\xBF\xBD"), std::string::npos);
}

TEST(HtmlPage, NoPictures)
{
    std::string page = htmlPageText(recordedPage(HtmlRecorder{}, "t"));
    EXPECT_NE(page.find("No pictures were drawn."), std::string::npos);
}

std::vector<unsigned long long> frameNumbers(const HtmlPage& page)
{
    std::vector<unsigned long long> numbers;
    for (const HtmlFrame& frame : page.frames)
        numbers.push_back(frame.number);
    return numbers;
}

// A long run keeps its first and last pictures, and the page says which were left out.
TEST(HtmlPage, ALongRunKeepsItsFirstAndLastPictures)
{
    HtmlRecorder recorder;
    recorder.limits.frames = 5;
    recorder.limits.pictureBytes = 8;
    for (int i = 1; i <= 20; ++i)
        recordPicture(recorder, "step", "picture " + std::to_string(i) + " of the run");
    HtmlPage page = recordedPage(recorder, "t");
    EXPECT_EQ(frameNumbers(page), (std::vector<unsigned long long>{1, 2, 3, 19, 20}));
    EXPECT_EQ(page.pictures, 20U);
    EXPECT_EQ(page.frames[0].picture, "picture \n[... cut at 8 bytes ...]");
    std::string text = htmlPageText(page);
    EXPECT_NE(text.find("(pictures 4 to 18 are left out of this page)"), std::string::npos);
    EXPECT_NE(text.find("<body data-pictures=\"20\">"), std::string::npos);
}

// The dialogue keeps its head and its tail; a picture whose moment fell in the middle shows the
// head and the note of what was left out.
TEST(HtmlPage, ALongDialogueKeepsItsHeadAndTail)
{
    HtmlRecorder recorder;
    recorder.limits.dialogueHead = 4;
    recorder.limits.dialogueTail = 6;
    recordDialogue(recorder, "head");
    recordPicture(recorder, "at the head", "1");
    for (int i = 0; i < 1000; ++i) {
        recordDialogue(recorder, "q");
        recordDialogue(recorder, "A", true);
        if (i == 500)
            recordPicture(recorder, "in the middle", "2");
        EXPECT_LE(recorder.tail.size(), 12U);
        EXPECT_LE(recorder.tailTyped.size(), 7U);
    }
    recordDialogue(recorder, "end");
    recordPicture(recorder, "at the end", "3");
    HtmlPage page = recordedPage(recorder, "t");
    // The tail is the last 6 bytes, "AqAend", with two answers A.
    const std::string note = "\n[... 1997 bytes of the dialogue left out ...]\n";
    EXPECT_EQ(page.dialogue, "head" + note + "AqAend");
    std::size_t tailAt = 4 + note.size();
    ASSERT_EQ(page.frames.size(), 3U);
    EXPECT_EQ(page.frames[0].dialogueEnd, 4U);
    EXPECT_EQ(page.frames[1].dialogueEnd, tailAt);
    EXPECT_EQ(page.frames[2].dialogueEnd, page.dialogue.size());
    ASSERT_EQ(page.ranges.size(), 3U);
    EXPECT_EQ(page.ranges[0].kind, HtmlRange::Kind::note);
    EXPECT_EQ(page.ranges[0].begin, 4U);
    EXPECT_EQ(page.ranges[0].end, tailAt);
    for (std::size_t i : {1U, 2U}) {
        EXPECT_EQ(page.ranges[i].kind, HtmlRange::Kind::typed);
        EXPECT_EQ(page.ranges[i].begin, tailAt + 2 * i - 2);
        EXPECT_EQ(page.ranges[i].end, tailAt + 2 * i - 1);
    }
    std::string text = htmlPageText(page);
    EXPECT_NE(text.find("<span>head</span><span><i>\n[... 1997 bytes of the dialogue left out ...]\n</i></span>"
                        "<span><b>A</b>q<b>A</b>end</span>"),
        std::string::npos);
}

// One write larger than the whole bound keeps only its end.
TEST(HtmlPage, OneLargeWriteKeepsItsEnd)
{
    HtmlRecorder recorder;
    recorder.limits.dialogueHead = 3;
    recorder.limits.dialogueTail = 4;
    recordDialogue(recorder, std::string(1000000, 'x') + "tail");
    EXPECT_EQ(recorder.head, "xxx");
    EXPECT_EQ(recorder.tail, "tail");
    EXPECT_EQ(recordedPage(recorder, "t").dialogue, "xxx\n[... 999997 bytes of the dialogue left out ...]\ntail");
}

// A character cut where the middle of the dialogue was left out goes with the middle: the
// head and the tail show no broken pieces.
TEST(HtmlPage, TheMiddleLeftOutTakesTheCharactersItCuts)
{
    HtmlRecorder recorder;
    recorder.limits.dialogueHead = 4;
    recorder.limits.dialogueTail = 4;
    recordDialogue(recorder, "abc\xE6\x97\xA5 middle \xE6\x97\xA5yz");
    HtmlPage page = recordedPage(recorder, "t");
    EXPECT_EQ(page.dialogue, "abc\n[... 14 bytes of the dialogue left out ...]\nyz");
}

// Answers typed in the head are kept as such, one range for answers that follow each other.
TEST(HtmlPage, TypedAnswersInTheHead)
{
    HtmlRecorder recorder;
    recordDialogue(recorder, "? ");
    recordDialogue(recorder, "1", true);
    recordDialogue(recorder, "2\n", true);
    recordDialogue(recorder, "? ");
    HtmlPage page = recordedPage(recorder, "t");
    ASSERT_EQ(page.ranges.size(), 1U);
    EXPECT_EQ(page.ranges[0].begin, 2U);
    EXPECT_EQ(page.ranges[0].end, 5U);
}

// A million steps, each with an answer and a picture, stay within the limits.
TEST(HtmlPage, AMillionStepsStayBounded)
{
    HtmlRecorder recorder;
    recorder.limits = {10, 64, 1000, 1000};
    std::size_t largestTail = 0;
    for (int i = 0; i < 1000000; ++i) {
        recordDialogue(recorder, "Enter a value: ");
        recordDialogue(recorder, "12345\n", true);
        recordPicture(recorder, "after a step", "+---+\n| 5 |\n+---+\n");
        largestTail = std::max(largestTail, recorder.tail.size());
    }
    EXPECT_EQ(recorder.firstFrames.size() + recorder.lastFrames.size(), 10U);
    EXPECT_EQ(recorder.head.size(), 1000U);
    EXPECT_LE(largestTail, 2000U);
    EXPECT_LE(recorder.headTyped.size(), 1000U);
    EXPECT_LE(recorder.tailTyped.size(), 2000U / 21 + 2);
    EXPECT_EQ(recorder.written, 21000000U);
    EXPECT_LT(htmlPageText(recordedPage(recorder, "t")).size(), 20000U);
}

class HtmlPageFile : public ::testing::Test {
protected:
    std::filesystem::path folder;
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path()
            / ("html_page_test." + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "."
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
};

// The page replaces what was there, and leaves nothing else in the folder.
TEST_F(HtmlPageFile, WrittenWhole)
{
    std::filesystem::path path = folder / "run.html";
    std::ofstream(path) << "an older page";
    HtmlPage page = smallPage();
    ASSERT_TRUE(writeHtmlPage(path.string().c_str(), page));
    EXPECT_EQ(fileText(path), htmlPageText(page));
    EXPECT_EQ(names(), std::vector<std::string>{"run.html"});
}

// A page that cannot be written says why, and leaves what was there as it was.
TEST_F(HtmlPageFile, FailedWrite)
{
    std::filesystem::path missingFolder = folder / "missing" / "run.html";
    errno = 0;
    EXPECT_FALSE(writeHtmlPage(missingFolder.string().c_str(), smallPage()));
    EXPECT_EQ(errno, ENOENT);

    std::filesystem::path taken = folder / "a folder";
    std::filesystem::create_directories(taken / "inside");
    errno = 0;
    EXPECT_FALSE(writeHtmlPage(taken.string().c_str(), smallPage()));
    EXPECT_NE(errno, 0);
    EXPECT_TRUE(std::filesystem::is_directory(taken / "inside"));
    EXPECT_EQ(names(), std::vector<std::string>{"a folder"});
}

}  // namespace
