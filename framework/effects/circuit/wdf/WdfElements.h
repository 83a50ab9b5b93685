#pragma once

#include "framework/effects/circuit/wdf/WdfBase.h"

// The linear one-port leaves of a tree: resistor, capacitor (trapezoidal rule, so the tree is the
// bilinear transform of the analogue circuit), and the resistive voltage and current sources.

namespace orvane::wdft
{
namespace detail
{
/** What the resistor and the resistive sources share: a resistance in ohms that is the port
    resistance, and an incident wave that only is stored. */
template <typename T> class ResistiveOnePort : public BaseWDF<T>
{
public:
    /** Sets the resistance in ohms; an unchanged value does nothing, any other recomputes the
        impedances up to the root. */
    void setResistanceValue (double newResistance)
    {
        if (newResistance == resistance)
            return;
        resistance = newResistance;
        this->propagateImpedanceChange();
    }

    double getResistanceValue() const noexcept { return resistance; }

    void calcImpedance() override { this->setPortResistance (resistance); }

    void incident (T x) noexcept { this->a = x; }

protected:
    explicit ResistiveOnePort (double resistanceOhms) : resistance (resistanceOhms)
    {
        this->setPortResistance (resistance);
    }

private:
    double resistance;
};
} // namespace detail

/** A resistor: reflects nothing. */
template <typename T> class ResistorT final : public detail::ResistiveOnePort<T>
{
public:
    /** A resistor of the given resistance in ohms (positive). */
    explicit ResistorT (double resistanceOhms) : detail::ResistiveOnePort<T> (resistanceOhms) {}

    T reflected() noexcept
    {
        this->b = T{};
        return this->b;
    }
};

/** A capacitor discretised with the trapezoidal rule: port resistance 1 / (2 C fs), and it
    reflects the wave it received one sample earlier. */
template <typename T> class CapacitorT final : public BaseWDF<T>
{
public:
    /** A capacitor of the given capacitance in farads, running at the given sample rate (Hz). */
    explicit CapacitorT (double capacitanceFarads, double sampleRateHz = 48000.0)
        : capacitance (capacitanceFarads), sampleRate (sampleRateHz)
    {
        calcImpedance();
    }

    /** Sets the sample rate (Hz), recomputes the impedances up to the root and clears the state. */
    void prepare (double sampleRateHz)
    {
        sampleRate = sampleRateHz;
        this->propagateImpedanceChange();
        reset();
    }

    /** Clears the stored wave. */
    void reset() noexcept
    {
        state = T{};
        this->a = T{};
        this->b = T{};
    }

    /** Sets the capacitance in farads; an unchanged value does nothing. */
    void setCapacitanceValue (double newCapacitance)
    {
        if (newCapacitance == capacitance)
            return;
        capacitance = newCapacitance;
        this->propagateImpedanceChange();
    }

    double getCapacitanceValue() const noexcept { return capacitance; }
    double getSampleRate() const noexcept { return sampleRate; }

    void calcImpedance() override { this->setPortResistance (1.0 / (2.0 * capacitance * sampleRate)); }

    void incident (T x) noexcept
    {
        this->a = x;
        state = x;
    }

    T reflected() noexcept
    {
        this->b = state;
        return this->b;
    }

private:
    double capacitance, sampleRate;
    T state{};
};

/** A voltage source in series with a resistance: reflects the source voltage. */
template <typename T> class ResistiveVoltageSourceT final : public detail::ResistiveOnePort<T>
{
public:
    /** A source with the given series resistance in ohms (default 1 nanohm, nearly ideal). */
    explicit ResistiveVoltageSourceT (double sourceResistanceOhms = 1.0e-9)
        : detail::ResistiveOnePort<T> (sourceResistanceOhms)
    {
    }

    /** Sets the source voltage in volts (audio thread, per sample). */
    void setVoltage (T newVoltage) noexcept { sourceVoltage = newVoltage; }
    T getVoltage() const noexcept { return sourceVoltage; }

    T reflected() noexcept
    {
        this->b = sourceVoltage;
        return this->b;
    }

private:
    T sourceVoltage{};
};

/** A current source in parallel with a resistance; the source drives its current out of the
    + terminal. Reflects R times the source current. */
template <typename T> class ResistiveCurrentSourceT final : public detail::ResistiveOnePort<T>
{
public:
    /** A source with the given parallel resistance in ohms. */
    explicit ResistiveCurrentSourceT (double sourceResistanceOhms = 1.0e9)
        : detail::ResistiveOnePort<T> (sourceResistanceOhms)
    {
        calcImpedance();
    }

    /** Sets the source current in amperes. */
    void setCurrent (T newCurrent) noexcept
    {
        sourceCurrent = newCurrent;
        updateReflection();
    }
    T getCurrent() const noexcept { return sourceCurrent; }

    void calcImpedance() override
    {
        detail::ResistiveOnePort<T>::calcImpedance();
        updateReflection();
    }

    T reflected() noexcept
    {
        this->b = reflection;
        return this->b;
    }

private:
    void updateReflection() noexcept
    {
        reflection = static_cast<T> (this->getPortResistance() * static_cast<double> (sourceCurrent));
    }

    T sourceCurrent{}, reflection{};
};
} // namespace orvane::wdft
