/*
 * Pins the names, choice lists, colours, numeric ranges and knob frame counts of ChainIds to
 * values written out by hand. The tables here repeat those values on purpose, so that a changed
 * spelling, order or number shows up as a mismatch instead of passing unnoticed. Most tests check
 * a list's size first and then walk it by index against its table, which makes position part of
 * what is checked. Adding an entry to a list therefore means adding it at the same place in the
 * table here and raising any count written as a number.
 */
#include "framework/identifiers/ChainIds.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace
{
// Ties a constant to the spelling it must have. The text is written separately and not derived
// from the constant, otherwise a misspelled constant would agree with itself.
struct NamedId
{
    // A pointer, not a copy: taking the address does not read the identifier, so these tables can
    // be built during static initialisation without depending on the constant's value. It owns
    // nothing.
    const juce::Identifier* constant;
    const char* text;
};

// The vocabulary that chain definitions, presets and saved states are written in, in declaration
// order. Each text is a file format: a change here breaks every stored document.
const std::vector<NamedId> vocabulary{
    // Document and tree tags, common attributes
    {&ChainIds::View, "View"},
    {&ChainIds::Effects, "Effects"},
    {&ChainIds::Effect, "Effect"},
    {&ChainIds::PluginViewTree, "PluginViewTree"},
    {&ChainIds::StudioTree, "StudioTree"},
    {&ChainIds::Preset, "Preset"},
    {&ChainIds::Name, "Name"},
    {&ChainIds::Dirty, "Dirty"},
    {&ChainIds::Type, "Type"},
    {&ChainIds::Val, "Val"},
    {&ChainIds::Macro, "Macro"},
    {&ChainIds::ID, "ID"},
    {&ChainIds::Group, "Group"},
    {&ChainIds::Text, "Text"},
    {&ChainIds::Morph, "Morph"},
    // Studio graph
    {&ChainIds::Chain, "Chain"},
    {&ChainIds::Parallel, "Parallel"},
    {&ChainIds::ParallelSingle, "ParallelSingle"},
    {&ChainIds::index, "index"},
    {&ChainIds::Mixer, "Mixer"},
    {&ChainIds::Minimized, "Minimized"},
    {&ChainIds::SelectedSideList, "SelectedSideList"},
    {&ChainIds::Connections, "Connections"},
    {&ChainIds::Connection, "Connection"},
    {&ChainIds::Node, "Node"},
    {&ChainIds::in, "in"},
    {&ChainIds::out, "out"},
    {&ChainIds::Active, "Active"},
    {&ChainIds::Parent, "Parent"},
    {&ChainIds::Zoom, "Zoom"},
    // View tree and modulation sources
    {&ChainIds::Knobs, "Knobs"},
    {&ChainIds::knob, "knob"},
    {&ChainIds::Buttons, "Buttons"},
    {&ChainIds::button, "button"},
    {&ChainIds::fxbutton, "fxbutton"},
    {&ChainIds::FxButtons, "FxButtons"},
    {&ChainIds::Routers, "Routers"},
    {&ChainIds::router, "router"},
    {&ChainIds::LFO, "LFO"},
    {&ChainIds::LFOs, "LFOs"},
    {&ChainIds::LfoKnobs, "LfoKnobs"},
    {&ChainIds::LfoKnob, "LfoKnob"},
    {&ChainIds::Analoger, "Analoger"},
    {&ChainIds::Analogers, "Analogers"},
    {&ChainIds::Mod, "Mod"},
    {&ChainIds::Mods, "Mods"},
    {&ChainIds::bipolar, "bipolar"},
    {&ChainIds::Choices, "Choices"},
    {&ChainIds::Choice, "Choice"},
    {&ChainIds::ChainOrder, "ChainOrder"},
    // Plug-in level parameters
    {&ChainIds::Bypass, "Bypass"},
    {&ChainIds::Blend, "Blend"},
    {&ChainIds::oversampling, "oversampling"},
    // Modulation-source attributes
    {&ChainIds::phase, "phase"},
    {&ChainIds::offset, "offset"},
    {&ChainIds::depth, "depth"},
    {&ChainIds::delay, "delay"},
    {&ChainIds::fade, "fade"},
    {&ChainIds::min, "min"},
    {&ChainIds::max, "max"},
    {&ChainIds::speed, "speed"},
    {&ChainIds::tune, "tune"},
    // Editor state
    {&ChainIds::SelectedEffectIndex, "SelectedEffectIndex"},
    {&ChainIds::ShowPluginView, "ShowPluginView"},
    // Switch attributes
    {&ChainIds::OnMacro, "OnMacro"},
    {&ChainIds::InverseOn, "InverseOn"},
    {&ChainIds::ChoiceMacro, "ChoiceMacro"},
    // Effect types and their parameters
    {&ChainIds::Compressor, "Compressor"},
    {&ChainIds::attack, "attack"},
    {&ChainIds::release, "release"},
    {&ChainIds::ratio, "ratio"},
    {&ChainIds::thresh, "thresh"},
    {&ChainIds::gain, "gain"},
    {&ChainIds::mix, "mix"},
    {&ChainIds::Bitcrusher, "Bitcrusher"},
    {&ChainIds::noise, "noise"},
    {&ChainIds::rate, "rate"},
    {&ChainIds::bit, "bit"},
    {&ChainIds::Distortion, "Distortion"},
    {&ChainIds::inGain, "inGain"},
    {&ChainIds::outGain, "outGain"},
    {&ChainIds::shapers, "shapers"},
    {&ChainIds::clippers, "clippers"},
    {&ChainIds::clip, "clip"},
    {&ChainIds::lowpass, "lowpass"},
    {&ChainIds::highpass, "highpass"},
    {&ChainIds::oversamplingFactor, "oversamplingFactor"},
    {&ChainIds::osOnMacro, "osOnMacro"},
    {&ChainIds::Eq, "Eq"},
    {&ChainIds::type1, "type1"},
    {&ChainIds::bypass1, "bypass1"},
    {&ChainIds::frequency1, "frequency1"},
    {&ChainIds::quality1, "quality1"},
    {&ChainIds::gain1, "gain1"},
    {&ChainIds::type2, "type2"},
    {&ChainIds::bypass2, "bypass2"},
    {&ChainIds::frequency2, "frequency2"},
    {&ChainIds::quality2, "quality2"},
    {&ChainIds::gain2, "gain2"},
    {&ChainIds::type3, "type3"},
    {&ChainIds::bypass3, "bypass3"},
    {&ChainIds::frequency3, "frequency3"},
    {&ChainIds::quality3, "quality3"},
    {&ChainIds::gain3, "gain3"},
    {&ChainIds::type4, "type4"},
    {&ChainIds::bypass4, "bypass4"},
    {&ChainIds::frequency4, "frequency4"},
    {&ChainIds::quality4, "quality4"},
    {&ChainIds::gain4, "gain4"},
    {&ChainIds::type5, "type5"},
    {&ChainIds::bypass5, "bypass5"},
    {&ChainIds::frequency5, "frequency5"},
    {&ChainIds::quality5, "quality5"},
    {&ChainIds::gain5, "gain5"},
    {&ChainIds::type6, "type6"},
    {&ChainIds::bypass6, "bypass6"},
    {&ChainIds::frequency6, "frequency6"},
    {&ChainIds::quality6, "quality6"},
    {&ChainIds::gain6, "gain6"},
    {&ChainIds::Gain, "Gain"},
    {&ChainIds::Volume, "Volume"},
    {&ChainIds::BrumoLimiter, "BrumoLimiter"},
    {&ChainIds::JuceLimiter, "JuceLimiter"},
    {&ChainIds::Width, "Width"},
    {&ChainIds::width, "width"},
    {&ChainIds::frequency, "frequency"},
    {&ChainIds::DunskDelay, "DunskDelay"},
    {&ChainIds::time, "time"},
    {&ChainIds::syncOn, "syncOn"},
    {&ChainIds::syncTime, "syncTime"},
    {&ChainIds::repeats, "repeats"},
    {&ChainIds::pingPongWidth, "pingPongWidth"},
    {&ChainIds::drive, "drive"},
    {&ChainIds::RepeatsOnMacro, "RepeatsOnMacro"},
    {&ChainIds::SyncOnMacro, "SyncOnMacro"},
    {&ChainIds::Convolution, "Convolution"},
    {&ChainIds::ConvoFile, "ConvoFile"},
    {&ChainIds::ConvoFile1, "ConvoFile1"},
    {&ChainIds::ConvoFile2, "ConvoFile2"},
    {&ChainIds::ConvoFile3, "ConvoFile3"},
    {&ChainIds::ConvoFile4, "ConvoFile4"},
    {&ChainIds::Chorus, "Chorus"},
    {&ChainIds::centerDelay, "centerDelay"},
    {&ChainIds::feedback, "feedback"},
    {&ChainIds::Phaser, "Phaser"},
    {&ChainIds::LadderFilter, "LadderFilter"},
    {&ChainIds::resonance, "resonance"},
    {&ChainIds::mode, "mode"},
    {&ChainIds::Chew, "Chew"},
    {&ChainIds::var, "var"},
    {&ChainIds::VoreCompressor, "VoreCompressor"},
    {&ChainIds::amount, "amount"},
    {&ChainIds::WowFlutter, "WowFlutter"},
    {&ChainIds::fRate, "fRate"},
    {&ChainIds::fDepth, "fDepth"},
    {&ChainIds::wRate, "wRate"},
    {&ChainIds::wDepth, "wDepth"},
    {&ChainIds::wVar, "wVar"},
    {&ChainIds::wDrift, "wDrift"},
    {&ChainIds::Gate, "Gate"},
    {&ChainIds::GateSC, "GateSC"},
    {&ChainIds::ScOn, "ScOn"},
    {&ChainIds::NoisePlayer, "NoisePlayer"},
    {&ChainIds::NoiseFile, "NoiseFile"},
    {&ChainIds::Devadara, "Devadara"},
    {&ChainIds::Gilmot, "Gilmot"},
    {&ChainIds::GilmotHarmony, "GilmotHarmony"},
    {&ChainIds::GILMOT_SPEED, "GILMOT_SPEED"},
    {&ChainIds::GILMOT_SCALE, "GILMOT_SCALE"},
    {&ChainIds::GILMOT_MAP, "GILMOT_MAP"},
    {&ChainIds::GILMOT_HYSTERESIS, "GILMOT_HYSTERESIS"},
    {&ChainIds::GILMOT_MINFRQ, "GILMOT_MINFRQ"},
    {&ChainIds::GILMOT_MAXFRQ, "GILMOT_MAXFRQ"},
    {&ChainIds::GILMOT_ATUNE, "GILMOT_ATUNE"},
    {&ChainIds::GILMOT_FORMANT, "GILMOT_FORMANT"},
    {&ChainIds::GILMOT_VIBRATO, "GILMOT_VIBRATO"},
    {&ChainIds::GILMOT_VIBRATE, "GILMOT_VIBRATE"},
    {&ChainIds::GILMOT_MODE, "GILMOT_MODE"},
    {&ChainIds::GILMOT_VOICES, "GILMOT_VOICES"},
    {&ChainIds::GILMOT_THSOLO, "GILMOT_THSOLO"},
    {&ChainIds::GILMOT_THSOLO1, "GILMOT_THSOLO1"},
    {&ChainIds::GILMOT_THGAIN1, "GILMOT_THGAIN1"},
    {&ChainIds::GILMOT_THGLIDE1, "GILMOT_THGLIDE1"},
    {&ChainIds::GILMOT_THINTV1, "GILMOT_THINTV1"},
    {&ChainIds::GILMOT_THKEY1, "GILMOT_THKEY1"},
    {&ChainIds::GILMOT_THFORMANT1, "GILMOT_THFORMANT1"},
    {&ChainIds::GILMOT_THSOLO2, "GILMOT_THSOLO2"},
    {&ChainIds::GILMOT_THGAIN2, "GILMOT_THGAIN2"},
    {&ChainIds::GILMOT_THGLIDE2, "GILMOT_THGLIDE2"},
    {&ChainIds::GILMOT_THINTV2, "GILMOT_THINTV2"},
    {&ChainIds::GILMOT_THKEY2, "GILMOT_THKEY2"},
    {&ChainIds::GILMOT_THFORMANT2, "GILMOT_THFORMANT2"},
    {&ChainIds::GILMOT_THSOLO3, "GILMOT_THSOLO3"},
    {&ChainIds::GILMOT_THGAIN3, "GILMOT_THGAIN3"},
    {&ChainIds::GILMOT_THGLIDE3, "GILMOT_THGLIDE3"},
    {&ChainIds::GILMOT_THINTV3, "GILMOT_THINTV3"},
    {&ChainIds::GILMOT_THKEY3, "GILMOT_THKEY3"},
    {&ChainIds::GILMOT_THFORMANT3, "GILMOT_THFORMANT3"},
    {&ChainIds::GILMOT_THSOLO4, "GILMOT_THSOLO4"},
    {&ChainIds::GILMOT_THGAIN4, "GILMOT_THGAIN4"},
    {&ChainIds::GILMOT_THGLIDE4, "GILMOT_THGLIDE4"},
    {&ChainIds::GILMOT_THINTV4, "GILMOT_THINTV4"},
    {&ChainIds::GILMOT_THKEY4, "GILMOT_THKEY4"},
    {&ChainIds::GILMOT_THFORMANT4, "GILMOT_THFORMANT4"},
    {&ChainIds::GilmotKeyMacro1, "GilmotKeyMacro1"},
    {&ChainIds::GilmotKeyMacro2, "GilmotKeyMacro2"},
    {&ChainIds::GilmotKeyMacro3, "GilmotKeyMacro3"},
    {&ChainIds::PellomTune, "PellomTune"},
    {&ChainIds::PellomWidth, "PellomWidth"},
    {&ChainIds::Reverb, "Reverb"},
    {&ChainIds::room, "room"},
    {&ChainIds::damp, "damp"},
    {&ChainIds::wet, "wet"},
    {&ChainIds::dry, "dry"},
    {&ChainIds::freeze, "freeze"},
    {&ChainIds::MSEncoder, "MSEncoder"},
    {&ChainIds::MSEncoderSplit, "MSEncoderSplit"},
    {&ChainIds::MSDecoder, "MSDecoder"},
    {&ChainIds::MSGain, "MSGain"},
    {&ChainIds::mid, "mid"},
    {&ChainIds::side, "side"},
    {&ChainIds::DeEsser, "DeEsser"},
    {&ChainIds::DeEsserBand, "DeEsserBand"},
    {&ChainIds::ScListen, "ScListen"},
    {&ChainIds::lowCutoff, "lowCutoff"},
    {&ChainIds::octaveSpacing, "octaveSpacing"},
    {&ChainIds::highCutoff, "highCutoff"},
    {&ChainIds::freqBand, "freqBand"},
    {&ChainIds::CompressorSC, "CompressorSC"},
    {&ChainIds::MultiConvo, "MultiConvo"},
    {&ChainIds::MultiConvoSC, "MultiConvoSC"},
    {&ChainIds::bass, "bass"},
    {&ChainIds::treble, "treble"},
    {&ChainIds::TptLp, "TPT LP"},
    {&ChainIds::TptHp, "TPT HP"},
    {&ChainIds::Peak, "Peak"},
    {&ChainIds::LowShelf, "LowShelf"},
    {&ChainIds::HighShelf, "HighShelf"},
    {&ChainIds::HardClipper, "HardClipper"},
    {&ChainIds::PreDelay, "PreDelay"},
    {&ChainIds::Tremolo, "Tremolo"},
    {&ChainIds::RERAZ, "RERAZ"},
    {&ChainIds::modAmount, "modAmount"},
    {&ChainIds::modFreq, "modFreq"},
    {&ChainIds::pingpong, "pingpong"},
    {&ChainIds::pingPost, "pingPost"},
    {&ChainIds::reverse, "reverse"},
    {&ChainIds::chew, "chew"},
    {&ChainIds::pitch, "pitch"},
    {&ChainIds::hold, "hold"},
    {&ChainIds::DynamicEQ, "DynamicEQ"},
};

// Names used next to the shared vocabulary: the document root, the state and preset file
// properties, and the circuit-model effects.
const std::vector<NamedId> additional{
    {&ChainIds::DizuzErarorPreset, "DizuzErarorPreset"},
    {&ChainIds::Height, "Height"},
    {&ChainIds::PARAM, "PARAM"},
    {&ChainIds::id, "id"},
    {&ChainIds::value, "value"},
    {&ChainIds::DiodeClipper, "DiodeClipper"},
    {&ChainIds::Rederidor, "Rederidor"},
    {&ChainIds::CurrentDivider, "CurrentDivider"},
    {&ChainIds::VoltageDivider, "VoltageDivider"},
    {&ChainIds::HatResonator, "HatResonator"},
    {&ChainIds::SnareResonator, "SnareResonator"},
    {&ChainIds::OutputFilter, "OutputFilter"},
    {&ChainIds::SallenKey, "SallenKey"},
    {&ChainIds::wdfType, "wdfType"},
    {&ChainIds::R1, "R1"},
    {&ChainIds::R2, "R2"},
    {&ChainIds::volume, "volume"},
    {&ChainIds::tone, "tone"},
};

// Linear search that works on any container std::begin and std::end accept. An empty list gives
// false.
template <typename List> bool listContains (const List& list, const juce::Identifier& wanted)
{
    // Identifier equality compares pooled text pointers, so the match is exact and case-sensitive.
    return std::find (std::begin (list), std::end (list), wanted) != std::end (list);
}

// Copies the array into a vector so that one EXPECT_EQ covers length, order and text together and
// prints both lists when they differ.
std::vector<juce::String> texts (const juce::StringArray& list)
{
    return {list.begin(), list.end()};
}
} // namespace

// Spelling and position are checked separately for the 251 shared names. Inserting a name in the
// middle shifts the entries after it, so the table above has to receive it at the same index.
TEST (ChainIdsVocabulary, HoldsEveryTextInDeclarationOrder)
{
    // Both sizes are asserted because the loop is bounded by one list and indexes the other. A
    // shorter second list would otherwise be read past its end.
    ASSERT_EQ (vocabulary.size(), 251u);
    ASSERT_EQ (ChainIds::allIdentifiers.size(), 251u);

    for (size_t i = 0; i < vocabulary.size(); ++i)
    {
        SCOPED_TRACE (vocabulary[i].text);
        // Compares text with text. The next check compares identifier with identifier, and alone
        // it would accept a misspelled constant as long as the list held the same one.
        EXPECT_EQ (vocabulary[i].constant->toString(), juce::String (vocabulary[i].text));
        EXPECT_EQ (ChainIds::allIdentifiers[i], *vocabulary[i].constant) << "position " << i;
    }
}

// Applies the same two checks to the additional names, then makes sure the two lists do not
// overlap. Names that differ in case count as different, so "id" can be here while "ID" is shared,
// and likewise "volume" and "Volume".
TEST (ChainIdsVocabulary, AdditionalNamesHaveTheirTextsAndStayOutOfTheSharedList)
{
    // The expected size comes from the table, so a new additional name needs a new row here, and
    // the total in the uniqueness test has to grow with it.
    ASSERT_EQ (ChainIds::additionalIdentifiers.size(), additional.size());
    for (size_t i = 0; i < additional.size(); ++i)
    {
        SCOPED_TRACE (additional[i].text);
        EXPECT_EQ (additional[i].constant->toString(), juce::String (additional[i].text));
        EXPECT_EQ (ChainIds::additionalIdentifiers[i], *additional[i].constant);
        EXPECT_FALSE (listContains (ChainIds::allIdentifiers, *additional[i].constant));
    }
}

// Walks both lists with one set, so a name repeated within a list and a name present in both lists
// are caught alike.
TEST (ChainIdsVocabulary, EveryTextIsUniqueAndValid)
{
    std::set<juce::String> seen;
    // The lists are copied into vectors of one type because a braced list needs elements of the
    // same type, whatever containers the originals are.
    for (const auto& list :
         {std::vector<juce::Identifier> (ChainIds::allIdentifiers.begin(), ChainIds::allIdentifiers.end()),
          std::vector<juce::Identifier> (ChainIds::additionalIdentifiers.begin(),
                                         ChainIds::additionalIdentifiers.end())})
        for (const auto& id : list)
        {
            // Valid here means not empty. It is a weaker test than being usable as an XML name:
            // "TPT LP" contains a space and still passes.
            EXPECT_TRUE (id.isValid());
            // The second member of insert's result is false when the text was already in the set.
            // Comparison is by case, so "Width" and "width" are two entries.
            EXPECT_TRUE (seen.insert (id.toString()).second) << "duplicate " << id.toString();
        }
    // 269 distinct texts. A duplicate would leave the set smaller than the sum of the two list
    // sizes.
    EXPECT_EQ (seen.size(), 251u + 18u);
}

// Checks that names read from a document match the constants, and that a difference in case is
// enough to make them differ.
TEST (ChainIdsVocabulary, EqualsAnIdentifierMadeAtRunTimeAndIsCaseSensitive)
{
    // As when an attribute name is read out of a parsed chain definition.
    const juce::String fromDocument = juce::String ("Byp") + "ass";
    // The text is joined at run time, so it does not start out as the same storage as the
    // constant's literal. Equality has to come from the identifier pool.
    EXPECT_EQ (ChainIds::Bypass, juce::Identifier (fromDocument));
    // Equal texts share one pooled string, which is why comparing two identifiers needs a pointer
    // comparison and no walk through the characters.
    EXPECT_EQ (ChainIds::Bypass.getCharPointer(), juce::Identifier (fromDocument).getCharPointer()); // interned

    // The capitalised name is in the vocabulary, while the lower-case word appears there with a
    // band number added, as in "bypass1". A lookup for the bare lower-case word must therefore
    // fail.
    EXPECT_NE (ChainIds::Bypass, juce::Identifier ("bypass"));
    EXPECT_FALSE (listContains (ChainIds::allIdentifiers, juce::Identifier ("bypass")));
    // Band numbers start at 1 and end at 6, matching the numbered equaliser parameters.
    for (int band = 1; band <= 6; ++band)
        EXPECT_TRUE (listContains (ChainIds::allIdentifiers, juce::Identifier ("bypass" + juce::String (band))));

    // These pairs differ in the case of their first letter alone, so a lookup that ignored case
    // would confuse them.
    EXPECT_NE (ChainIds::Width, ChainIds::width);
    EXPECT_NE (ChainIds::Chew, ChainIds::chew);
    EXPECT_NE (ChainIds::Gain, ChainIds::gain);
    // Entry 10 is spelled "stepup8" with a small u, unlike "stepUp3" and "stepUp4". Code that
    // compares shape names has to use the spelling in the list.
    EXPECT_NE (juce::Identifier ("stepUp8"), juce::Identifier (ChainIds::lfoShapes[10]));
}

// Reads a small preset and finds its parts through the constants, then writes a tree and reads it
// back. This covers the three roles a name can have: element tag, attribute name and attribute
// value.
TEST (ChainIdsVocabulary, NamesWorkAsTreeTypesAttributesAndXmlRoundTrip)
{
    auto xml = juce::parseXML (R"(<?xml version="1.0" encoding="UTF-8"?>
<DizuzErarorPreset Name="Test">
  <Effects>
    <Effect Type="TPT LP" OnMacro="1" frequency="1000.0">
      <frequency Macro="2" Analoger="0"><Morph Val="200.0"/><Morph Val="8000.0"/></frequency>
    </Effect>
  </Effects>
</DizuzErarorPreset>)");
    // Parsing gives a null pointer on malformed XML, and the next statement dereferences it, so
    // the test has to stop here on failure.
    ASSERT_NE (xml, nullptr);
    // Element tags become tree types, attributes become properties, and nested elements become
    // children.
    const auto tree = juce::ValueTree::fromXml (*xml);

    EXPECT_TRUE (tree.hasType (ChainIds::DizuzErarorPreset));
    // A missing child yields an invalid tree, on which further lookups are harmless, so one
    // validity check after the chain covers both steps.
    const auto effect = tree.getChildWithName (ChainIds::Effects).getChildWithName (ChainIds::Effect);
    ASSERT_TRUE (effect.isValid());
    // Attribute values arrive as strings. Turning the string into an identifier lets it be
    // compared with a type constant.
    EXPECT_EQ (juce::Identifier (effect[ChainIds::Type].toString()), ChainIds::TptLp);
    // The stored value is the string "1", and the conversion to int parses it.
    EXPECT_EQ (static_cast<int> (effect[ChainIds::OnMacro]), 1);

    // "frequency" occurs twice on this effect: as an attribute holding 1000.0 and as a child
    // element holding the macro binding. Properties and children are kept apart in a ValueTree, so
    // the two do not collide.
    const auto binding = effect.getChildWithName (ChainIds::frequency);
    ASSERT_TRUE (binding.isValid());
    EXPECT_EQ (static_cast<int> (binding[ChainIds::Macro]), 2);
    // The two Morph children carry the values 200 and 8000. Their order matters, since they are
    // told apart by position.
    EXPECT_EQ (binding.getNumChildren(), 2);
    EXPECT_TRUE (binding.getChild (1).hasType (ChainIds::Morph));
    EXPECT_DOUBLE_EQ (static_cast<double> (binding.getChild (1)[ChainIds::Val]), 8000.0);

    // A type key with a space survives being written and read back as an attribute value.
    juce::ValueTree written (ChainIds::Effect);
    // The type goes in as a property value because XML does not allow a space in a tag or
    // attribute name. The null argument means no undo manager records the change.
    written.setProperty (ChainIds::Type, ChainIds::TptHp.toString(), nullptr);
    const auto reread = juce::ValueTree::fromXml (written.toXmlString());
    EXPECT_EQ (reread[ChainIds::Type].toString(), "TPT HP");
}

// Checks the factory keys by position. The first 44 are effect types, ending with "DynamicEQ" at
// index 43, and the last five are the studio nodes from "Node" to "Mixer".
TEST (ChainIdsFactoryKeys, AreTheFortyFourEffectTypesAndFiveStudioNodes)
{
    const std::vector<juce::String> expected{
        "Compressor",    "Bitcrusher", "Distortion",  "Eq",           "Gain",        "Volume",         "BrumoLimiter",
        "JuceLimiter",   "Width",      "DunskDelay",  "Convolution",  "Chorus",      "Phaser",         "LadderFilter",
        "Chew",          "WowFlutter", "Gate",        "GateSC",       "NoisePlayer", "Devadara",       "Gilmot",
        "GilmotHarmony", "PellomTune", "PellomWidth", "Reverb",       "MSEncoder",   "MSEncoderSplit", "MSDecoder",
        "MSGain",        "DeEsser",    "DeEsserBand", "CompressorSC", "MultiConvo",  "MultiConvoSC",   "TPT LP",
        "TPT HP",        "Peak",       "LowShelf",    "HighShelf",    "HardClipper", "PreDelay",       "Tremolo",
        "RERAZ",         "DynamicEQ",  "Node",        "Chain",        "Parallel",    "ParallelSingle", "Mixer",
    };
    // The loop runs over the 49 expected texts and indexes the real list, so the size has to be
    // settled first.
    ASSERT_EQ (ChainIds::effectFactoryKeys.size(), 49u);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (ChainIds::effectFactoryKeys[i].toString(), expected[i]);
        // A factory key must also be a shared name, because it is written as the type of an effect
        // in stored documents.
        EXPECT_TRUE (listContains (ChainIds::allIdentifiers, ChainIds::effectFactoryKeys[i]));
    }

    // Being in the vocabulary does not make a name a factory key. These three are shared names
    // that must stay out of the list.
    EXPECT_FALSE (listContains (ChainIds::effectFactoryKeys, ChainIds::VoreCompressor)); // reserved
    EXPECT_FALSE (listContains (ChainIds::effectFactoryKeys, ChainIds::hold));
    EXPECT_FALSE (listContains (ChainIds::effectFactoryKeys, ChainIds::width)); // the parameter, not the type

    // The circuit models have a key list of their own. Their names come from the additional
    // identifiers, not the shared ones.
    const std::vector<juce::String> circuits{"DiodeClipper", "Rederidor",      "CurrentDivider", "VoltageDivider",
                                             "HatResonator", "SnareResonator", "OutputFilter",   "SallenKey"};
    ASSERT_EQ (ChainIds::circuitFactoryKeys.size(), circuits.size());
    for (size_t i = 0; i < circuits.size(); ++i)
    {
        EXPECT_EQ (ChainIds::circuitFactoryKeys[i].toString(), circuits[i]);
        // The two key lists must not overlap, so a key belongs to one of them at most.
        EXPECT_FALSE (listContains (ChainIds::effectFactoryKeys, ChainIds::circuitFactoryKeys[i]));
    }
}

// Fixes which studio nodes count as containers, and in what order.
TEST (ChainIdsFactoryKeys, StudioContainerTypesAreChainParallelMixer)
{
    ASSERT_EQ (ChainIds::studioContainerTypes.size(), 3);
    EXPECT_EQ (ChainIds::studioContainerTypes[0], ChainIds::Chain);
    EXPECT_EQ (ChainIds::studioContainerTypes[1], ChainIds::Parallel);
    EXPECT_EQ (ChainIds::studioContainerTypes[2], ChainIds::Mixer);
    // "ParallelSingle" is a factory key like the other three, yet it is not a container type.
    EXPECT_FALSE (ChainIds::studioContainerTypes.contains (ChainIds::ParallelSingle));
}

// A choice is identified by its index, so order matters as much as spelling. In filterModes, for
// example, index 3 means "LPF24", and putting a new entry in front would turn it into "BPF12".
TEST (ChainIdsChoiceLists, HoldTheirEntriesInChoiceIndexOrder)
{
    struct Row
    {
        const char* name;
        // A reference, so the row compares the real list without copying it. The list must outlive
        // the row, which holds for the namespace-level lists used here.
        const juce::StringArray& list;
        std::vector<juce::String> entries;
    };
    // Some lists are related by index. basicLfoShapes repeats the first five entries of lfoShapes,
    // so an index from 0 to 4 names the same shape in both. The two note-length lists do not share
    // indices: "1/4" is 6 in syncedNoteValues and 12 in barLengths. In scales, each major key is
    // followed by its relative minor, with "CHROMATIC" first and "CUSTOM" last.
    const std::vector<Row> rows{
        {"accentColourCodes",
         ChainIds::accentColourCodes,
         {"FF7869C3", "FF68C37F", "FFFFC759", "FFD35795", "FFFF7E3F"}},
        {"morphCounts", ChainIds::morphCounts, {"2 Morphs", "3 Morphs", "4 Morphs", "5 Morphs"}},
        {"shaperNames", ChainIds::shaperNames, {"FEXP2", "EXP2", "SQS", "CUBE", "HCLIP", "HWR", "FWR", "SQR", "ASQRT"}},
        {"clipperNames", ChainIds::clipperNames, {"TANH", "ATAN", "SIG", "FEXP"}},
        {"oversamplingChoices", ChainIds::oversamplingChoices, {"OFF", "X2", "X4", "X8"}},
        {"filterModes", ChainIds::filterModes, {"LPF12", "HPF12", "BPF12", "LPF24", "HPF24", "BPF24"}},
        {"lfoShapes",
         ChainIds::lfoShapes,
         {"sine", "triangle", "sawUp", "sawDown", "square", "squarePos", "sampleAndHold", "noise", "stepUp3", "stepUp4",
          "stepup8", "stepDown3", "stepDown4", "stepDown8", "pyramid3", "pyramid5", "pyramid9"}},
        {"basicLfoShapes", ChainIds::basicLfoShapes, {"sine", "triangle", "sawUp", "sawDown", "square"}},
        {"scales",
         ChainIds::scales,
         {"CHROMATIC",   "CMAJOR", "AMINOR", "CSHARPMAJOR", "ASHARPMINOR", "DMAJOR", "BMINOR",
          "DSHARPMAJOR", "CMINOR", "EMAJOR", "CSHARPMINOR", "FMAJOR",      "DMINOR", "FSHARPMAJOR",
          "DSHARPMINOR", "GMAJOR", "EMINOR", "GSHARPMAJOR", "FMINOR",      "AMAJOR", "FSHARPMINOR",
          "ASHARPMAJOR", "GMINOR", "BMAJOR", "GSHARPMINOR", "CUSTOM"}},
        {"pitchModes", ChainIds::pitchModes, {"resample", "formant", "harmony"}},
        {"syncedNoteValues",
         ChainIds::syncedNoteValues,
         {"1/32", "1/32 dotted", "1/16", "1/16 dotted", "1/8", "1/8 dotted", "1/4", "1/4 dotted", "1/2", "1/2 dotted",
          "1 bar"}},
        {"barLengths",
         ChainIds::barLengths,
         {"4 bars", "3.5 bars", "3 bars", "2.5 bars", "2 bars", "1.5 bar", "1 bar", "1/2 triplet", "1/2 dotted", "1/2",
          "1/4 triplet", "1/4 dotted", "1/4", "1/8 triplet", "1/8 dotted", "1/8"}},
        {"circuitAdaptorKinds", ChainIds::circuitAdaptorKinds, {"Unadapted R-Type", "Adapted R-Type"}},
        {"switchPositions", ChainIds::switchPositions, {"Open", "Close"}},
        {"powerOfTwoSizes", ChainIds::powerOfTwoSizes, {"256", "512", "1024", "2048"}},
        {"styles", ChainIds::styles, {"Home", "Studio"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Compares the whole list at once, so an extra or missing entry fails as surely as a
        // changed one.
        EXPECT_EQ (texts (row.list), row.entries);
    }

    // The filter modes follow juce::dsp::LadderFilterMode.
    EXPECT_EQ (ChainIds::filterModes[static_cast<int> (juce::dsp::LadderFilterMode::LPF12)], "LPF12");
    // The enum's first value sits at index 0 and its last at index 5, so a zero-based choice index
    // can be cast to the enum directly. Reordering the list would select the wrong filter without
    // any compile error.
    EXPECT_EQ (ChainIds::filterModes[static_cast<int> (juce::dsp::LadderFilterMode::BPF24)], "BPF24");
}

// Follows the accent colours from code string to colour array to named constant, so that the three
// cannot drift apart.
TEST (ChainIdsColours, AccentColoursComeFromTheirCodes)
{
    // Both sizes are asserted because the loop below uses a fixed count of five for the two lists.
    ASSERT_EQ (ChainIds::accentColours.size(), 5u);
    ASSERT_EQ (ChainIds::accentColourCodes.size(), 5);
    // The code strings are eight hexadecimal digits in alpha, red, green, blue order. "FF7869C3"
    // is thus an opaque colour with red 0x78, green 0x69 and blue 0xC3.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (ChainIds::accentColours[(size_t)i], juce::Colour::fromString (ChainIds::accentColourCodes[i]));

    // The loop above would still pass if a code and its colour changed together. These literals
    // fix the actual values and tie them to the numbered constants.
    EXPECT_EQ (ChainIds::accentColour1.getARGB(), 0xFF7869C3u);
    EXPECT_EQ (ChainIds::accentColour2.getARGB(), 0xFF68C37Fu);
    EXPECT_EQ (ChainIds::accentColour3.getARGB(), 0xFFFFC759u);
    EXPECT_EQ (ChainIds::accentColour4.getARGB(), 0xFFD35795u);
    EXPECT_EQ (ChainIds::accentColour5.getARGB(), 0xFFFF7E3Fu);
}

// Compares the packed values, so a wrong alpha byte is caught as well as a wrong colour.
TEST (ChainIdsColours, FixedColoursHaveTheirArgbValues)
{
    // "FF#FEE8B8": the parser skips the character that is not a hexadecimal digit.
    EXPECT_EQ (juce::Colour::fromString ("FF#FEE8B8").getARGB(), 0xFFFEE8B8u);
    // The top and bottom of the cream meter share one value, so this pair gives a flat colour and
    // not a gradient.
    EXPECT_EQ (ChainIds::creamMeterBottomColour.getARGB(), 0xFFFEE8B8u);
    EXPECT_EQ (ChainIds::creamMeterTopColour.getARGB(), 0xFFFEE8B8u);
    EXPECT_EQ (ChainIds::darkMeterBottomColour.getARGB(), 0xFF1B1B1Bu);
    EXPECT_EQ (ChainIds::redMeterTopColour.getARGB(), 0xFFAC1515u);
    EXPECT_EQ (ChainIds::sandColour.getARGB(), 0xFFD8BB8Eu);
}

// Compares the parameter ranges with the table by position, then checks the one double-precision
// range by itself, since it has a different type and cannot be in the same list.
TEST (ChainIdsRanges, EveryRangeHasItsEndsIntervalAndSkew)
{
    struct Row
    {
        // The interval is the step that values snap to. A skew of 1 is linear, below 1 gives the
        // low end more of the knob's travel, and above 1 gives more to the high end.
        float start, end, interval, skew;
    };
    // Declaration order, double-precision range excluded.
    const std::vector<Row> expected{
        // run 1
        {0, 1, 0.01f, 1},
        {0, 1, 0.001f, 1},
        {0, 1, 0.0001f, 1},
        {-1, 1, 0.01f, 1},
        {20, 20000, 1, 1},
        {20, 20000, 1, 1},
        {30, 19000, 1, 1},
        {0.01f, 10, 0.01f, 1},
        {0, 30, 0.1f, 1},
        {-30, 30, 0.1f, 1},
        {-40, 0, 1, 1},
        {1, 1000, 1, 1},
        {1, 1000, 1, 1},
        {1, 31, 0.1f, 1},
        {0, 24, 0.01f, 1},
        {-80, 0, 1, 1},
        {2000, 19000, 1, 1},
        {-120, 0, 1, 1},
        {0, 100, 0.1f, 1},
        {2, 32, 1, 0.42f},
        {1.01f, 20, 0.01f, 1},
        {0.01f, 1, 0.01f, 1},
        {-24, 24, 0.01f, 1},
        {-24, 24, 0.01f, 1},
        {0.1f, 20, 0.01f, 1},
        {-24, 24, 0.01f, 1},
        {-96, 24, 0.01f, 1},
        {1, 50, 1, 1},
        {-12, 0, 0.01f, 1},
        {1, 3500, 0.1f, 1},
        {-48, 0, 0.1f, 1},
        // run 2
        {0, 10, 1, 1},
        {1, 99, 1, 1},
        {0.01f, 99.9f, 0.01f, 1},
        // run 3 (without its double-precision middle entry)
        {0, 15, 1, 1},
        {0.2f, 10, 0.01f, 1},
        // run 4
        {100, 1000000, 1, 1},
        {20, 2000, 1, 1},
        {80, 2000, 1, 1},
        {10, 1000, 1, 1},
        // run 5
        {0, 9, 0.1f, 1},
        {0.1f, 50, 0.1f, 1},
        {10, 1000, 0.1f, 1},
        {0.5f, 18, 0.01f, 0.7f},
        {0, 200, 1, 1},
        {0, 100, 1, 1},
        {0, 100, 1, 1},
        {0, 100, 1, 1},
        {0, 100, 1, 1},
        {0, 0.5f, 0.01f, 1},
        {40, 200, 1, 1},
        {500, 3000, 1, 1},
        {420, 470, 1, 1},
        {-12, 12, 1, 1},
        {0.1f, 10, 0.1f, 1},
        {1, 3, 1, 1},
        {-24, 24, 1, 1},
        {-24, 6, 0.1f, 1},
        {24, 108, 1, 1},
        {-12, 12, 0.1f, 1},
        {0, 300, 1, 50},
        {25, 500, 1, 1},
        {-24, 24, 1, 1},
        {0, 16, 1, 1},
        {0.5f, 5, 0.1f, 1},
        {0.03f, 3000, 0.01f, 1},
        {0.03f, 3000, 0.01f, 1},
        {20, 20000, 1, 0.3f},
        {0.001f, 20, 0.001f, 0.8f},
        {-96, 0, 0.5f, 1},
    };
    // 31 + 3 + 2 + 4 + 30 entries for the five runs make 70. The real list and the table are both
    // asserted, so neither can be read past its end.
    ASSERT_EQ (ChainIds::floatRanges.size(), 70u);
    ASSERT_EQ (expected.size(), 70u);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE ("float range " + std::to_string (i));
        // The list holds pointers to the named ranges, hence the dereference.
        const auto& range = *ChainIds::floatRanges[i];
        // Exact comparison works because nothing is calculated: both sides are the same literals
        // stored as float.
        EXPECT_EQ (range.start, expected[i].start);
        EXPECT_EQ (range.end, expected[i].end);
        EXPECT_EQ (range.interval, expected[i].interval);
        EXPECT_EQ (range.skew, expected[i].skew);
        // The skew acts from the start of the range and is not mirrored around its centre.
        EXPECT_FALSE (range.symmetricSkew);
    }

    // Comparing addresses shows that the list refers to the named ranges themselves, and that
    // names and indices line up. Run 1 starts at index 0, so its 20th range is at 19. The third of
    // run 3 is at 35 and not 36, because the double-precision middle entry is left out.
    EXPECT_EQ (ChainIds::floatRanges[19], &ChainIds::range1_20);
    EXPECT_EQ (ChainIds::floatRanges[35], &ChainIds::range3_03);
    EXPECT_EQ (ChainIds::floatRanges[60], &ChainIds::range5_21);

    // The expected values are double literals. A range held in float would fail here, since 0.1f
    // and 0.1 are different numbers.
    EXPECT_EQ (ChainIds::range3_02.start, 0.1);
    EXPECT_EQ (ChainIds::range3_02.end, 20.0);
    EXPECT_EQ (ChainIds::range3_02.interval, 0.1);
    EXPECT_EQ (ChainIds::range3_02.skew, 1.0);
    EXPECT_FALSE (ChainIds::range3_02.symmetricSkew);
}

// Checks how knob positions from 0 to 1 turn into values, using the formula below and also fixed
// numbers, so that a mistake in the formula cannot hide one in the range.
TEST (ChainIdsRanges, SkewedRangesMapTheMidpointAsTheirSkewSays)
{
    // value = start + (end - start) * p^(1 / skew)
    const auto expectedAtHalf = [] (float start, float end, float skew)
    { return start + (end - start) * std::exp (std::log (0.5f) / skew); };

    // 2..32, skew 0.42: the middle of the knob sits low, near 7.76, and snaps to 8.
    EXPECT_NEAR (ChainIds::range1_20.convertFrom0to1 (0.5f), expectedAtHalf (2, 32, 0.42f), 1.0e-4f);
    // 0.5 to the power 1 / 0.42 is about 0.192. Multiplied by the span of 30 that is 5.759, and
    // adding the start of 2 gives 7.759.
    EXPECT_NEAR (ChainIds::range1_20.convertFrom0to1 (0.5f), 7.759f, 1.0e-3f);
    // Snapping counts whole steps from the start of the range: 5.759 steps above 2 rounds to 6,
    // which gives 8.
    EXPECT_EQ (ChainIds::range1_20.snapToLegalValue (ChainIds::range1_20.convertFrom0to1 (0.5f)), 8.0f);

    // 0..300, skew 50: almost the whole travel lies near the top, 0.5 gives about 295.9.
    EXPECT_NEAR (ChainIds::range5_21.convertFrom0to1 (0.5f), expectedAtHalf (0, 300, 50), 1.0e-3f);
    // 0.5 to the power 1 / 50 is about 0.986, and 300 times that is 295.87.
    EXPECT_NEAR (ChainIds::range5_21.convertFrom0to1 (0.5f), 295.87f, 1.0e-2f);
    // The opposite direction raises the proportion to the skew. The middle value of 150 becomes
    // 0.5 to the power 50, about 9e-16, which puts the knob practically at zero.
    EXPECT_NEAR (ChainIds::range5_21.convertTo0to1 (150.0f), std::pow (0.5f, 50.0f), 1.0e-12f);

    // The middle of the knob gives about 7.0 here, and about 2002 and 8.41 in the next two. The
    // tolerance is wider for the 20 to 20000 range because float rounding grows with the size of
    // the value.
    EXPECT_NEAR (ChainIds::range5_04.convertFrom0to1 (0.5f), expectedAtHalf (0.5f, 18, 0.7f), 1.0e-4f);
    EXPECT_NEAR (ChainIds::range5_28.convertFrom0to1 (0.5f), expectedAtHalf (20, 20000, 0.3f), 1.0e-1f);
    EXPECT_NEAR (ChainIds::range5_29.convertFrom0to1 (0.5f), expectedAtHalf (0.001f, 20, 0.8f), 1.0e-4f);

    // Ends map exactly, and unskewed ranges are linear.
    for (const auto* range : ChainIds::floatRanges)
    {
        // 0 and 1 keep their value under any positive power, so the skew does not move the ends.
        EXPECT_FLOAT_EQ (range->convertFrom0to1 (0.0f), range->start);
        EXPECT_FLOAT_EQ (range->convertFrom0to1 (1.0f), range->end);
    }
    // The range runs from -24 to 24, so its linear middle is exactly 0.
    EXPECT_FLOAT_EQ (ChainIds::range1_23.convertFrom0to1 (0.5f), 0.0f);
    // Halfway between 0.1 and 20 is 10.05. The tight tolerance is possible because this range
    // calculates in double.
    EXPECT_NEAR (ChainIds::range3_02.convertFrom0to1 (0.5), 10.05, 1.0e-12);
}

// Frame counts differ between strips whose names are close: "brisol_knob" has 127 and
// "brisol_knob1" has 128. A lookup that accepted partial names could therefore return the wrong
// count.
TEST (ChainIdsKnobFrameCounts, LooksUpEveryStripExactlyByName)
{
    const std::vector<std::pair<juce::String, int>> rows{
        {"silverKnob", 91},      {"blackKnob", 90},         {"yuvik_knob", 121},
        {"visker_knob", 121},    {"tobrin_knob", 121},      {"QUENBY KNOB", 121},
        {"vombel_knob", 121},    {"WhiteKnob", 128},        {"OrangeKnob", 128},
        {"norvel_knob", 128},    {"tr_knob", 128},          {"filter_knob", 300},
        {"limiter_knob", 128},   {"limiter_knob_big", 128}, {"generic_bpb_knob", 128},
        {"Tuned Big Knob", 121}, {"Tuned Small Knob", 121}, {"slider-glow", 128},
        {"brisol_knob", 127},    {"brisol_knob1", 128},     {"small", 128},
        {"with_base", 128},      {"small_knob", 128},
    };
    // Equal sizes, together with finding every row below, show that the table has no entries
    // beyond those listed here.
    EXPECT_EQ (ChainIds::KnobFrameCountTable.size(), rows.size());
    // The expected count is wrapped in an optional, so a name that is not found fails as a
    // mismatch and no empty optional is ever dereferenced.
    for (const auto& [name, frames] : rows)
        EXPECT_EQ (ChainIds::findKnobFrameCount (name), std::optional<int> (frames)) << name;

    // A miss is reported as an empty optional and not as a default count, so the caller has to
    // handle unknown names.
    EXPECT_EQ (ChainIds::findKnobFrameCount ("Vombel_knob"), std::nullopt);     // case matters
    EXPECT_EQ (ChainIds::findKnobFrameCount ("vombel_knob.png"), std::nullopt); // names carry no extension
    // The stored name has a space, and an underscore does not stand in for it.
    EXPECT_EQ (ChainIds::findKnobFrameCount ("QUENBY_KNOB"), std::nullopt);
    // An empty name is a miss like any other unknown name.
    EXPECT_EQ (ChainIds::findKnobFrameCount (""), std::nullopt);
}
