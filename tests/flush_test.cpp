// The flush rule: each prompt reaches a pipe before the program waits for its answer. Every
// answer here is sent only after its prompt has arrived, so a missing flush times out.
#include <gtest/gtest.h>

#include "process.h"

namespace {

TEST(FlushRule, EachPromptArrivesBeforeItsAnswerIsSent)
{
    Session session("listcompare");
    const char* answers[] = {"7\n", "1\n", "8\n", "0\n", "7\n", "1\n", "8\n", "0\n"};
    int answered = 0;
    for (const char* heading : {"Enter data into first list\n", "Enter data into second list\n"}) {
        ASSERT_TRUE(session.expect(heading)) << session.transcript();
        for (int pair = 0; pair < 2; ++pair) {
            ASSERT_TRUE(session.expect("Enter number: ")) << session.transcript();
            session.send(answers[answered++]);
            ASSERT_TRUE(session.expect("Do you wish to continue [1/0]: ")) << session.transcript();
            session.send(answers[answered++]);
        }
    }
    RunResult result = session.finish();
    EXPECT_EQ(result.out, "\nThe 2 list are equal.\n");
    EXPECT_EQ(describeEnd(result), "exit 0");
    EXPECT_EQ(result.err, "");
}

TEST(FlushRule, OutputIsFlushedBeforeANoteOnStandardError)
{
    Session session("listcompare");
    ASSERT_TRUE(session.expect("Enter number: "));
    session.send("oops\n");
    session.send("3\n0\n3\n0\n");
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "exit 0");
    EXPECT_NE(result.err.find("\"oops\" is not a whole number"), std::string::npos) << result.err;
}

}  // namespace
