// Two processes on one database: the peer program is started twice and driven through pipes.
#include "DatabaseFixture.h"

#include "peer/PeerProcess.h"

using namespace database_fixture;

namespace
{
class DatabasePeers : public DatabaseFixture
{
};
} // namespace

TEST_F(DatabasePeers, TheSecondProcessFollowsTheFirst)
{
    Peer first(databasePath, tagsText(), nksMapping());
    EXPECT_EQ(first.answer(), "setup 1 state 5 lock 1");
    // The first one's scan of its empty library ends at once; the flag says what it would be doing.
    EXPECT_EQ(first.ask("ready"), "state 6");
    exec("UPDATE globals SET scan = 1;");

    Peer second(databasePath, tagsText(), nksMapping());
    EXPECT_EQ(second.answer(), "setup 0 state 5 lock 0") << "flag 1: the first one builds the database";
    EXPECT_EQ(globals("count"), 2) << "the refused process still counts its opening";
    EXPECT_EQ(second.ask("tick"), "state 4");
    EXPECT_EQ(second.ask("lock"), "lock 0");
    exec("UPDATE globals SET scan = 0;");
    EXPECT_EQ(second.ask("tick"), "state 6");
    exec("UPDATE globals SET scan = 2;");
    EXPECT_EQ(second.ask("tick"), "state 4");

    Peer third(databasePath, tagsText(), nksMapping());
    EXPECT_EQ(third.answer(), "setup 0 state 4 lock 0") << "flag 2: another process rescans";
    EXPECT_TRUE(third.quit());

    EXPECT_TRUE(first.quit());
    EXPECT_EQ(second.ask("lock"), "lock 1");
    EXPECT_TRUE(second.quit());
}
