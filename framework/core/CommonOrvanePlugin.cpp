/*
 * Builds a plug-in from embedded resources, a parameter layout and a chain definition, then runs
 * each host block through a fixed list of steps. Set-up goes from state and presets to the chain,
 * the parameter links, the meters, the step list and last the first presets, and later stages use
 * the objects made by earlier ones. On the audio thread a block is cut to the prepared size, its
 * channels are made ready, the latency is brought up to date, the product processes it and the
 * meters average it. Listeners are held as raw pointers, so the destructor detaches them before
 * anything is freed.
 */
#include "framework/core/CommonOrvanePlugin.h"

#include "framework/core/ResourceIndex.h"
#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "framework/identifiers/ChainIds.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <utility>
#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
#elif defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace orvane
{
namespace
{
/** The largest magnitudes of two channels, exactly max |x| of each; a NaN sample is passed over. The
    running maxima are vector registers (a float maximum stays scalar without fast-math), four per
    channel side by side so that no step waits on the one before; on processors with AVX eight
    samples a register, chosen at run time, else four. The order of the samples can't change a
    maximum: every path gives the same values. second may be null (then only first is measured). */
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__ ((target ("avx"))) inline float largestLane (__m256 v) noexcept
{
    // Halves the lanes three times: the upper four against the lower four, then lanes 2 and 3
    // against 0 and 1, then lane 1 against lane 0, which is left holding the maximum of all eight.
    auto m = _mm_max_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
    m = _mm_max_ps (m, _mm_movehl_ps (m, m));
    m = _mm_max_ss (m, _mm_shuffle_ps (m, m, 1));
    return _mm_cvtss_f32 (m);
}

/** The running maximum peak after the eight samples there: _mm256_max_ps gives its second operand
    when the first is NaN, so a maximum never becomes NaN. */
__attribute__ ((target ("avx"))) inline __m256 step (const float* samples, __m256 peak) noexcept
{
    // Clearing the sign bit gives |x| without a branch; a NaN stays a NaN, so the operand order of
    // the maximum still matters.
    const auto magnitudeBits = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    return _mm256_max_ps (_mm256_and_ps (_mm256_loadu_ps (samples), magnitudeBits), peak);
}

// Returns how many samples of each channel were measured, a multiple of eight; the caller must
// measure the rest. Without a second channel secondPeak is left as the caller set it.
__attribute__ ((target ("avx"))) int peakMagnitudesAvx (const float* first, const float* second, int numSamples,
                                                       float& firstPeak, float& secondPeak) noexcept
{
    auto a = _mm256_setzero_ps(), b = a, c = a, d = a;
    auto e = a, f = a, g = a, h = a;
    int i = 0;
    if (second != nullptr)
    {
        // With 70 samples this loop runs twice and leaves i at 64; the loop of eight doesn't run,
        // as 72 is past the end, and six samples are left to the caller.
        for (; i + 32 <= numSamples; i += 32)
        {
            a = step (first + i, a);
            e = step (second + i, e);
            b = step (first + i + 8, b);
            f = step (second + i + 8, f);
            c = step (first + i + 16, c);
            g = step (second + i + 16, g);
            d = step (first + i + 24, d);
            h = step (second + i + 24, h);
        }
        // The leftover groups of eight go into the first register of each channel; the fold below
        // takes in all four, so it makes no difference which one holds the peak.
        for (; i + 8 <= numSamples; i += 8)
        {
            a = step (first + i, a);
            e = step (second + i, e);
        }
        secondPeak = largestLane (_mm256_max_ps (_mm256_max_ps (e, f), _mm256_max_ps (g, h)));
    }
    else
    {
        for (; i + 32 <= numSamples; i += 32)
        {
            a = step (first + i, a);
            b = step (first + i + 8, b);
            c = step (first + i + 16, c);
            d = step (first + i + 24, d);
        }
        for (; i + 8 <= numSamples; i += 8)
            a = step (first + i, a);
    }
    firstPeak = largestLane (_mm256_max_ps (_mm256_max_ps (a, b), _mm256_max_ps (c, d)));
    return i;
}

// Asked once when the library loads, so the audio thread never meets a guarded first call.
const bool processorHasAvx = []
{
    // The query below reads data that this call fills in. A static initialiser can run early in
    // loading, so the call is made here rather than counted on.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}();

bool hasAvx() noexcept
{
    return processorHasAvx;
}
#endif

/** As juce::ScopedNoDenormals: flush-to-zero and denormals-are-zero for the scope, and the
    caller's status register exactly as it was after it. The register is written only when its
    value has to change (a host's audio thread often has both flags set already): a write to it
    waits for the floating-point work in flight. */
class DenormalFlushScope
{
public:
#if defined(__SSE2__)
    // Keeps the whole status register, not just the two flags, so the destructor can put back the
    // caller's rounding mode and exception bits as well.
    DenormalFlushScope() noexcept : previous (_mm_getcsr())
    {
        // Both flags have to be set to skip the write: with bit 15 alone the masked value is
        // 0x8000, not 0x8040, and the register is written.
        if ((previous & flushFlags) != flushFlags)
            _mm_setcsr (previous | flushFlags);
    }
    ~DenormalFlushScope()
    {
        // Compares the current register, not whether the constructor wrote it: arithmetic inside
        // the scope can raise sticky exception bits, and these are undone too.
        if (_mm_getcsr() != previous)
            _mm_setcsr (previous);
    }

private:
    static constexpr unsigned int flushFlags = 0x8040; // flush-to-zero (bit 15), denormals-are-zero (bit 6)
    const unsigned int previous;
#else
private:
    juce::ScopedNoDenormals noDenormals;
#endif
    JUCE_DECLARE_NON_COPYABLE (DenormalFlushScope)
};

// Carries a peak on from sample start to the end. A comparison with NaN is false, so a NaN sample
// leaves the peak as it was, the same rule as in the vector paths.
float peakFrom (const float* samples, int start, int numSamples, float peak) noexcept
{
    for (int i = start; i < numSamples; ++i)
    {
        const auto magnitude = std::abs (samples[i]);
        peak = magnitude > peak ? magnitude : peak;
    }
    return peak;
}

// Measures whole groups of samples with the widest registers at hand and leaves the remainder to
// peakFrom. Both channels must stop at the same index i, since the two tails start from it.
void peakMagnitudes (const float* first, const float* second, int numSamples, float& firstPeak, float& secondPeak) noexcept
{
    int i = 0;
    firstPeak = secondPeak = 0.0f;
#if defined(__x86_64__) && defined(__GNUC__)
    // The AVX function is compiled for that instruction set alone and would be an illegal
    // instruction on a processor without it, hence the check at run time.
    if (hasAvx())
        i = peakMagnitudesAvx (first, second, numSamples, firstPeak, secondPeak);
    else
#endif
    {
#if defined(__SSE2__)
        const auto magnitudeBits = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        for (auto [samples, peak] : { std::pair { first, &firstPeak }, std::pair { second, &secondPeak } })
        {
            // A missing second channel keeps its peak of 0, and i keeps the value the first
            // channel gave it.
            if (samples == nullptr)
                continue;
            auto a = _mm_setzero_ps(), b = a, c = a, d = a;
            int k = 0;
            // The group count depends on numSamples alone, so k ends at the same value for both
            // channels: 40 samples give 32 here and leave 8 to peakFrom.
            for (; k + 16 <= numSamples; k += 16)
            {
                // _mm_max_ps gives its second operand when the first is NaN.
                a = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (samples + k), magnitudeBits), a);
                b = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (samples + k + 4), magnitudeBits), b);
                c = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (samples + k + 8), magnitudeBits), c);
                d = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (samples + k + 12), magnitudeBits), d);
            }
            float lanes[4];
            _mm_storeu_ps (lanes, _mm_max_ps (_mm_max_ps (a, b), _mm_max_ps (c, d)));
            for (const auto lane : lanes)
                *peak = lane > *peak ? lane : *peak;
            i = k;
        }
#endif
    }
    // Finishes the samples after the last whole group. Where no vector path was compiled i is
    // still 0, and these calls measure the entire block.
    firstPeak = peakFrom (first, i, numSamples, firstPeak);
    if (second != nullptr)
        secondPeak = peakFrom (second, i, numSamples, secondPeak);
}

/** The C atol rule: optional blanks and sign, then the leading digits; 0 when there are none. */
int leadingInteger (const juce::String& text)
{
    // Reads 64 bits first and then clamps, so a number too large for an int ends at the limit
    // instead of wrapping: 3000000000 gives 2147483647.
    return static_cast<int> (juce::jlimit<juce::int64> (INT_MIN, INT_MAX, text.getLargeIntValue()));
}
} // namespace

// Leaves the parameters, chain and steps unbuilt; until finalizeSetup has filled the step list,
// runProcessSteps returns without touching the audio.
CommonOrvanePlugin::CommonOrvanePlugin (juce::AudioProcessor& owner)
    : settings (ApplicationSettings::getInstance()), processor (owner)
{
}

// Works in two stages: first each listener is taken off the parameter state while both sides still
// exist, then the listeners themselves are destroyed. Freeing them first would leave dangling
// pointers in the state's listener lists.
CommonOrvanePlugin::~CommonOrvanePlugin()
{
    if (state != nullptr)
    {
        for (const auto& id : listenedParameters)
            state->removeParameterListener (id, this);

        if (autoGain != nullptr)
            for (const auto& id : { autoGainSetup.switchId, autoGainSetup.inputId, autoGainSetup.outputId })
                state->removeParameterListener (id, autoGain.get());

        if (toggleChoiceHelper != nullptr)
            for (const auto& id : toggleChoiceIds)
                state->removeParameterListener (id, toggleChoiceHelper.get());

        if (presetManager != nullptr)
            state->state.removeListener (presetManager.get());
    }

    // The chain and the links go before the parameters they listen to.
    toggleChoiceHelper.reset();
    // This object was given raw pointers to parameters and to the preset manager's loading flag,
    // so it has to go while those are still alive.
    autoGain.reset();
    chain.reset();
}

//==============================================================================
void CommonOrvanePlugin::registerResources (const char* const* resourceNames, const char* const* originalFileNames, int count,
                                            const char* (*getNamedResource) (const char*, int&))
{
    // Must come before loadChainDefinition, which looks its document up by name in this index.
    // Without an index nothing is registered, and that lookup then reports the missing definition.
    if (auto* index = BinaryDataWrapper::getInstance())
        index->addBinaryData (resourceNames, originalFileNames, count, getNamedResource);
}

// Creates the parameter state, then the preset manager that refers to it. A second call leaves the
// first state and its presets in place, though its layout function has been run by then.
void CommonOrvanePlugin::createStateAndPresets (std::function<juce::AudioProcessorValueTreeState::ParameterLayout()> layout,
                                                PresetManager::Options presetOptions)
{
    auto parameterLayout = layout(); // an empty function throws std::bad_function_call

    if (state != nullptr)
    {
        // A processor's parameters cannot be replaced once the host has seen them.
        reportFault ("the parameter tree was created twice; the second layout is ignored");
        return;
    }

    // The null argument is the undo manager: parameter changes are not recorded for undo.
    state = std::make_unique<juce::AudioProcessorValueTreeState> (processor, nullptr, StateIds::properties, std::move (parameterLayout));
    settings->initialise (processor.getName(), companyName);

    presetManager = std::make_unique<PresetManager> (*state, std::move (presetOptions));
    presetManager->setFactoryPresetNames ({ "Default" });
    state->state.addListener (presetManager.get());
}

// The order is part of the contract. Resources come before the chain that is read from them, the
// state before everything bound to it, and the meter flag before finalizeSetup, which reads it
// when it builds the step list.
void CommonOrvanePlugin::runConstructionProtocol (
    const EmbeddedFiles& files, std::function<juce::AudioProcessorValueTreeState::ParameterLayout()> layout,
    const juce::String& chainName, juce::StringArray factoryPresetNames, PresetManager::Options presetOptions)
{
    registerResources (files.resourceNames, files.originalFileNames, files.count, files.getNamedResource);
    setupStateAndChain (std::move (layout), chainName, std::move (presetOptions));
    bindStandardParameters();
    setupAutoGain();
    addMeter (&inputMeter.left, &inputMeter.right, &inputMeter.level);
    addMeter (&outputMeter.left, &outputMeter.right, &outputMeter.level);
    metersEnabled = true;
    connectParameters();
    // Goes over the switches that exist at this moment, so it follows connectParameters; a switch
    // put straight into the chain later would not get the flag.
    letEverySwitchHearRestores();
    finalizeSetup();
    setInitialLatency();
    // Comes last, so that values set by the first presets reach listeners that are already
    // attached.
    loadInitialPresets (std::move (factoryPresetNames));
}

// bindParameters sits between the other two because it needs the state, and because
// loadChainDefinition hands the parameter lists to the chain's constructor.
void CommonOrvanePlugin::setupStateAndChain (std::function<juce::AudioProcessorValueTreeState::ParameterLayout()> layout,
                                             const juce::String& chainName, PresetManager::Options presetOptions)
{
    createStateAndPresets (std::move (layout), std::move (presetOptions));
    bindParameters();
    loadChainDefinition (chainName);
}

// Reports a missing or unreadable definition but still builds a chain from an empty tree, so chain
// is not null afterwards and the rest of set-up can go on.
void CommonOrvanePlugin::loadChainDefinition (const juce::String& chainName)
{
    const auto* index = BinaryDataWrapper::getInstance();
    const auto resource = index != nullptr ? index->find (chainName + StateIds::chainExtension) : ResourceData {};
    if (! resource.isValid())
        reportFault ("no chain definition \"" + chainName + StateIds::chainExtension + "\"");

    // Frees the old chain first; the assignment alone would construct the new one while the old
    // one was still alive.
    chain.reset();
    chain = std::make_unique<MacroChain> (macroParameters, floatParameters, switchParameters, choiceParameters,
                                          groupSwitchParameters, chainOptions);
    // Set before buildFromDocument so that faults found while building are reported. The captured
    // pointer stays good because this object owns the chain and destroys it in its own destructor.
    chain->onFault = [this] (const juce::String& text) { reportFault (text); };
    chain->essentials.processor = &processor;
    chain->essentials.blockWait = &blockWait;

    juce::ValueTree definition;
    if (resource.isValid())
    {
        if (auto xml = juce::parseXML (resource.asText()))
            definition = juce::ValueTree::fromXml (*xml);
        else
            reportFault ("the chain definition \"" + chainName + "\" is not XML");
    }

    chain->buildFromDocument (definition);

    chainOrder.clear();
    const auto order = chain->studioTree.getProperty (ChainIds::ChainOrder).toString();
    if (order.isNotEmpty())
    {
        // Every separator ends a piece; an empty piece between two separators reads as 0.
        int start = 0;
        // Runs one step past the last character so that the final piece is closed as well; the
        // length test comes first, so no character is read there. If a comma is a separator,
        // "2,,5" gives 2, 0, 5 and "1," gives 1, 0.
        for (int i = 0; i <= order.length(); ++i)
        {
            if (i == order.length() || chainOrderSeparators.containsChar (order[i]))
            {
                chainOrder.push_back (leadingInteger (order.substring (start, i)));
                start = i + 1;
            }
        }
    }
}

// A parameter that is missing or of another type becomes a null pointer, which its users take as
// the feature being absent: getWetProportion then sees no bypass, or a fully wet mix.
void CommonOrvanePlugin::bindStandardParameters()
{
    if (state == nullptr)
        return;

    bypassParameter = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (ChainIds::Bypass.toString()));
    blendParameter = dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (ChainIds::Blend.toString()));
    oversamplingParameter = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (StateIds::oversamplingId));

    // Needs the chain to exist already, so a chain loaded again later has to be given the pointer
    // anew.
    if (chain != nullptr)
        chain->bypassParameter = bypassParameter;
    if (oversamplingParameter != nullptr)
        listenTo (StateIds::oversamplingId);
}

// Can be called again: the old link is detached and freed before a new one is made, so no
// parameter is left with a pointer to the old object.
void CommonOrvanePlugin::setupAutoGain()
{
    if (state == nullptr || presetManager == nullptr)
        return;

    const auto& ids = autoGainSetup;
    auto* input = dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (ids.inputId));
    auto* output = dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (ids.outputId));
    auto* autoGainSwitch = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (ids.switchId));

    if (autoGain != nullptr)
        for (const auto& id : { ids.switchId, ids.inputId, ids.outputId })
            state->removeParameterListener (id, autoGain.get());
    autoGain.reset();

    // A missing switch is a normal case and passes silently; a switch without both of its gain
    // parameters is reported as a fault.
    if (autoGainSwitch == nullptr) // a product without automatic gain
        return;
    if (input == nullptr || output == nullptr)
    {
        reportFault ("automatic gain needs the parameters " + ids.inputId + ", " + ids.outputId + " and " + ids.switchId);
        return;
    }

    // Takes the address of the preset manager's loading flag, so the manager has to outlive this
    // object.
    autoGain = std::make_unique<AutoGain> (input, output, autoGainSwitch, &presetManager->loading, ids.options);
    autoGain->followLoadsCountedBy (presetManager->appliedCount);
    for (const auto& id : { ids.switchId, ids.inputId, ids.outputId })
        state->addParameterListener (id, autoGain.get());
}

void CommonOrvanePlugin::setupToggleChoice (const juce::String& firstId, const juce::String& secondId,
                                            const juce::String& choiceId, ToggleChoiceHelper::Options options)
{
    if (state == nullptr)
        return;

    // toggleChoiceIds holds exactly the ids registered last time, so detaching doesn't depend on
    // the ids passed to this call.
    if (toggleChoiceHelper != nullptr)
        for (const auto& id : toggleChoiceIds)
            state->removeParameterListener (id, toggleChoiceHelper.get());
    toggleChoiceHelper.reset();
    toggleChoiceIds.clear();

    auto* first = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (firstId));
    auto* second = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (secondId));
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state->getParameter (choiceId));
    if (first == nullptr || second == nullptr || choice == nullptr)
    {
        reportFault ("the toggle choice needs the switches " + firstId + ", " + secondId + " and the choice " + choiceId);
        return;
    }

    toggleChoiceHelper = std::make_unique<ToggleChoiceHelper> (first, second, choice, options);
    if (presetManager != nullptr)
        toggleChoiceHelper->followRestoresOf (presetManager->restoring, presetManager->restoredCount);
    // The second switch is listened to just when the option asks for it; the first switch is
    // handed to the helper but gets no listener here.
    if (options.secondSelectsChoice)
        toggleChoiceIds.add (secondId);
    toggleChoiceIds.add (choiceId);
    for (const auto& id : toggleChoiceIds)
        state->addParameterListener (id, toggleChoiceHelper.get());
    // Attaching a listener doesn't report the present value, so the helper is run once by hand for
    // the values the parameters hold now.
    toggleChoiceHelper->selectChoiceFromSecond();
}

// Registers two source levels and an output for averaging. The histories are sized from the window
// length at this moment, so the length should be settled before meters are added.
void CommonOrvanePlugin::addMeter (const std::atomic<float>* left, const std::atomic<float>* right, std::atomic<float>* level)
{
    LevelMeter meter;
    // Points at the shared index and window length rather than copying them, so all meters step
    // through their rings together.
    meter.ringIndex = &meterRingIndex;
    meter.windowBlocks = &meterWindowBlocks;
    meter.leftSource = left;
    meter.rightSource = right;
    // At least one slot, so a window length of zero or less still gives a history that can be
    // indexed.
    meter.leftHistory.assign (static_cast<size_t> (juce::jmax (1, meterWindowBlocks)), 0.0f);
    meter.rightHistory.assign (static_cast<size_t> (juce::jmax (1, meterWindowBlocks)), 0.0f);
    meter.output = level;
    meters.push_back (std::move (meter));
}

// Adds a switch to the chain and ties it to its parameter. Returns null without a chain, and then
// no id is recorded either.
EffectSwitch* CommonOrvanePlugin::addEffectSwitch (SwitchDefinition definition)
{
    if (chain == nullptr)
        return nullptr;

    auto* effectSwitch = chain->addEffectSwitch (std::move (definition.branches),
                                                 presetManager != nullptr ? &presetManager->loading : nullptr,
                                                 definition.options);
    if (presetManager != nullptr)
        effectSwitch->restoringFlag = &presetManager->restoring;

    // The id is recorded even when the state has no such parameter, which keeps the ids in step
    // with the order in which switches were added here; the listener is attached just for one that
    // exists.
    switchParameterIds.add (definition.parameterId);
    if (state != nullptr && state->getParameter (definition.parameterId) != nullptr)
        listenTo (definition.parameterId);

    return effectSwitch;
}

void CommonOrvanePlugin::letEverySwitchHearRestores()
{
    if (chain == nullptr || presetManager == nullptr)
        return;
    for (auto* effectSwitch : chain->effectSwitches)
        effectSwitch->restoringFlag = &presetManager->restoring;
}

bool CommonOrvanePlugin::isRestoringState() const noexcept
{
    return presetManager != nullptr && presetManager->restoring.load();
}

// insert reports whether the id was new, so asking twice doesn't register twice and cause double
// callbacks. The set also tells the destructor what to detach. The state must exist.
void CommonOrvanePlugin::listenTo (const juce::String& parameterId)
{
    if (listenedParameters.insert (parameterId).second)
        state->addParameterListener (parameterId, this);
}

// Builds the step list in running order; kind 1 steps take the buffer and kind 0 steps take
// nothing. Clearing it first keeps a repeated call from running each step twice.
void CommonOrvanePlugin::finalizeSetup()
{
    processSteps.clear();

    ProcessStep channels;
    channels.kind = 1;
    channels.bufferStep = [this] (juce::AudioBuffer<float>& buffer) { prepareChannels (buffer); };
    processSteps.push_back (std::move (channels));

    // Placed before the product's step so that the dry path's delay is already right when the
    // product pushes its dry samples.
    ProcessStep latency;
    latency.kind = 0;
    latency.plainStep = [this] { updateLatency(); };
    processSteps.push_back (std::move (latency));

    ProcessStep product;
    product.kind = 1;
    product.bufferStep = [this] (juce::AudioBuffer<float>& buffer) { processBlock (buffer); };
    processSteps.push_back (std::move (product));

    // Placed after the product's step so that levels tapped there count in the same round.
    if (metersEnabled)
    {
        ProcessStep meterStep;
        meterStep.kind = 0;
        meterStep.plainStep = [this] { updateMeters(); };
        processSteps.push_back (std::move (meterStep));
    }
}

// Tells the host the latency but leaves reportedLatency alone, so the next updateLatency still
// makes its own comparison and can pass the value on to the dry path.
void CommonOrvanePlugin::setInitialLatency()
{
    const auto latency = computeLatencySamples();
    if (latency != processor.getLatencySamples())
        processor.setLatencySamples (latency);
}

// Loads the start preset and then the default preset, in that order, so whatever the second one
// sets has the last word. A start preset that fails is reported, and the second load still takes
// place.
void CommonOrvanePlugin::loadInitialPresets (juce::StringArray factoryPresetNames)
{
    if (presetManager == nullptr)
        return;

    presetManager->setFactoryPresetNames (std::move (factoryPresetNames));
    if (! presetManager->loadPreset (startPresetName))
        reportFault ("the factory preset \"" + startPresetName + "\" could not be loaded");
    presetManager->loadDefaultPreset();
}

//==============================================================================
void CommonOrvanePlugin::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // Raises the block size and channel count to at least 1, since the code below sizes its
    // buffers from them and other methods read a block size of 0 as not prepared.
    processSpec = { sampleRate, static_cast<juce::uint32> (juce::jmax (1, maximumBlockSize)),
                    static_cast<juce::uint32> (juce::jmax (1, processor.getTotalNumOutputChannels())) };
    monoInput.store (processor.getTotalNumInputChannels() == 1);
    distortionIndices.clear();

    if (chain != nullptr)
    {
        // The mix starts at its current proportion (no fade from full wet at the first block).
        chain->dryWet.setWetMixProportion (getWetProportion());
        chain->prepare (processSpec);
        // updateLatency returns early when the latency hasn't changed, so the delay of the dry
        // path is set here from the value already reported.
        chain->dryWet.setWetLatency (static_cast<float> (juce::jlimit (0, chainOptions.dryWetLatencyCapacity, reportedLatency)));

        const bool oversample = oversamplingParameter != nullptr && oversamplingParameter->get();
        for (int i = 0; i < chain->effects.size(); ++i)
        {
            if (auto* distortion = dynamic_cast<MorphDistortionWithOS*> (chain->effects[i]))
            {
                // Read after chain->prepare and before updateLatency below. With several such
                // effects the last one's value is kept.
                oversamplingLatency = distortion->getOversamplingLatencySamples();
                distortion->oversamplingRequested.store (oversample);
                distortionIndices.push_back (i);
            }
        }
    }

    loudnessMeter.prepare (sampleRate, static_cast<int> (processSpec.maximumBlockSize));

    // Settings made before this prepare (such as "Oversampling") reach the host now, while it
    // activates the plug-in, rather than with the first block.
    updateLatency();
}

void CommonOrvanePlugin::forgetPastAudio() noexcept
{
    if (chain != nullptr)
        chain->reset();
}

// Runs with each piece of audio, so it compares with the last reported value and returns at once
// when nothing changed. Otherwise the host and the dry path are both told, which keeps dry and wet
// in line.
void CommonOrvanePlugin::updateLatency()
{
    const auto latency = computeLatencySamples();
    if (latency == reportedLatency)
        return;

    reportedLatency = latency;
    if (latency != processor.getLatencySamples())
        processor.setLatencySamples (latency);

    // The dry path's delay is held to the mixer's capacity, while the host gets the latency as
    // computed.
    if (chain != nullptr)
        chain->dryWet.setWetLatency (static_cast<float> (juce::jlimit (0, chainOptions.dryWetLatencyCapacity, latency)));
}

void CommonOrvanePlugin::prepareChannels (juce::AudioBuffer<float>& buffer)
{
    const auto inputs = processor.getTotalNumInputChannels();
    const auto outputs = juce::jmin (processor.getTotalNumOutputChannels(), buffer.getNumChannels());

    // Output channels without an input can arrive holding leftover data, so they are silenced;
    // channels that carry input are not touched.
    for (int ch = inputs; ch < outputs; ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    // Needs mono in, stereo out and a buffer with both channels. The right side, cleared just
    // above, then gets a copy of the left.
    if (inputs == 1 && processor.getTotalNumOutputChannels() == 2 && buffer.getNumChannels() >= 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

// Keeps a running sum per channel over the last meterWindowBlocks rounds and publishes the mean
// once per window. While nobody reads the meters it does no averaging.
void CommonOrvanePlugin::updateMeters() noexcept
{
    // Stores whether the meters are read now and yields the previous answer, which shows whether
    // averaging is only just starting again.
    const auto wasAveraging = std::exchange (metersAveraged, metersAreRead());
    if (! metersAveraged)
        return;

    if (! wasAveraging)
    {
        // Levels from before the pause would otherwise be averaged with new ones; sums and
        // histories are zeroed together because each sum must equal the total of its history.
        for (auto& meter : meters)
        {
            std::fill (meter.leftHistory.begin(), meter.leftHistory.end(), 0.0f);
            std::fill (meter.rightHistory.begin(), meter.rightHistory.end(), 0.0f);
            meter.leftSum = meter.rightSum = 0.0f;
        }
    }

    meterRingIndex = meterRingIndex + 1 >= meterWindowBlocks ? 0 : meterRingIndex + 1;
    const auto i = static_cast<size_t> (meterRingIndex);

    for (auto& meter : meters)
    {
        // The history was sized when the meter was added; a window made longer since then would
        // index past its end.
        if (i >= meter.leftHistory.size())
            continue;

        const auto left = meter.leftSource != nullptr ? meter.leftSource->load() : 0.0f;
        const auto right = meter.rightSource != nullptr ? meter.rightSource->load() : 0.0f;
        // Adds the new level and takes out the one it replaces. With levels 0.2, 0.4, 0.6, 0.8 the
        // sum is 2.0; a new 0.6 in place of 0.2 makes it 2.4, a mean of 0.6.
        meter.leftSum += left - meter.leftHistory[i];
        meter.leftHistory[i] = left;
        meter.rightSum += right - meter.rightHistory[i];
        meter.rightHistory[i] = right;
    }

    // The index returns to 0 once per window, so the output changes once every meterWindowBlocks
    // rounds and shows the louder channel's mean.
    if (meterRingIndex == 0)
    {
        const auto n = static_cast<float> (juce::jmax (1, meterWindowBlocks));
        for (auto& meter : meters)
            if (meter.output != nullptr)
                meter.output->exchange (juce::jmax (meter.leftSum / n, meter.rightSum / n));
    }
}

// Runs the steps in order on the host's block, in place. Before prepareToPlay or finalizeSetup it
// returns and leaves the audio as it came.
void CommonOrvanePlugin::runProcessSteps (juce::AudioBuffer<float>& buffer)
{
    const DenormalFlushScope noDenormals;

    const auto maximum = static_cast<int> (processSpec.maximumBlockSize);
    if (maximum <= 0 || processSteps.empty())
        return;

    // Called once per host block, not once per piece, so the pieces of an oversized block share
    // one round.
    blockWait.startRound();
    // A host's reset that found the chain's lock taken is carried out before this block's audio.
    if (chain != nullptr)
        chain->serveResetRequest();

    const auto run = [this] (juce::AudioBuffer<float>& piece)
    {
        for (auto& step : processSteps)
        {
            if (step.kind == 1)
                step.bufferStep (piece);
            else if (step.kind == 0)
                step.plainStep();
        }
    };

    if (buffer.getNumSamples() <= maximum)
    {
        run (buffer);
        return;
    }

    // A host may send more samples than it announced, and the chain's buffers don't hold that
    // many. With 512 prepared, 1200 samples run as 512, 512 and 176, and the latency and meter
    // steps run with each piece.
    for (int start = 0; start < buffer.getNumSamples(); start += maximum)
    {
        // Refers to the host's own samples from start on, without copying, so the steps write
        // straight into the output.
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        juce::jmin (maximum, buffer.getNumSamples() - start));
        run (piece);
    }
}

// Stores the block's peaks for the meters. A block marked as cleared or an empty one stores 0
// without reading samples; with any channel count other than two, the first channel's peak goes to
// both sides.
void CommonOrvanePlugin::tapChannelLevels (const juce::AudioBuffer<float>& buffer, std::atomic<float>* left, std::atomic<float>* right)
{
    float leftPeak = 0.0f, rightPeak = 0.0f;
    if (! buffer.hasBeenCleared() && buffer.getNumChannels() > 0 && buffer.getNumSamples() > 0)
    {
        const auto stereo = buffer.getNumChannels() == 2;
        peakMagnitudes (buffer.getReadPointer (0), stereo ? buffer.getReadPointer (1) : nullptr, buffer.getNumSamples(),
                        leftPeak, rightPeak);
        if (! stereo)
            rightPeak = leftPeak;
    }

    // Plain stores (an exchange is a locked instruction): the readers only load the latest value.
    if (left != nullptr)
        left->store (leftPeak, std::memory_order_release);
    if (right != nullptr)
        right->store (rightPeak, std::memory_order_release);
}

// Stores the root mean square of each side, with the same channel rule as the peaks. Samples 1, 0,
// 0, 0 give the root of 1/4, which is 0.5.
void CommonOrvanePlugin::tapChannelRms (const juce::AudioBuffer<float>& buffer, std::atomic<float>* left, std::atomic<float>* right)
{
    const auto rmsOf = [&buffer] (int channel)
    {
        const auto numSamples = buffer.getNumSamples();
        if (buffer.hasBeenCleared() || channel >= buffer.getNumChannels() || numSamples == 0)
            return 0.0f;
        const auto* samples = buffer.getReadPointer (channel);
        // Summed in double, as small squares would be lost against a large float total in a long
        // block.
        double sum = 0.0;
        for (int i = 0; i < numSamples; ++i)
            sum += static_cast<double> (samples[i]) * static_cast<double> (samples[i]);
        return static_cast<float> (std::sqrt (sum / numSamples));
    };

    const auto leftRms = rmsOf (0);
    if (left != nullptr)
        left->store (leftRms, std::memory_order_release);
    if (right != nullptr)
        right->store (buffer.getNumChannels() == 2 ? rmsOf (1) : leftRms, std::memory_order_release);
}

// Spares the audio thread the measurement while nobody reads the meters; the stored values then
// stay as they are until the next first reader zeroes them.
void CommonOrvanePlugin::tapChannelLevels (const juce::AudioBuffer<float>& buffer, MeterValues& meter) const
{
    if (metersAreRead())
        tapChannelLevels (buffer, &meter.left, &meter.right);
}

void CommonOrvanePlugin::tapChannelRms (const juce::AudioBuffer<float>& buffer, MeterValues& meter) const
{
    if (metersAreRead())
        tapChannelRms (buffer, &meter.left, &meter.right);
}

MeterReading::MeterReading (CommonOrvanePlugin& owner) noexcept : plugin (owner)
{
    // fetch_add gives the count before this reader, so the first one alone zeroes the values,
    // which may be left from an earlier viewing; a further reader doesn't disturb levels already
    // in use.
    if (plugin.meterReaders.fetch_add (1) == 0)
        for (auto* meter : {&plugin.inputMeter, &plugin.outputMeter})
            for (auto* value : {&meter->left, &meter->right, &meter->level})
                value->store (0.0f);
}

MeterReading::~MeterReading() { plugin.meterReaders.fetch_sub (1); }

// Gives a view of the buffer, not a copy, trimmed to the channels and samples the chain was
// prepared for. Anything beyond that passes through unprocessed.
juce::dsp::AudioBlock<float> CommonOrvanePlugin::getPreparedBlock (juce::AudioBuffer<float>& buffer) const noexcept
{
    juce::dsp::AudioBlock<float> block (buffer);
    const auto channels = juce::jmin (block.getNumChannels(), static_cast<size_t> (processSpec.numChannels));
    const auto samples = juce::jmin (block.getNumSamples(), static_cast<size_t> (processSpec.maximumBlockSize));
    return block.getSubsetChannelBlock (0, channels).getSubBlock (0, samples);
}

// Call before the effects overwrite the buffer. Passing the proportion along lets the mixer keep
// just a short history while the mix is fully wet and settled.
void CommonOrvanePlugin::pushDry (juce::AudioBuffer<float>& buffer)
{
    if (chain != nullptr && processSpec.maximumBlockSize > 0)
        chain->dryWet.pushDrySamples (getPreparedBlock (buffer), getWetProportion());
}

void CommonOrvanePlugin::mixWet (juce::AudioBuffer<float>& buffer)
{
    if (chain == nullptr || processSpec.maximumBlockSize == 0)
        return;

    // Read again because the blend may have moved since pushDry. If that push kept just the
    // history, the mixer holds a proportion below 1 back until the next push, as this block's dry
    // samples are not there.
    chain->dryWet.setWetMixProportion (getWetProportion());
    chain->dryWet.mixWetSamples (getPreparedBlock (buffer));
}

// Bypass takes precedence over the blend and gives 0, the dry signal alone, so switching it goes
// through the mixer's volume ramps and keeps the reported latency. Without a blend parameter the
// mix is fully wet.
float CommonOrvanePlugin::getWetProportion() const noexcept
{
    if (bypassParameter != nullptr && bypassParameter->get())
        return 0.0f;
    if (blendParameter == nullptr)
        return 1.0f;

    const auto blend = blendParameter->get();
    // A value that isn't finite falls back to the dry signal; it is caught here because the mixer
    // itself would turn NaN into fully wet.
    return std::isfinite (blend) ? juce::jlimit (0.0f, 1.0f, blend) : 0.0f;
}

void CommonOrvanePlugin::processEffect (int index, juce::AudioBuffer<float>& buffer)
{
    if (chain == nullptr || processSpec.maximumBlockSize == 0)
        return;

    // Needs a name of its own: the context below keeps a reference to the block, which has to live
    // until the call returns.
    auto block = getPreparedBlock (buffer);
    chain->processEffect (index, juce::dsp::ProcessContextReplacing<float> (block));
}

EffectSwitch* CommonOrvanePlugin::getEffectSwitch (int index) const noexcept
{
    return chain != nullptr ? chain->effectSwitches[index] : nullptr;
}

// The guard belongs to the caller and stops a call made from within the selection from starting
// another one; the setter puts it back to false on leaving.
void CommonOrvanePlugin::applyOnOffSwitch (int switchIndex, float newValue, bool& guard)
{
    if (guard)
        return;

    const juce::ScopedValueSetter<bool> scope (guard, true);
    if (auto* onOff = getEffectSwitch (switchIndex))
    {
        // The value is cut to a whole number, so 0.99 still counts as off and 1.0 as on; on
        // selects the first branch.
        if (static_cast<int> (newValue) != 0)
            onOff->select (0);
        else
            onOff->selectNone();
    }
}

// Just sets an atomic request on each matching effect; prepareToPlay makes the same request from
// the parameter's value.
void CommonOrvanePlugin::setOversamplingRequested (bool shouldOversample) noexcept
{
    if (chain == nullptr)
        return;

    // The effect list is fixed once the chain is built, so walking it is safe from any thread.
    for (auto* effect : chain->effects)
        if (auto* distortion = dynamic_cast<MorphDistortionWithOS*> (effect))
            distortion->oversamplingRequested.store (shouldOversample);
}

//==============================================================================
void CommonOrvanePlugin::getStateInformation (juce::MemoryBlock& destination)
{
    if (presetManager != nullptr)
        presetManager->writeHostState (destination);
}

void CommonOrvanePlugin::setStateInformation (const void* data, int sizeInBytes)
{
    if (presetManager == nullptr)
        return;

    std::optional<EditorSize> size;
    // The size is taken over only if the restore succeeded and the state carried one; otherwise
    // the editor keeps its present size.
    if (presetManager->restoreHostState (data, sizeInBytes, editorSizeLimits, size) && size.has_value())
    {
        editorWidth.store (size->width);
        editorHeight.store (size->height);
    }
}

// Writes the size twice: to the atomics that other code reads, and to the state tree so that it is
// saved with the settings. The null arguments keep resizing out of any undo history.
void CommonOrvanePlugin::storeEditorSize (int width, int height)
{
    editorWidth.store (width);
    editorHeight.store (height);

    if (state != nullptr)
    {
        state->state.setProperty (ChainIds::Width, width, nullptr);
        state->state.setProperty (ChainIds::Height, height, nullptr);
    }
}

int CommonOrvanePlugin::getNumHostPrograms() const noexcept
{
    return presetManager != nullptr ? juce::jmax (1, presetManager->factoryPresetNames.size()) : 1;
}

juce::String CommonOrvanePlugin::getHostProgramName (int index) const
{
    const auto name = presetManager != nullptr ? presetManager->factoryPresetNames[index] : juce::String();
    if (name.isNotEmpty())
        return name;
    // Used when there is no name for the index: 0 gives "Default" and 3 gives "Program 4", as the
    // shown number counts from one.
    return index <= 0 ? juce::String ("Default") : "Program " + juce::String (index + 1);
}

int CommonOrvanePlugin::getCurrentHostProgram() const
{
    if (presetManager == nullptr)
        return 0;
    // A current program that isn't a factory preset gives -1 from the search, which is raised to 0
    // so the host gets a valid index.
    return juce::jmax (0, presetManager->factoryPresetNames.indexOf (presetManager->getProgramName()));
}

void CommonOrvanePlugin::selectHostProgram (int index)
{
    // An index outside the list is ignored and the current preset stays.
    if (presetManager != nullptr && juce::isPositiveAndBelow (index, presetManager->factoryPresetNames.size()))
        presetManager->loadPreset (presetManager->factoryPresetNames[index]);
}

// Keeps the text and logs it without throwing, so set-up carries on after a fault and several can
// be gathered in one run.
void CommonOrvanePlugin::reportFault (const juce::String& text)
{
    setupFaults.add (text);
    juce::Logger::writeToLog ("Orvane " + processor.getName() + ": " + text);
}
} // namespace orvane
