/*
 * Defines the plug-in's parameters with their ids, ranges, defaults and display texts, and the
 * lists its presets use. The continuous controls are stored as a number from 0 to 1, and small
 * text functions turn it into decibels, hertz, milliseconds or a ratio only for display. The
 * layout builder takes its ids from one shared object, while the preset list spells them out, so a
 * renamed id has to change in both. The ids and lists are built on first use and then shared by
 * reference.
 */
#include "DrovilParameters.h"

#include "framework/core/Parameters.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

#include <cstdio>

namespace drovil
{
namespace
{
using MetaFloat = orvane::Parameters::MetaAudioParameterFloat;
using MetaBool = orvane::Parameters::MetaAudioParameterBool;

/** Every parameter carries version hint 1. */
const orvane::Parameters::ParameterMaker make{1};

const juce::NormalisableRange<float> meterRange{-60.0f, 0.0f, 0.1f};
const juce::NormalisableRange<float> percentRange{0.0f, 1.0f, 0.01f};
const juce::NormalisableRange<float> fineRange{0.0f, 1.0f, 0.001f};

/** The number with six significant digits, cut before its decimal point. */
juce::String wholeText (float number, const char* unit)
{
    char text[64];
    // Rounding to six digits comes before the cut and absorbs float error: a product just under 53
    // still prints as 53, not 52. A real fraction is dropped and not rounded, so 299.06 becomes
    // 299.
    std::snprintf (text, sizeof (text), "%g", static_cast<double> (number));
    return juce::String (text).upToFirstOccurrenceOf (".", false, false) + unit;
}

juce::String oneDecimalText (float number, const char* unit)
{
    char text[64];
    // Unlike wholeText this rounds to the nearest tenth, so -14.49 is shown as -14.5.
    std::snprintf (text, sizeof (text), "%.1f", static_cast<double> (number));
    return juce::String (text) + unit;
}
} // namespace

// The editor and the panel layout spell many of these ids as plain strings, for example
// "MidSideOn" and "DrovilType". A changed spelling here must be repeated there, or their lookups
// find nothing.
ParameterIds::ParameterIds()
    : bypass (ChainIds::Bypass), midSideOn ("MidSideOn"), gravity ("Gravity"), glue ("Glue"), compOn ("CompOn"),
      animalOn ("AnimalOn"), clipOn ("ClipOn"), saturationOn ("SaturationOn"), drovilType ("DrovilType"),
      blend (ChainIds::Blend), input (orvane::StateIds::inputId), output (orvane::StateIds::outputId), scf ("SCF"),
      msMatrix ("MSMatrix"), thresh ("Thresh"), attack ("Attack"), ratio ("Ratio"), release ("Release"),
      tapeTube ("TapeTube"), oversampling (orvane::StateIds::oversamplingId), grValue ("GrValue"),
      autoGain (orvane::StateIds::autoGainId), vuScale ("VuScale")
{
}

ParameterIds::~ParameterIds() = default;

// The object is created by the first call, so code that runs during static initialisation can use
// the ids too.
const ParameterIds& parameterIds()
{
    static const ParameterIds ids;
    return ids;
}

// An entry's position is the parameter's index, so the order must agree with glueStyle and
// gravityStyle; the editor compares that index to place the style lever.
const juce::StringArray& styleChoices()
{
    static const juce::StringArray choices{"Glue", "Gravity"};
    return choices;
}

// These functions take the stored 0 to 1 value and ignore the maximum length passed as the second
// argument. Here 0.53 gives "53%".
juce::String Parameters::percentText (float x, int) { return wholeText (x * 100.0f, "%"); }
juce::String Parameters::inputDbText (float x, int) { return oneDecimalText (x * 24.0f - 12.0f, " dB"); }
// Spans -12 to 0 dB, so the output can only be lowered and its default of 1 reads "0.0 dB".
juce::String Parameters::outputDbText (float x, int) { return oneDecimalText (x * 12.0f - 12.0f, " dB"); }
// Spans 30 to 150 Hz; the default 0 reads "30 Hz".
juce::String Parameters::hertzText (float x, int) { return wholeText (x * 120.0f + 30.0f, " Hz"); }
// Spans -23 to 0 dB; the default 0.37 gives 8.51 - 23 = -14.49, shown as "-14.5 dB".
juce::String Parameters::thresholdDbText (float x, int) { return oneDecimalText (x * 23.0f - 23.0f, " dB"); }
// Spans 26 to 395 ms; the default 0.74 gives 299.06, shown as "299 ms".
juce::String Parameters::attackMsText (float x, int) { return wholeText (x * 369.0f + 26.0f, " ms"); }
// Spans 7 to 183 ms; the default 0.16 gives 35.16, shown as "35 ms".
juce::String Parameters::releaseMsText (float x, int) { return wholeText (x * 176.0f + 7.0f, " ms"); }
// Spans 1.2 to 8.0 and carries no unit; the default 0.12 gives 2.016, shown as "2.0".
juce::String Parameters::ratioText (float x, int) { return oneDecimalText (x * 6.8f + 1.2f, ""); }

// The order of the additions is the order in which a host lists the parameters, so inserting or
// moving a line shifts the index of those after it.
juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createCustomParameterLayout()
{
    const auto& ids = parameterIds();
    using orvane::Parameters::textAttributes;
    using NoAutomationBool = orvane::Parameters::NoAutomationAudioParameterBool;
    using NoAutomationFloat = orvane::Parameters::NoAutomationAudioParameterFloat;

    // Shared recipe for the continuous controls: the default is given in the stored 0 to 1 scale,
    // not in the displayed unit, and the text function must match the (float, int) signature.
    const auto macro = [] (const juce::Identifier& id, const juce::String& name,
                           const juce::NormalisableRange<float>& range, float defaultValue,
                           juce::String (*text) (float, int))
    { return std::make_unique<MetaFloat> (make.idOf (id), name, range, defaultValue, textAttributes (text)); };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (make.plainSwitch (ids.bypass, "Bypass", false));
    layout.add (make.plainSwitch (ids.autoGain, "AutoGain", false));
    layout.add (std::make_unique<MetaBool> (make.idOf (ids.gravity), "Gravity", true));
    layout.add (std::make_unique<MetaBool> (make.idOf (ids.glue), "Glue", true));
    layout.add (make.plainSwitch (ids.oversampling, "Oversampling", false));
    layout.add (make.plainSwitch (ids.compOn, "Compressor", true));
    layout.add (make.plainSwitch (ids.animalOn, "Wild", false));
    layout.add (make.plainSwitch (ids.clipOn, "Clipper", true));
    layout.add (make.plainSwitch (ids.saturationOn, "Saturation", false));
    layout.add (make.plainSwitch (ids.midSideOn, "MS Matrix", false));
    layout.add (std::make_unique<NoAutomationBool> (make.idOf (ids.vuScale), "Zoom VU", true));
    layout.add (std::make_unique<orvane::Parameters::ChoiceParameter> (make.idOf (ids.drovilType), "Style", styleChoices(),
                                                              gravityStyle));
    layout.add (macro (ids.blend, "Blend", percentRange, 1.0f, percentText));
    layout.add (macro (ids.input, "Input", fineRange, 0.415f, inputDbText));
    layout.add (macro (ids.output, "Output", fineRange, 1.0f, outputDbText));
    layout.add (macro (ids.scf, "SCF", fineRange, 0.0f, hertzText));
    layout.add (macro (ids.msMatrix, "Mid Side", percentRange, 0.53f, percentText));
    layout.add (macro (ids.thresh, "Thresh", percentRange, 0.37f, thresholdDbText));
    layout.add (macro (ids.attack, "Attack", percentRange, 0.74f, attackMsText));
    layout.add (macro (ids.ratio, "Ratio", percentRange, 0.12f, ratioText));
    layout.add (macro (ids.release, "Release", percentRange, 0.16f, releaseMsText));
    layout.add (macro (ids.tapeTube, "TapeTube", percentRange, 0.5f, percentText));
    // Carries a meter reading from -60 to 0 dB. The category tells the host to treat it as a
    // gain-reduction meter and not as a control.
    layout.add (std::make_unique<NoAutomationFloat> (
        make.idOf (ids.grValue), "GrValue", meterRange, 0.0f,
        juce::AudioParameterFloatAttributes().withCategory (
            juce::AudioProcessorParameter::compressorLimiterGainReductionMeter)));
    return layout;
}

// Leaves out two parameters of the layout, "Bypass" and "GrValue". A new parameter that presets
// should cover must be added here as well as to the layout.
const juce::StringArray& presetParameterIds()
{
    static const juce::StringArray ids{"MidSideOn", "Gravity",  "Glue",   "CompOn", "AnimalOn",     "ClipOn",
                                       "SaturationOn", "DrovilType", "Blend", "AutoGain", "Input",   "Output",
                                       "SCF",       "MSMatrix", "Thresh", "Attack", "Ratio",        "Release",
                                       "TapeTube",  "Oversampling", "VuScale"};
    return ids;
}

// After "Default" and "vitamin" the names run alphabetically, ignoring case.
const juce::StringArray& factoryPresetNames()
{
    // clang-format off
    static const juce::StringArray names {
        "Default", "vitamin", "Acc INS", "Acoustic Guitar", "Airy Master Bus", "ALL THINGS STRINGS", "Bass DI INS",
        "Bass Drive", "Bass Tube INS", "BassPresence", "Before LIM", "BG Vocal Pop", "BoomBoom Drums",
        "BrightParallelDrums", "Bus Start", "Classic", "CleanSubtleMaster", "Clipping the shit out of it",
        "CrushedGtrs", "DirtyGuitars", "Drum Parallel", "drum power", "Drums Parallel", "Drums Too",
        "Drums-Pump It Up", "Electric Bass", "Electric Guitars", "Furry Master Bus", "I Like That - Vox Bus",
        "Just CLIP", "Key widner", "Keys", "KIT P SEND", "Light Drum Enhancer", "LightBright MixBus", "Low end buss",
        "Low pump mix bus", "Master", "Master Bus 1", "Mastering Glue", "Mastering on the wild side",
        "Mastering Warm And Tapey", "Mix Bus", "Mix Bus Magic Glue", "Mix Bus-Aggressive But Clear",
        "Mix Bus-Better Mix", "Mix Bus-Better Mix-Clean", "Mix Bus-Better Mix-Clear", "Mix Bus-Better Mix-Gentle",
        "Mix Bus-Full and Excited", "Mix Bus-General", "Mix Bus-Use in Parallel-Driven Tape Saturation",
        "Mix Bus-Use in Parallel-Hot Tube Saturation", "mix buss parallel", "Mix Buss SIDE", "MixBus Comp",
        "Not Your Average Bus Comp", "Parallel Guitars", "Parallel Push", "Pedal Steel", "Piano LIFT", "Pop Mix Bus",
        "Rap Mix Bus", "Rock Guitar Bus", "Rock Your Mix Bus!", "Synth Magic", "this is clipping", "vintage mix bus",
        "Vocal Bus", "Vocals", "vox parallel", "WarmDistortion Vocals", "WarmLight Vocals", "Warmth", "Wild SIDES",
    };
    // clang-format on
    return names;
}
} // namespace drovil
