/*
 * After each test, gathers the components still modal and the windows still visible on the
 * desktop, and fails the test with one line for each. The listener asks describe first and calls
 * close only when it returned text. Both run the message loop, so they belong on the message
 * thread.
 */
#include "support/LeftBehindWindows.h"

#include <cxxabi.h>
#include <cstdlib>
#include <functional>

#include "services/dialogs/DialogComponent.h"
#include "support/ProcessorHarness.h"

namespace
{
    class Listener final : public ::testing::EmptyTestEventListener
    {
        void OnTestEnd (const ::testing::TestInfo&) override
        {
            // Asked this way, no message manager is created for a test that never had one.
            if (! juce::MessageManager::existsAndIsCurrentThread())
                return;

            if (const auto left = leftBehindWindows::describe(); left.isNotEmpty())
            {
                ADD_FAILURE() << "the test left behind, for the next test to meet:\n"
                              << left;
                leftBehindWindows::close();
            }
        }
    };
}

juce::String leftBehindWindows::nameOf (const juce::Component* c)
{
    if (c == nullptr)
        return "nothing";

    int status = 0;
    // The demangler allocates its result, so it is freed once the String has copied it. On failure
    // the raw type name is used.
    char* demangled = abi::__cxa_demangle (typeid (*c).name(), nullptr, nullptr, &status);
    const juce::String type (status == 0 && demangled != nullptr ? demangled : typeid (*c).name());
    std::free (demangled);
    const auto name = c->getName();
    auto named = type + (name.isNotEmpty() ? " '" + name + "'" : juce::String());

    // A dialog in the way says what it tells the user, which names its cause.
    auto* dialog = dynamic_cast<const lumoDialog::DialogComponent*> (c);
    // The search starts at the parent, so the component itself is tried first.
    if (dialog == nullptr)
        dialog = c->findParentComponentOfClass<lumoDialog::DialogComponent>();

    if (dialog != nullptr)
    {
        juce::StringArray texts;
        // A std::function, because the lambda calls itself to reach labels at any depth.
        std::function<void (const juce::Component&)> collect = [&] (const juce::Component& parent) {
            for (auto* child : parent.getChildren())
            {
                if (auto* label = dynamic_cast<const juce::Label*> (child); label != nullptr && label->getText().isNotEmpty())
                    texts.add ("\"" + label->getText() + "\"");
                collect (*child);
            }
        };
        collect (*dialog);
        named << " in a dialog saying " << (texts.isEmpty() ? juce::String ("nothing") : texts.joinIntoString (", "));
    }

    return named;
}

juce::String leftBehindWindows::describe()
{
    // A window whose removal is still posted goes now and is not reported.
    ProcessorHarness::pump (0);
    juce::StringArray left;

    // A modal component that is also a visible window gets two lines, one under each prefix.
    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
        if (auto* c = juce::Component::getCurrentlyModalComponent (i))
            left.add ("modal: " + nameOf (c));

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible())
            left.add ("on the screen: " + nameOf (c));

    return left.joinIntoString ("\n");
}

void leftBehindWindows::close()
{
    juce::PopupMenu::dismissAllActiveMenus();

    if (auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating())
        modal->cancelAllModalComponents();

    // Cancelling ends the modal states through a posted update, so it is delivered before the
    // windows are gone through.
    ProcessorHarness::pump (0);
    auto& desktop = juce::Desktop::getInstance();

    // Backwards, since removing a window shifts the indices of those after it.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible())
        {
            c->setVisible (false);
            c->removeFromDesktop();
        }

    ProcessorHarness::pump (0);
}

std::unique_ptr<::testing::TestEventListener> leftBehindWindows::makeListener()
{
    return std::make_unique<Listener>();
}
