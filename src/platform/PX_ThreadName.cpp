/*
 * Shortens a thread's name to what Linux accepts and sets it on the calling thread; elsewhere
 * nothing is set.
 */
#include "platform/PX_ThreadName.h"

#if defined(__linux__)
    #include <pthread.h>
#endif

juce::String PX_ThreadName::systemFormOf (const juce::String& name)
{
    auto fits = [] (const juce::String& s) { return s.getNumBytesAsUTF8() <= maxSystemNameBytes; };

    if (fits (name))
        return name;

    // "File Reader Thread" is 18 bytes and becomes "File Reader", 11 bytes, which needs no further
    // cutting.
    auto shorter = name.endsWith (" Thread") ? name.dropLastCharacters (7).trimEnd() : name;

    // Whole characters only: a name cut inside a character would not be valid text.
    while (! fits (shorter))
        shorter = shorter.dropLastCharacters (1);

    return shorter.trimEnd();
}

void PX_ThreadName::nameThisThread (const juce::String& name)
{
#if defined(__linux__)
    pthread_setname_np (pthread_self(), systemFormOf (name).toRawUTF8());
#else
    juce::ignoreUnused (name);
#endif
}
