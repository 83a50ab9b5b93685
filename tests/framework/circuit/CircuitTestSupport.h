#pragma once

#include "tests/framework/engine/EngineFixture.h"

#include "tests/support/Signals.h"

#include "framework/core/EffectFactory.h"
#include "framework/identifiers/ChainIds.h"

#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <vector>

namespace orvane::test
{
using Complex = std::complex<double>;

/** The Laplace variable that the trapezoidal rule (the bilinear transform) maps a digital
    frequency to: s = j 2 fs tan (pi f / fs). A linear wave-digital circuit responds at f exactly as
    the analogue circuit does at this s. */
inline Complex bilinearS (double frequencyHz, double sampleRate)
{
    return {0.0, 2.0 * sampleRate * std::tan (juce::MathConstants<double>::pi * frequencyHz / sampleRate)};
}

/** z^-1 at a digital frequency. */
inline Complex unitDelay (double frequencyHz, double sampleRate)
{
    return std::polar (1.0, -juce::MathConstants<double>::twoPi * frequencyHz / sampleRate);
}

/** A small complex nodal analysis: resistors, capacitors, voltage-controlled voltage sources and
    one ideal input source of 1 V, node 0 being ground. Written independently of the WDF code. */
struct Netlist
{
    explicit Netlist (int nodes) : numNodes (nodes) {}

    Netlist& resistor (int a, int b, double ohms)
    {
        return admittance (a, b, [ohms] (Complex) { return Complex (1.0 / ohms); });
    }
    Netlist& capacitor (int a, int b, double farads)
    {
        return admittance (a, b, [farads] (Complex s) { return s * farads; });
    }
    Netlist& vcvs (int plus, int minus, int controlPlus, int controlMinus, double gain)
    {
        sources.push_back ({plus, minus, controlPlus, controlMinus, gain});
        return *this;
    }
    /** The 1 V input, from node minus to node plus. */
    Netlist& input (int plus, int minus = 0)
    {
        inputPlus = plus;
        inputMinus = minus;
        return *this;
    }

    /** Node voltages (index = node, [0] = 0) at the Laplace variable s. */
    std::vector<Complex> solve (Complex s) const
    {
        const int n = numNodes - 1;
        const int size = n + static_cast<int> (sources.size()) + 1;
        std::vector<std::vector<Complex>> m (static_cast<size_t> (size),
                                             std::vector<Complex> (static_cast<size_t> (size + 1)));
        auto at = [&] (int row, int column) -> Complex&
        { return m[static_cast<size_t> (row)][static_cast<size_t> (column)]; };

        for (const auto& e : elements)
        {
            const auto y = e.value (s);
            if (e.a > 0)
                at (e.a - 1, e.a - 1) += y;
            if (e.b > 0)
                at (e.b - 1, e.b - 1) += y;
            if (e.a > 0 && e.b > 0)
            {
                at (e.a - 1, e.b - 1) -= y;
                at (e.b - 1, e.a - 1) -= y;
            }
        }

        auto stampSource = [&] (int row, int plus, int minus)
        {
            if (plus > 0)
            {
                at (plus - 1, row) += 1.0;
                at (row, plus - 1) += 1.0;
            }
            if (minus > 0)
            {
                at (minus - 1, row) -= 1.0;
                at (row, minus - 1) -= 1.0;
            }
        };
        for (size_t k = 0; k < sources.size(); ++k)
        {
            const auto& v = sources[k];
            const int row = n + static_cast<int> (k);
            stampSource (row, v.plus, v.minus);
            if (v.controlPlus > 0)
                at (row, v.controlPlus - 1) -= v.gain;
            if (v.controlMinus > 0)
                at (row, v.controlMinus - 1) += v.gain;
        }
        stampSource (size - 1, inputPlus, inputMinus);
        at (size - 1, size) = 1.0;

        for (int c = 0; c < size; ++c)
        {
            int pivot = c;
            for (int r = c + 1; r < size; ++r)
                if (std::abs (at (r, c)) > std::abs (at (pivot, c)))
                    pivot = r;
            std::swap (m[static_cast<size_t> (c)], m[static_cast<size_t> (pivot)]);
            for (int r = 0; r < size; ++r)
                if (r != c)
                {
                    const auto f = at (r, c) / at (c, c);
                    for (int k = c; k <= size; ++k)
                        at (r, k) -= f * at (c, k);
                }
        }

        std::vector<Complex> v (static_cast<size_t> (numNodes));
        for (int i = 0; i < n; ++i)
            v[static_cast<size_t> (i + 1)] = at (i, size) / at (i, i);
        return v;
    }

private:
    struct Element
    {
        int a, b;
        std::function<Complex (Complex)> value;
    };
    struct Source
    {
        int plus, minus, controlPlus, controlMinus;
        double gain;
    };

    Netlist& admittance (int a, int b, std::function<Complex (Complex)> y)
    {
        elements.push_back ({a, b, std::move (y)});
        return *this;
    }

    int numNodes;
    std::vector<Element> elements;
    std::vector<Source> sources;
    int inputPlus = 0, inputMinus = 0;
};

/** The complex response of a per-sample process at one frequency: a sine of the given amplitude,
    settled for settleSamples, then correlated over one second (a whole number of periods for a
    frequency in whole hertz). */
inline Complex measureResponse (const std::function<float (float)>& processSample, double frequencyHz,
                                double sampleRate, double amplitude = 0.1, int settleSamples = 48000)
{
    const int window = static_cast<int> (sampleRate);
    const auto w = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;
    Complex x{}, y{};
    for (int n = 0; n < settleSamples + window; ++n)
    {
        const auto in = amplitude * std::sin (w * n);
        const auto out = static_cast<double> (processSample (static_cast<float> (in)));
        if (n >= settleSamples)
        {
            const auto e = std::polar (1.0, -w * n);
            x += in * e;
            y += out * e;
        }
    }
    return y / x;
}

/** An "Effect" element of the given type that is always on (switch 1 is "Bypass") with these
    attribute values. */
inline juce::ValueTree circuitElement (const juce::Identifier& type, const std::map<juce::Identifier, double>& values)
{
    juce::ValueTree element (ChainIds::Effect);
    element.setProperty (ChainIds::Type, type.toString(), nullptr);
    element.setProperty (ChainIds::OnMacro, 1, nullptr);
    for (const auto& [name, value] : values)
        element.setProperty (name, value, nullptr);
    return element;
}

/** A circuit effect built through the factory, with its own parameter lists, prepared for
    stereo at the given rate and block size. */
struct CircuitEffectUnderTest
{
    CircuitEffectUnderTest (const juce::Identifier& type, const std::map<juce::Identifier, double>& values,
                            double sampleRate = 48000.0, int blockSize = 512, int channels = 2)
        : element (circuitElement (type, values))
    {
        juce::OwnedArray<MorphableEffect> none;
        EffectBuildContext context{parameters.essentials, element, none};
        effect = findEffectRegistration (type)->create (context);
        effect->prepare ({sampleRate, static_cast<juce::uint32> (blockSize), static_cast<juce::uint32> (channels)});
    }

    /** Writes new values into the element as the base's refresh would, and marks them pending. */
    void set (const juce::Identifier& name, double value)
    {
        const EngineLock::ScopedLockType sl (effect->effectLock);
        element.setProperty (name, value, nullptr);
        MorphableEffect::raiseFlag (effect->parametersPending);
    }

    void process (juce::AudioBuffer<float>& buffer) { processBlock (*effect, buffer); }

    ChainParameters parameters;
    juce::ValueTree element;
    std::unique_ptr<MorphableEffect> effect;
};
} // namespace orvane::test
