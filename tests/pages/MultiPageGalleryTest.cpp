// The Multi page painted inside the window in two themes into PNG files (tests/gallery/
// beside the test program): strips with values, the active part marked, a soloed part.

#include "pages/PageFixture.h"

#include "controls/values/PX_ControlSubButton.h"
#include "pages/edit/HL_EditPage_Multi.h"
#include "pages/multi/PX_ChannelStrip.h"

TEST (PagesGallery, TheMultiPageInTwoThemes)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("gallery");
    ASSERT_TRUE (folder.createDirectory());

    PageFixture f;
    f.manager().activateMultiProgram (0);
    f.manager().setEditMode (1);
    f.manager().setOneBasedMultipart (3);

    // some parts differ from the initial Multi, so the strips do not all look alike
    for (int part = 1; part <= 16; ++part)
    {
        f.set (f.vstIndex (39, part, 114), 40 + part * 5, 0);
        f.set (f.vstIndex (43, part, 114), 64 + (part - 8) * 6, 0);
        f.set (f.vstIndex (35, part, 114), part * 4, 0);
        f.set (f.vstIndex (36, part, 114), 60 + part * 4, 0);
        f.set (f.vstIndex (72, part, 114), part == 7 ? 0 : 1, 0);
    }
    f.settle();

    std::unique_ptr<juce::AudioProcessorEditor> window (f.processor().createEditorIfNeeded());
    ASSERT_NE (window, nullptr);

    for (int theme : { 0, 6 })
    {
        SCOPED_TRACE (theme);
        f.lookAndFeel.setColourTheme (theme);
        auto page = std::make_unique<HL_EditPage_Multi> (f.ifc(), f.manager(), f.lookAndFeel);
        window->addAndMakeVisible (*page);
        page->setBounds (0, 0, 616, 540);
        const auto background = f.lookAndFeel.findImage (f.lookAndFeel.windowBackgroundIndex)
                                    .getClippedImage ({ 0, 0, 616, 540 })
                                    .createCopy();
        page->setImage (background);
        page->update();

        // in the second theme part 12 is soloed: every On/Off switch goes
        if (theme != 0)
        {
            auto& strip = *page->getChannelStrip (12);
            auto* solo = dynamic_cast<PX_ControlSubButton*> (strip.findControl (PX_ChannelStrip::soloControl)->getSubControl());
            solo->setToggleState (true, juce::dontSendNotification);
            strip.buttonClicked (solo);
            f.manager().setOneBasedMultipart (3);
            page->update();
        }

        const auto image = page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f);
        auto file = folder.getChildFile ("page_multi_theme_" + juce::String (theme) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);

        // the active part's strip is marked: brighter than its neighbour at the same place
        const auto marked = image.getPixelAt (86 + 2 * 32 + 2, 530).getBrightness();
        const auto plain = image.getPixelAt (86 + 3 * 32 + 2, 530).getBrightness();
        EXPECT_GT (marked, plain);
        window->removeChildComponent (page.get());
        f.settledSynth();
    }

    // the key-zone keyboard of part 3's strip, showing the part's zone
    {
        f.lookAndFeel.setColourTheme (0);
        f.manager().setOneBasedMultipart (3);
        HL_EditPage_Multi page (f.ifc(), f.manager(), f.lookAndFeel);
        auto& strip = *page.getChannelStrip (3);
        auto menu = strip.createKeyboardMenu();
        PX_ChannelStrip::KeyboardPopup* popup = nullptr;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            popup = dynamic_cast<PX_ChannelStrip::KeyboardPopup*> (it.getItem().customComponent.get());
        ASSERT_NE (popup, nullptr);
        ASSERT_NE (popup->getKeyboard(), nullptr);
        auto& keyboard = *popup->getKeyboard();
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return keyboard.getKeyZone (3) == std::make_pair (12, 72); }));

        const auto image = keyboard.createComponentSnapshot (keyboard.getLocalBounds(), true, 1.0f);
        auto file = folder.getChildFile ("multi_keyzone_popup.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    f.processor().editorBeingDeleted (window.get());
}
