#include "framework/core/EffectFactory.h"

#include "framework/identifiers/ChainIds.h"
#include "framework/core/MorphPassThrough.h"
#include "framework/core/StudioNodes.h"

// One header per effect family lists the classes of that family.
#include "framework/effects/circuit/CircuitEffects.h"
#include "framework/effects/convolution/ConvolutionEffects.h"
#include "framework/effects/dynamics/DynamicsEffects.h"
#include "framework/effects/filters/FilterEffects.h"
#include "framework/effects/lofi/LofiEffects.h"
#include "framework/effects/modulation/ModulationEffects.h"
#include "framework/effects/pitch/PitchEffects.h"
#include "framework/effects/reverb/ReverbEffects.h"
#include "framework/effects/saturation/SaturationEffects.h"
#include "framework/effects/stereo/StereoEffects.h"
#include "framework/effects/time/TimeEffects.h"

namespace orvane
{
namespace ids = ChainIds;

namespace
{
/** A chain node runs other effects by index, so it is given the chain's effect list. */
std::unique_ptr<MorphableEffect> makeStudioChain (const EffectBuildContext& context)
{
    return std::make_unique<StudioChainEffect> (context.essentials, context.element, &context.earlierEffects);
}
} // namespace

// The effect factory. One row per key, in a fixed order: replace a pass-through row by the class's
// creator (and its traits) when the class is built. A creator that links to an earlier effect
// receives the effects built so far in its context.
const std::vector<EffectRegistration>& getEffectRegistry()
{
    static const std::vector<EffectRegistration> registry {
        // "Compressor"
        { ids::Compressor, &makeEffect<MorphCompressor>, {} },
        // "Bitcrusher"
        { ids::Bitcrusher, &makeEffect<MorphBitcrusher>, {} },
        // "Distortion"
        { ids::Distortion, &makeEffect<MorphDistortionWithOS>, { .reportsLatency = true, .usesOversampling = true } },
        // "Eq"
        { ids::Eq, &makeEffect<MorphEQ>, {} },
        // "Gain"
        { ids::Gain, &makeEffect<MorphGain>, {} },
        // "Volume"
        { ids::Volume, &makeEffect<MorphVolume>, {} },
        // "BrumoLimiter"
        { ids::BrumoLimiter, &makeEffect<MorphBrumoLimiter>, { .reportsLatency = true } },
        // "JuceLimiter"
        { ids::JuceLimiter, &makeEffect<MorphJuceLimiter>, {} },
        // "Width"
        { ids::Width, &makeEffect<MorphWidth>, {} },
        // "DunskDelay"
        { ids::DunskDelay, &makeEffect<MorphDelay>, {} },
        // "Convolution"
        { ids::Convolution, &makeEffect<MorphConvolution>, {} },
        // "Chorus"
        { ids::Chorus, &makeEffect<MorphChorus>, {} },
        // "Phaser"
        { ids::Phaser, &makeEffect<MorphPhaser>, {} },
        // "LadderFilter"
        { ids::LadderFilter, &makeEffect<MorphLadder>, {} },
        // "Chew"
        { ids::Chew, &makeEffect<MorphChew>, {} },
        // "WowFlutter"
        { ids::WowFlutter, &makeEffect<MorphWowFlutter>, {} },
        // "Gate"
        { ids::Gate, &makeEffect<MorphGate>, {} },
        // "GateSC"
        { ids::GateSC, &makeEffect<MorphGateSC>, {} },
        // "NoisePlayer"
        { ids::NoisePlayer, &makeEffect<MorphNoise>, {} },
        // "Devadara"
        { ids::Devadara, &makeEffect<MorphDevadara>, {} },
        // "Gilmot"
        { ids::Gilmot, &makeEffect<MorphGilmot>, {} },
        // "GilmotHarmony"
        { ids::GilmotHarmony, &makeEffect<MorphGilmotHarmony>, {} },
        // "PellomTune"
        { ids::PellomTune, &makeEffect<MorphPellomTune>, {} },
        // "PellomWidth"
        { ids::PellomWidth, &makeEffect<MorphPellomWidth>, {} },
        // "Reverb"
        { ids::Reverb, &makeEffect<MorphReverb>, {} },
        // "MSEncoder"
        { ids::MSEncoder, &makeEffect<MorphMidSide>, {} },
        // "MSEncoderSplit"
        { ids::MSEncoderSplit, &makeEffect<MorphMidSideSplit>, {} },
        // "MSDecoder"
        { ids::MSDecoder, &MorphMidSide::createMidSideDecoder, { .exemption = "built only after an encoder; its pair is checked in the stereo suite" } },
        // "MSGain"
        { ids::MSGain, &makeEffect<MorphMidSideGain>, {} },
        // "DeEsser"
        { ids::DeEsser, &makeEffect<MorphDeEsser>, {} },
        // "DeEsserBand"
        { ids::DeEsserBand, &makeEffect<MorphDeEsserBand>, {} },
        // "CompressorSC"
        { ids::CompressorSC, &makeEffect<MorphCompSC>, {} },
        // "MultiConvo"
        { ids::MultiConvo, &makeEffect<MorphMultiConvo>, {} },
        // "MultiConvoSC"
        { ids::MultiConvoSC, &makeEffect<MorphMultiConvoSC>, {} },
        // "TPT LP"
        { ids::TptLp, &makeEffect<MorphTPTLowpass>, {} },
        // "TPT HP"
        { ids::TptHp, &makeEffect<MorphTPTHighpass>, {} },
        // "Peak"
        { ids::Peak, &makeEffect<MorphPeakIIR>, {} },
        // "LowShelf"
        { ids::LowShelf, &makeEffect<MorphLowShelf>, {} },
        // "HighShelf"
        { ids::HighShelf, &makeEffect<MorphHighShelf>, {} },
        // "HardClipper"
        { ids::HardClipper, &makeEffect<MorphHardClipper>, {} },
        // "PreDelay"
        { ids::PreDelay, &makeEffect<MorphPreDelay>, {} },
        // "Tremolo"
        { ids::Tremolo, &makeEffect<MorphTremolo>, {} },
        // "RERAZ"
        { ids::RERAZ, &makeEffect<MorphRERAZ>, {} },
        // "DynamicEQ"
        { ids::DynamicEQ, &makeEffect<MorphDynamicEq>, {} },

        // Studio nodes
        // "Node"
        { ids::Node, &makeEffect<StudioNodeEffect>, {} },
        // "Chain"
        { ids::Chain, &makeStudioChain, {} },
        // "Parallel"
        { ids::Parallel, &makeEffect<StudioParallelBuffer>, {} },
        // "ParallelSingle"
        { ids::ParallelSingle, &makeEffect<StudioSingleParallelBuffer>, {} },
        // "Mixer"
        { ids::Mixer, &makeEffect<StudioMixer>, {} },

        // Circuit models
        // "DiodeClipper"
        { ids::DiodeClipper, &makeEffect<MorphDiodeClipper>, {} },
        // "Rederidor"
        { ids::Rederidor, &makeEffect<MorphRederidor>, {} },
        // "CurrentDivider"
        { ids::CurrentDivider, &makeEffect<MorphCurrentDivider>, {} },
        // "VoltageDivider"
        { ids::VoltageDivider, &makeEffect<MorphVoltageDivider>, {} },
        // "HatResonator"
        { ids::HatResonator, &makeEffect<MorphHatResonator>, {} },
        // "SnareResonator"
        { ids::SnareResonator, &makeEffect<MorphSnareResonator>, {} },
        // "OutputFilter"
        { ids::OutputFilter, &makeEffect<MorphOutputFilter>, {} },
        // "SallenKey"
        { ids::SallenKey, &makeEffect<MorphSallenKey>, {} },
    };
    return registry;
}

const EffectRegistration* findEffectRegistration (const juce::Identifier& type)
{
    for (const auto& row : getEffectRegistry())
        if (row.type == type)
            return &row;
    return nullptr;
}
} // namespace orvane
