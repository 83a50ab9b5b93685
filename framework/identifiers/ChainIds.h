#pragma once

// The shared vocabulary of the plug-in family: the names of every tag, attribute and property of
// chain definitions, the studio graph, the editor's view tree, the preset state and the effect
// parameters, plus the choice lists, colours, parameter ranges and knob film-strip frame counts
// that products and editors share.
//
// The texts are a file format: chain definitions written for one product are read by every other,
// and presets and host state are keyed by them. Each text is fixed, case and spaces included
// ("TPT LP", "stepup8"); never retype one as a literal, use the constant.
//
// Every constant is an inline variable, so there is one instance in the whole program, and all of
// them are initialised in the order they appear here (identifiers first) before any plug-in object
// exists. juce::Identifier interns its text in JUCE's string pool, which is created on first use,
// so constructing these during static initialisation is safe. Nothing writes them afterwards.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <map>
#include <optional>

namespace ChainIds
{
// ---------------------------------------------------------------------------------------------
// Document and tree tags and common attributes
// ---------------------------------------------------------------------------------------------

inline const juce::Identifier View{"View"};
/** The effect list of a chain definition. */
inline const juce::Identifier Effects{"Effects"};
/** One effect element of the effect list. */
inline const juce::Identifier Effect{"Effect"};
inline const juce::Identifier PluginViewTree{"PluginViewTree"};
inline const juce::Identifier StudioTree{"StudioTree"};
/** State property holding the current preset name; attribute naming a preset file. */
inline const juce::Identifier Preset{"Preset"};
/** Names a chain definition. */
inline const juce::Identifier Name{"Name"};
/** Marks a modified preset in the saved state. */
inline const juce::Identifier Dirty{"Dirty"};
/** An effect's factory key. */
inline const juce::Identifier Type{"Type"};
inline const juce::Identifier Val{"Val"};
/** 1-based index of the macro that drives a parameter. */
inline const juce::Identifier Macro{"Macro"};
inline const juce::Identifier ID{"ID"};
inline const juce::Identifier Group{"Group"};
/** An effect's or control's display name. */
inline const juce::Identifier Text{"Text"};
inline const juce::Identifier Morph{"Morph"};

// ---------------------------------------------------------------------------------------------
// Studio graph (node kinds are also factory keys)
// ---------------------------------------------------------------------------------------------

inline const juce::Identifier Chain{"Chain"};
inline const juce::Identifier Parallel{"Parallel"};
inline const juce::Identifier ParallelSingle{"ParallelSingle"};
inline const juce::Identifier index{"index"};
inline const juce::Identifier Mixer{"Mixer"};
inline const juce::Identifier Minimized{"Minimized"};
inline const juce::Identifier SelectedSideList{"SelectedSideList"};
inline const juce::Identifier Connections{"Connections"};
inline const juce::Identifier Connection{"Connection"};
inline const juce::Identifier Node{"Node"};
inline const juce::Identifier in{"in"};
inline const juce::Identifier out{"out"};
/** Switches the studio graph on. */
inline const juce::Identifier Active{"Active"};
inline const juce::Identifier Parent{"Parent"};
inline const juce::Identifier Zoom{"Zoom"};

// ---------------------------------------------------------------------------------------------
// View tree and modulation sources
// ---------------------------------------------------------------------------------------------

inline const juce::Identifier Knobs{"Knobs"};
inline const juce::Identifier knob{"knob"};
inline const juce::Identifier Buttons{"Buttons"};
inline const juce::Identifier button{"button"};
inline const juce::Identifier fxbutton{"fxbutton"};
inline const juce::Identifier FxButtons{"FxButtons"};
inline const juce::Identifier Routers{"Routers"};
inline const juce::Identifier router{"router"};
inline const juce::Identifier LFO{"LFO"};
inline const juce::Identifier LFOs{"LFOs"};
inline const juce::Identifier LfoKnobs{"LfoKnobs"};
inline const juce::Identifier LfoKnob{"LfoKnob"};
/** 1-based analog-drift index on a parameter element (0 = none); also a drift source element. */
inline const juce::Identifier Analoger{"Analoger"};
inline const juce::Identifier Analogers{"Analogers"};
inline const juce::Identifier Mod{"Mod"};
inline const juce::Identifier Mods{"Mods"};
inline const juce::Identifier bipolar{"bipolar"};
inline const juce::Identifier Choices{"Choices"};
inline const juce::Identifier Choice{"Choice"};
/** Comma-separated processing order of a studio chain. */
inline const juce::Identifier ChainOrder{"ChainOrder"};

// ---------------------------------------------------------------------------------------------
// Plug-in level parameters
// ---------------------------------------------------------------------------------------------

/** Plug-in bypass; also the switch that keeps an effect permanently on when its on-switch is bound to it. */
inline const juce::Identifier Bypass{"Bypass"};
inline const juce::Identifier Blend{"Blend"};
inline const juce::Identifier oversampling{"oversampling"};

// ---------------------------------------------------------------------------------------------
// Modulation-source attributes
// ---------------------------------------------------------------------------------------------

inline const juce::Identifier phase{"phase"};
inline const juce::Identifier offset{"offset"};
/** Also an effect parameter. */
inline const juce::Identifier depth{"depth"};
inline const juce::Identifier delay{"delay"};
inline const juce::Identifier fade{"fade"};
inline const juce::Identifier min{"min"};
inline const juce::Identifier max{"max"};
/** Attribute of the Analoger elements. */
inline const juce::Identifier speed{"speed"};
inline const juce::Identifier tune{"tune"};

// ---------------------------------------------------------------------------------------------
// Editor state
// ---------------------------------------------------------------------------------------------

inline const juce::Identifier SelectedEffectIndex{"SelectedEffectIndex"};
inline const juce::Identifier ShowPluginView{"ShowPluginView"};

// ---------------------------------------------------------------------------------------------
// Switch attributes of an effect element
// ---------------------------------------------------------------------------------------------

/** 1-based index of the switch parameter that turns the effect on. */
inline const juce::Identifier OnMacro{"OnMacro"};
/** Inverts the on-switch. */
inline const juce::Identifier InverseOn{"InverseOn"};
/** 0-based index of the choice parameter that selects a parallel branch. */
inline const juce::Identifier ChoiceMacro{"ChoiceMacro"};

// ---------------------------------------------------------------------------------------------
// Effect type keys, each followed by the parameter identifiers it introduces. A parameter
// identifier is shared by every effect that uses the same word; it is at the same time the
// attribute name on the effect element and the name of its morph-binding child.
// ---------------------------------------------------------------------------------------------

inline const juce::Identifier Compressor{"Compressor"};
inline const juce::Identifier attack{"attack"};
inline const juce::Identifier release{"release"};
inline const juce::Identifier ratio{"ratio"};
inline const juce::Identifier thresh{"thresh"};
inline const juce::Identifier gain{"gain"};
inline const juce::Identifier mix{"mix"};

inline const juce::Identifier Bitcrusher{"Bitcrusher"};
inline const juce::Identifier noise{"noise"};
inline const juce::Identifier rate{"rate"};
inline const juce::Identifier bit{"bit"};

inline const juce::Identifier Distortion{"Distortion"};
inline const juce::Identifier inGain{"inGain"};
inline const juce::Identifier outGain{"outGain"};
inline const juce::Identifier shapers{"shapers"};
inline const juce::Identifier clippers{"clippers"};
inline const juce::Identifier clip{"clip"};
inline const juce::Identifier lowpass{"lowpass"};
inline const juce::Identifier highpass{"highpass"};
inline const juce::Identifier oversamplingFactor{"oversamplingFactor"};
inline const juce::Identifier osOnMacro{"osOnMacro"};

/** Six-band equaliser; band N (1 to 6) has typeN, bypassN, frequencyN, qualityN and gainN. */
inline const juce::Identifier Eq{"Eq"};
inline const juce::Identifier type1{"type1"};
inline const juce::Identifier bypass1{"bypass1"};
inline const juce::Identifier frequency1{"frequency1"};
inline const juce::Identifier quality1{"quality1"};
inline const juce::Identifier gain1{"gain1"};
inline const juce::Identifier type2{"type2"};
inline const juce::Identifier bypass2{"bypass2"};
inline const juce::Identifier frequency2{"frequency2"};
inline const juce::Identifier quality2{"quality2"};
inline const juce::Identifier gain2{"gain2"};
inline const juce::Identifier type3{"type3"};
inline const juce::Identifier bypass3{"bypass3"};
inline const juce::Identifier frequency3{"frequency3"};
inline const juce::Identifier quality3{"quality3"};
inline const juce::Identifier gain3{"gain3"};
inline const juce::Identifier type4{"type4"};
inline const juce::Identifier bypass4{"bypass4"};
inline const juce::Identifier frequency4{"frequency4"};
inline const juce::Identifier quality4{"quality4"};
inline const juce::Identifier gain4{"gain4"};
inline const juce::Identifier type5{"type5"};
inline const juce::Identifier bypass5{"bypass5"};
inline const juce::Identifier frequency5{"frequency5"};
inline const juce::Identifier quality5{"quality5"};
inline const juce::Identifier gain5{"gain5"};
inline const juce::Identifier type6{"type6"};
inline const juce::Identifier bypass6{"bypass6"};
inline const juce::Identifier frequency6{"frequency6"};
inline const juce::Identifier quality6{"quality6"};
inline const juce::Identifier gain6{"gain6"};

inline const juce::Identifier Gain{"Gain"};
inline const juce::Identifier Volume{"Volume"};
inline const juce::Identifier BrumoLimiter{"BrumoLimiter"};
inline const juce::Identifier JuceLimiter{"JuceLimiter"};

inline const juce::Identifier Width{"Width"};
inline const juce::Identifier width{"width"};
inline const juce::Identifier frequency{"frequency"};

inline const juce::Identifier DunskDelay{"DunskDelay"};
inline const juce::Identifier time{"time"};
inline const juce::Identifier syncOn{"syncOn"};
inline const juce::Identifier syncTime{"syncTime"};
inline const juce::Identifier repeats{"repeats"};
inline const juce::Identifier pingPongWidth{"pingPongWidth"};
inline const juce::Identifier drive{"drive"};
inline const juce::Identifier RepeatsOnMacro{"RepeatsOnMacro"};
inline const juce::Identifier SyncOnMacro{"SyncOnMacro"};

inline const juce::Identifier Convolution{"Convolution"};
inline const juce::Identifier ConvoFile{"ConvoFile"};
inline const juce::Identifier ConvoFile1{"ConvoFile1"};
inline const juce::Identifier ConvoFile2{"ConvoFile2"};
inline const juce::Identifier ConvoFile3{"ConvoFile3"};
inline const juce::Identifier ConvoFile4{"ConvoFile4"};

inline const juce::Identifier Chorus{"Chorus"};
inline const juce::Identifier centerDelay{"centerDelay"};
inline const juce::Identifier feedback{"feedback"};

inline const juce::Identifier Phaser{"Phaser"};
inline const juce::Identifier LadderFilter{"LadderFilter"};
inline const juce::Identifier resonance{"resonance"};
inline const juce::Identifier mode{"mode"};

inline const juce::Identifier Chew{"Chew"};
inline const juce::Identifier var{"var"};

/** Reserved type key: no factory registers it. */
inline const juce::Identifier VoreCompressor{"VoreCompressor"};
inline const juce::Identifier amount{"amount"};

inline const juce::Identifier WowFlutter{"WowFlutter"};
inline const juce::Identifier fRate{"fRate"};
inline const juce::Identifier fDepth{"fDepth"};
inline const juce::Identifier wRate{"wRate"};
inline const juce::Identifier wDepth{"wDepth"};
inline const juce::Identifier wVar{"wVar"};
inline const juce::Identifier wDrift{"wDrift"};

inline const juce::Identifier Gate{"Gate"};
inline const juce::Identifier GateSC{"GateSC"};
inline const juce::Identifier ScOn{"ScOn"};

inline const juce::Identifier NoisePlayer{"NoisePlayer"};
inline const juce::Identifier NoiseFile{"NoiseFile"};

inline const juce::Identifier Devadara{"Devadara"};

inline const juce::Identifier Gilmot{"Gilmot"};
inline const juce::Identifier GilmotHarmony{"GilmotHarmony"};
inline const juce::Identifier GILMOT_SPEED{"GILMOT_SPEED"};
inline const juce::Identifier GILMOT_SCALE{"GILMOT_SCALE"};
inline const juce::Identifier GILMOT_MAP{"GILMOT_MAP"};
inline const juce::Identifier GILMOT_HYSTERESIS{"GILMOT_HYSTERESIS"};
inline const juce::Identifier GILMOT_MINFRQ{"GILMOT_MINFRQ"};
inline const juce::Identifier GILMOT_MAXFRQ{"GILMOT_MAXFRQ"};
inline const juce::Identifier GILMOT_ATUNE{"GILMOT_ATUNE"};
inline const juce::Identifier GILMOT_FORMANT{"GILMOT_FORMANT"};
inline const juce::Identifier GILMOT_VIBRATO{"GILMOT_VIBRATO"};
inline const juce::Identifier GILMOT_VIBRATE{"GILMOT_VIBRATE"};
inline const juce::Identifier GILMOT_MODE{"GILMOT_MODE"};
inline const juce::Identifier GILMOT_VOICES{"GILMOT_VOICES"};
inline const juce::Identifier GILMOT_THSOLO{"GILMOT_THSOLO"};
inline const juce::Identifier GILMOT_THSOLO1{"GILMOT_THSOLO1"};
inline const juce::Identifier GILMOT_THGAIN1{"GILMOT_THGAIN1"};
inline const juce::Identifier GILMOT_THGLIDE1{"GILMOT_THGLIDE1"};
inline const juce::Identifier GILMOT_THINTV1{"GILMOT_THINTV1"};
inline const juce::Identifier GILMOT_THKEY1{"GILMOT_THKEY1"};
inline const juce::Identifier GILMOT_THFORMANT1{"GILMOT_THFORMANT1"};
inline const juce::Identifier GILMOT_THSOLO2{"GILMOT_THSOLO2"};
inline const juce::Identifier GILMOT_THGAIN2{"GILMOT_THGAIN2"};
inline const juce::Identifier GILMOT_THGLIDE2{"GILMOT_THGLIDE2"};
inline const juce::Identifier GILMOT_THINTV2{"GILMOT_THINTV2"};
inline const juce::Identifier GILMOT_THKEY2{"GILMOT_THKEY2"};
inline const juce::Identifier GILMOT_THFORMANT2{"GILMOT_THFORMANT2"};
inline const juce::Identifier GILMOT_THSOLO3{"GILMOT_THSOLO3"};
inline const juce::Identifier GILMOT_THGAIN3{"GILMOT_THGAIN3"};
inline const juce::Identifier GILMOT_THGLIDE3{"GILMOT_THGLIDE3"};
inline const juce::Identifier GILMOT_THINTV3{"GILMOT_THINTV3"};
inline const juce::Identifier GILMOT_THKEY3{"GILMOT_THKEY3"};
inline const juce::Identifier GILMOT_THFORMANT3{"GILMOT_THFORMANT3"};
inline const juce::Identifier GILMOT_THSOLO4{"GILMOT_THSOLO4"};
inline const juce::Identifier GILMOT_THGAIN4{"GILMOT_THGAIN4"};
inline const juce::Identifier GILMOT_THGLIDE4{"GILMOT_THGLIDE4"};
inline const juce::Identifier GILMOT_THINTV4{"GILMOT_THINTV4"};
inline const juce::Identifier GILMOT_THKEY4{"GILMOT_THKEY4"};
inline const juce::Identifier GILMOT_THFORMANT4{"GILMOT_THFORMANT4"};
inline const juce::Identifier GilmotKeyMacro1{"GilmotKeyMacro1"};
inline const juce::Identifier GilmotKeyMacro2{"GilmotKeyMacro2"};
inline const juce::Identifier GilmotKeyMacro3{"GilmotKeyMacro3"};

inline const juce::Identifier PellomTune{"PellomTune"};
inline const juce::Identifier PellomWidth{"PellomWidth"};

inline const juce::Identifier Reverb{"Reverb"};
inline const juce::Identifier room{"room"};
inline const juce::Identifier damp{"damp"};
inline const juce::Identifier wet{"wet"};
inline const juce::Identifier dry{"dry"};
inline const juce::Identifier freeze{"freeze"};

inline const juce::Identifier MSEncoder{"MSEncoder"};
inline const juce::Identifier MSEncoderSplit{"MSEncoderSplit"};
inline const juce::Identifier MSDecoder{"MSDecoder"};
inline const juce::Identifier MSGain{"MSGain"};
inline const juce::Identifier mid{"mid"};
inline const juce::Identifier side{"side"};

inline const juce::Identifier DeEsser{"DeEsser"};
inline const juce::Identifier DeEsserBand{"DeEsserBand"};
inline const juce::Identifier ScListen{"ScListen"};
inline const juce::Identifier lowCutoff{"lowCutoff"};
inline const juce::Identifier octaveSpacing{"octaveSpacing"};
inline const juce::Identifier highCutoff{"highCutoff"};
inline const juce::Identifier freqBand{"freqBand"};

inline const juce::Identifier CompressorSC{"CompressorSC"};

inline const juce::Identifier MultiConvo{"MultiConvo"};
inline const juce::Identifier MultiConvoSC{"MultiConvoSC"};
inline const juce::Identifier bass{"bass"};
inline const juce::Identifier treble{"treble"};

/** "TPT LP": the text contains a space. */
inline const juce::Identifier TptLp{"TPT LP"};
/** "TPT HP": the text contains a space. */
inline const juce::Identifier TptHp{"TPT HP"};
inline const juce::Identifier Peak{"Peak"};
inline const juce::Identifier LowShelf{"LowShelf"};
inline const juce::Identifier HighShelf{"HighShelf"};
inline const juce::Identifier HardClipper{"HardClipper"};
inline const juce::Identifier PreDelay{"PreDelay"};
inline const juce::Identifier Tremolo{"Tremolo"};

inline const juce::Identifier RERAZ{"RERAZ"};
inline const juce::Identifier modAmount{"modAmount"};
inline const juce::Identifier modFreq{"modFreq"};
inline const juce::Identifier pingpong{"pingpong"};
inline const juce::Identifier pingPost{"pingPost"};
inline const juce::Identifier reverse{"reverse"};
inline const juce::Identifier chew{"chew"};
inline const juce::Identifier pitch{"pitch"};

/** Written by the authoring tool; no effect of the library reads it. */
inline const juce::Identifier hold{"hold"};

inline const juce::Identifier DynamicEQ{"DynamicEQ"};

/** Number of identifiers in the shared vocabulary above. */
inline constexpr std::size_t identifierCount = 251;

// clang-format off
/** The shared vocabulary above, in declaration order. */
inline const std::array<juce::Identifier, identifierCount> allIdentifiers {
    View, Effects, Effect, PluginViewTree, StudioTree, Preset, Name, Dirty, Type, Val, Macro, ID, Group, Text, Morph,
    Chain, Parallel, ParallelSingle, index, Mixer, Minimized, SelectedSideList, Connections, Connection, Node, in, out,
    Active, Parent, Zoom,
    Knobs, knob, Buttons, button, fxbutton, FxButtons, Routers, router, LFO, LFOs, LfoKnobs, LfoKnob, Analoger,
    Analogers, Mod, Mods, bipolar, Choices, Choice, ChainOrder,
    Bypass, Blend, oversampling,
    phase, offset, depth, delay, fade, min, max, speed, tune,
    SelectedEffectIndex, ShowPluginView,
    OnMacro, InverseOn, ChoiceMacro,
    Compressor, attack, release, ratio, thresh, gain, mix,
    Bitcrusher, noise, rate, bit,
    Distortion, inGain, outGain, shapers, clippers, clip, lowpass, highpass, oversamplingFactor, osOnMacro,
    Eq,
    type1, bypass1, frequency1, quality1, gain1,
    type2, bypass2, frequency2, quality2, gain2,
    type3, bypass3, frequency3, quality3, gain3,
    type4, bypass4, frequency4, quality4, gain4,
    type5, bypass5, frequency5, quality5, gain5,
    type6, bypass6, frequency6, quality6, gain6,
    Gain, Volume, BrumoLimiter, JuceLimiter,
    Width, width, frequency,
    DunskDelay, time, syncOn, syncTime, repeats, pingPongWidth, drive, RepeatsOnMacro, SyncOnMacro,
    Convolution, ConvoFile, ConvoFile1, ConvoFile2, ConvoFile3, ConvoFile4,
    Chorus, centerDelay, feedback,
    Phaser, LadderFilter, resonance, mode,
    Chew, var,
    VoreCompressor, amount,
    WowFlutter, fRate, fDepth, wRate, wDepth, wVar, wDrift,
    Gate, GateSC, ScOn,
    NoisePlayer, NoiseFile,
    Devadara,
    Gilmot, GilmotHarmony,
    GILMOT_SPEED, GILMOT_SCALE, GILMOT_MAP, GILMOT_HYSTERESIS, GILMOT_MINFRQ, GILMOT_MAXFRQ, GILMOT_ATUNE,
    GILMOT_FORMANT, GILMOT_VIBRATO, GILMOT_VIBRATE, GILMOT_MODE, GILMOT_VOICES, GILMOT_THSOLO,
    GILMOT_THSOLO1, GILMOT_THGAIN1, GILMOT_THGLIDE1, GILMOT_THINTV1, GILMOT_THKEY1, GILMOT_THFORMANT1,
    GILMOT_THSOLO2, GILMOT_THGAIN2, GILMOT_THGLIDE2, GILMOT_THINTV2, GILMOT_THKEY2, GILMOT_THFORMANT2,
    GILMOT_THSOLO3, GILMOT_THGAIN3, GILMOT_THGLIDE3, GILMOT_THINTV3, GILMOT_THKEY3, GILMOT_THFORMANT3,
    GILMOT_THSOLO4, GILMOT_THGAIN4, GILMOT_THGLIDE4, GILMOT_THINTV4, GILMOT_THKEY4, GILMOT_THFORMANT4,
    GilmotKeyMacro1, GilmotKeyMacro2, GilmotKeyMacro3,
    PellomTune, PellomWidth,
    Reverb, room, damp, wet, dry, freeze,
    MSEncoder, MSEncoderSplit, MSDecoder, MSGain, mid, side,
    DeEsser, DeEsserBand, ScListen, lowCutoff, octaveSpacing, highCutoff, freqBand,
    CompressorSC,
    MultiConvo, MultiConvoSC, bass, treble,
    TptLp, TptHp, Peak, LowShelf, HighShelf, HardClipper, PreDelay, Tremolo,
    RERAZ, modAmount, modFreq, pingpong, pingPost, reverse, chew, pitch,
    hold,
    DynamicEQ,
};
// clang-format on

// clang-format off
/** The keys of the chain engine's effect factory: the 44 effect types above (every one but the
    reserved "VoreCompressor") followed by the five studio node kinds. */
inline const std::array<juce::Identifier, 49> effectFactoryKeys {
    Compressor, Bitcrusher, Distortion, Eq, Gain, Volume, BrumoLimiter, JuceLimiter, Width, DunskDelay, Convolution,
    Chorus, Phaser, LadderFilter, Chew, WowFlutter, Gate, GateSC, NoisePlayer, Devadara, Gilmot, GilmotHarmony,
    PellomTune, PellomWidth, Reverb, MSEncoder, MSEncoderSplit, MSDecoder, MSGain, DeEsser, DeEsserBand,
    CompressorSC, MultiConvo, MultiConvoSC, TptLp, TptHp, Peak, LowShelf, HighShelf, HardClipper, PreDelay, Tremolo,
    RERAZ, DynamicEQ,
    Node, Chain, Parallel, ParallelSingle, Mixer,
};
// clang-format on

/** The studio element kinds that contain other effects. */
inline const juce::Array<juce::Identifier> studioContainerTypes{Chain, Parallel, Mixer};

// ---------------------------------------------------------------------------------------------
// Further names used beside the shared vocabulary: the chain definition's root element, the
// property names of the parameter state and preset files, and the type keys and parameters of
// the circuit-model effects (registered in the factory next to the keys above).
// ---------------------------------------------------------------------------------------------

/** Root element of a chain definition. */
inline const juce::Identifier DizuzErarorPreset{"DizuzErarorPreset"};
/** Editor height in the saved state (the width is stored under "Width"). */
inline const juce::Identifier Height{"Height"};
/** One parameter entry of a preset file, with attributes "id" and "value". */
inline const juce::Identifier PARAM{"PARAM"};
inline const juce::Identifier id{"id"};
inline const juce::Identifier value{"value"};

inline const juce::Identifier DiodeClipper{"DiodeClipper"};
inline const juce::Identifier Rederidor{"Rederidor"};
inline const juce::Identifier CurrentDivider{"CurrentDivider"};
inline const juce::Identifier VoltageDivider{"VoltageDivider"};
inline const juce::Identifier HatResonator{"HatResonator"};
inline const juce::Identifier SnareResonator{"SnareResonator"};
inline const juce::Identifier OutputFilter{"OutputFilter"};
inline const juce::Identifier SallenKey{"SallenKey"};
inline const juce::Identifier wdfType{"wdfType"};
inline const juce::Identifier R1{"R1"};
inline const juce::Identifier R2{"R2"};
inline const juce::Identifier volume{"volume"};
inline const juce::Identifier tone{"tone"};

// clang-format off
/** The names above that lie outside the shared vocabulary, in declaration order. */
inline const std::array<juce::Identifier, 18> additionalIdentifiers {
    DizuzErarorPreset, Height, PARAM, id, value,
    DiodeClipper, Rederidor, CurrentDivider, VoltageDivider, HatResonator, SnareResonator, OutputFilter, SallenKey,
    wdfType, R1, R2, volume, tone,
};
// clang-format on

// clang-format off
/** Factory keys of the circuit-model effects, registered in the effect factory beside effectFactoryKeys. */
inline const std::array<juce::Identifier, 8> circuitFactoryKeys {
    DiodeClipper, Rederidor, CurrentDivider, VoltageDivider, HatResonator, SnareResonator, OutputFilter, SallenKey,
};
// clang-format on

// ---------------------------------------------------------------------------------------------
// Choice lists, colours and shared parameter ranges. The order of entries in a list is the
// choice index. The ranges carry no record of what they were made for, so they are named by
// the run they stand in (1 to 5) and their position in it; each says its values.
// Ranges: NormalisableRange (start, end, interval[, skew]); skew 1 unless given, never symmetric.
// ---------------------------------------------------------------------------------------------

/** ARGB codes of the five accent colours. */
inline const juce::StringArray accentColourCodes{"FF7869C3", "FF68C37F", "FFFFC759", "FFD35795", "FFFF7E3F"};

/** Accent colour i is made from accentColourCodes[i]. */
inline const juce::Colour accentColour1 = juce::Colour::fromString (accentColourCodes[0]);
inline const juce::Colour accentColour2 = juce::Colour::fromString (accentColourCodes[1]);
inline const juce::Colour accentColour3 = juce::Colour::fromString (accentColourCodes[2]);
inline const juce::Colour accentColour4 = juce::Colour::fromString (accentColourCodes[3]);
inline const juce::Colour accentColour5 = juce::Colour::fromString (accentColourCodes[4]);
inline const std::array<juce::Colour, 5> accentColours{accentColour1, accentColour2, accentColour3, accentColour4,
                                                       accentColour5};

/** Cream, 0xFFFEE8B8 (built from "FF#FEE8B8": the parser skips the '#'); a light meter's bottom. */
inline const juce::Colour creamMeterBottomColour = juce::Colour::fromString ("FF#FEE8B8");
/** Cream, 0xFFFEE8B8 (built from "FF#FEE8B8"); a light meter's top. */
inline const juce::Colour creamMeterTopColour = juce::Colour::fromString ("FF#FEE8B8");
/** Near-black 0xFF1B1B1B; a dark meter's bottom. */
inline const juce::Colour darkMeterBottomColour{0xFF1B1B1Bu};
/** Deep red 0xFFAC1515; a dark meter's top. */
inline const juce::Colour redMeterTopColour{0xFFAC1515u};
/** Sand 0xFFD8BB8E. */
inline const juce::Colour sandColour{0xFFD8BB8Eu};

inline const juce::StringArray morphCounts{"2 Morphs", "3 Morphs", "4 Morphs", "5 Morphs"};

// Run 1 (31 ranges)
/** 0 to 1, step 0.01 */
inline const juce::NormalisableRange<float> range1_01{0.0f, 1.0f, 0.01f};
/** 0 to 1, step 0.001 */
inline const juce::NormalisableRange<float> range1_02{0.0f, 1.0f, 0.001f};
/** 0 to 1, step 0.0001 */
inline const juce::NormalisableRange<float> range1_03{0.0f, 1.0f, 0.0001f};
/** -1 to 1, step 0.01 */
inline const juce::NormalisableRange<float> range1_04{-1.0f, 1.0f, 0.01f};
/** 20 to 20000, step 1 */
inline const juce::NormalisableRange<float> range1_05{20.0f, 20000.0f, 1.0f};
/** 20 to 20000, step 1 */
inline const juce::NormalisableRange<float> range1_06{20.0f, 20000.0f, 1.0f};
/** 30 to 19000, step 1 */
inline const juce::NormalisableRange<float> range1_07{30.0f, 19000.0f, 1.0f};
/** 0.01 to 10, step 0.01 */
inline const juce::NormalisableRange<float> range1_08{0.01f, 10.0f, 0.01f};
/** 0 to 30, step 0.1 */
inline const juce::NormalisableRange<float> range1_09{0.0f, 30.0f, 0.1f};
/** -30 to 30, step 0.1 */
inline const juce::NormalisableRange<float> range1_10{-30.0f, 30.0f, 0.1f};
/** -40 to 0, step 1 */
inline const juce::NormalisableRange<float> range1_11{-40.0f, 0.0f, 1.0f};
/** 1 to 1000, step 1 */
inline const juce::NormalisableRange<float> range1_12{1.0f, 1000.0f, 1.0f};
/** 1 to 1000, step 1 */
inline const juce::NormalisableRange<float> range1_13{1.0f, 1000.0f, 1.0f};
/** 1 to 31, step 0.1 */
inline const juce::NormalisableRange<float> range1_14{1.0f, 31.0f, 0.1f};
/** 0 to 24, step 0.01 */
inline const juce::NormalisableRange<float> range1_15{0.0f, 24.0f, 0.01f};
/** -80 to 0, step 1 */
inline const juce::NormalisableRange<float> range1_16{-80.0f, 0.0f, 1.0f};
/** 2000 to 19000, step 1 */
inline const juce::NormalisableRange<float> range1_17{2000.0f, 19000.0f, 1.0f};
/** -120 to 0, step 1 */
inline const juce::NormalisableRange<float> range1_18{-120.0f, 0.0f, 1.0f};
/** 0 to 100, step 0.1 */
inline const juce::NormalisableRange<float> range1_19{0.0f, 100.0f, 0.1f};
/** 2 to 32, step 1, skew 0.42 */
inline const juce::NormalisableRange<float> range1_20{2.0f, 32.0f, 1.0f, 0.42f};
/** 1.01 to 20, step 0.01 */
inline const juce::NormalisableRange<float> range1_21{1.01f, 20.0f, 0.01f};
/** 0.01 to 1, step 0.01 */
inline const juce::NormalisableRange<float> range1_22{0.01f, 1.0f, 0.01f};
/** -24 to 24, step 0.01 */
inline const juce::NormalisableRange<float> range1_23{-24.0f, 24.0f, 0.01f};
/** -24 to 24, step 0.01 */
inline const juce::NormalisableRange<float> range1_24{-24.0f, 24.0f, 0.01f};
/** 0.1 to 20, step 0.01 */
inline const juce::NormalisableRange<float> range1_25{0.1f, 20.0f, 0.01f};
/** -24 to 24, step 0.01 */
inline const juce::NormalisableRange<float> range1_26{-24.0f, 24.0f, 0.01f};
/** -96 to 24, step 0.01 */
inline const juce::NormalisableRange<float> range1_27{-96.0f, 24.0f, 0.01f};
/** 1 to 50, step 1 */
inline const juce::NormalisableRange<float> range1_28{1.0f, 50.0f, 1.0f};
/** -12 to 0, step 0.01 */
inline const juce::NormalisableRange<float> range1_29{-12.0f, 0.0f, 0.01f};
/** 1 to 3500, step 0.1 */
inline const juce::NormalisableRange<float> range1_30{1.0f, 3500.0f, 0.1f};
/** -48 to 0, step 0.1 */
inline const juce::NormalisableRange<float> range1_31{-48.0f, 0.0f, 0.1f};

/** Curve names of the distortion's wave shapers, in curve-index order. */
inline const juce::StringArray shaperNames{"FEXP2", "EXP2", "SQS", "CUBE", "HCLIP", "HWR", "FWR", "SQR", "ASQRT"};
/** Curve names of the distortion's clippers, in curve-index order. */
inline const juce::StringArray clipperNames{"TANH", "ATAN", "SIG", "FEXP"};
inline const juce::StringArray oversamplingChoices{"OFF", "X2", "X4", "X8"};
/** In the order of juce::dsp::LadderFilterMode. */
inline const juce::StringArray filterModes{"LPF12", "HPF12", "BPF12", "LPF24", "HPF24", "BPF24"};
inline const juce::StringArray lfoShapes{"sine",          "triangle",  "sawUp",    "sawDown",  "square",  "squarePos",
                                         "sampleAndHold", "noise",     "stepUp3",  "stepUp4",  "stepup8", "stepDown3",
                                         "stepDown4",     "stepDown8", "pyramid3", "pyramid5", "pyramid9"};
inline const juce::StringArray basicLfoShapes{"sine", "triangle", "sawUp", "sawDown", "square"};
inline const juce::StringArray scales{
    "CHROMATIC",   "CMAJOR", "AMINOR", "CSHARPMAJOR", "ASHARPMINOR", "DMAJOR", "BMINOR",
    "DSHARPMAJOR", "CMINOR", "EMAJOR", "CSHARPMINOR", "FMAJOR",      "DMINOR", "FSHARPMAJOR",
    "DSHARPMINOR", "GMAJOR", "EMINOR", "GSHARPMAJOR", "FMINOR",      "AMAJOR", "FSHARPMINOR",
    "ASHARPMAJOR", "GMINOR", "BMAJOR", "GSHARPMINOR", "CUSTOM"};
inline const juce::StringArray pitchModes{"resample", "formant", "harmony"};
inline const juce::StringArray syncedNoteValues{"1/32", "1/32 dotted", "1/16", "1/16 dotted", "1/8",  "1/8 dotted",
                                                "1/4",  "1/4 dotted",  "1/2",  "1/2 dotted",  "1 bar"};

// Run 2 (3 ranges)
/** 0 to 10, step 1 */
inline const juce::NormalisableRange<float> range2_01{0.0f, 10.0f, 1.0f};
/** 1 to 99, step 1 */
inline const juce::NormalisableRange<float> range2_02{1.0f, 99.0f, 1.0f};
/** 0.01 to 99.9, step 0.01 */
inline const juce::NormalisableRange<float> range2_03{0.01f, 99.9f, 0.01f};

inline const juce::StringArray barLengths{
    "4 bars",     "3.5 bars", "3 bars",      "2.5 bars",   "2 bars", "1.5 bar",     "1 bar",      "1/2 triplet",
    "1/2 dotted", "1/2",      "1/4 triplet", "1/4 dotted", "1/4",    "1/8 triplet", "1/8 dotted", "1/8"};

// Run 3 (3 ranges; the second is double precision)
/** 0 to 15, step 1 */
inline const juce::NormalisableRange<float> range3_01{0.0f, 15.0f, 1.0f};
/** 0.1 to 20, step 0.1, double precision */
inline const juce::NormalisableRange<double> range3_02{0.1, 20.0, 0.1};
/** 0.2 to 10, step 0.01 */
inline const juce::NormalisableRange<float> range3_03{0.2f, 10.0f, 0.01f};

inline const juce::StringArray circuitAdaptorKinds{"Unadapted R-Type", "Adapted R-Type"};
inline const juce::StringArray switchPositions{"Open", "Close"};

// Run 4 (4 ranges)
/** 100 to 1000000, step 1 */
inline const juce::NormalisableRange<float> range4_01{100.0f, 1000000.0f, 1.0f};
/** 20 to 2000, step 1 */
inline const juce::NormalisableRange<float> range4_02{20.0f, 2000.0f, 1.0f};
/** 80 to 2000, step 1 */
inline const juce::NormalisableRange<float> range4_03{80.0f, 2000.0f, 1.0f};
/** 10 to 1000, step 1 */
inline const juce::NormalisableRange<float> range4_04{10.0f, 1000.0f, 1.0f};

inline const juce::StringArray powerOfTwoSizes{"256", "512", "1024", "2048"};

// Run 5 (30 ranges)
/** 0 to 9, step 0.1 */
inline const juce::NormalisableRange<float> range5_01{0.0f, 9.0f, 0.1f};
/** 0.1 to 50, step 0.1 */
inline const juce::NormalisableRange<float> range5_02{0.1f, 50.0f, 0.1f};
/** 10 to 1000, step 0.1 */
inline const juce::NormalisableRange<float> range5_03{10.0f, 1000.0f, 0.1f};
/** 0.5 to 18, step 0.01, skew 0.7 */
inline const juce::NormalisableRange<float> range5_04{0.5f, 18.0f, 0.01f, 0.7f};
/** 0 to 200, step 1 */
inline const juce::NormalisableRange<float> range5_05{0.0f, 200.0f, 1.0f};
/** 0 to 100, step 1 */
inline const juce::NormalisableRange<float> range5_06{0.0f, 100.0f, 1.0f};
/** 0 to 100, step 1 */
inline const juce::NormalisableRange<float> range5_07{0.0f, 100.0f, 1.0f};
/** 0 to 100, step 1 */
inline const juce::NormalisableRange<float> range5_08{0.0f, 100.0f, 1.0f};
/** 0 to 100, step 1 */
inline const juce::NormalisableRange<float> range5_09{0.0f, 100.0f, 1.0f};
/** 0 to 0.5, step 0.01 */
inline const juce::NormalisableRange<float> range5_10{0.0f, 0.5f, 0.01f};
/** 40 to 200, step 1 */
inline const juce::NormalisableRange<float> range5_11{40.0f, 200.0f, 1.0f};
/** 500 to 3000, step 1 */
inline const juce::NormalisableRange<float> range5_12{500.0f, 3000.0f, 1.0f};
/** 420 to 470, step 1 */
inline const juce::NormalisableRange<float> range5_13{420.0f, 470.0f, 1.0f};
/** -12 to 12, step 1 */
inline const juce::NormalisableRange<float> range5_14{-12.0f, 12.0f, 1.0f};
/** 0.1 to 10, step 0.1 */
inline const juce::NormalisableRange<float> range5_15{0.1f, 10.0f, 0.1f};
/** 1 to 3, step 1 */
inline const juce::NormalisableRange<float> range5_16{1.0f, 3.0f, 1.0f};
/** -24 to 24, step 1 */
inline const juce::NormalisableRange<float> range5_17{-24.0f, 24.0f, 1.0f};
/** -24 to 6, step 0.1 */
inline const juce::NormalisableRange<float> range5_18{-24.0f, 6.0f, 0.1f};
/** 24 to 108, step 1 */
inline const juce::NormalisableRange<float> range5_19{24.0f, 108.0f, 1.0f};
/** -12 to 12, step 0.1 */
inline const juce::NormalisableRange<float> range5_20{-12.0f, 12.0f, 0.1f};
/** 0 to 300, step 1, skew 50 */
inline const juce::NormalisableRange<float> range5_21{0.0f, 300.0f, 1.0f, 50.0f};
/** 25 to 500, step 1 */
inline const juce::NormalisableRange<float> range5_22{25.0f, 500.0f, 1.0f};
/** -24 to 24, step 1 */
inline const juce::NormalisableRange<float> range5_23{-24.0f, 24.0f, 1.0f};
/** 0 to 16, step 1 */
inline const juce::NormalisableRange<float> range5_24{0.0f, 16.0f, 1.0f};
/** 0.5 to 5, step 0.1 */
inline const juce::NormalisableRange<float> range5_25{0.5f, 5.0f, 0.1f};
/** 0.03 to 3000, step 0.01 */
inline const juce::NormalisableRange<float> range5_26{0.03f, 3000.0f, 0.01f};
/** 0.03 to 3000, step 0.01 */
inline const juce::NormalisableRange<float> range5_27{0.03f, 3000.0f, 0.01f};
/** 20 to 20000, step 1, skew 0.3 */
inline const juce::NormalisableRange<float> range5_28{20.0f, 20000.0f, 1.0f, 0.3f};
/** 0.001 to 20, step 0.001, skew 0.8 */
inline const juce::NormalisableRange<float> range5_29{0.001f, 20.0f, 0.001f, 0.8f};
/** -96 to 0, step 0.5 */
inline const juce::NormalisableRange<float> range5_30{-96.0f, 0.0f, 0.5f};

inline const juce::StringArray styles{"Home", "Studio"};

// clang-format off
/** Every single-precision shared range, in declaration order (range3_02, the double one, is left out). */
inline const std::array<const juce::NormalisableRange<float>*, 70> floatRanges {
    &range1_01, &range1_02, &range1_03, &range1_04, &range1_05, &range1_06, &range1_07, &range1_08,
    &range1_09, &range1_10, &range1_11, &range1_12, &range1_13, &range1_14, &range1_15, &range1_16,
    &range1_17, &range1_18, &range1_19, &range1_20, &range1_21, &range1_22, &range1_23, &range1_24,
    &range1_25, &range1_26, &range1_27, &range1_28, &range1_29, &range1_30, &range1_31,
    &range2_01, &range2_02, &range2_03,
    &range3_01, &range3_03,
    &range4_01, &range4_02, &range4_03, &range4_04,
    &range5_01, &range5_02, &range5_03, &range5_04, &range5_05, &range5_06, &range5_07, &range5_08,
    &range5_09, &range5_10, &range5_11, &range5_12, &range5_13, &range5_14, &range5_15, &range5_16,
    &range5_17, &range5_18, &range5_19, &range5_20, &range5_21, &range5_22, &range5_23, &range5_24,
    &range5_25, &range5_26, &range5_27, &range5_28, &range5_29, &range5_30,
};
// clang-format on

// ---------------------------------------------------------------------------------------------
// Knob film strips
// ---------------------------------------------------------------------------------------------

// clang-format off
/** Number of frames in each knob film strip, by the strip's resource name without ".png"
    (exact and case-sensitive). Read by the editors' knob widgets when they cut a strip into frames. */
inline const std::map<juce::String, int> KnobFrameCountTable {
    { "silverKnob", 91 },        { "blackKnob", 90 },         { "yuvik_knob", 121 },      { "visker_knob", 121 },
    { "tobrin_knob", 121 },      { "QUENBY KNOB", 121 },      { "vombel_knob", 121 },     { "WhiteKnob", 128 },
    { "OrangeKnob", 128 },       { "norvel_knob", 128 },      { "tr_knob", 128 },         { "filter_knob", 300 },
    { "limiter_knob", 128 },     { "limiter_knob_big", 128 }, { "generic_bpb_knob", 128 }, { "Tuned Big Knob", 121 },
    { "Tuned Small Knob", 121 }, { "slider-glow", 128 },      { "brisol_knob", 127 },     { "brisol_knob1", 128 },
    { "small", 128 },            { "with_base", 128 },        { "small_knob", 128 },
};
// clang-format on

/** The frame count of the knob film strip with this resource name, or nothing when the table has
    no such strip (callers must then not divide by a frame count). Any thread. */
std::optional<int> findKnobFrameCount (const juce::String& resourceName);

} // namespace ChainIds
