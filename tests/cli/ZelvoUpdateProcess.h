#pragma once

#include "tests/TemporaryHome.h"
#include "tests/WaitUntilWritten.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace zelvo
{
/** A shell script run as a process of its own (zelvo-update inside it), so a test can send it
    signals: unlike juce::ChildProcess it gives the process id. The signals the tool handles start
    with their default action, whatever the test process does with them. */
class ZelvoUpdateProcess final
{
public:
    /** Runs the script with /bin/sh; "$0" in it is zelvo-update. The variables are added to
        the test's environment. */
    ZelvoUpdateProcess (const juce::String& script, const juce::StringArray& variables)
    {
        std::vector<std::string> arguments{"/usr/bin/env"};

        for (const auto& variable : variables)
            arguments.push_back (variable.toStdString());

        for (const auto* word : {"/bin/sh", "-c"})
            arguments.emplace_back (word);

        arguments.push_back (script.toStdString());
        arguments.emplace_back (ZELVO_UPDATE_EXE);

        std::vector<char*> argv;

        for (auto& argument : arguments)
            argv.push_back (argument.data());

        argv.push_back (nullptr);

        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        sigset_t defaults;
        sigemptyset (&defaults);

        for (auto signalNumber : {SIGPIPE, SIGINT, SIGTERM, SIGHUP})
            sigaddset (&defaults, signalNumber);

        posix_spawnattr_setsigdefault (&attributes, &defaults);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF);

        if (posix_spawn (&pid, argv[0], nullptr, &attributes, argv.data(), environ) != 0)
            pid = -1;

        posix_spawnattr_destroy (&attributes);
    }

    ~ZelvoUpdateProcess()
    {
        if (pid > 0 && !exitCode.has_value())
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

    bool started() const noexcept { return pid > 0; }

    void sendSignal (int signalNumber) const { ::kill (pid, signalNumber); }

    /** The exit code (128 + the signal's number when a signal ended it); none if it still runs. */
    std::optional<int> waitForExit (std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;

        while (!exitCode.has_value() && pid > 0)
        {
            int status = 0;

            if (::waitpid (pid, &status, WNOHANG) == pid)
                exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
            else if (std::chrono::steady_clock::now() > deadline)
                break;
            else
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        return exitCode;
    }

private:
    pid_t pid = -1;
    std::optional<int> exitCode;
};

/** A fresh home (log, settings) that also holds the scenario and what the processes write. */
class ZelvoUpdateProcessFixture : public ::testing::Test
{
protected:
    juce::File fileNamed (const juce::String& name) const { return home.folder.getChildFile (name); }

    juce::File logFile() const { return home.toolFolder().getChildFile ("ZelvoAudio-log.txt"); }

    /** The variables every run gets: this home, the scenario, the virtual clock. */
    juce::StringArray variables() const
    {
        return {"HOME=" + home.folder.getFullPathName(), "ZELVO_SIM_SCENARIO=" + scenario.getFullPathName(),
                "ZELVO_VIRTUAL_CLOCK=1"};
    }

    /** Starts zelvo-update with the arguments, standard output and error into the file. */
    std::unique_ptr<ZelvoUpdateProcess> start (const juce::String& arguments, const juce::File& output) const
    {
        return std::make_unique<ZelvoUpdateProcess> (
            "exec \"$0\" " + arguments + " < /dev/null > '" + output.getFullPathName() + "' 2>&1", variables());
    }

    /** Runs zelvo-update to its end; its exit code (-1 when it did not end within a minute). */
    int runToEnd (const juce::String& arguments, const juce::File& output) const
    {
        return start (arguments, output)->waitForExit (std::chrono::seconds (60)).value_or (-1);
    }

    TemporaryHome home;
    juce::File scenario = fileNamed ("chain.json");
};
} // namespace zelvo
