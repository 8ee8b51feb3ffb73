// The pictures the artwork program drew at the sizes the window draws them, so that the
// window does not rescale them at run time. The program rescales exactly as the window
// would and stores the result as raw premultiplied pixels, compressed: a PNG holds straight
// alpha, and the conversion there and back changes partly transparent pixels.
//
// Layout, little-endian: the tag, the number of pictures, then for each picture its name's
// length and bytes (UTF-8), width, height, pixel format (juce::Image::PixelFormat), the
// length of its pixels compressed (zlib) and those bytes. The pixels are the rows one after
// the other, each width x bytes per pixel, in the machine's own pixel layout.

#include "resources/HL_Resources.h"
#include "HolvarinArtwork.h"

namespace
{
    constexpr int presizedTag = 0x50534c48;   // "HLSP"
    constexpr int presizedLargestSide = 65536;

    int presizedBytesPerPixel (int format)
    {
        switch (format)
        {
            case juce::Image::ARGB: return 4;
            case juce::Image::RGB: return 3;
            case juce::Image::SingleChannel: return 1;
            default: return 0;
        }
    }

    juce::Image decodePresizedPixels (const void* data, size_t size, int width, int height, juce::Image::PixelFormat format)
    {
        juce::GZIPDecompressorInputStream pixels (new juce::MemoryInputStream (data, size, false), true);
        juce::Image image (format, width, height, false);
        const juce::Image::BitmapData rows (image, juce::Image::BitmapData::writeOnly);
        const auto rowBytes = width * presizedBytesPerPixel (format);

        if (rows.pixelStride * width != rowBytes)
            return {};

        for (int y = 0; y < height; ++y)
            if (pixels.read (rows.getLinePointer (y), rowBytes) != rowBytes)
                return {};

        return image;
    }
}

juce::Image Resource::findPresizedImage (int index, int width, int height)
{
    const juce::String wanted (getImageName (index));

    if (wanted.isEmpty() || width <= 0 || height <= 0)
        return {};

    juce::MemoryInputStream in (HolvarinArt::presized_pictures_bin, (size_t) HolvarinArt::presized_pictures_binSize, false);

    if (in.getNumBytesRemaining() < 8 || in.readInt() != presizedTag)
        return {};

    const auto count = in.readInt();

    for (int i = 0; i < count; ++i)
    {
        if (in.getNumBytesRemaining() < 4)
            return {};

        const auto nameLength = in.readInt();
        if (nameLength < 0 || in.getNumBytesRemaining() < (juce::int64) nameLength + 16)
            return {};

        const auto* name = static_cast<const char*> (in.getData()) + in.getPosition();
        in.skipNextBytes (nameLength);
        const auto w = in.readInt(), h = in.readInt(), format = in.readInt(), packed = in.readInt();

        if (packed < 0 || in.getNumBytesRemaining() < packed)
            return {};

        const auto* pixels = static_cast<const char*> (in.getData()) + in.getPosition();
        in.skipNextBytes (packed);

        if (w == width && h == height && wanted == juce::String::fromUTF8 (name, nameLength))
        {
            if (w > presizedLargestSide || h > presizedLargestSide || presizedBytesPerPixel (format) == 0)
                return {};

            return decodePresizedPixels (pixels, (size_t) packed, w, h, (juce::Image::PixelFormat) format);
        }
    }

    return {};
}
