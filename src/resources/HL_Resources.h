#pragma once

#include <JuceHeader.h>

/** The PNG pictures that the program carries, by image-table index (0 to 39). */
namespace Resource
{
    /** The PNG bytes of the picture at the index, or null (index 34 and outside the table). */
    const char* getImageData (int index, int& sizeInBytes);
    /** The resource name of the picture at the index, e.g. "knob_v_40x60_0_127". */
    const char* getImageName (int index);
    /** The picture at the index as the artwork program drew it at width x height: the same
        pixels as the decoded picture rescaled to that size with medium resampling quality.
        The null image when none was drawn at that size (or its data is unreadable). */
    juce::Image findPresizedImage (int index, int width, int height);

    /** The program's face, plain and bold (TrueType), carried inside the plug-in. */
    const void* fontPlainData();
    int fontPlainSize();
    const void* fontBoldData();
    int fontBoldSize();

    /** The same faces cut down to the characters the program shows, in the form
        HL_CarriedFace reads, made at build time. */
    const void* carriedFacePlainData();
    int carriedFacePlainSize();
    const void* carriedFaceBoldData();
    int carriedFaceBoldSize();
}

/** The program's vector symbols as path streams in the framework's binary path format. */
namespace Resources1
{
    extern const char* const iconFolder;
    extern const int iconFolderSize;
    extern const char* const iconFile;
    extern const int iconFileSize;
    extern const char* const iconLockPatch;
    extern const int iconLockPatchSize;
}
