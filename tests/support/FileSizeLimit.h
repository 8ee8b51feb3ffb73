#pragma once

#include <JuceHeader.h>

#include <csignal>
#include <sys/resource.h>

/** A real limit on the size of the files this process writes, while it lives: the system
    cuts a write past it short and then refuses the rest (EFBIG), as a full disk does
    (ENOSPC), and the signal that would end the process there (SIGXFSZ) is ignored
    meanwhile. Tests run one at a time, so only what the code under test writes meets it;
    output to the terminal or a pipe does not. */
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);

        if (::getrlimit (RLIMIT_FSIZE, &before) != 0)
            return;

        auto limit = before;
        limit.rlim_cur = bytes;
        set = ::setrlimit (RLIMIT_FSIZE, &limit) == 0;
    }

    ~FileSizeLimit()
    {
        lift();
        std::signal (SIGXFSZ, previousHandler);
    }

    /** Whether the limit holds now. */
    bool isSet() const noexcept { return set; }

    /** Room again, as when the user freed space on the disk. */
    bool lift()
    {
        if (set)
            set = ::setrlimit (RLIMIT_FSIZE, &before) != 0;

        return ! set;
    }

private:
    rlimit before {};
    bool set = false;
    void (*previousHandler) (int) = SIG_DFL;

    JUCE_DECLARE_NON_COPYABLE (FileSizeLimit)
};
