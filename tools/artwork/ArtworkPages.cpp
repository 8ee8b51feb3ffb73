// The page pictures: the edit pages' panels and captions, placed from the control catalogue.
// A caption shows whole: where the catalogue's text is longer than the room beside its
// control, it takes a smaller face, then a second line, never an ellipsis.

#include "ArtworkPages.h"

#include "catalogue/PX_HLControls.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace artworkPages
{
    namespace
    {
        juce::Typeface::Ptr plainFace, boldFace;

        constexpr int pageWidth = 616, pageHeight = 552;
        constexpr int pageMargin = 8;   // no caption closer to the page's edge

        /** Draws the texts of a page and keeps what it drew in the page's record. */
        struct Writer
        {
            juce::Graphics& g;
            PageRecord* record;

            void write (const Caption& c)
            {
                g.setFont (c.font);
                g.drawFittedText (c.text, c.area, c.justification, c.maximumLines, c.minimumHorizontalScale);

                if (record != nullptr)
                    record->captions.push_back (c);
            }

            /** A text in the given font that must fit its area as it is. */
            void write (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area, juce::Justification j)
            {
                write ({ text, font, area, j, juce::jmax (1, juce::StringArray::fromLines (text).size()), 1.0f });
            }
        };

        //==============================================================================
        float widthOf (const juce::Font& font, const juce::String& text) { return font.getStringWidthFloat (text); }

        /** A line cut into the given number of parts at blanks (which go) or after slashes
            (which stay), so that the widest part is as narrow as it can be; empty when the
            line has too few places to cut. */
        juce::StringArray splitLine (const juce::String& line, const juce::Font& font, int parts)
        {
            if (parts <= 1)
                return juce::StringArray (line);

            juce::StringArray best;
            float bestWidth = 1.0e9f;

            // Every place of the first cut, the rest cut the same way.
            for (int at = 1; at < line.length() - 1; ++at)
            {
                const auto c = line[at];
                if (c != ' ' && line[at - 1] != '/')
                    continue;

                const auto first = line.substring (0, at).trimEnd();
                auto rest = splitLine (line.substring (at).trimStart(), font, parts - 1);
                if (first.isEmpty() || rest.isEmpty() || rest.contains (juce::String()))
                    continue;

                rest.insert (0, first);
                float widest = 0.0f;
                for (auto& part : rest)
                    widest = juce::jmax (widest, widthOf (font, part));

                if (widest < bestWidth)
                {
                    bestWidth = widest;
                    best = rest;
                }
            }

            return best;
        }

        /** A text laid out for a room: its given lines, each cut (splitLine) where it is wider
            than the room. The face shrinks from the preferred height to a comfortable one
            before a further line is taken, and only then down to the smallest. */
        struct Fit
        {
            juce::String text;
            juce::Font font;
            int lines = 1;
            bool fits = false;
        };

        Fit fitText (const juce::String& text, float width, int maximumLines, float preferred, float comfortable, float smallest, bool bold = false)
        {
            const auto given = juce::StringArray::fromLines (text);
            // A hair of room: the framework's layout must not find a line a fraction too wide.
            const auto room = width - 0.5f;

            const auto attempt = [&] (float height, int lines, Fit& result) {
                const auto font = face (height, bold);
                juce::StringArray laid;

                for (auto& line : given)
                {
                    juce::StringArray parts;
                    for (int count = 1; count <= lines && parts.isEmpty(); ++count)
                    {
                        auto candidate = splitLine (line, font, count);
                        bool fits = ! candidate.isEmpty();
                        for (auto& part : candidate)
                            fits = fits && widthOf (font, part) <= room;
                        if (fits)
                            parts = candidate;
                    }

                    if (parts.isEmpty())
                        return false;

                    laid.addArray (parts);
                }

                if (laid.size() > lines)
                    return false;

                result = { laid.joinIntoString ("\n"), font, laid.size(), true };
                return true;
            };

            Fit result;
            const auto lowest = juce::jmax (1, given.size());

            for (const auto& [from, to] : { std::pair<float, float> { preferred, comfortable }, { comfortable - 0.5f, smallest } })
                for (int lines = lowest; lines <= juce::jmax (lowest, maximumLines); ++lines)
                    for (float height = from; height >= to - 0.01f; height -= 0.5f)
                        if (attempt (height, lines, result))
                            return result;

            // Nothing fits: the smallest face on the lines given (the check in the tests fails).
            return { text, face (smallest, bold), lowest, false };
        }

        /** The height of a fitted text's lines. */
        int heightOf (const Fit& f) { return (int) std::ceil ((float) f.lines * f.font.getHeight()); }

        /** The widest line of a fitted text. */
        int widthOfLines (const Fit& f)
        {
            float widest = 0.0f;
            for (auto& line : juce::StringArray::fromLines (f.text))
                widest = juce::jmax (widest, widthOf (f.font, line));
            return (int) std::ceil (widest) + 1;
        }

        /** A text fitted to an area, written where the area's justification puts it. */
        void writeFitted (Writer& w, const juce::String& text, juce::Rectangle<int> area, juce::Justification j,
                          float preferred, float comfortable, float smallest, bool bold = false)
        {
            const auto lines = juce::jmax (1, (int) ((float) area.getHeight() / face (smallest, bold).getHeight()));
            const auto f = fitText (text, (float) area.getWidth(), lines, preferred, comfortable, smallest, bold);
            w.write ({ f.text, f.font, area, j, f.lines, 1.0f });
        }
    }

    void setFaces (juce::Typeface::Ptr plain, juce::Typeface::Ptr bold)
    {
        plainFace = plain;
        boldFace = bold;
    }

    juce::Font face (float height, bool bold)
    {
        auto tf = bold ? boldFace : plainFace;
        return tf != nullptr ? juce::Font (tf).withHeight (height) : juce::Font (height, bold ? juce::Font::bold : 0);
    }

    namespace
    {
        void pageBackground (juce::Graphics& g)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2e2e33), 0, 0, juce::Colour (0xff1b1b1e), 0, 552, false));
            g.fillAll();
            g.setColour (juce::Colour (0x22ffffff));
            g.drawRect (0, 0, pageWidth, pageHeight);
        }

        //==============================================================================
        // Page artwork: a panel per group of controls with its title, and the caption of every
        // control placed under it from the catalogue's own position.
        juce::Image editPage (const PX_HLControls& controls, int editPageId, int part, int subSet, const juce::String& title, juce::Colour accent,
                              const std::vector<int>& hiddenControls, PageRecord* record)
        {
            auto image = juce::Image (juce::Image::ARGB, pageWidth, pageHeight, true);
            juce::Graphics g (image);
            Writer w { g, record };

            pageBackground (g);

            juce::Array<PX_CtrlPropertySet> entries;
            if (editPageId >= 0)
                controls.getCtrlProperties (entries, editPageId, part);

            // The vocoder and effect faces take their entries' other property sets.
            if (subSet > 0)
                for (int i = 0; i < controls.getNumEntries(); ++i)
                {
                    const auto& e = controls.get (i);
                    if (e.editPageId == editPageId && e.getPart() == part && controls.getNumPropertySubSets (i) > subSet)
                    {
                        for (auto& copy : entries)
                            if (copy.getEncodedCtrlIndex() == e.getEncodedCtrlIndex())
                                copy = controls.ctrlProperties.getSubSet (i, subSet);
                    }
                }

            // A face shows only the controls its mode shows: a caption never stands without its control.
            for (int i = entries.size(); --i >= 0;)
                if (std::find (hiddenControls.begin(), hiddenControls.end(), (int) entries.getReference (i).getIndex()) != hiddenControls.end())
                    entries.remove (i);

            if (record != nullptr)
                for (auto& e : entries)
                    record->controls.push_back (e.getBoundsOnParent());

            // Controls standing close together form a group: one panel, titled with the words
            // their names share; each caption is its control's name without those words.
            const int n = entries.size();
            std::vector<int> parent ((size_t) n);
            for (int i = 0; i < n; ++i) parent[(size_t) i] = i;
            std::function<int (int)> root = [&] (int i) { return parent[(size_t) i] == i ? i : parent[(size_t) i] = root (parent[(size_t) i]); };

            auto reach = [&] (int i) { return entries[i].getBoundsOnParent().withHeight (entries[i].getHeight() + 12).expanded (14, 8); };
            for (int i = 0; i < n; ++i)
                for (int j = i + 1; j < n; ++j)
                    if (reach (i).intersects (reach (j)))
                        parent[(size_t) root (i)] = root (j);

            // Two panels of one kind (the same most common first word) that would overlap become
            // one, so crowded rows of a kind stand in one frame instead of stacked frames. A control
            // standing alone keeps its whole name and no panel.
            for (bool merged = true; merged;)
            {
                merged = false;
                std::map<int, juce::Rectangle<int>> area;
                std::map<int, std::map<juce::String, int>> words;
                std::map<int, int> size;
                for (int i = 0; i < n; ++i)
                {
                    const auto r = root (i);
                    ++size[r];
                    const auto box = entries[i].getBoundsOnParent().withHeight (entries[i].getHeight() + 12).expanded (5, 2).withTrimmedTop (-15);
                    area[r] = area.count (r) == 0 ? box : area[r].getUnion (box);
                    ++words[r][entries[i].getDisplayName().upToFirstOccurrenceOf (" ", false, false)];
                }
                auto kind = [&words] (int r) {
                    juce::String best;
                    int count = 0;
                    for (auto& [word, c] : words[r])
                        if (c > count)
                        {
                            best = word;
                            count = c;
                        }
                    return best;
                };
                for (auto a = area.begin(); a != area.end() && ! merged; ++a)
                    for (auto b = std::next (a); b != area.end() && ! merged; ++b)
                        if (a->second.intersects (b->second) && kind (a->first) == kind (b->first)
                            && size[a->first] > 1 && size[b->first] > 1)
                        {
                            parent[(size_t) a->first] = b->first;
                            merged = true;
                        }
            }

            std::map<int, int> members;
            for (int i = 0; i < n; ++i)
                ++members[root (i)];

            std::map<int, juce::Rectangle<int>> boxes;
            std::map<int, std::map<juce::String, int>> firstWords;
            for (int i = 0; i < n; ++i)
            {
                const auto r = root (i);
                const auto box = entries[i].getBoundsOnParent().withHeight (entries[i].getHeight() + 12).expanded (5, 2);
                boxes[r] = boxes.count (r) == 0 ? box : boxes[r].getUnion (box);
                ++firstWords[r][entries[i].getDisplayName().upToFirstOccurrenceOf (" ", false, false)];
            }

            // The title: the words shared by the members that carry the group's most common
            // first word; a member named otherwise keeps its whole name as caption.
            std::map<int, juce::StringArray> prefix;
            for (int i = 0; i < n; ++i)
            {
                const auto r = root (i);
                juce::String best;
                int bestCount = 0;
                for (auto& [word, count] : firstWords[r])
                    if (count > bestCount)
                    {
                        best = word;
                        bestCount = count;
                    }

                auto words = juce::StringArray::fromTokens (entries[i].getDisplayName(), " ", "");
                if (words.isEmpty() || words[0] != best)
                    continue;

                if (prefix.count (r) == 0)
                    prefix[r] = words;
                else
                {
                    auto& common = prefix[r];
                    int k = 0;
                    while (k < common.size() && k < words.size() && common[k] == words[k]) ++k;
                    common.removeRange (k, common.size());
                }
            }

            // a title never takes a member's whole name
            for (auto& [r, words] : prefix)
                for (int i = 0; i < n; ++i)
                    if (root (i) == r && juce::StringArray::fromTokens (entries[i].getDisplayName(), " ", "").size() <= words.size())
                        words.removeRange (juce::jmax (1, words.size() - 1), words.size());

            // A control standing alone gets no panel; its caption is its whole name.
            for (auto& [r, box] : boxes)
                if (members[r] < 2)
                    prefix[r].clear();

            // The captions, by construction under their controls, laid out before the panels so
            // that a panel holds its members' captions whole.
            constexpr int lineHeight = 11;   // a caption's row under its control
            std::vector<Caption> captions ((size_t) n);

            // A caption is its control's name without the words of its group's title.
            const auto captionOf = [&] (int i) {
                const auto& e = entries.getReference (i);
                auto words = juce::StringArray::fromTokens (e.getDisplayName(), " ", "");
                const auto& groupWords = prefix[root (i)];
                bool startsWithTitle = groupWords.size() > 0 && words.size() > groupWords.size();
                for (int k = 0; startsWithTitle && k < groupWords.size(); ++k)
                    startsWithTitle = words[k] == groupWords[k];
                if (startsWithTitle)
                    words.removeRange (0, groupWords.size());
                auto caption = words.joinIntoString (" ");
                return caption.isEmpty() ? e.getDisplayName() : caption;
            };

            for (int i = 0; i < n; ++i)
            {
                const auto b = entries.getReference (i).getBoundsOnParent();
                const auto caption = captionOf (i);

                // A caption that another control would cover goes to the left of its own control.
                const juce::Rectangle<int> under (b.getX() - 6, b.getBottom() + 1, b.getWidth() + 12, lineHeight);
                bool covered = false;
                for (int j = 0; j < n; ++j)
                    covered = covered || (j != i && entries.getReference (j).getBoundsOnParent().intersects (under.reduced (6, 4)));
                if (covered)
                {
                    const juce::Rectangle<int> beside (b.getX() - 84, b.getY(), 80, b.getHeight());
                    const auto lines = juce::jmax (1, beside.getHeight() / lineHeight);
                    const auto f = fitText (caption, (float) beside.getWidth(), lines, 9.0f, 8.0f, 7.0f);
                    captions[(size_t) i] = { f.text, f.font, beside, juce::Justification::centredRight, f.lines, 1.0f };
                    continue;
                }

                // A long caption may spread into the free room beside it: up to the next caption
                // of its row (half way, or further where that one is short), clear of other
                // controls and of other panels, inside the page. A second line needs the room below
                // free as well, and a control close below makes the face smaller.
                const int cx = b.getCentreX(), top = under.getY(), bottom = under.getBottom();
                const int narrow = under.getWidth() / 2;
                int left = 60, right = 60, height = lineHeight;
                bool secondLine = true;
                const juce::Rectangle<int> below (cx - 60, bottom, 120, lineHeight);
                for (int j = 0; j < n; ++j)
                {
                    if (j == i)
                        continue;
                    const auto o = entries.getReference (j).getBoundsOnParent();
                    if (o.getY() < bottom && o.getBottom() > top)   // the control itself stands in the row
                    {
                        if (o.getRight() <= cx)
                            left = juce::jmin (left, cx - o.getRight() - 2);
                        else if (o.getX() >= cx)
                            right = juce::jmin (right, o.getX() - cx - 2);
                        else
                            left = right = narrow;
                    }
                    if (o.getBottom() + 1 < bottom && o.getBottom() + 12 > top)   // its caption shares the row
                    {
                        const int distance = std::abs (o.getCentreX() - cx);
                        const int itsHalf = juce::jmin (distance / 2, (int) std::ceil (widthOf (face (9.0f), captionOf (j)) / 2.0f));
                        const int way = juce::jmax (distance / 2 - 2, distance - itsHalf - 3);
                        // clang-format off
                        if (o.getCentreX() <= cx)   left = juce::jmin (left, way);
                        if (o.getCentreX() >= cx)   right = juce::jmin (right, way);
                        // clang-format on
                    }
                    if (o.withHeight (o.getHeight() + lineHeight + 1).intersects (below))
                        secondLine = false;
                    if (o.getY() >= top && o.getY() < top + lineHeight && o.getX() < cx + 30 && o.getRight() > cx - 30)
                        height = juce::jmin (height, o.getY() - top);
                }
                for (auto& [r, box] : boxes)
                {
                    if (r == root (i) || members[r] < 2)
                        continue;
                    const auto other = box.withTrimmedTop (-15).expanded (2, 0);
                    if (other.getY() < bottom && other.getBottom() > top)
                    {
                        if (other.getRight() <= cx)
                            left = juce::jmin (left, cx - other.getRight());
                        else if (other.getX() >= cx)
                            right = juce::jmin (right, other.getX() - cx);
                    }
                    if (other.intersects (below))
                        secondLine = false;
                }
                left = juce::jmax (juce::jmin (left, cx - pageMargin), narrow);
                right = juce::jmax (juce::jmin (right, pageWidth - pageMargin - cx), narrow);

                // Centred under its control as far as the room allows.
                const auto preferred = juce::jmin (9.0f, (float) height);
                const auto f = fitText (caption, (float) (left + right), secondLine ? 2 : 1, preferred, juce::jmin (8.0f, preferred), 7.0f);
                const auto width = juce::jmin (left + right, widthOfLines (f) + 2);
                const auto x = juce::jlimit (cx - left, cx + right - width, cx - width / 2);
                captions[(size_t) i] = { f.text, f.font, { x, top, width, heightOf (f) }, juce::Justification::centredTop, f.lines, 1.0f };
            }

            // A panel holds its members' captions.
            for (int i = 0; i < n; ++i)
                if (members[root (i)] >= 2)
                    boxes[root (i)] = boxes[root (i)].getUnion (captions[(size_t) i].area.expanded (3, 1));

            for (auto& [r, box] : boxes)
            {
                if (members[r] < 2)
                    continue;

                auto groupTitle = prefix[r].joinIntoString (" ");
                if (groupTitle.isEmpty())
                    groupTitle = entries[r].getDisplayName().upToFirstOccurrenceOf (" ", false, false);

                const auto area = box.withTrimmedTop (-15).toFloat().reduced (0.5f);
                g.setColour (juce::Colour (0x40000000));
                g.fillRoundedRectangle (area.translated (1.5f, 2.0f), 5.0f);
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3d3d43), 0, area.getY(), juce::Colour (0xff2a2a2f), 0, area.getBottom(), false));
                g.fillRoundedRectangle (area, 5.0f);
                g.setColour (juce::Colour (0x30ffffff));
                g.drawRoundedRectangle (area, 5.0f, 1.0f);
                g.setColour (accent);
                g.fillRoundedRectangle (area.getX() + 6.0f, area.getY() + 13.0f, juce::jmin (24.0f, area.getWidth() - 12.0f), 1.5f, 0.75f);
                g.setColour (juce::Colour (0xffdedede));
                writeFitted (w, groupTitle.toUpperCase(), area.withHeight (13.0f).reduced (6.0f, 0.0f).toNearestInt(),
                             juce::Justification::centredLeft, 10.0f, 9.0f, 8.0f, true);
            }

            g.setColour (juce::Colour (0xffb8b8b8));
            for (auto& c : captions)
                w.write (c);

            g.setColour (juce::Colour (0x50ffffff));
            w.write (title, face (12.0f, true), { 0, 520, 604, 16 }, juce::Justification::centredRight);
            return image;
        }


        //==============================================================================
        // The Multi page: sixteen strips side by side, one row per mixer parameter. The rows
        // carry their captions on the left and a band across every strip, so a row can be
        // followed from its caption to part 16; the part numbers stand under the strips.
        juce::String stripCaption (const juce::String& displayName)
        {
            static const std::map<juce::String, juce::String> shortForms = {
                { "Channel Volume Init", "Init Volume" },
                { "Receive Program Change", "Program Change" },
                { "Receive Channel Volume", "Channel Volume" },
                { "Note Steal Priority", "Note Priority" },
                { "Keyboard to Midi", "Keys to MIDI" },
                { "Midi Channel", "MIDI Channel" },
            };

            const auto name = displayName.startsWith ("Part ") ? displayName.substring (5) : displayName;
            const auto it = shortForms.find (name);
            return it != shortForms.end() ? it->second : name;
        }

        juce::Image multiPage (const PX_HLControls& controls, juce::Colour accent, PageRecord* record)
        {
            constexpr int stripX = 86, stripY = 29, stripW = 30, stripStep = 32, numStrips = 16;
            constexpr int right = stripX + (numStrips - 1) * stripStep + stripW;

            auto image = juce::Image (juce::Image::ARGB, pageWidth, pageHeight, true);
            juce::Graphics g (image);
            Writer w { g, record };
            pageBackground (g);

            // the strip columns
            for (int i = 0; i < numStrips; ++i)
            {
                const auto column = juce::Rectangle<float> ((float) (stripX + i * stripStep), (float) stripY, (float) stripW, 540.0f - stripY - 2.0f);
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff393940), 0, column.getY(), juce::Colour (0xff27272c), 0, column.getBottom(), false));
                g.fillRoundedRectangle (column, 3.0f);
                g.setColour (juce::Colour (0x26ffffff));
                g.drawRoundedRectangle (column.reduced (0.5f), 3.0f, 1.0f);
            }

            juce::Array<PX_CtrlPropertySet> strip;
            controls.getCtrlProperties (strip, 11, 1);
            std::sort (strip.begin(), strip.end(), [] (const auto& a, const auto& b) { return a.getBoundsOnParent().getY() < b.getBoundsOnParent().getY(); });

            int row = 0;
            for (const auto& e : strip)
            {
                const auto b = e.getBoundsOnParent().translated (0, stripY);
                const bool knob = b.getHeight() > 30;

                if (record != nullptr)
                    for (int i = 0; i < numStrips; ++i)
                        record->controls.push_back (b.translated (stripX + i * stripStep, 0));

                // a band across the strips, every other row, ties the row to its caption
                const auto band = juce::Rectangle<float> (4.0f, (float) b.getY(), (float) (right - 4), (float) b.getHeight());
                if (row++ % 2 == 0)
                {
                    g.setColour (juce::Colour (0x12ffffff));
                    g.fillRoundedRectangle (band, 3.0f);
                }

                g.setColour (accent);
                g.fillRoundedRectangle (6.0f, (float) b.getCentreY() - 4.0f, 2.0f, 8.0f, 1.0f);
                g.setColour (juce::Colour (0xffd0d0d0));
                writeFitted (w, stripCaption (e.getDisplayName()), { 11, b.getY(), stripX - 15, b.getHeight() },
                             juce::Justification::centredLeft, knob ? 10.5f : 9.5f, 8.5f, 7.5f);
            }

            // part numbers under the strips
            g.setColour (juce::Colour (0xffdedede));
            for (int i = 0; i < numStrips; ++i)
                w.write (juce::String (i + 1), face (10.0f, true), { stripX + i * stripStep, 520, stripW, 14 }, juce::Justification::centred);
            g.setColour (juce::Colour (0xffb8b8b8));
            w.write ("Part", face (9.5f), { 11, 520, stripX - 15, 14 }, juce::Justification::centredLeft);

            // the Multi's own control, captioned on its left
            juce::Array<PX_CtrlPropertySet> own;
            controls.getCtrlProperties (own, 10, 1);
            for (const auto& e : own)
            {
                const auto b = e.getBoundsOnParent();
                g.setColour (juce::Colour (0xffd0d0d0));
                writeFitted (w, e.getDisplayName(), { 4, b.getY(), b.getX() - 10, b.getHeight() }, juce::Justification::centredRight,
                             10.0f, 9.0f, 8.0f, true);

                if (record != nullptr)
                    record->controls.push_back (b);
            }

            g.setColour (juce::Colour (0x50ffffff));
            w.write ("Multi", face (12.0f, true), { right - 100, 6, 100, 16 }, juce::Justification::centredRight);
            return image;
        }

        //==============================================================================
        // The Settings and Defineables pages: their controls are few and of many kinds (device
        // names, a grid of filter check boxes, value menus, knobs), so they get panels and
        // captions of their own, placed against the controls' catalogue positions.
        juce::Rectangle<int> boundsOf (const PX_HLControls& controls, int editPageId, int number)
        {
            juce::Array<PX_CtrlPropertySet> entries;
            controls.getCtrlProperties (entries, editPageId, 0);
            for (auto& e : entries)
                if (e.getIndex() == number)
                    return e.getBoundsOnParent();
            return {};
        }

        void panel (Writer& w, juce::Rectangle<int> box, const juce::String& title, juce::Colour accent)
        {
            auto& g = w.g;
            const auto area = box.toFloat().reduced (0.5f);
            g.setColour (juce::Colour (0x40000000));
            g.fillRoundedRectangle (area.translated (1.5f, 2.0f), 5.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3d3d43), 0, area.getY(), juce::Colour (0xff2a2a2f), 0, area.getBottom(), false));
            g.fillRoundedRectangle (area, 5.0f);
            g.setColour (juce::Colour (0x30ffffff));
            g.drawRoundedRectangle (area, 5.0f, 1.0f);

            if (title.isEmpty())
                return;

            g.setColour (accent);
            g.fillRoundedRectangle (area.getX() + 8.0f, area.getY() + 16.0f, 24.0f, 1.5f, 0.75f);
            g.setColour (juce::Colour (0xffdedede));
            writeFitted (w, title.toUpperCase(), { box.getX() + 8, box.getY() + 2, box.getWidth() - 16, 14 }, juce::Justification::centredLeft,
                         10.5f, 9.5f, 8.5f, true);
        }

        /** A caption of the given face, smaller or on more lines where the area needs it. */
        void caption (Writer& w, const juce::String& text, juce::Rectangle<int> area, juce::Justification j,
                      float height = 10.0f, juce::Colour colour = juce::Colour (0xffc4c4c4))
        {
            w.g.setColour (colour);
            writeFitted (w, text, area, j, height, height - 1.0f, juce::jmin (height - 1.0f, 7.5f));
        }

        /** Every control of a page of the catalogue, for the page's record. */
        void recordControls (PageRecord* record, const PX_HLControls& controls, int editPageId)
        {
            if (record == nullptr)
                return;

            juce::Array<PX_CtrlPropertySet> entries;
            controls.getCtrlProperties (entries, editPageId, 0);
            for (auto& e : entries)
                record->controls.push_back (e.getBoundsOnParent());
        }

        /** A sunken field behind a text the page draws over it (a device name). */
        void field (juce::Graphics& g, juce::Rectangle<int> r)
        {
            const auto area = r.expanded (2, 1).toFloat();
            g.setColour (juce::Colour (0xff17171a));
            g.fillRoundedRectangle (area, 3.0f);
            g.setColour (juce::Colour (0x40ffffff));
            g.drawRoundedRectangle (area.reduced (0.5f), 3.0f, 1.0f);

            // a small arrow: the field opens a menu
            juce::Path arrow;
            const float x = area.getRight() - 11.0f, y = area.getCentreY();
            arrow.addTriangle (x, y - 2.5f, x + 7.0f, y - 2.5f, x + 3.5f, y + 2.5f);
            g.setColour (juce::Colour (0xffa8a8a8));
            g.fillPath (arrow);
        }

        juce::Image settingsPage (const PX_HLControls& controls, juce::Colour accent, PageRecord* record)
        {
            constexpr int page = 12;
            auto image = juce::Image (juce::Image::ARGB, pageWidth, pageHeight, true);
            juce::Graphics g (image);
            Writer w { g, record };
            pageBackground (g);
            recordControls (record, controls, page);
            const auto at = [&controls] (int number) { return boundsOf (controls, page, number); };
            const auto dim = juce::Colour (0xff8e8e8e);
            const auto left = juce::Justification::centredLeft, right = juce::Justification::centredRight,
                       centred = juce::Justification::centredTop;

            g.setColour (juce::Colour (0x90ffffff));
            w.write ("Settings", face (18.0f, true), { 336, 30, 264, 24 }, right);
            caption (w, "Click a port's name to choose its device.\nClock and time code follow the host's transport.",
                     { 336, 58, 264, 34 }, juce::Justification::topRight, 9.5f, dim);

            // MIDI ports: the page draws the device names into these fields
            panel (w, { 12, 28, 316, 98 }, "MIDI ports", accent);
            const char* const ports[] = { "Keyboard input", "Data input", "Data output" };
            for (int i = 0; i < 3; ++i)
            {
                const juce::Rectangle<int> name (138, 53 + 24 * i, 169, 17);
                field (g, name);
                if (record != nullptr)
                    record->controls.push_back (name);
                caption (w, ports[i], { 20, name.getY(), 110, 17 }, right);
            }

            // message filters: a grid of check boxes, one column a port
            const auto grid = at (7).getUnion (at (26));
            panel (w, { 236, 130, 366, 152 }, "Message filters", accent);
            const auto adjust = at (192);
            caption (w, "Adjust MIDI channel", { 330, adjust.getY(), adjust.getX() - 336, adjust.getHeight() }, right);
            const char* const columns[] = { "Host\nout", "Host\nin", "Data\nout", "Data\nin", "Keyb.\nin" };
            for (int c = 0; c < 5; ++c)
            {
                const auto box = at (7 + 4 * c);
                caption (w, columns[c], { box.getCentreX() - 13, 157, 26, 20 }, juce::Justification::centredBottom, 8.5f);
            }
            const char* const rows[] = { "Notes", "Controllers", "SysEx", "Realtime" };
            for (int r = 0; r < 4; ++r)
            {
                const auto box = at (7 + r);
                caption (w, rows[r], { 244, box.getY(), grid.getX() - 250, box.getHeight() }, right);
                g.setColour (juce::Colour (0x14ffffff));
                g.fillRect (grid.getX() - 4, box.getY() - 3, grid.getWidth() + 8, box.getHeight() + 6);
            }
            caption (w, "checked: these messages are dropped", { 244, grid.getBottom() + 2, 354, 12 }, juce::Justification::centredRight, 8.5f, dim);

            // list row heights
            const char* const lists[] = { "Singles", "Multis", "Parts", "Clipboard", "Undo", "Files" };
            panel (w, { 40, 290, 282, 100 }, "List row heights", accent);
            for (int i = 0; i < 6; ++i)
            {
                const auto knob = at (1 + i);
                caption (w, lists[i], { knob.getCentreX() - 22, knob.getBottom() + 1, 44, 12 }, centred, 9.0f);
            }

            // the synthesizer
            panel (w, { 332, 283, 270, 106 }, "Synthesizer", accent);
            const std::pair<int, const char*> menus[] = { { 39, "Panel destination" }, { 34, "Generation" }, { 33, "Device ID" }, { 37, "Drag style" } };
            for (auto& [number, text] : menus)
            {
                const auto menu = at (number);
                caption (w, text, { 380, menu.getY(), menu.getX() - 384, menu.getHeight() }, right, 9.0f);
            }
            const auto channel = at (32);
            caption (w, "Global channel", { channel.getCentreX() - 30, channel.getBottom() + 1, 60, 12 }, centred, 9.0f);

            // editor options and keyboard local
            panel (w, { 410, 393, 192, 96 }, {}, accent);
            const std::pair<int, const char*> options[] = { { 27, "Link file browser" }, { 38, "Link pages to MIDI input" }, { 36, "Reverse mouse wheel" }, { 40, "Keyboard local" } };
            for (auto& [number, text] : options)
            {
                const auto box = at (number);
                caption (w, text, { box.getRight() + 6, box.getY(), 596 - box.getRight() - 6, box.getHeight() }, left, 9.5f);
            }

            // clock and time code, one panel each
            const auto clockOffset = at (28), timecodeOffset = at (29), frameRate = at (35);
            for (int k = 0; k < 2; ++k)
            {
                const int x = k == 0 ? 42 : 226;
                panel (w, { x, 414, 182, 120 }, k == 0 ? "MIDI clock output" : "MIDI time code output", accent);
                field (g, { x + 8, 434, 169, 17 });
                if (record != nullptr)
                    record->controls.push_back ({ x + 8, 434, 169, 17 });
                const auto follows = at (k == 0 ? 30 : 31);
                caption (w, "follows song position", { follows.getRight() + 5, follows.getY(), 110, follows.getHeight() }, left, 9.0f);
                const auto offset = k == 0 ? clockOffset : timecodeOffset;
                caption (w, "Offset\n(samples)", { offset.getCentreX() - 26, offset.getBottom() + 1, 52, 22 }, centred, 8.5f);
            }
            caption (w, "Frame rate", { 236, frameRate.getY(), frameRate.getX() - 240, frameRate.getHeight() }, right, 9.5f);

            return image;
        }

        juce::Image defineablesPage (const PX_HLControls& controls, juce::Colour accent, PageRecord* record)
        {
            constexpr int page = 13;
            auto image = juce::Image (juce::Image::ARGB, pageWidth, pageHeight, true);
            juce::Graphics g (image);
            Writer w { g, record };
            pageBackground (g);
            recordControls (record, controls, page);
            const auto dim = juce::Colour (0xff8e8e8e);

            g.setColour (juce::Colour (0x90ffffff));
            w.write ("Defineables", face (18.0f, true), { 336, 30, 264, 24 }, juce::Justification::centredRight);
            caption (w, "Each Definable controller of the synthesizer works in one of three modes:\n"
                        "Single: its destination is stored in every program.   Global: one destination for every program.\n"
                        "MidiControl: it sends the MIDI controller chosen here.",
                     { 24, 62, 568, 46 }, juce::Justification::centredLeft, 9.5f, dim);

            struct Row
            {
                int offset;
                const char* text;
                const char* hint;
            };
            const Row rows[] = { { 0, "Mode", "" }, { 80, "Program destination", "used in Single mode" }, { 2, "Global destination", "used in Single and Global modes" }, { 4, "MIDI controller", "used in MidiControl mode" } };

            for (int d = 0; d < 2; ++d)
            {
                const auto mode = boundsOf (controls, page, 110 + d);
                panel (w, { mode.getX() - 46, 122, mode.getWidth() + 92, 262 }, d == 0 ? "Definable 1" : "Definable 2", accent);

                for (auto& row : rows)
                {
                    const int number = row.offset == 80 ? 190 + d : 110 + row.offset + d;
                    const auto r = boundsOf (controls, page, number);
                    const juce::Rectangle<int> under (r.getCentreX() - 80, r.getBottom() + 1, 160, 11);
                    caption (w, row.text, under, juce::Justification::centredTop, 9.5f);
                    if (*row.hint != 0)
                        caption (w, row.hint, under.translated (0, 11), juce::Justification::centredTop, 8.0f, dim);

                    // where a control hides in other modes, a faint outline keeps its place
                    if (row.offset != 0)
                    {
                        g.setColour (juce::Colour (0x18ffffff));
                        g.drawRoundedRectangle (r.toFloat().expanded (2.0f), 3.0f, 1.0f);
                    }
                }
            }

            return image;
        }
    }

    std::vector<PagePicture> pagePictures (const PX_HLControls& controls)
    {
        const auto orange = juce::Colour (0xffff9a1f), cyan = juce::Colour (0xff4fc3f7), green = juce::Colour (0xff8bc34a);

        struct Page
        {
            const char* name;
            int editPageId;
            int part;
            int subSet;
            const char* title;
            juce::Colour accent;
            std::vector<int> hidden = {};
        };
        const Page pages[] = {
            { "editpage_osc", 0, 0, 0, "Oscillators", orange },
            { "editpage_filter", 3, 0, 0, "Filters", orange },
            { "editpage_filter_linked", 3, 0, 0, "Filters linked", cyan },
            { "editpage_vocoder", 3, 0, 1, "Vocoder", green },
            { "editpage_vocoder_linked", 3, 0, 1, "Vocoder linked", cyan },
            { "editpage_lfos", 6, 0, 0, "Lfo", orange },
            { "editpage_ctrl", 1, 0, 0, "Control", orange },
            { "editpage_common", 4, 0, 0, "Common", orange },
            { "editpage_singlefx", 7, 0, 0, "Single FX", orange },
            { "editpage_assign", 2, 0, 0, "Assign", orange },
            { "editpage_eq", 5, 0, 0, "Equalizer", orange },
            // Each Delay/Reverb face carries the controls its effect mode shows, with the
            // meanings the page gives them in that mode (the reverb modes use the second set).
            { "editpage_fx_off", 8, 0, 0, "Delay/Reverb", orange, { 114, 115, 116, 117, 118, 119, 148 } },
            { "editpage_fx_del", 8, 0, 0, "Delay", orange },
            { "editpage_fx_rev", 8, 0, 1, "Reverb", cyan, { 115 } },
            { "editpage_fx_rev_feedback", 8, 0, 1, "Reverb feedback", cyan },
            { "editpage_fx_rev_pattern", 8, 0, 0, "Pattern delay", green, { 114, 148 } },
        };

        const auto* catalogue = &controls;
        std::vector<PagePicture> pictures = {
            { "editpage_multi", [catalogue, orange] (PageRecord* r) { return multiPage (*catalogue, orange, r); } },
            { "editpage_globals", [catalogue, orange] (PageRecord* r) { return defineablesPage (*catalogue, orange, r); } },
            { "editpage_settings_standalone", [catalogue, orange] (PageRecord* r) { return settingsPage (*catalogue, orange, r); } },
            { "editpage_settings_vst", [catalogue, orange] (PageRecord* r) { return settingsPage (*catalogue, orange, r); } },
        };

        for (auto& p : pages)
            pictures.push_back ({ p.name, [catalogue, p] (PageRecord* r) {
                                     return editPage (*catalogue, p.editPageId, p.part, p.subSet, p.title, p.accent, p.hidden, r);
                                 } });

        return pictures;
    }
}
