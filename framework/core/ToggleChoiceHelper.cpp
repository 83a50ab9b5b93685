/*
 * Keeps two switches and a choice parameter in step. Notifications arrive in parameterChanged: on
 * the message thread they go straight to follow, while from other threads one atomic word carries
 * them to handleAsyncUpdate, which calls follow with the parameter's current value. Writes go
 * through a setter that skips equal values.
 */
#include "framework/core/ToggleChoiceHelper.h"

#include "framework/core/Parameters.h"

namespace orvane
{
ToggleChoiceHelper::ToggleChoiceHelper (juce::AudioParameterBool* firstSwitch, juce::AudioParameterBool* secondSwitch,
                                        juce::AudioParameterChoice* choiceParameter, Options helperOptions)
    : first (firstSwitch), second (secondSwitch), choice (choiceParameter), options (helperOptions)
{
}

void ToggleChoiceHelper::switchesFollowChoice()
{
    if (choice == nullptr)
        return;

    if (second != nullptr)
        Parameters::setValueNotifyingHostIfDifferent (*second, choice->getIndex() != 0 ? 1.0f : 0.0f);
    if (first != nullptr)
    {
        // Reads `second` back after the write above, so `first` opposes what the switch actually
        // holds; without a `second`, the index decides.
        const bool secondOn = second != nullptr ? second->get() : choice->getIndex() != 0;
        Parameters::setValueNotifyingHostIfDifferent (*first, secondOn ? 0.0f : 1.0f);
    }
}

void ToggleChoiceHelper::parameterChanged (const juce::String& parameterID, float newValue)
{
    // A restore's values are all the state's own: none is derived from another.
    if (isRestoring())
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        follow (parameterID, newValue);
        return;
    }

    const auto moved = second != nullptr && parameterID == second->paramID ? secondMoved : choiceMoved;
    // Packs both facts into one word so they can't be torn apart: secondMoved (2) after 5 restores
    // stores 5 << 2 | 2 = 22, later split into 22 >> 2 = 5 and 22 & 3 = 2.
    movedElsewhere.store ((restoresSoFar() << 2) | static_cast<std::uint64_t> (moved));
    triggerAsyncUpdate();
}

void ToggleChoiceHelper::handleAsyncUpdate()
{
    // Taking the note also clears it, so a further update without a new change finds `none` and
    // writes nothing.
    const auto noted = movedElsewhere.exchange (none);
    // A change made before a restore belongs to the values the restore replaced.
    if (isRestoring() || (noted >> 2) != restoresSoFar())
        return;
    const auto moved = static_cast<int> (noted & 3u);
    if (moved == secondMoved && second != nullptr)
        follow (second->paramID, second->get() ? 1.0f : 0.0f);
    else if (moved == choiceMoved && choice != nullptr)
        follow (choice->paramID, static_cast<float> (choice->getIndex()));
}

void ToggleChoiceHelper::follow (const juce::String& parameterID, float newValue)
{
    if (! options.secondSelectsChoice)
    {
        switchesFollowChoice();
        return;
    }

    if (busy)
        return;

    // Must be raised before the writes below, whose notifications can re-enter here synchronously.
    const juce::ScopedValueSetter<bool> guard (busy, true);
    if (choice != nullptr && parameterID == choice->paramID)
        switchesFollowChoice();
    else if (choice != nullptr && second != nullptr && parameterID == second->paramID)
        Parameters::setValueNotifyingHostIfDifferent (*choice, juce::jlimit (0.0f, 1.0f, newValue));
}

void ToggleChoiceHelper::selectChoiceFromSecond()
{
    if (choice == nullptr || second == nullptr)
        return;
    // `busy` stays down here, so a resulting choice notification is still followed and updates
    // `first` too.
    Parameters::setValueNotifyingHostIfDifferent (*choice, second->get() ? 1.0f : 0.0f);
}
} // namespace orvane
