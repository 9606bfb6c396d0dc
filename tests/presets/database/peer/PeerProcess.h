#pragma once
// The peer program as a second process on a preset database, driven line by line through pipes.
#include "support/BuildPaths.h"

#include <boost/filesystem/path.hpp>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

extern char** environ;

class Peer
{
  public:
    Peer(const boost::filesystem::path& database, const boost::filesystem::path& tagsText,
         const boost::filesystem::path& nksMapping)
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
        const std::string arguments[] = {zqBuiltDatabasePeer(), database.string(), tagsText.string(),
                                         nksMapping.string()};
        char* argv[] = {const_cast<char*>(arguments[0].c_str()), const_cast<char*>(arguments[1].c_str()),
                        const_cast<char*>(arguments[2].c_str()), const_cast<char*>(arguments[3].c_str()),
                        nullptr};
        const int spawned = posix_spawn(&pid, zqBuiltDatabasePeer(), &actions, nullptr, argv, environ);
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

    // Ends the process at once, as a crash would: what it held goes with it, its files stay as they are.
    void kill()
    {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        std::fclose(commands);
        std::fclose(answers);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }

  private:
    pid_t pid = 0;
    FILE* commands = nullptr;
    FILE* answers = nullptr;
};
