// Two processes on one database: the peer program is started twice and driven through pipes.
#include "DatabaseFixture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

using namespace database_fixture;

namespace
{
class Peer
{
  public:
    Peer(const fs::path& database, const fs::path& tagsText, const fs::path& nksMapping)
    {
        int toPeer[2];
        int fromPeer[2];
        if (pipe(toPeer) != 0 || pipe(fromPeer) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toPeer[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromPeer[1], 1);
        posix_spawn_file_actions_addclose(&actions, toPeer[1]);
        posix_spawn_file_actions_addclose(&actions, fromPeer[0]);
        const std::string arguments[] = {ZQ_DATABASE_PEER, database.string(), tagsText.string(),
                                         nksMapping.string()};
        char* argv[] = {const_cast<char*>(arguments[0].c_str()), const_cast<char*>(arguments[1].c_str()),
                        const_cast<char*>(arguments[2].c_str()), const_cast<char*>(arguments[3].c_str()),
                        nullptr};
        const int spawned = posix_spawn(&pid, ZQ_DATABASE_PEER, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(toPeer[0]);
        close(fromPeer[1]);
        if (spawned != 0) throw std::runtime_error("spawn");
        commands = fdopen(toPeer[1], "w");
        answers = fdopen(fromPeer[0], "r");
    }
    ~Peer() { quit(); }

    std::string answer()
    {
        char line[256] = {};
        if (!std::fgets(line, sizeof line, answers)) return "<closed>";
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    std::string ask(const std::string& command)
    {
        std::fprintf(commands, "%s\n", command.c_str());
        std::fflush(commands);
        return answer();
    }
    // Ends the process and answers whether it ended normally.
    bool quit()
    {
        if (pid <= 0) return false;
        std::fprintf(commands, "quit\n");
        std::fclose(commands);
        std::fclose(answers);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

  private:
    pid_t pid = 0;
    FILE* commands = nullptr;
    FILE* answers = nullptr;
};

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
